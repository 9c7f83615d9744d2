/*
 * Applies a window's text commands to one of two widgets, chosen when the view is made: a
 * LongTextWidget for read-only text, a QTextEdit for editable text. The functions keep no state of
 * their own; they take a plain QWidget and find its kind by a cast. Byte offsets go with the long
 * widget, while the QTextEdit counts UTF-16 units, so positions are converted or clamped on the
 * way. A user's edit in the QTextEdit goes back through textChanged with the whole text, unless a
 * Setting is alive.
 */
#include "DisplayTextViews.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include "DisplayViews.h"
#include "DisplayWindow.h"
#include "LongTextWidget.h"

namespace BPrivate {

namespace {

QTextEdit*
edit_of(QWidget* widget)
{
	return qobject_cast<QTextEdit*>(widget);
}


const QTextEdit*
edit_of(const QWidget* widget)
{
	return qobject_cast<const QTextEdit*>(widget);
}


// Read-only text views, which may hold a transcript of millions of lines.
LongTextWidget*
long_text_of(QWidget* widget)
{
	return dynamic_cast<LongTextWidget*>(widget);
}


const LongTextWidget*
long_text_of(const QWidget* widget)
{
	return dynamic_cast<const LongTextWidget*>(widget);
}


// Text the window set is not reported back to it as an edit.
class Setting {
public:
	// QTextEdit emits textChanged inside the call that changes the text, so the flag has to stand
	// only for the scope around that call. The destructor clears it and restores no earlier value,
	// so two of these must not overlap on one edit.
	Setting(QTextEdit* edit) : fEdit(edit) { fEdit->setProperty("vorlaSetting", true); }
	~Setting() { fEdit->setProperty("vorlaSetting", false); }
private:
	QTextEdit* fEdit;
};

}	// namespace


QWidget*
text_view_create(const DisplayCreateView& create, QWidget* parent,
	DisplayWindow* window, int32 id)
{
	QAbstractScrollArea* view;
	if (create.readOnly) {
		LongTextWidget* text = new LongTextWidget(parent);
		text->setFrameShape(QFrame::NoFrame);
		text->SetText(create.label.data(), create.label.size());
		view = text;
	} else {
		QTextEdit* edit = new QTextEdit(parent);
		edit->setAcceptRichText(false);
		// Set before the signal below is connected, so the starting text is not sent back as an
		// edit.
		edit->setPlainText(QString::fromUtf8(create.label.c_str()));
		edit->document()->setDocumentMargin(0);
		// The edit is also the context object, so the connection ends with it. The window is held
		// by plain pointer and must outlive the edit.
		QObject::connect(edit, &QTextEdit::textChanged, edit, [window, id, edit] {
			if (edit->property("vorlaSetting").toBool() || edit->isReadOnly())
				return;
			BMessage changed(kMsgDisplayTextChanged);
			changed.AddInt32("view", id);
			changed.AddString("text", edit->toPlainText().toUtf8().constData());
			window->Send(changed);
		});
		view = edit;
	}
	if (DisplayScrollView* scroll = dynamic_cast<DisplayScrollView*>(parent))
		scroll->Attach(view);
	return view;
}


// Both casts give NULL for a NULL widget, so NULL is no text view.
bool
is_text_view(const QWidget* widget)
{
	return edit_of(widget) != NULL || long_text_of(widget) != NULL;
}


void
text_view_set_text(QWidget* widget, const DisplayViewText& command)
{
	if (LongTextWidget* text = long_text_of(widget)) {
		text->SetText(command.text.data(), command.text.size());
		text->AddRuns(command.runs);
		return;
	}
	QTextEdit* edit = edit_of(widget);
	Setting setting(edit);
	edit->setPlainText(QString::fromUtf8(command.text.c_str()));
}


void
text_view_append(QWidget* widget, const DisplayTextAppend& command)
{
	if (LongTextWidget* text = long_text_of(widget)) {
		text->AddRuns(command.runs);
		text->Append(command.text.data(), command.text.size());
		return;
	}
	QTextEdit* edit = edit_of(widget);
	Setting setting(edit);
	QTextCursor cursor(edit->document());
	cursor.movePosition(QTextCursor::End);
	cursor.insertText(QString::fromUtf8(command.text.c_str()));
}


void
text_view_cut(QWidget* widget, int64 keep)
{
	if (LongTextWidget* text = long_text_of(widget))
		text->Truncate((size_t)std::max(keep, (int64)0));
}


void
text_view_add_runs(QWidget* widget, const DisplayTextRuns& runs)
{
	if (LongTextWidget* text = long_text_of(widget))
		text->AddRuns(runs);
}


// In a read-only view with `keep` 100, the bytes from 100 on go first and the new text then begins
// at byte 100. The other order would cut the new text as well.
void
text_view_replace_tail(QWidget* widget, const DisplayTextReplaceTail& command)
{
	text_view_cut(widget, command.keep);
	text_view_append(widget, DisplayTextAppend{command.text, command.runs});
}


void
text_view_drop(QWidget* widget, const DisplayTextDrop& command)
{
	if (LongTextWidget* text = long_text_of(widget)) {
		// An end before the start is raised to it: 50 to 40 becomes the empty range at 50.
		text->DropRange((size_t)std::max(command.start, (int64)0),
			(size_t)std::max(command.end, command.start), command.text.data(),
			command.text.size(), command.runs);
	}
}


void
text_view_set_rect(QWidget* widget, const DisplayTextRect& command)
{
	// A BRect's right edge belongs to it: left 0 and right 99 have a Width() of 99 and wrap at 100
	// pixels.
	int width = (int)lroundf(command.rect.Width()) + 1;
	if (LongTextWidget* text = long_text_of(widget)) {
		text->SetMargin(std::max((int)lroundf(command.rect.left), 0));
		text->SetWrapWidth(std::max(width, 1));
		return;
	}
	QTextEdit* edit = edit_of(widget);
	edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
	edit->setLineWrapColumnOrWidth(std::max(width, 1));
}


void
text_view_scroll(QWidget* widget, const DisplayTextScroll& command)
{
	if (LongTextWidget* text = long_text_of(widget)) {
		text->ScrollToOffset(text->OffsetOfUnits(command.offset));
		return;
	}
	// Scrolling leaves the selection and the caret where they are.
	QTextEdit* edit = edit_of(widget);
	QTextCursor cursor(edit->document());
	// characterCount() includes the final paragraph separator, so the last position a cursor can
	// take is one less, which is 0 in an empty document.
	cursor.setPosition((int)std::min(command.offset,
		(int64)edit->document()->characterCount() - 1));
	// The rectangle is in viewport coordinates, so a negative top is the distance to scroll back.
	// In a viewport 200 high, a bottom of 230 moves the bar on by 31 and puts that bottom on row
	// 199, the last visible one. A place already in view moves nothing.
	QRect place = edit->cursorRect(cursor);
	QScrollBar* bar = edit->verticalScrollBar();
	int height = edit->viewport()->height();
	if (place.top() < 0)
		bar->setValue(bar->value() + place.top());
	else if (place.bottom() >= height)
		bar->setValue(bar->value() + place.bottom() - height + 1);
}


void
text_view_set_editable(QWidget* widget, const DisplayTextEditable& command)
{
	// A view's window makes it anew when it becomes editable (BTextView).
	QTextEdit* edit = edit_of(widget);
	if (edit == NULL)
		return;
	// setReadOnly() replaces the interaction flags itself, so they are set after it; the other way
	// round, a read-only edit would lose selection by keyboard.
	edit->setReadOnly(!command.editable);
	edit->setTextInteractionFlags(command.editable
		? Qt::TextEditorInteraction
		: Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}


void
text_view_set_tab_width(QWidget* widget, const DisplayTextTabWidth& command)
{
	if (LongTextWidget* text = long_text_of(widget))
		text->SetTabWidth(command.width);
	else
		edit_of(widget)->setTabStopDistance(command.width);
}


void
text_view_copy(QWidget* widget)
{
	if (LongTextWidget* text = long_text_of(widget))
		text->Copy();
}


void
text_view_set_highlight(QWidget* widget, const DisplayTextHighlight& command)
{
	if (LongTextWidget* text = long_text_of(widget))
		text->SetHighlight(command.pattern);
}


void
text_view_add_marks(QWidget* widget, const DisplayTextMarks& command)
{
	LongTextWidget* text = long_text_of(widget);
	if (text == NULL)
		return;
	// Cleared before the new ranges go in, so one command can replace the marks.
	if (command.clear)
		text->ClearMarks();
	for (const auto& range : command.ranges)
		text->AddMarks((size_t)range.first, (size_t)range.second);
}


void
text_view_select(QWidget* widget, const DisplayTextSelect& command)
{
	if (LongTextWidget* text = long_text_of(widget)) {
		text->Select(text->OffsetOfUnits(command.start),
			text->OffsetOfUnits(command.end));
		return;
	}
	QTextEdit* edit = edit_of(widget);
	QTextCursor cursor(edit->document());
	int64 last = edit->document()->characterCount() - 1;
	// The first call places anchor and caret together, the second moves the caret alone. Start 5
	// and end 2 so select three units, with the caret at 2.
	cursor.setPosition((int)std::min(command.start, last));
	cursor.setPosition((int)std::min(command.end, last),
		QTextCursor::KeepAnchor);
	edit->setTextCursor(cursor);
}


void
text_view_set_background(QWidget* widget, rgb_color color)
{
	QPalette palette = widget->palette();
	palette.setColor(QPalette::Base, QColor(color.red, color.green, color.blue));
	widget->setPalette(palette);
}


// False for NULL, which the window's key handling passes when none of its widgets has the focus.
bool
text_view_is_editable(const QWidget* widget)
{
	const QTextEdit* edit = edit_of(widget);
	return edit != NULL && !edit->isReadOnly();
}


QWidget*
text_view_in(QWidget* widget)
{
	if (widget == NULL || is_text_view(widget))
		return widget;
	for (QWidget* child : widget->findChildren<QWidget*>()) {
		if (is_text_view(child))
			return child;
	}
	return NULL;
}


std::string
text_view_text(const QWidget* widget)
{
	if (const LongTextWidget* text = long_text_of(widget))
		return std::string(text->Data() != NULL ? text->Data() : "",
			text->Length());
	const QTextEdit* edit = edit_of(widget);
	// The converted bytes are temporaries that last until the returned string has been built from
	// them.
	return edit != NULL ? edit->toPlainText().toUtf8().constData() : "";
}


size_t
text_view_text_length(const QWidget* widget)
{
	if (const LongTextWidget* text = long_text_of(widget))
		return text->Length();
	// An edit's text is converted whole for this, since the length is in UTF-8 bytes: "é" counts
	// two.
	return text_view_text(widget).size();
}


std::string
text_view_selected_text(const QWidget* widget)
{
	if (const LongTextWidget* text = long_text_of(widget))
		return text->SelectedText();
	const QTextEdit* edit = edit_of(widget);
	if (edit == NULL)
		return "";
	return edit->textCursor().selectedText().toUtf8().constData();
}


int32
text_view_visual_line_count(QWidget* widget)
{
	if (LongTextWidget* text = long_text_of(widget))
		return text->CountVisualLines();
	QTextEdit* edit = edit_of(widget);
	if (edit == NULL)
		return 0;
	QTextDocument* document = edit->document();
	// Called for its effect, not its result: Qt lays a document out lazily, and asking for the
	// size finishes the layout. Without it, the blocks not yet laid out would be missing from the
	// count.
	document->documentLayout()->documentSize();
	int32 lines = 0;
	for (QTextBlock block = document->begin(); block.isValid();
			block = block.next()) {
		// A block is a paragraph; one that wraps over three lines counts three.
		if (block.layout() != NULL)
			lines += block.layout()->lineCount();
	}
	return lines;
}

}	// namespace BPrivate
