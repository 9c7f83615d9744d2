#ifndef VORLA_DISPLAY_TEXT_VIEWS_H
#define VORLA_DISPLAY_TEXT_VIEWS_H

// Everything the display does with the widget of a kDisplayTextView. The
// interpreter creates text views and hands them their commands only through
// these functions; the harness reads them the same way. A read-only view is
// a LongTextWidget, built for transcripts of millions of lines; an editable
// one a QTextEdit (a view that changes between the two is made anew by its
// window). Entries (kDisplayTextEntry) are line edits and are not text views.

#include <string>

#include <DisplayProtocol.h>

class QWidget;

namespace BPrivate {

class DisplayWindow;

// The widget for `create` (a kDisplayTextView), a child of `parent`; user
// edits go to `window` as kMsgDisplayTextChanged for view `id`.
QWidget* text_view_create(const DisplayCreateView& create, QWidget* parent,
	DisplayWindow* window, int32 id);
bool is_text_view(const QWidget* widget);

// The commands; `widget` is a text view.
void text_view_set_text(QWidget* widget, const DisplayViewText& command);
void text_view_append(QWidget* widget, const DisplayTextAppend& command);
// A read-only view's text is cut at byte `keep`; runs style its bytes from
// their offsets on. An editable view keeps its text plain.
void text_view_cut(QWidget* widget, int64 keep);
void text_view_add_runs(QWidget* widget, const DisplayTextRuns& runs);
void text_view_replace_tail(QWidget* widget,
	const DisplayTextReplaceTail& command);
void text_view_drop(QWidget* widget, const DisplayTextDrop& command);
void text_view_set_rect(QWidget* widget, const DisplayTextRect& command);
void text_view_scroll(QWidget* widget, const DisplayTextScroll& command);
void text_view_set_editable(QWidget* widget,
	const DisplayTextEditable& command);
void text_view_set_tab_width(QWidget* widget,
	const DisplayTextTabWidth& command);
void text_view_select(QWidget* widget, const DisplayTextSelect& command);
void text_view_set_background(QWidget* widget, rgb_color color);
// A read-only view's find highlights, margin marks and copying of its
// selection; an editable view ignores them.
void text_view_copy(QWidget* widget);
void text_view_set_highlight(QWidget* widget,
	const DisplayTextHighlight& command);
void text_view_add_marks(QWidget* widget, const DisplayTextMarks& command);

// What the window's key handling and the harness ask.
bool text_view_is_editable(const QWidget* widget);
// The text view inside `widget`, `widget` itself included; NULL if none.
QWidget* text_view_in(QWidget* widget);
std::string text_view_text(const QWidget* widget);
// Bytes of text_view_text(), without a copy of a read-only view's text.
size_t text_view_text_length(const QWidget* widget);
std::string text_view_selected_text(const QWidget* widget);
int32 text_view_visual_line_count(QWidget* widget);

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_TEXT_VIEWS_H
