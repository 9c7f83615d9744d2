/*
 * Keeps a text, its style runs and a byte to UTF-16 index in step, and passes changes on to the
 * display. An edit changes the text, then the runs, then drops the index from the edit on, and
 * tells the display last, because the later steps read what the earlier ones left. fShownLength is
 * the number of bytes the display has, and it decides whether an append, a new tail or the whole
 * text is sent. What the user types comes back through _DisplayEvent() and is stored without being
 * sent again.
 */
#include <TextView.h>

#include <stdint.h>
#include <string.h>

#include <new>

#include <AppDefs.h>
#include <Message.h>
#include <TextControl.h>
#include <Window.h>

#include <InterfacePrivate.h>
#include <TextRuns.h>
#include <TextStorage.h>
#include <Utf16Index.h>


namespace {

bool
is_continuation(char byte)
{
	// Continuation bytes have the top bits 10: 0x82 & 0xc0 is 0x80, while the lead byte 0xe2 gives
	// 0xc0.
	return ((unsigned char)byte & 0xc0) == 0x80;
}


// The number of bytes a UTF-8 sequence starting with `lead` has.
int32
sequence_length(char lead)
{
	// Where char is signed, 0xe2 would be negative and pass for ASCII without the cast.
	unsigned char byte = (unsigned char)lead;
	if (byte < 0x80)
		return 1;
	if ((byte & 0xe0) == 0xc0)
		return 2;
	if ((byte & 0xf0) == 0xe0)
		return 3;
	if ((byte & 0xf8) == 0xf0)
		return 4;
	// A byte that cannot start a sequence counts as one, so _CompleteLength() does not wait for
	// more bytes after it.
	return 1;
}


// A read-only text (a transcript) longer than this moves into a file.
const size_t kSpillLength = (size_t)16 << 20;
// Its style runs, 8 bytes each, past this many bytes.
const size_t kRunsSpillLength = (size_t)1 << 20;


int32
saturated(int64 value)
{
	// Positions past the int32 range stop at its ends: 3000000000 becomes 2147483647 instead of
	// wrapping to a negative number.
	return (int32)std::clamp(value, (int64)INT32_MIN, (int64)INT32_MAX);
}


// What BView::SetFont does with `mode`, for a run's font.
void
merge_font(BFont& font, const BFont& with, uint32 mode)
{
	// All bits must be set for the plain copy; a partial mode changes just the named parts and
	// keeps the rest of the run's font.
	if ((mode & B_FONT_ALL) == B_FONT_ALL) {
		font = with;
		return;
	}
	if ((mode & B_FONT_SIZE) != 0)
		font.SetSize(with.Size());
	if ((mode & B_FONT_FACE) != 0)
		font.SetFace(with.Face());
	if ((mode & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		with.GetFamilyAndStyle(&family, &style);
		font.SetFamilyAndStyle(family, style);
	}
}


// Text in the view's own style is drawn in the display's text colour, as
// text that was never styled is.
BPrivate::DisplayTextRuns
display_runs_of(const std::vector<BPrivate::TextStyleRun>& runs,
	const BPrivate::TextStyle& plain)
{
	BPrivate::DisplayTextRuns display;
	for (const BPrivate::TextStyleRun& run : runs) {
		BPrivate::DisplayTextRun shown;
		shown.offset = run.offset;
		shown.color = run.style.color;
		// Bold or italic text in the view's own colour is drawn in the
		// display's text colour too, which a dark palette makes light.
		const rgb_color& color = run.style.color;
		shown.defaultColor = color.red == plain.color.red
			&& color.green == plain.color.green && color.blue == plain.color.blue
			&& color.alpha == plain.color.alpha;
		shown.face = run.style.font._SetFace();
		// The bold system font carries its weight in the font and not necessarily in the face
		// bits, so the bit is added here.
		if (run.style.font._SystemFont() == BFont::_kBoldFont)
			shown.face |= BPrivate::kDisplayBoldFace;
		shown.face &= ~BPrivate::kDisplayRegularFace;
		display.push_back(shown);
	}
	return display;
}

}	// namespace


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fText(new BPrivate::TextStorage),
	fRuns(new BPrivate::TextRuns),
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
	delete fRuns;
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
BTextView::SetText(const char* text, const text_run_array* runs)
{
	// NULL is taken as an empty text.
	size_t length = text != NULL ? strlen(text) : 0;
	fText->Assign(text != NULL ? text : "", length);
	fRuns->Clear();
	_ApplyRuns(0, (int64)length, runs);
	fSelectionStart = fSelectionEnd = 0;
	fUnits->Invalidate(0);
	// Not an append, so the whole text is sent again.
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
	const text_run_array* runs)
{
	if (text == NULL || length <= 0)
		return;
	_InsertAt(_Clamped(offset), text, length, runs);
}


void
BTextView::_InsertAt(int64 offset, const char* text, int64 length,
	const text_run_array* runs)
{
	// Tested before the insertion, since afterwards the offset no longer equals the length.
	bool atEnd = offset == _Length();
	fText->Insert((size_t)offset, text, (size_t)length);
	// The runs must first make room for the new bytes; _ApplyRuns() then styles them and needs the
	// new total length.
	fRuns->Insert(offset, length);
	_ApplyRuns(offset, length, runs);
	fUnits->Invalidate(offset);
	_TextChanged(offset, atEnd);
}


void
BTextView::Delete(int32 start, int32 finish)
{
	// A start past the end needs no clamping, because the comparison with the clamped finish
	// rejects it.
	int64 from = std::max((int64)start, (int64)0);
	int64 to = _Clamped(finish);
	if (from >= to)
		return;
	fText->Erase((size_t)from, (size_t)(to - from));
	fRuns->Erase(from, to - from);
	fUnits->Invalidate(from);
	_TextChanged(from, false);
}


void
BTextView::ReplaceLastLine(const char* text, int32 length,
	const text_run_array* runs)
{
	int64 total = _Length();
	const char* data = fText->Data();
	// In "a\nbc" the newline is at 1, so the last line starts at 2. Without a newline it starts at
	// 0, and after a final newline it is empty, so the text is simply added.
	const void* newline = memrchr(data, '\n', (size_t)total);
	int64 start = newline != NULL
		? (const char*)newline - data + 1 : 0;
	fText->Erase((size_t)start, (size_t)(total - start));
	fRuns->Erase(start, total - start);
	fUnits->Invalidate(start);
	if (text != NULL && length > 0) {
		fText->Insert((size_t)start, text, (size_t)length);
		fRuns->Insert(start, length);
		_ApplyRuns(start, length, runs);
	}
	// Sent once, after both the removal and the insertion, so the display does not show the line
	// missing in between.
	_ReplaceShownTail(start);
}


// Runs given with text style it from their offsets on, relative to it.
void
BTextView::_ApplyRuns(int64 offset, int64 length, const text_run_array* runs)
{
	if (runs == NULL || runs->count <= 0)
		return;
	BPrivate::TextStyle fallback = _DefaultStyle();
	for (int32 i = 0; i < runs->count; i++) {
		const text_run& run = runs->runs[i];
		// Offsets outside the inserted text are pulled to its ends, so a run cannot style the text
		// around it.
		int64 start = offset + std::clamp((int64)run.offset, (int64)0, length);
		int64 end = i + 1 < runs->count
			? offset + std::clamp((int64)runs->runs[i + 1].offset,
				(int64)0, length)
			: offset + length;
		// The first run reaches back to the start whatever its offset. For 10 bytes inserted at
		// 100 with runs at 2 and 6, the first covers 100 to 106 and the second 106 to 110.
		if (i == 0)
			start = offset;
		fRuns->Set(start, end, {run.font, run.color}, _Length(), fallback);
	}
}


BPrivate::TextStyle
BTextView::_DefaultStyle() const
{
	BPrivate::TextStyle style{BFont(), HighColor()};
	// The view's current font and colour, read anew at each call, stand for text that has no run
	// of its own.
	GetFont(&style.font);
	return style;
}


text_run_array*
BTextView::AllocRunArray(int32 count, int32* length)
{
	count = std::max(count, (int32)1);
	// The struct already contains one run, so three runs need room for two more. A count below 1
	// is raised to 1 above.
	size_t size = sizeof(text_run_array) + (size_t)(count - 1) * sizeof(text_run);
	void* memory = ::operator new(size);
	text_run_array* array = (text_run_array*)memory;
	array->count = count;
	// The memory is raw, and assigning to a BFont that was never constructed would be undefined,
	// so each run is constructed in place.
	for (int32 i = 0; i < count; i++)
		new (&array->runs[i]) text_run{0, BFont(), {0, 0, 0, 255}};
	if (length != NULL)
		*length = saturated((int64)size);
	return array;
}


void
BTextView::FreeRunArray(text_run_array* array)
{
	if (array == NULL)
		return;
	// Undoes AllocRunArray() by hand: the runs are destroyed first, then the memory goes. The
	// array's count must still be the one it was allocated with.
	for (int32 i = 0; i < array->count; i++)
		array->runs[i].~text_run();
	::operator delete(array);
}


text_run_array*
BTextView::RunArray(int32 start, int32 end, int32* length) const
{
	int64 from = std::max((int64)start, (int64)0);
	int64 to = std::max(_Clamped(end), from);
	from = std::min(from, _Length());
	std::vector<BPrivate::TextStyleRun> runs
		= fRuns->Between(from, to, _DefaultStyle());
	// The caller gets a new array and releases it with FreeRunArray().
	text_run_array* array = AllocRunArray((int32)runs.size(), length);
	for (size_t i = 0; i < runs.size(); i++) {
		// Offsets are made relative to the start of the range, the form in which _ApplyRuns()
		// takes them.
		array->runs[i].offset = saturated(runs[i].offset - from);
		array->runs[i].font = runs[i].style.font;
		array->runs[i].color = runs[i].style.color;
	}
	return array;
}


void
BTextView::GetFontAndColor(int32 offset, BFont* font, rgb_color* color) const
{
	BPrivate::TextStyle style = fRuns->StyleAt(
		std::clamp((int64)offset, (int64)0, _Length()), _DefaultStyle());
	if (font != NULL)
		*font = style.font;
	if (color != NULL)
		*color = style.color;
}


const char*
BTextView::Text() const
{
	return fText->Data();
}


int32
BTextView::TextLength() const
{
	return saturated(_Length());
}


int64
BTextView::TextLength64() const
{
	return _Length();
}


void
BTextView::GetText(int64 offset, int64 length, char* buffer) const
{
	if (buffer == NULL)
		return;
	size_t copied = 0;
	if (offset >= 0 && length > 0)
		copied = fText->Read((size_t)offset, buffer, (size_t)length);
	// The terminator follows the bytes actually read, so the buffer needs room for length + 1
	// bytes. A negative offset or an empty length gives an empty string.
	buffer[copied] = '\0';
}


void
BTextView::ReplaceRange(int64 start, int64 end, const char* text,
	int64 length, const text_run_array* runs)
{
	int64 total = _Length();
	start = std::clamp(start, (int64)0, total);
	end = std::clamp(end, start, total);
	// Without text the call only deletes the range.
	if (text == NULL || length < 0)
		length = 0;
	// The display applies the change where the text it has stands: what
	// waits for it goes first.
	bool quietly = !fEntry && !fEditable && end <= fShownLength;
	if (quietly && Window() != NULL)
		Window()->Sync();
	fText->Replace((size_t)start, (size_t)(end - start), text, (size_t)length);
	fRuns->Erase(start, end - start);
	fRuns->Insert(start, length);
	_ApplyRuns(start, length, runs);
	fUnits->Invalidate(start);
	auto moved = [&](int64 offset) {
		// Offsets behind the range shift by the change in size, and those inside fall to its
		// start. When 10 to 20 is replaced by 4 bytes, 25 becomes 19, 15 becomes 10 and 5 stays.
		return offset >= end ? offset - (end - start) + length
			: std::min(offset, start);
	};
	fSelectionStart = moved(fSelectionStart);
	fSelectionEnd = moved(fSelectionEnd);
	if (!quietly) {
		// An entry, an editable view or a range not fully shown gets the whole text again.
		_TextChanged(start, false);
		return;
	}
	fShownLength = moved(fShownLength);
	// start and end count in the text the display still has, before the change, while the runs are
	// read from the new text.
	_QueueCommand(BPrivate::DisplayTextDrop{start, end,
		std::string(text != NULL ? text : "", (size_t)length),
		_DisplayRuns(start, start + length)});
}


int64
BTextView::_Length() const
{
	return (int64)fText->Length();
}


// An int32 offset of the public calls as an offset into the text; the end
// of an int32 text is the end of any longer one too.
int64
BTextView::_Clamped(int32 offset) const
{
	if (offset < 0)
		return 0;
	// TextLength() is saturated, so for a text of 3000000000 bytes the offset 2147483647 means its
	// real end.
	if (offset >= TextLength())
		return _Length();
	return offset;
}


int64
BTextView::_CompleteLength() const
{
	int64 length = _Length();
	// Look back at most three bytes for the start of the last character.
	for (int64 back = 1; back <= 4 && back <= length; back++) {
		char byte = fText->Data()[length - back];
		if (is_continuation(byte))
			continue;
		// The last character is still missing bytes, so it is held back. After "a" and the first
		// two bytes of a three-byte character, the lead is at back 2 and 3 > 2, which gives length
		// 1.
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


int64
BTextView::_DisplayOffset(int64 byteOffset) const
{
	// The display counts UTF-16 units: the end of "aé" is byte 3 but unit 2. The index is only
	// right if every change to the text has invalidated it from its offset on.
	return fUnits->UnitsAt(fText->Data(), _Length(), byteOffset);
}


void
BTextView::_TextChanged(int64 offset, bool appended)
{
	int64 complete = _CompleteLength();
	// Only text added at the end can be sent alone. Sending starts at fShownLength and not at
	// offset, so bytes held back from an unfinished character go out with the bytes that complete
	// it.
	if (!fEntry && appended && offset >= fShownLength) {
		if (complete > fShownLength) {
			_QueueCommand(BPrivate::DisplayTextAppend{
				fText->Substring((size_t)fShownLength,
					(size_t)(complete - fShownLength)),
				_DisplayRuns(fShownLength, complete)});
			fShownLength = complete;
		}
		return;
	}
	// Everything else replaces the whole text, whose cost grows with its length.
	_QueueCommand(BPrivate::DisplayViewText{
		fText->Substring(0, (size_t)complete), _DisplayRuns(0, complete)});
	fShownLength = complete;
}


// The runs of the bytes [start, end) for the display; none for text that
// was never styled, which the display draws in its own colours.
BPrivate::DisplayTextRuns
BTextView::_DisplayRuns(int64 start, int64 end) const
{
	if (fEntry || fRuns->IsEmpty() || start >= end)
		return {};
	BPrivate::TextStyle plain = _DefaultStyle();
	return display_runs_of(fRuns->Between(start, end, plain), plain);
}


// The text from `start` on changed and nothing before it: the display
// keeps what it shows before `start` and gets the rest anew.
void
BTextView::_ReplaceShownTail(int64 start)
{
	// The tail may have become shorter, so the selection is kept within the text.
	fSelectionStart = std::min(fSelectionStart, _Length());
	fSelectionEnd = std::min(fSelectionEnd, _Length());
	// An editable view's widget counts UTF-16 units, not bytes: it gets
	// the whole text.
	if (fEntry || fEditable || start >= fShownLength) {
		// Read-only text that starts past what is shown goes out as an append; an entry or
		// editable view passes false and gets everything.
		_TextChanged(start, !fEntry && !fEditable);
		return;
	}
	int64 complete = _CompleteLength();
	// The old fShownLength tells the display where the replaced part ended, so it is updated only
	// afterwards.
	_QueueCommand(BPrivate::DisplayTextReplaceTail{start, fShownLength,
		fText->Substring((size_t)start, (size_t)(complete - start)),
		_DisplayRuns(start, complete)});
	fShownLength = complete;
}


void
BTextView::_SetFromDisplay(const char* text)
{
	fText->Assign(text != NULL ? text : "", text != NULL ? strlen(text) : 0);
	// Text from the display arrives without styles, so the old runs would no longer match its
	// bytes.
	fRuns->Clear();
	fUnits->Invalidate(0);
	fShownLength = _Length();
}


void
BTextView::ScrollToOffset(int32 offset)
{
	// Limited to the bytes the display has, since an unfinished last character is not there yet.
	_QueueCommand(BPrivate::DisplayTextScroll{
		_DisplayOffset(std::min(_Clamped(offset), fShownLength))});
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
	// Just the read-only view that is no entry gets a spill length; a view turned editable again
	// is set back to 0.
	fText->SetSpillLength(!fEditable && !fEntry ? kSpillLength : 0);
	fRuns->SetSpillLength(!fEditable && !fEntry ? kRunsSpillLength : 0);
	// With no widget yet, the later creation carries the flag itself. An entry keeps its widget
	// and is only told the new state.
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
	_QueueCommand(BPrivate::DisplayDestroyView());
	BPrivate::DisplayCreateView create;
	// A view without a parent is created under 0.
	create.parent = Parent() != NULL ? Parent()->_DisplayId() : 0;
	create.kind = BPrivate::kDisplayTextView;
	create.name = Name() != NULL ? Name() : "";
	create.frame = Frame();
	// Puts the current text into the command and sets fShownLength, which _DisplayCreated() relies
	// on for the styles.
	_FillDisplayCreate(create);
	_QueueCommand(std::move(create));
	_DisplayCreated();
	// The new widget knows nothing of the old selection, so one that is not empty is sent again.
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
BTextView::SetFontAndColor(int32 start, int32 end, const BFont* font,
	uint32 mode, const rgb_color* color)
{
	int64 from = std::max((int64)start, (int64)0);
	int64 to = _Clamped(end);
	if (from >= to)
		return;
	BPrivate::TextStyle fallback = _DefaultStyle();
	// Works on a copy of the runs, because the Set() calls below change the stored ones.
	std::vector<BPrivate::TextStyleRun> runs
		= fRuns->Between(from, to, fallback);
	// Each run in the range keeps what `mode` and `color` leave alone.
	for (size_t i = 0; i < runs.size(); i++) {
		BPrivate::TextStyle style = runs[i].style;
		if (font != NULL)
			merge_font(style.font, *font, mode);
		if (color != NULL)
			style.color = *color;
		// A run ends where the next begins and the last ends with the range: runs at 4 and 10 with
		// to = 25 cover 4 to 10 and 10 to 25.
		int64 runEnd = i + 1 < runs.size() ? runs[i + 1].offset : to;
		fRuns->Set(runs[i].offset, runEnd, style, _Length(), fallback);
	}
	// The bytes are the same, but the styles travel with the text, so it is all sent again.
	_TextChanged(from, false);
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
	_SelectBytes(0, _Length());
}


void
BTextView::Select(int32 start, int32 finish)
{
	// A finish before the start gives an empty selection at the start: Select(8, 3) becomes 8 to
	// 8.
	int64 from = _Clamped(start);
	_SelectBytes(from, std::max(_Clamped(finish), from));
}


void
BTextView::_SelectBytes(int64 start, int64 finish)
{
	// Kept in bytes for GetSelection() and converted only for the display.
	fSelectionStart = start;
	fSelectionEnd = finish;
	_QueueCommand(BPrivate::DisplayTextSelect{_DisplayOffset(start),
		_DisplayOffset(finish)});
}


void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case B_COPY:
			_QueueCommand(BPrivate::DisplayTextCopy());
			break;
		case B_SELECT_ALL:
			SelectAll();
			break;
		default:
			BView::MessageReceived(message);
			break;
	}
}


void
BTextView::SetHighlight(const char* pattern)
{
	_QueueCommand(BPrivate::DisplayTextHighlight{
		pattern != NULL ? pattern : ""});
}


void
BTextView::AddLineMarks(int64 start, int64 end)
{
	AddLineMarks({{start, end}});
}


void
BTextView::AddLineMarks(const std::vector<std::pair<int64, int64>>& ranges)
{
	BPrivate::DisplayTextMarks marks;
	for (const std::pair<int64, int64>& range : ranges) {
		// Empty and reversed ranges are left out, and if none remain no command is sent.
		if (range.first < range.second)
			marks.ranges.push_back(range);
	}
	if (!marks.ranges.empty())
		_QueueCommand(std::move(marks));
}


void
BTextView::ClearLineMarks()
{
	BPrivate::DisplayTextMarks marks;
	marks.clear = true;
	_QueueCommand(std::move(marks));
}


void
BTextView::GetSelection(int32* start, int32* finish) const
{
	if (start != NULL)
		*start = saturated(fSelectionStart);
	if (finish != NULL)
		*finish = saturated(fSelectionEnd);
}


void
BTextView::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BView::_FillDisplayCreate(create);
	create.kind = fEntry ? BPrivate::kDisplayTextEntry
		: BPrivate::kDisplayTextView;
	create.label = _Shown();
	create.readOnly = !fEditable;
	// The creation brings this text along, so later appends must continue from here.
	fShownLength = _CompleteLength();
}


void
BTextView::_DisplayCreated()
{
	if (fEntry) {
		BTextControl* control = dynamic_cast<BTextControl*>(Parent());
		// SetContextMenu() may have run before the entry was in a window, so the display is told
		// again.
		if (control != NULL && control->ContextMenu() != NULL)
			_QueueCommand(BPrivate::DisplayEntryContextMenu{true});
		return;
	}
	// What was set before the view had a window follows its creation.
	_QueueCommand(BPrivate::DisplayTextRect{fTextRect});
	_QueueCommand(BPrivate::DisplayTextTabWidth{fTabWidth});
	// The creation brings plain text; its styles follow, cutting nothing.
	if (!fEditable && !fRuns->IsEmpty()) {
		// Start and end are both fShownLength and the text is empty, so nothing is replaced and
		// only the runs for the whole text are delivered.
		_QueueCommand(BPrivate::DisplayTextReplaceTail{fShownLength,
			fShownLength, std::string(), _DisplayRuns(0, fShownLength)});
	}
}


void
BTextView::_DisplayEvent(BMessage* message)
{
	if (message->what == BPrivate::kMsgDisplayContextMenu) {
		BTextControl* control = dynamic_cast<BTextControl*>(Parent());
		if (fEntry && control != NULL)
			control->_ShowContextMenu(message->GetPoint("where", BPoint()));
		return;
	}
	if (message->what != BPrivate::kMsgDisplayTextChanged)
		return;
	const char* text = message->GetString("text", "");
	if (fEntry) {
		// The control stores the text through _SetFromDisplay() itself and then reports the
		// change; an entry without such a parent just stores it.
		if (BTextControl* control = dynamic_cast<BTextControl*>(Parent()))
			control->_UserChanged(text);
		else
			_SetFromDisplay(text);
		return;
	}
	// A change that arrives once the view is read-only is dropped, so it cannot overwrite the
	// program's text.
	if (fEditable)
		_SetFromDisplay(text);
}
