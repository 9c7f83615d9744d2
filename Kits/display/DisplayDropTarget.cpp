/*
 * Tells what a window would do with a drag at a point: take its files, paste its text or refuse
 * it. SetTypes() stores the accepted types as a dynamic property of a widget, and AnswerAt()
 * gathers them from the window and the widgets under the pointer. The drag's files are described
 * once and kept until its URLs change or Forget() is called.
 */
#include "DisplayDropTarget.h"

#include <QLineEdit>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace BPrivate {

namespace {

const char* const kTypesProperty = "vorlaDropTypes";


void
add_types_of(const QWidget* widget, BDropTypes& types)
{
	QVariant declared = widget->property(kTypesProperty);
	if (!declared.isValid())
		return;
	for (const QString& type : declared.toStringList())
		types.Add(type.toUtf8().constData());
}

}	// namespace


void
DisplayDropTarget::SetTypes(QWidget* widget,
	const std::vector<std::string>& types)
{
	QStringList list;
	for (const std::string& type : types)
		list.push_back(QString::fromStdString(type));
	// An invalid QVariant removes the property, so an empty list is the same as no declaration.
	widget->setProperty(kTypesProperty,
		list.isEmpty() ? QVariant() : QVariant(list));
}


DisplayDropTarget::Answer
DisplayDropTarget::AnswerAt(QWidget* window, QPoint where,
	const QMimeData* data)
{
	_Describe(data);
	// One file that fits is enough for kFiles, while Paths() still lists all local files. A drag
	// with local files is never offered as text.
	if (!fPaths.empty()) {
		BDropTypes types = _TypesAt(window, where);
		for (const BDropTypes::File& file : fFiles) {
			if (types.Takes(file))
				return kFiles;
		}
		return kRefused;
	}
	// A drag of links, not of files, is no text to paste either.
	if (data->hasUrls() || !data->hasText())
		return kRefused;
	return TextEntryAt(window, where) != NULL ? kText : kRefused;
}


QLineEdit*
DisplayDropTarget::TextEntryAt(QWidget* window, QPoint where)
{
	QLineEdit* entry = qobject_cast<QLineEdit*>(window->childAt(where));
	if (entry == NULL || entry->isReadOnly() || !entry->isEnabled())
		return NULL;
	return entry;
}


void
DisplayDropTarget::_Describe(const QMimeData* data)
{
	QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
	// Moves of the same drag end here. Forget() clears the flag, so that a new drag of equal URLs
	// is read again.
	if (fDescribed && urls == fUrls)
		return;
	fDescribed = true;
	fUrls = urls;
	fPaths.clear();
	fFiles.clear();
	for (const QUrl& url : urls) {
		if (!url.isLocalFile())
			continue;
		std::string path = url.toLocalFile().toStdString();
		fFiles.push_back(BDropTypes::Describe(path.c_str()));
		fPaths.push_back(path);
	}
}


BDropTypes
DisplayDropTarget::_TypesAt(QWidget* window, QPoint where) const
{
	BDropTypes types;
	add_types_of(window, types);
	// The walk stops below the window, whose types were added first.
	for (QWidget* widget = window->childAt(where);
			widget != NULL && widget != window;
			widget = widget->parentWidget())
		add_types_of(widget, types);
	return types;
}

}	// namespace BPrivate
