/*
 * Holds UTF-8 text with a selection and mirrors it to a widget on the display. Edits change the
 * storage, drop the cached offsets from the edit onwards and end in _TextChanged(), which sends
 * either the appended tail or the whole text. fShownLength records how many bytes the display has
 * been given, and a character whose last bytes are still to come is held back. Changes made by the
 * user arrive through _DisplayEvent() and are stored without an echo.
 */
#include <TextView.h>

#include <string.h>

#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <InterfacePrivate.h>
#include <TextStorage.h>
#include <Utf16Index.h>


namespace {

bool
is_continuation(char byte)
{
	// Continuation bytes have the top bits 10: 0xa9 & 0xc0 is 0x80, while a lead byte such as 0xc3
	// gives 0xc0.
	return ((unsigned char)byte & 0xc0) == 0x80;
}


// The number of bytes a UTF-8 sequence starting with `lead` has.
int32
sequence_length(char lead)
{
	unsigned char byte = (unsigned char)lead;
	if (byte < 0x80)
		return 1;
	if ((byte & 0xe0) == 0xc0)
		return 2;
	if ((byte & 0xf0) == 0xe0)
		return 3;
	if ((byte & 0xf8) == 0xf0)
		return 4;
	// A byte that cannot start a sequence counts as complete, so malformed text is not held back.
	return 1;
}

}	// namespace


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fText(new BPrivate::TextStorage),
	fShownLength(0),
	fUnits(new BPrivate::Utf16Index),
	fTextRect(textRect),
	fEditable(true),
	fSelectable(true),
	fTabWidth(28),
	fSelectionStart(0),
	fSelectionEnd(0),
	fEntry(false)
{
	fDisplayKind = BPrivate::kDisplayTextView;

}


BTextView::~BTextView()
{
	delete fUnits;
	delete fText;
}


void
BTextView::AttachedToWindow()
{
	BView::AttachedToWindow();
}


void
BTextView::DetachedFromWindow()
{
	BView::DetachedFromWindow();
}


void
BTextView::Pulse()
{
}


void
BTextView::FrameResized(float, float)
{
}


void
BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
}


void
BTextView::SetText(const char* text, const text_run_array*)
{
	fText->Assign(text != NULL ? text : "", text != NULL ? strlen(text) : 0);
	fSelectionStart = fSelectionEnd = 0;
	// The cached offsets belong to the old text and have to go before they are used again.
	fUnits->Invalidate(0);
	_TextChanged(0, false);
}


void
BTextView::Insert(const char* text, const text_run_array* runs)
{
	if (text != NULL)
		Insert(fSelectionStart, text, (int32)strlen(text), runs);
}


void
BTextView::Insert(const char* text, int32 length, const text_run_array* runs)
{
	Insert(fSelectionStart, text, length, runs);
}


void
BTextView::Insert(int32 offset, const char* text, int32 length,
	const text_run_array*)
{
	if (text == NULL || length <= 0)
		return;
	if (offset < 0)
		offset = 0;
	if (offset > TextLength())
		offset = TextLength();
	// This has to be asked before the insertion, which makes the text longer than the offset.
	bool atEnd = offset == TextLength();
	fText->Insert((size_t)offset, text, (size_t)length);
	fUnits->Invalidate(offset);
	_TextChanged(offset, atEnd);
}


void
BTextView::Delete(int32 start, int32 finish)
{
	if (start < 0)
		start = 0;
	if (finish > TextLength())
		finish = TextLength();
	if (start >= finish)
		return;
	fText->Erase((size_t)start, (size_t)(finish - start));
	// Bytes before the start did not move, so what is cached for them can stay.
	fUnits->Invalidate(start);
	_TextChanged(start, false);
}


const char*
BTextView::Text() const
{
	return fText->Data();
}


int32
BTextView::TextLength() const
{
	return (int32)fText->Length();
}


// Gives the length up to the last whole character. If "a" is followed by 0xc3 alone, the lead byte
// wants 2 bytes but has 1, so the result is 1; once 0xa9 arrives, the result is 3.
int32
BTextView::_CompleteLength() const
{
	int32 length = TextLength();
	// Look back at most three bytes for the start of the last character.
	for (int32 back = 1; back <= 4 && back <= length; back++) {
		char byte = fText->Data()[length - back];
		if (is_continuation(byte))
			continue;
		if (sequence_length(byte) > back)
			return length - back;
		break;
	}
	return length;
}


std::string
BTextView::_Shown() const
{
	return fText->Substring(0, (size_t)_CompleteLength());
}


int32
BTextView::_DisplayOffset(int32 byteOffset) const
{
	// Offsets in this class count bytes. The display is given converted ones, so offsets sent to
	// it pass through here.
	return fUnits->UnitsAt(fText->Data(), TextLength(), byteOffset);
}


void
BTextView::_TextChanged(int32 offset, bool appended)
{
	int32 complete = _CompleteLength();
	// An append can be sent as a tail only if nothing already shown was touched: with 2 bytes
	// shown and "cd" added at offset 2, just "cd" goes out and fShownLength becomes 4. Entries get
	// the whole text instead.
	if (!fEntry && appended && offset >= fShownLength) {
		// If the new bytes complete no character, nothing is sent and fShownLength stays, so the
		// next append picks them up.
		if (complete > fShownLength) {
			_QueueCommand(BPrivate::DisplayTextAppend{fText->Substring(
				(size_t)fShownLength, (size_t)(complete - fShownLength))});
			fShownLength = complete;
		}
		return;
	}
	_QueueCommand(BPrivate::DisplayViewText{
		fText->Substring(0, (size_t)complete)});
	fShownLength = complete;
}


void
BTextView::_SetFromDisplay(const char* text)
{
	fText->Assign(text != NULL ? text : "", text != NULL ? strlen(text) : 0);
	fUnits->Invalidate(0);
	// The display is where this text came from, so it counts as shown and no command is queued.
	fShownLength = TextLength();
}


void
BTextView::ScrollToOffset(int32 offset)
{
	if (offset < 0)
		offset = 0;
	// Bytes that are held back do not exist on the display, so the offset stops at what has been
	// shown.
	_QueueCommand(BPrivate::DisplayTextScroll{
		_DisplayOffset(std::min(offset, fShownLength))});
}


void
BTextView::SetTextRect(BRect rect)
{
	fTextRect = rect;
	_QueueCommand(BPrivate::DisplayTextRect{rect});
}


BRect
BTextView::TextRect() const
{
	return fTextRect;
}


void
BTextView::MakeEditable(bool editable)
{
	bool changed = editable != fEditable;
	fEditable = editable;
	// A view not yet on the display needs no new widget: the command is dropped and creation
	// passes the read-only state.
	if (changed && !fEntry && _DisplayId() != 0)
		_CreateAnewOnDisplay();
	else
		_QueueCommand(BPrivate::DisplayTextEditable{editable});
}


// Read-only text and editable text are different widgets on the display,
// so a view that changes between them is made again there, text and all.
void
BTextView::_CreateAnewOnDisplay()
{
	// Both commands carry the same view id, so the old widget must be destroyed before the new one
	// is created.
	_QueueCommand(BPrivate::DisplayDestroyView());
	BPrivate::DisplayCreateView create;
	create.parent = Parent() != NULL ? Parent()->_DisplayId() : 0;
	create.kind = BPrivate::kDisplayTextView;
	create.name = Name() != NULL ? Name() : "";
	create.frame = Frame();
	_FillDisplayCreate(create);
	_QueueCommand(std::move(create));
	_DisplayCreated();
	// The selection is not part of the creation command and has to be sent again.
	if (fSelectionStart != fSelectionEnd) {
		_QueueCommand(BPrivate::DisplayTextSelect{
			_DisplayOffset(fSelectionStart), _DisplayOffset(fSelectionEnd)});
	}
}


bool BTextView::IsEditable() const { return fEditable; }
void BTextView::MakeSelectable(bool selectable) { fSelectable = selectable; }
bool BTextView::IsSelectable() const { return fSelectable; }


void
BTextView::SetFontAndColor(const BFont* font, uint32 mode, const rgb_color*)
{
	if (font != NULL)
		SetFont(font, mode);
}


void
BTextView::SetTabWidth(float width)
{
	fTabWidth = width;
	_QueueCommand(BPrivate::DisplayTextTabWidth{width});
}


float BTextView::TabWidth() const { return fTabWidth; }


void
BTextView::SelectAll()
{
	Select(0, TextLength());
}


void
BTextView::Select(int32 start, int32 finish)
{
	if (start < 0)
		start = 0;
	if (finish > TextLength())
		finish = TextLength();
	// A reversed range collapses to its start: Select(5, 2) selects nothing at 5.
	if (finish < start)
		finish = start;
	fSelectionStart = start;
	fSelectionEnd = finish;
	_QueueCommand(BPrivate::DisplayTextSelect{_DisplayOffset(start),
		_DisplayOffset(finish)});
}


void
BTextView::GetSelection(int32* start, int32* finish) const
{
	if (start != NULL)
		*start = fSelectionStart;
	if (finish != NULL)
		*finish = fSelectionEnd;
}


void
BTextView::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BView::_FillDisplayCreate(create);
	create.kind = fEntry ? BPrivate::kDisplayTextEntry
		: BPrivate::kDisplayTextView;
	create.label = _Shown();
	create.readOnly = !fEditable;
	// The creation command carries this much text, so later appends must continue from here.
	fShownLength = _CompleteLength();
}


void
BTextView::_DisplayCreated()
{
	if (fEntry)
		return;
	// What was set before the view had a window follows its creation.
	_QueueCommand(BPrivate::DisplayTextRect{fTextRect});
	_QueueCommand(BPrivate::DisplayTextTabWidth{fTabWidth});
}


void
BTextView::_DisplayEvent(BMessage* message)
{
	if (message->what != BPrivate::kMsgDisplayTextChanged)
		return;
	const char* text = message->GetString("text", "");
	if (fEntry) {
		// The control stores the text through _SetFromDisplay() itself, so it is not stored here
		// as well.
		if (BTextControl* control = dynamic_cast<BTextControl*>(Parent()))
			control->_UserChanged(text);
		else
			_SetFromDisplay(text);
		return;
	}
	// Changes reported for read-only text are ignored.
	if (fEditable)
		_SetFromDisplay(text);
}
