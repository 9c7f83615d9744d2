#ifndef VORLA_DISPLAY_DROP_TARGET_H
#define VORLA_DISPLAY_DROP_TARGET_H

#include <string>
#include <vector>

#include <QList>
#include <QPoint>
#include <QUrl>

#include <DropTypes.h>

class QLineEdit;
class QMimeData;
class QWidget;

namespace BPrivate {

// What a window would do with the drag over it, answered in the display
// thread from the drop types its views and the window declared, so that
// the drag source learns of a refusal before the drop and no looper is
// asked. The files are read once for a drag, not at every move.
class DisplayDropTarget {
public:
	enum Answer {
		kRefused,
		kFiles,		// files that the window takes there
		kText		// plain text for the entry under the pointer
	};

	static	void				SetTypes(QWidget* widget,
									const std::vector<std::string>& types);

			Answer				AnswerAt(QWidget* window, QPoint where,
									const QMimeData* data);
	// The local files of the drag last answered, in its order.
			const std::vector<std::string>& Paths() const { return fPaths; }
	// The drag has ended: the next one reads its files again.
			void				Forget() { fDescribed = false; }
	// The editable entry under `where` that plain text would go into.
	static	QLineEdit*			TextEntryAt(QWidget* window, QPoint where);

private:
			void				_Describe(const QMimeData* data);
			BDropTypes			_TypesAt(QWidget* window, QPoint where) const;

			QList<QUrl>			fUrls;
			bool				fDescribed = false;
			std::vector<std::string> fPaths;
			std::vector<BDropTypes::File> fFiles;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_DROP_TARGET_H
