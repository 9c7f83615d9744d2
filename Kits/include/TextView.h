#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <string>
#include <utility>
#include <vector>

#include <View.h>

namespace BPrivate {
struct DisplayTextRun;
typedef std::vector<DisplayTextRun> DisplayTextRuns;
class TextRuns;
class TextStorage;
class Utf16Index;
struct TextStyle;
}

struct text_run {
	int32		offset;
	BFont		font;
	rgb_color	color;
};

struct text_run_array {
	int32		count;
	// Declared with room for one run only. An array of count runs needs memory for count - 1 more
	// behind the struct, so sizeof(text_run_array) is enough for a single run at most.
	text_run	runs[1];
};

// Multi-line text. Offsets count bytes of UTF-8; a character whose bytes
// arrive in several inserts is shown once it is complete.
//
// The text may outgrow int32: it is kept with 64-bit offsets, and the int32
// calls saturate. TextLength() answers at most INT32_MAX; an offset given
// past the end is taken as the end; bytes beyond INT32_MAX are reached only
// through the calls that work at the end (Insert at TextLength() of a text
// that long appends, ReplaceLastLine).
//
// Styles: the runs given to Insert and SetText style the text they bring
// (their offsets count from its start); text inserted without runs takes
// the style of the byte before it. Text() is the plain text.
class BTextView : public BView {
public:
								BTextView(BRect frame, const char* name,
									BRect textRect, uint32 resizingMode,
									uint32 flags);
	virtual						~BTextView();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Pulse();
	virtual	void				FrameResized(float width, float height);
	virtual	void				MakeFocus(bool focus = true);
	// B_COPY puts the selection the user made on the clipboard; B_SELECT_ALL
	// selects the whole text.
	virtual	void				MessageReceived(BMessage* message);

			void				SetText(const char* text,
									const text_run_array* runs = NULL);
			void				Insert(const char* text,
									const text_run_array* runs = NULL);
			void				Insert(const char* text, int32 length,
									const text_run_array* runs = NULL);
			void				Insert(int32 offset, const char* text,
									int32 length,
									const text_run_array* runs = NULL);
			void				Delete(int32 start, int32 finish);
			const char*			Text() const;
			int32				TextLength() const;
	// The text's length in bytes, past INT32_MAX too.
			int64				TextLength64() const;
	// Copies the bytes [offset, offset + length) into `buffer`, which holds
	// length + 1 bytes, and ends them with a NUL; what lies past the end is
	// left out. Reads a text of any size in pieces, where Text() would make
	// a long one resident.
			void				GetText(int64 offset, int64 length,
									char* buffer) const;
	// The bytes [start, end) give way to `text`, styled by `runs` (offsets
	// from its start; without them, the style of the byte before), as a log
	// drops the middle of what it holds: a read-only view's display gets
	// only this change, whatever the text's size.
			void				ReplaceRange(int64 start, int64 end,
									const char* text, int64 length,
									const text_run_array* runs = NULL);

	// Replaces the text after the last newline (all of it if there is
	// none) with `text`, styled by `runs`, as a terminal's carriage return
	// rewrites a progress line. What comes before stays untouched, on the
	// display too, so the cost is that of the line.
			void				ReplaceLastLine(const char* text, int32 length,
									const text_run_array* runs = NULL);

	// The runs of [start, end), offsets from `start`, allocated with
	// AllocRunArray; the caller frees them with FreeRunArray. `length`, if
	// given, receives the array's size in bytes.
			text_run_array*		RunArray(int32 start, int32 end,
									int32* length = NULL) const;
			void				GetFontAndColor(int32 offset, BFont* font,
									rgb_color* color = NULL) const;
	static	text_run_array*		AllocRunArray(int32 count,
									int32* length = NULL);
	static	void				FreeRunArray(text_run_array* array);

			void				ScrollToOffset(int32 offset);
			void				SetTextRect(BRect rect);
			BRect				TextRect() const;
			void				MakeEditable(bool editable = true);
			bool				IsEditable() const;
			void				MakeSelectable(bool selectable = true);
			bool				IsSelectable() const;
			void				SetFontAndColor(const BFont* font,
									uint32 mode = B_FONT_ALL,
									const rgb_color* color = NULL);
	// Styles [start, end) of the text: `mode` says which parts of `font`
	// apply; a NULL color keeps the colours.
			void				SetFontAndColor(int32 start, int32 end,
									const BFont* font,
									uint32 mode = B_FONT_ALL,
									const rgb_color* color = NULL);
			void				SetTabWidth(float width);
			float				TabWidth() const;
			void				SelectAll();
			void				Select(int32 start, int32 finish);
			void				GetSelection(int32* start, int32* finish) const;

	// A read-only view's find highlights: every occurrence of `pattern`
	// (ASCII letters of either case) is marked wherever it shows; NULL or
	// empty marks none.
			void				SetHighlight(const char* pattern);
	// A read-only view's margin marks, left of its text rect: the lines
	// that start in [start, end) are marked. Ranges are added in the order
	// of the text.
			void				AddLineMarks(int64 start, int64 end);
	// Many ranges at once, in order: one command for the display.
			void				AddLineMarks(const std::vector<
									std::pair<int64, int64>>& ranges);
			void				ClearLineMarks();

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;
	virtual	void				_DisplayEvent(BMessage* message);
	virtual	void				_DisplayCreated();

private:
	friend class BTextControl;
	friend class BWindow;
			void				_TextChanged(int64 offset, bool appended);
			int64				_Length() const;
			int64				_Clamped(int32 offset) const;
			int64				_CompleteLength() const;
			std::string			_Shown() const;
			int64				_DisplayOffset(int64 byteOffset) const;
			BPrivate::TextStyle	_DefaultStyle() const;
			void				_ApplyRuns(int64 offset, int64 length,
									const text_run_array* runs);
			BPrivate::DisplayTextRuns _DisplayRuns(int64 start,
									int64 end) const;
			void				_ReplaceShownTail(int64 start);
			void				_SelectBytes(int64 start, int64 finish);
			void				_InsertAt(int64 offset, const char* text,
									int64 length, const text_run_array* runs);
			void				_SetFromDisplay(const char* text);
			void				_CreateAnewOnDisplay();

			BPrivate::TextStorage* fText;
			BPrivate::TextRuns*	fRuns;
	mutable	int64				fShownLength;	// bytes the display shows
			BPrivate::Utf16Index* fUnits;		// of the display's offsets
			BRect				fTextRect;
			bool				fEditable;
			bool				fSelectable;
			float				fTabWidth;
			int64				fSelectionStart;
			int64				fSelectionEnd;
			bool				fEntry;			// the entry of a text control
};

#endif	// _TEXT_VIEW_H
