/*
 * A text view that keeps its content as UTF-8 bytes while the display counts in offsets of its
 * own, so positions are translated on the way between the two. The storage and the offset index
 * are declared only by name and held by pointer, which keeps their definitions out of this header.
 * A text control uses the same class for its entry and reaches the private part as a friend.
 */
#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <string>

#include <View.h>

namespace BPrivate {
class TextStorage;
class Utf16Index;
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

			void				SetText(const char* text,
									const text_run_array* runs = NULL);
			void				Insert(const char* text,
									const text_run_array* runs = NULL);
			// The length is in bytes, not characters: "é" needs 2.
			void				Insert(const char* text, int32 length,
									const text_run_array* runs = NULL);
			void				Insert(int32 offset, const char* text,
									int32 length,
									const text_run_array* runs = NULL);
			void				Delete(int32 start, int32 finish);
			const char*			Text() const;
			int32				TextLength() const;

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
			void				SetTabWidth(float width);
			float				TabWidth() const;
			void				SelectAll();
			void				Select(int32 start, int32 finish);
			void				GetSelection(int32* start, int32* finish) const;

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;
	virtual	void				_DisplayEvent(BMessage* message);
	virtual	void				_DisplayCreated();

private:
	friend class BTextControl;
	friend class BWindow;
			void				_TextChanged(int32 offset, bool appended);
			int32				_CompleteLength() const;
			std::string			_Shown() const;
			// The two kinds of offset part at the first non-ASCII character: "é" is two UTF-8
			// bytes but one UTF-16 unit, and a character beyond U+FFFF is four bytes but two
			// units.
			int32				_DisplayOffset(int32 byteOffset) const;
			void				_SetFromDisplay(const char* text);
			void				_CreateAnewOnDisplay();

			BPrivate::TextStorage* fText;
	// Mutable so that const methods can update it. It falls behind the text's byte length while
	// the last character is incomplete: after "a" and the first byte of "é", 1 of 2 bytes is
	// shown.
	mutable	int32				fShownLength;	// bytes the display shows
			BPrivate::Utf16Index* fUnits;		// of the display's offsets
			BRect				fTextRect;
			bool				fEditable;
			bool				fSelectable;
			float				fTabWidth;
			int32				fSelectionStart;
			int32				fSelectionEnd;
			bool				fEntry;			// the entry of a text control
};

#endif	// _TEXT_VIEW_H
