/*
 * Shows a long UTF-8 text in a scroll area, with styles, marks, a find highlight and a selection,
 * and lets keys and mouse scroll, select and copy but not edit. Text changes update the byte
 * storage and the index of line starts; rows are wrapped lazily by _WrapOf and cached per line, so
 * painting costs what is on view, not what is stored. Positions come in two forms: byte offsets,
 * which survive a new layout, and line-and-row pairs, which do not. Scrolling by rows, keys or
 * wheel goes through _SetTop, which clamps the top, decides whether the view follows appended text
 * and syncs the scroll bar.
 */
#include "LongTextWidget.h"

#include <string.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace BPrivate {

namespace {

// The number of cached line wraps at which _WrapOf starts to evict.
const int kMaxWraps = 1024;
// In milliseconds: while a drag is held above or below the view, it scrolls one row per tick.
const int kAutoScrollInterval = 50;
const int kWheelRowsPerStep = 3;
// Longer texts move into a file (TextStorage).
const size_t kSpillLength = (size_t)16 << 20;
const size_t kRunsSpillLength = (size_t)1 << 20;


// The character at text[0, length) and its byte count; a byte that starts
// no valid sequence is one U+FFFD.
int
decode_utf8(const char* text, size_t length, char32_t* character)
{
	const unsigned char* bytes = (const unsigned char*)text;
	unsigned char lead = bytes[0];
	if (lead < 0x80) {
		*character = lead;
		return 1;
	}
	int count;
	char32_t value;
	// The lead byte gives the count and the value's top bits. 0xc0 and 0xc1 are left out, as they
	// could begin nothing but overlong forms of ASCII.
	if (lead >= 0xc2 && lead <= 0xdf) {
		count = 2;
		value = lead & 0x1f;
	} else if (lead >= 0xe0 && lead <= 0xef) {
		count = 3;
		value = lead & 0x0f;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		count = 4;
		value = lead & 0x07;
	} else {
		*character = 0xfffd;
		return 1;
	}
	// A sequence cut off by the end of the given range counts as one bad byte, so no byte past
	// `length` is read.
	if ((size_t)count > length) {
		*character = 0xfffd;
		return 1;
	}
	for (int i = 1; i < count; i++) {
		// Just the lead byte is consumed here, so decoding resumes at the byte that broke the
		// sequence and a valid character there is not lost.
		if ((bytes[i] & 0xc0) != 0x80) {
			*character = 0xfffd;
			return 1;
		}
		// Each continuation byte adds six bits: 0xc3 0xa9 gives 0x03, then (0x03 << 6) | 0x29 =
		// 0xe9.
		value = (value << 6) | (bytes[i] & 0x3f);
	}
	*character = value;
	return count;
}


// The C0 range, DEL and the C1 range. These take no width, except the tab, which _CharWidth
// handles before it asks here, and _PaintRow leaves them out of the drawn pieces.
bool
is_control(char32_t character)
{
	return character < 0x20 || character == 0x7f
		|| (character >= 0x80 && character < 0xa0);
}


bool
is_blank(char byte)
{
	return byte == ' ' || byte == '\t';
}


// Maps nothing but A to Z, so bytes of multi-byte characters pass unchanged and the length stays
// the same.
char
ascii_lower(char byte)
{
	return byte >= 'A' && byte <= 'Z' ? (char)(byte + ('a' - 'A')) : byte;
}

}	// namespace


LongTextWidget::LongTextWidget(QWidget* parent)
	:
	QAbstractScrollArea(parent),
	fMargin(0),
	fWrapWidth(0),
	fTabWidth(0),
	fLineHeight(1),
	fAscent(0),
	fSyncingBar(false),
	fFollowing(true),
	fWheelRemainder(0),
	fAnchor(0),
	fCaret(0),
	fDragging(false)
{
	fText.SetSpillLength(kSpillLength);
	fRuns.SetSpillLength(kRunsSpillLength);
	setAttribute(Qt::WA_InputMethodEnabled, false);
	viewport()->setCursor(Qt::IBeamCursor);
	viewport()->setBackgroundRole(QPalette::Base);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	fAutoScroll.setInterval(kAutoScrollInterval);
	QObject::connect(&fAutoScroll, &QTimer::timeout, this,
		[this] { _AutoScroll(); });
	// The metrics come first: the scroll bar's range needs the last top row, and finding that
	// divides by the line height and measures characters.
	_UpdateMetrics();
	_UpdateScrollBar();
}


LongTextWidget::~LongTextWidget()
{
}


// Replaces everything and shows the start of the new text. NULL counts as an empty text whatever
// the length says.
void
LongTextWidget::SetText(const char* text, size_t length)
{
	fText.Assign(text != NULL ? text : "", text != NULL ? length : 0);
	fRuns.Clear();
	fLineStarts.Reset();
	fUnits = Utf16Index();
	fWraps.clear();
	// A row position and selection offsets from the old text could lie past the end of the new
	// one, so they are reset before _LastTop looks at the layout.
	fTop = RowPosition();
	fAnchor = fCaret = 0;
	_IndexLines(text != NULL ? text : "", text != NULL ? length : 0, 0);
	// The view is at the top now, so it follows later appends just when the whole text fits in it.
	fFollowing = !(fTop < _LastTop());
	_UpdateScrollBar();
	viewport()->update();
}


// Adds at the end and scrolls along if the view was at the end already; otherwise the rows on view
// stay and the bar's range grows. The selection is untouched, since its offsets lie before the new
// bytes.
void
LongTextWidget::Append(const char* text, size_t length)
{
	if (text == NULL || length == 0)
		return;
	size_t start = fText.Length();
	fText.Insert(start, text, length);
	_IndexLines(text, length, start);
	if (fFollowing)
		_SetTop(_LastTop());
	else
		_UpdateScrollBar();
	viewport()->update();
}


// Cuts the text down to its first `keep` bytes. Runs from `keep` on go even when the text is no
// longer than that, so AddRuns can then restyle from there.
void
LongTextWidget::Truncate(size_t keep)
{
	fRuns.DropFrom((int64)keep);
	size_t length = fText.Length();
	if (keep >= length)
		return;
	// Looked up before the erase, while the index still describes the old text. This line keeps
	// its start but may lose bytes, so its wrap is dropped along with those of the lines after it.
	uint32_t lastLine = _LineOf(keep);
	fText.Erase(keep, length - keep);
	fLineStarts.Truncate((size_t)lastLine + 1);
	fUnits.Invalidate((int64)keep);
	for (auto wrap = fWraps.begin(); wrap != fWraps.end();) {
		if (wrap->first >= lastLine)
			wrap = fWraps.erase(wrap);
		else
			++wrap;
	}
	fAnchor = std::min(fAnchor, keep);
	fCaret = std::min(fCaret, keep);
	// A top line that is gone moves to the last line left. If the top line is the one cut, its old
	// row may no longer exist, so it goes back to row 0.
	if (lastLine < fTop.line)
		fTop = RowPosition{lastLine, 0};
	else if (fTop.line == lastLine)
		fTop.row = 0;
	_UpdateScrollBar();
	viewport()->update();
}


// Replaces the bytes [start, end) with `text` and `runs`, keeping the view and the selection on
// the same text where it survives. The run offsets count from the start of the whole new text, not
// from `start`.
void
LongTextWidget::DropRange(size_t start, size_t end, const char* text,
	size_t length, const DisplayTextRuns& runs)
{
	size_t total = fText.Length();
	start = std::min(start, total);
	end = std::min(std::max(end, start), total);
	// An offset after the range moves with its bytes, one inside goes to
	// the range's start.
	auto moved = [&](size_t offset) {
		// With 4 bytes put in place of [10, 20), offset 25 becomes 19, 20 becomes 14 and 15
		// becomes 10.
		return offset >= end ? offset - (end - start) + length
			: std::min(offset, start);
	};
	bool following = fFollowing;
	// Taken while text, line index and wraps still agree; after the change the old row position
	// would mean other text.
	size_t top = FirstVisibleOffset();
	_DropRuns(start, end, length, runs);
	_DropLines(start, end, text, length);
	fText.Replace(start, end - start, text, length);
	fUnits.Invalidate((int64)start);
	// Wraps are keyed by line number, and the lines after the range may have new numbers.
	fWraps.clear();
	fAnchor = moved(fAnchor);
	fCaret = moved(fCaret);
	fTop = RowPosition();
	_SetTop(_RowOf(moved(top)));
	// _SetTop has just recomputed the following from the new layout, so the state saved above
	// decides whether the view returns to the end.
	_KeepFollowing(following);
	viewport()->update();
}


// Rebuilds the run list in offset order: old runs before the range, the given ones inside the new
// bytes, then the style in force at `end`, then the later runs shifted.
void
LongTextWidget::_DropRuns(size_t start, size_t end, size_t length,
	const DisplayTextRuns& runs)
{
	if (fRuns.IsEmpty() && runs.empty())
		return;
	int64 shift = (int64)length - (int64)(end - start);
	// A run reaches up to the next run's start, so the text after the range may get its style from
	// a run that began inside it or before it. That style is restated where the following text now
	// begins.
	ptrdiff_t atEnd = _RunAt(end);
	DisplayTextRuns old = fRuns.All();
	DisplayTextRuns kept;
	for (const DisplayTextRun& run : old) {
		if (run.offset < (int64)start)
			kept.push_back(run);
	}
	for (const DisplayTextRun& run : runs) {
		if (run.offset >= (int64)start && run.offset < (int64)(start + length))
			kept.push_back(run);
	}
	DisplayTextRun after;
	if (atEnd >= 0)
		after = old[(size_t)atEnd];
	// If no run was in force at `end`, the default run goes here, so that the new text's last
	// style does not spill over what follows.
	after.offset = (int64)(start + length);
	kept.push_back(after);
	for (const DisplayTextRun& run : old) {
		// A run exactly at `end` is the one restated above, so it is not taken twice.
		if (run.offset > (int64)end) {
			kept.push_back(run);
			kept.back().offset += shift;
		}
	}
	old = DisplayTextRuns();
	fRuns.Clear();
	AddRuns(kept);
}


// The lines that began inside the range go, those after it move.
void
LongTextWidget::_DropLines(size_t start, size_t end, const char* text,
	size_t length)
{
	// For "ab\ncd\nef" the lines begin at 0, 3 and 6. Dropping [1, 4) with nothing in its place
	// skips the start at 3 and moves 6 to 3, which matches the result "ad\nef".
	LineIndex lines;
	size_t count = fLineStarts.Count();
	size_t line = 1;
	// A line that begins exactly at `start` owes that to a newline before the range, so it stays.
	for (; line < count && fLineStarts.Start((uint32_t)line) <= start; line++)
		lines.Add(fLineStarts.Start((uint32_t)line));
	for (size_t at = 0; at < length;) {
		const char* newline = (const char*)memchr(text + at, '\n', length - at);
		if (newline == NULL)
			break;
		at = (size_t)(newline - text) + 1;
		lines.Add(start + at);
	}
	// A line that begins exactly at `end` follows a newline inside the range, so it goes too.
	for (; line < count && fLineStarts.Start((uint32_t)line) <= end; line++) {
	}
	// The start lies past `end`, so taking off the dropped length first cannot fall below zero.
	for (; line < count; line++)
		lines.Add(fLineStarts.Start((uint32_t)line) - (end - start) + length);
	fLineStarts = std::move(lines);
}


// Appends runs in offset order. Each one first drops the runs at its offset and beyond, so a run
// with a lower offset than those held replaces them all; callers that want to keep later runs must
// pass them again, as _DropRuns does.
void
LongTextWidget::AddRuns(const DisplayTextRuns& runs)
{
	for (const DisplayTextRun& run : runs) {
		fRuns.DropFrom(run.offset);
		DisplayTextRun back;
		const DisplayTextRun* last = NULL;
		if (!fRuns.IsEmpty()) {
			back = fRuns.Back();
			last = &back;
		}
		// A run that looks like the one before it changes nothing and is not stored. With the
		// default color in both, the color fields have no meaning and are not compared.
		if (last != NULL && last->face == run.face
				&& last->defaultColor == run.defaultColor
				&& (run.defaultColor || (last->color.red == run.color.red
					&& last->color.green == run.color.green
					&& last->color.blue == run.color.blue
					&& last->color.alpha == run.color.alpha)))
			continue;
		fRuns.PushBack(run);
	}
	if (!runs.empty())
		viewport()->update();
}


void
LongTextWidget::SetHighlight(const std::string& pattern)
{
	// The pattern is lowered once here, so _FindHighlight has to lower nothing but the text.
	std::string lower(pattern);
	for (char& c : lower)
		c = ascii_lower(c);
	if (lower == fHighlight)
		return;
	fHighlight.swap(lower);
	viewport()->update();
}


// Marks the half-open byte range [start, end). Ranges must come in ascending order, because
// IsMarked searches them by their first offset; one that starts within or right at the end of the
// last range extends it, so 0-10 and then 10-20 is held as 0-20.
void
LongTextWidget::AddMarks(size_t start, size_t end)
{
	if (end <= start)
		return;
	if (!fMarks.empty() && start >= fMarks.back().first
		&& start <= fMarks.back().second)
		fMarks.back().second = std::max(fMarks.back().second, end);
	else
		fMarks.emplace_back(start, end);
	viewport()->update();
}


void
LongTextWidget::ClearMarks()
{
	fMarks.clear();
	viewport()->update();
}


// Finds the last range that starts at or before the line and tests whether it reaches past it. A
// line that starts exactly at a range's end is not marked.
bool
LongTextWidget::IsMarked(size_t lineStart) const
{
	auto after = std::upper_bound(fMarks.begin(), fMarks.end(), lineStart,
		[](size_t offset, const std::pair<size_t, size_t>& range) {
			return offset < range.first;
		});
	return after != fMarks.begin() && lineStart < (after - 1)->second;
}


void
LongTextWidget::SetMargin(int width)
{
	width = std::max(width, 0);
	if (width == fMargin)
		return;
	fMargin = width;
	_Relayout();
}


void
LongTextWidget::SetWrapWidth(int width)
{
	if (width == fWrapWidth)
		return;
	fWrapWidth = width;
	_Relayout();
}


// A wrap width of zero or less means the text wraps at the view's right edge, past the margin.
int
LongTextWidget::WrapWidth() const
{
	return fWrapWidth > 0 ? fWrapWidth : viewport()->width() - fMargin;
}


void
LongTextWidget::SetTabWidth(qreal width)
{
	if (width == fTabWidth)
		return;
	fTabWidth = width;
	_Relayout();
}


// Clamps both ends to the text, and an end before the start gives an empty selection. The anchor
// is put at the start, so a later Shift-click extends from there.
void
LongTextWidget::Select(size_t start, size_t end)
{
	start = std::min(start, fText.Length());
	end = std::min(std::max(end, start), fText.Length());
	fAnchor = start;
	fCaret = end;
	viewport()->update();
}


void
LongTextWidget::SelectAll()
{
	Select(0, fText.Length());
}


// The caret lies before the anchor after a backward drag, so the two are put in order here.
void
LongTextWidget::GetSelection(size_t* start, size_t* end) const
{
	*start = std::min(fAnchor, fCaret);
	*end = std::max(fAnchor, fCaret);
}


std::string
LongTextWidget::SelectedText() const
{
	size_t start;
	size_t end;
	GetSelection(&start, &end);
	return fText.Substring(start, end - start);
}


void
LongTextWidget::Copy() const
{
	size_t start;
	size_t end;
	GetSelection(&start, &end);
	if (start == end)
		return;
	QApplication::clipboard()->setText(
		QString::fromUtf8(fText.Data() + start, (qsizetype)(end - start)));
}


// Scrolls as little as needed: a row above the view becomes the top one, a row below it the bottom
// one, and a row already on view moves nothing.
void
LongTextWidget::ScrollToOffset(size_t offset)
{
	RowPosition target = _RowOf(std::min(offset, fText.Length()));
	if (target < fTop) {
		_SetTop(target);
		return;
	}
	RowPosition bottom = _MoveRows(fTop, _VisibleRows() - 1);
	if (bottom < target)
		_SetTop(_MoveRows(target, -(int64_t)(_VisibleRows() - 1)));
}


size_t
LongTextWidget::OffsetOfUnits(int64 units)
{
	return (size_t)fUnits.OffsetAt(fText.Data(), (int64)fText.Length(),
		units);
}


size_t
LongTextWidget::FirstVisibleOffset()
{
	size_t begin;
	size_t end;
	_RowRange(fTop, &begin, &end);
	return begin;
}


size_t
LongTextWidget::LastVisibleOffset()
{
	size_t begin;
	size_t end;
	_RowRange(_MoveRows(fTop, _VisibleRows() - 1), &begin, &end);
	return begin;
}


size_t
LongTextWidget::OffsetAt(QPoint point)
{
	// Rounds down for points above the view too, where plain division would round towards zero.
	// With rows 20 high, y = -1 and y = -20 are both row -1, and y = -21 is row -2.
	int64_t rows = point.y() >= 0 ? point.y() / fLineHeight
		: -1 - (-(int64_t)point.y() - 1) / fLineHeight;
	// _MoveRows stops at the text's ends, so a point below the last row picks an offset in that
	// row.
	RowPosition position = _MoveRows(fTop, rows);
	size_t begin;
	size_t end;
	_RowRange(position, &begin, &end);
	if (rows < 0 && position.line == 0 && position.row == 0)
		return 0;
	return _OffsetInRow(begin, end, point.x() - fMargin);
}


// Wraps every line anew, at a cost that grows with the whole text. It leaves the wrap cache alone,
// which would otherwise lose the rows near the top.
int32
LongTextWidget::CountVisualLines()
{
	int64_t rows = 0;
	std::vector<uint32_t> starts;
	for (uint32_t line = 0; line < fLineStarts.Count(); line++) {
		starts.assign(1, 0);
		_WrapRows(_LineStart(line), _LineStart(line), _LineEnd(line), starts);
		rows += (int64_t)starts.size();
	}
	return (int32)std::min(rows, (int64_t)INT32_MAX);
}


// #pragma mark - events


void
LongTextWidget::paintEvent(QPaintEvent*)
{
	QPainter painter(viewport());
	QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
		: hasFocus() ? QPalette::Active : QPalette::Inactive;
	painter.fillRect(viewport()->rect(), palette().color(group, QPalette::Base));
	QFont font = this->font();
	// Widths are measured one character at a time; kerning would draw pairs closer together than
	// the wrapping and hit testing assume.
	font.setKerning(false);
	painter.setFont(font);

	int height = viewport()->height();
	RowPosition position = fTop;
	// The first line starts at the top position's row, each later one at row 0. A last row that
	// fits in part is painted too, although _VisibleRows does not count it.
	for (int y = 0; y < height && position.line < fLineStarts.Count();
			position.line++, position.row = 0) {
		uint32_t rows = _CountRows(position.line);
		bool lastLine = position.line + 1 == fLineStarts.Count();
		for (; position.row < rows && y < height; position.row++) {
			size_t begin;
			size_t end;
			_RowRange(position, &begin, &end);
			if (position.row == 0 && !fMarks.empty()
				&& IsMarked(_LineStart(position.line)))
				_PaintMark(painter, y);
			// The mark belongs in the margin and is drawn untranslated; everything after it is
			// placed from the text's left edge. Highlights go down first so that the glyphs lie
			// over them.
			painter.save();
			painter.translate(fMargin, 0);
			if (!fHighlight.empty())
				_PaintHighlights(painter, position.line, begin, end, y);
			// The last row of a line also holds the line's newline, except on the text's last
			// line, which has none.
			_PaintRow(painter, begin, end,
				position.row + 1 == rows && !lastLine, y);
			painter.restore();
			y += fLineHeight;
		}
	}
}


void
LongTextWidget::resizeEvent(QResizeEvent* event)
{
	QAbstractScrollArea::resizeEvent(event);
	bool following = fFollowing;
	// With a fixed wrap width the rows stay as they are, but the number on view may change, so the
	// top is clamped again.
	if (fWrapWidth <= 0)
		_Relayout();
	else
		_SetTop(fTop);
	_KeepFollowing(following);
}


void
LongTextWidget::changeEvent(QEvent* event)
{
	QAbstractScrollArea::changeEvent(event);
	if (event->type() == QEvent::FontChange) {
		_UpdateMetrics();
		_Relayout();
	} else if (event->type() == QEvent::PaletteChange
		|| event->type() == QEvent::EnabledChange)
		viewport()->update();
}


bool
LongTextWidget::event(QEvent* event)
{
	// Ctrl+A and Ctrl+C are this view's own, not shortcuts of the window.
	if (event->type() == QEvent::ShortcutOverride) {
		QKeyEvent* key = static_cast<QKeyEvent*>(event);
		if (key->matches(QKeySequence::Copy)
			|| key->matches(QKeySequence::SelectAll)) {
			// An accepted override makes Qt deliver the key as an ordinary key press, which
			// keyPressEvent then handles.
			event->accept();
			return true;
		}
	}
	if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
		viewport()->update();
	return QAbstractScrollArea::event(event);
}


void
LongTextWidget::keyPressEvent(QKeyEvent* event)
{
	if (event->matches(QKeySequence::Copy)) {
		Copy();
		return;
	}
	if (event->matches(QKeySequence::SelectAll)) {
		SelectAll();
		return;
	}
	// A page leaves one row of the old view in sight, and still moves by one when the view holds a
	// single row.
	int page = std::max(_VisibleRows() - 1, 1);
	switch (event->key()) {
		case Qt::Key_Up:
			_ScrollRows(-1);
			break;
		case Qt::Key_Down:
			_ScrollRows(1);
			break;
		case Qt::Key_PageUp:
			_ScrollRows(-page);
			break;
		case Qt::Key_PageDown:
			_ScrollRows(page);
			break;
		case Qt::Key_Home:
			_SetTop(RowPosition());
			break;
		case Qt::Key_End:
			_SetTop(_LastTop());
			break;
		default:
			event->ignore();
			return;
	}
	event->accept();
}


void
LongTextWidget::wheelEvent(QWheelEvent* event)
{
	// Fine-grained wheels and touchpads send parts of a 120-unit step, so the rest is carried
	// over: three events of 50 make one step of 3 rows and leave 30. A positive delta scrolls up,
	// hence the minus below.
	fWheelRemainder += event->angleDelta().y();
	int steps = fWheelRemainder / 120;
	fWheelRemainder -= steps * 120;
	if (steps != 0)
		_ScrollRows(-(int64_t)steps * kWheelRowsPerStep);
	event->accept();
}


void
LongTextWidget::mousePressEvent(QMouseEvent* event)
{
	if (event->button() != Qt::LeftButton) {
		event->ignore();
		return;
	}
	size_t offset = OffsetAt(event->position().toPoint());
	// With Shift held the old anchor stays, so the click extends the selection.
	if ((event->modifiers() & Qt::ShiftModifier) == 0)
		fAnchor = offset;
	fCaret = offset;
	fDragging = true;
	fDragPoint = event->position().toPoint();
	viewport()->update();
}


void
LongTextWidget::mouseMoveEvent(QMouseEvent* event)
{
	if (!fDragging)
		return;
	fDragPoint = event->position().toPoint();
	_SetCaret(OffsetAt(fDragPoint));
	// Mouse moves stop coming when the pointer rests, so outside the view a timer keeps the text
	// scrolling until the pointer returns or the button is released.
	bool outside = fDragPoint.y() < 0 || fDragPoint.y() >= viewport()->height();
	if (outside && !fAutoScroll.isActive())
		fAutoScroll.start();
	else if (!outside)
		fAutoScroll.stop();
}


void
LongTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
	if (event->button() != Qt::LeftButton || !fDragging)
		return;
	fDragging = false;
	fAutoScroll.stop();
	QClipboard* clipboard = QApplication::clipboard();
	size_t start;
	size_t end;
	GetSelection(&start, &end);
	// On platforms with a separate mouse selection, such as X11, selected text is offered there
	// without an explicit copy, and the normal clipboard is left as it is.
	if (start != end && clipboard->supportsSelection()) {
		clipboard->setText(QString::fromUtf8(fText.Data() + start,
			(qsizetype)(end - start)), QClipboard::Selection);
	}
}


void
LongTextWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
	if (event->button() != Qt::LeftButton)
		return;
	size_t offset = OffsetAt(event->position().toPoint());
	const char* text = fText.Data();
	size_t start = offset;
	size_t end = offset;
	// Stepping by bytes is enough to stay on character boundaries: no byte of a multi-byte UTF-8
	// character equals a newline, space or tab.
	while (start > 0 && text[start - 1] != '\n' && !is_blank(text[start - 1]))
		start--;
	while (end < fText.Length() && text[end] != '\n' && !is_blank(text[end]))
		end++;
	Select(start, end);
	fDragging = false;
}


void
LongTextWidget::contextMenuEvent(QContextMenuEvent* event)
{
	QMenu menu(this);
	QAction* copy = menu.addAction(QObject::tr("&Copy"), [this] { Copy(); });
	copy->setEnabled(fAnchor != fCaret);
	menu.addAction(QObject::tr("Select &All"), [this] { SelectAll(); });
	menu.exec(event->globalPos());
}


void
LongTextWidget::scrollContentsBy(int, int)
{
	// _UpdateScrollBar sets the bar from the top position and ends up here. Acting on it would
	// move a top inside a wrapped line back to that line's first row.
	if (fSyncingBar)
		return;
	// The bar's end is the text's end, even inside a wrapped last line.
	QScrollBar* bar = verticalScrollBar();
	if (bar->value() >= bar->maximum()) {
		_SetTop(_LastTop());
		return;
	}
	// The bar counts lines, not rows, so a dragged bar lands on a line's first row.
	RowPosition top;
	top.line = (uint32_t)std::max(bar->value(), 0);
	_SetTop(top);
}


// #pragma mark - layout


// The lines are found in the bytes given, not in the storage: reading a
// text that lives in a file through its mapping would make it resident.
void
LongTextWidget::_IndexLines(const char* text, size_t length, size_t start)
{
	for (size_t at = 0; at < length;) {
		const char* newline = (const char*)memchr(text + at, '\n', length - at);
		if (newline == NULL)
			break;
		// The line begins after its newline: "a\nb\n" added at 10 gives starts at 12 and 14, the
		// latter an empty line that the next append continues.
		at = (size_t)(newline - text) + 1;
		fLineStarts.Add(start + at);
	}
}


// The end leaves out the newline. The text's last line has none and ends with the text.
size_t
LongTextWidget::_LineEnd(uint32_t line) const
{
	return line + 1 < fLineStarts.Count() ? fLineStarts.Start(line + 1) - 1
		: fText.Length();
}


uint32_t
LongTextWidget::_LineOf(size_t offset) const
{
	return fLineStarts.LineOf(offset);
}


// #pragma mark - LongTextWidget::LineIndex


void
LongTextWidget::LineIndex::Reset()
{
	fBlockStarts.clear();
	fBlockStarts.shrink_to_fit();
	fFarBlock.clear();
	fFarBlock.shrink_to_fit();
	fNear.clear();
	fNear.shrink_to_fit();
	fFar.clear();
	fFar.shrink_to_fit();
	Add(0);
}


// Adds the next line's start; starts must ascend. Lines are grouped in blocks of kBlockLines, each
// with one full offset, and a line stores its distance from that in 16 bits. A block whose
// distances outgrow this gets a place of 32-bit ones in fFar.
void
LongTextWidget::LineIndex::Add(size_t start)
{
	size_t line = fNear.size();
	if (line % kBlockLines == 0) {
		fBlockStarts.push_back(start);
		fFarBlock.push_back(kNear);
		fNear.push_back(0);
		return;
	}
	size_t distance = start - fBlockStarts.back();
	int32_t& far = fFarBlock.back();
	// A distance of 65535 still fits; 65536 turns the block far. The distances it already holds
	// are copied over, because Start reads a block from one of the two arrays, never from both.
	if (far == kNear && distance > UINT16_MAX) {
		far = (int32_t)(fFar.size() / kBlockLines);
		size_t first = line - line % kBlockLines;
		fFar.resize(fFar.size() + kBlockLines);
		for (size_t moved = first; moved < line; moved++)
			fFar[(size_t)far * kBlockLines + moved - first] = fNear[moved];
	}
	if (far == kNear)
		fNear.push_back((uint16_t)distance);
	else {
		fFar[(size_t)far * kBlockLines + line % kBlockLines]
			= (uint32_t)distance;
		// A placeholder: the size of fNear tells Add the number of the next line, so it must grow
		// for far blocks too.
		fNear.push_back(0);
	}
}


// Far blocks take their places in fFar in the order of the blocks, so the
// first far one dropped frees fFar from its place on.
void
LongTextWidget::LineIndex::Truncate(size_t count)
{
	count = std::max(count, (size_t)1);
	if (count >= Count())
		return;
	// Rounded up, so a block kept in part stays whole here. If it is far, its place in fFar keeps
	// entries past `count`; Add overwrites them before they can be read.
	size_t blocks = (count + kBlockLines - 1) / kBlockLines;
	for (size_t block = blocks; block < fFarBlock.size(); block++) {
		if (fFarBlock[block] != kNear) {
			fFar.resize((size_t)fFarBlock[block] * kBlockLines);
			break;
		}
	}
	fNear.resize(count);
	fBlockStarts.resize(blocks);
	fFarBlock.resize(blocks);
}


size_t
LongTextWidget::LineIndex::Start(uint32_t line) const
{
	size_t block = line / kBlockLines;
	int32_t far = fFarBlock[block];
	return (size_t)fBlockStarts[block] + (far == kNear ? fNear[line]
		: fFar[(size_t)far * kBlockLines + line % kBlockLines]);
}


uint32_t
LongTextWidget::LineIndex::LineOf(size_t offset) const
{
	// Finds the last block that starts at or before `offset`. There is one for any offset, since
	// the first block starts at 0.
	auto after = std::upper_bound(fBlockStarts.begin(), fBlockStarts.end(),
		(uint64_t)offset);
	size_t block = (size_t)(after - fBlockStarts.begin()) - 1;
	// The block's lines from its first: the last one starting by `offset`.
	uint32_t low = (uint32_t)(block * kBlockLines);
	uint32_t high = (uint32_t)std::min(Count(), (block + 1) * kBlockLines);
	// Throughout, `low` starts at or before `offset`, while `high` starts after it or is the end
	// of the block.
	while (high - low > 1) {
		uint32_t middle = low + (high - low) / 2;
		if (Start(middle) <= offset)
			low = middle;
		else
			high = middle;
	}
	return low;
}


void
LongTextWidget::_UpdateMetrics()
{
	QFont font = this->font();
	font.setKerning(false);
	QFontMetricsF metrics(font);
	// Rounded up to whole pixels, and at least 1 because rows are found by dividing by it.
	fLineHeight = std::max((int)std::ceil(metrics.lineSpacing()), 1);
	fAscent = metrics.ascent();
	// ASCII widths sit in a table, as _CharWidth is asked for every character that is wrapped, hit
	// or painted. The other widths were measured with the previous font and are forgotten.
	for (int c = 0; c < 128; c++) {
		fAsciiWidths[c] = is_control((char32_t)c) ? 0
			: metrics.horizontalAdvance(QChar(c));
	}
	fWidths.clear();
}


qreal
LongTextWidget::_WrapLimit() const
{
	return std::max(WrapWidth(), 1);
}


// The width of `c` when it starts at `x`, counted from its row's start. Just a tab depends on `x`,
// which is why callers must add up widths from the row's beginning.
qreal
LongTextWidget::_CharWidth(char32_t c, qreal x)
{
	if (c == '\t') {
		if (fTabWidth <= 0)
			return fAsciiWidths[' '];
		// A tab reaches to the next stop: with stops every 40, x = 85 gives 120 - 85 = 35. The
		// small addend makes an x that rounding left just short of a stop count as on it, so the
		// tab gets a full width and not a sliver.
		return (std::floor(x / fTabWidth + 1e-6) + 1) * fTabWidth - x;
	}
	if (c < 128)
		return fAsciiWidths[c];
	if (is_control(c))
		return 0;
	auto known = fWidths.constFind(c);
	if (known != fWidths.constEnd())
		return known.value();
	QFont font = this->font();
	font.setKerning(false);
	qreal width = QFontMetricsF(font).horizontalAdvance(
		QString::fromUcs4(&c, 1));
	fWidths.insert(c, width);
	return width;
}


// Adds to `starts` the rows that follow the one beginning at `begin`, as distances from
// `lineStart`; the caller has already entered `begin` itself. With characters 10 wide and a limit
// of 50, "ab cdef gh" breaks before "cdef" and before "gh", adding 3 and 8.
void
LongTextWidget::_WrapRows(size_t lineStart, size_t begin, size_t end,
	std::vector<uint32_t>& starts)
{
	const char* text = fText.Data();
	qreal limit = _WrapLimit();
	size_t rowStart = begin;
	size_t breakAfter = begin;
	qreal x = 0;
	for (size_t at = begin; at < end;) {
		char32_t c;
		int bytes = decode_utf8(text + at, end - at, &c);
		qreal width = _CharWidth(c, x);
		// The second test gives each row at least one character. Without it, a character wider
		// than the limit would start new rows forever.
		if (x + width > limit && at > rowStart) {
			size_t next = at;
			if (is_blank(text[at])) {
				// Blanks that do not fit hang on the end of the row, so no row starts with them,
				// and blanks that end the line open no new row.
				while (next < end && is_blank(text[next]))
					next++;
				if (next == end)
					break;
			} else if (breakAfter > rowStart)
				next = breakAfter;
			starts.push_back((uint32_t)(next - lineStart));
			// Characters after the break are measured again from x = 0, since a tab among them may
			// now have another width.
			rowStart = breakAfter = at = next;
			x = 0;
			continue;
		}
		x += width;
		at += bytes;
		if (c == ' ' || c == '\t')
			breakAfter = at;
	}
}


// Returns the rows of a line, wrapping it if it is new or its length has changed. The reference
// may dangle after a call for another line, because that call can evict this entry.
const LongTextWidget::Wrap&
LongTextWidget::_WrapOf(uint32_t line)
{
	size_t start = _LineStart(line);
	size_t length = _LineEnd(line) - start;
	auto found = fWraps.find(line);
	if (found == fWraps.end()) {
		if ((int)fWraps.size() >= kMaxWraps) {
			// Forget the lines farthest from the top; those near it are
			// what paints and scrolling ask for again.
			for (auto wrap = fWraps.begin(); wrap != fWraps.end();) {
				int64_t distance = (int64_t)wrap->first - (int64_t)fTop.line;
				// Keeps 256 lines on either side of the top, at most 513 in all, so that evictions
				// stay rare while scrolling.
				if (std::abs(distance) > kMaxWraps / 4)
					wrap = fWraps.erase(wrap);
				else
					++wrap;
			}
			if ((int)fWraps.size() >= kMaxWraps)
				fWraps.clear();
		}
		found = fWraps.emplace(line, Wrap()).first;
		// Row 0 exists before any wrapping, so even an empty line has one row and callers may take
		// the row count minus one.
		found->second.starts.assign(1, 0);
	}
	Wrap& wrap = found->second;
	if (wrap.covered != length) {
		// Only the last line grows. Rows up to the one before the last are
		// settled: a row ends at a character that did not fit, which is
		// already there; the last break may still move.
		if (wrap.covered > length || wrap.starts.size() < 2)
			wrap.starts.assign(1, 0);
		else
			wrap.starts.pop_back();
		// Wrapping resumes at the last settled row: a line with starts 0, 40 and 85 that grows
		// loses the 85 and is wrapped again from 40.
		_WrapRows(start, start + wrap.starts.back(), start + length,
			wrap.starts);
		wrap.covered = (uint32_t)length;
	}
	return wrap;
}


// The row must exist in the line's current wrap. Blanks hanging at a break belong to the row
// before it; the last row ends before the newline.
void
LongTextWidget::_RowRange(RowPosition position, size_t* begin, size_t* end)
{
	const Wrap& wrap = _WrapOf(position.line);
	size_t start = _LineStart(position.line);
	*begin = start + wrap.starts[position.row];
	*end = position.row + 1 < wrap.starts.size()
		? start + wrap.starts[position.row + 1] : _LineEnd(position.line);
}


void
LongTextWidget::_ForgetWraps()
{
	fWraps.clear();
}


LongTextWidget::RowPosition
LongTextWidget::_RowOf(size_t offset)
{
	RowPosition position;
	position.line = _LineOf(offset);
	const Wrap& wrap = _WrapOf(position.line);
	uint32_t inLine = (uint32_t)(offset - _LineStart(position.line));
	// An offset right at a break belongs to the row that starts there: with starts 0, 40 and 85,
	// offset 40 is in row 1.
	auto after = std::upper_bound(wrap.starts.begin(), wrap.starts.end(),
		inLine);
	position.row = (uint32_t)(after - wrap.starts.begin()) - 1;
	return position;
}


// Walks line by line and stops at the text's first or last row. It wraps just the lines it passes,
// so its cost grows with the distance. From row 1 of a 3-row line, moving by 3 uses one step to
// row 2 and one to the next line's row 0, and ends in its row 1.
LongTextWidget::RowPosition
LongTextWidget::_MoveRows(RowPosition position, int64_t rows)
{
	uint32_t lines = (uint32_t)fLineStarts.Count();
	while (rows > 0) {
		uint32_t count = _CountRows(position.line);
		int64_t left = (int64_t)count - 1 - position.row;
		if (rows <= left) {
			position.row += (uint32_t)rows;
			break;
		}
		if (position.line + 1 >= lines) {
			position.row = count - 1;
			break;
		}
		rows -= left + 1;
		position.line++;
		position.row = 0;
	}
	while (rows < 0) {
		if ((int64_t)position.row >= -rows) {
			position.row -= (uint32_t)-rows;
			break;
		}
		if (position.line == 0) {
			position.row = 0;
			break;
		}
		rows += (int64_t)position.row + 1;
		position.line--;
		position.row = _CountRows(position.line) - 1;
	}
	return position;
}


// The top that puts the text's last row at the bottom of the view. For a text that fits, _MoveRows
// stops at the first row. Only lines near the end get wrapped.
LongTextWidget::RowPosition
LongTextWidget::_LastTop()
{
	RowPosition last;
	last.line = (uint32_t)fLineStarts.Count() - 1;
	last.row = _CountRows(last.line) - 1;
	return _MoveRows(last, -(int64_t)(_VisibleRows() - 1));
}


int
LongTextWidget::_VisibleRows() const
{
	return std::max(viewport()->height() / fLineHeight, 1);
}


qreal
LongTextWidget::_XOf(size_t rowBegin, size_t offset)
{
	qreal x = 0;
	for (size_t at = rowBegin; at < offset;) {
		char32_t c;
		int bytes = decode_utf8(fText.Data() + at, fText.Length() - at, &c);
		x += _CharWidth(c, x);
		at += bytes;
	}
	return x;
}


size_t
LongTextWidget::_OffsetInRow(size_t begin, size_t end, qreal x)
{
	// A point left of a character's middle picks that character, any other the next one: for one
	// 10 wide at 20, x = 24 gives its own offset and x = 25 the following.
	qreal left = 0;
	for (size_t at = begin; at < end;) {
		char32_t c;
		int bytes = decode_utf8(fText.Data() + at, end - at, &c);
		qreal width = _CharWidth(c, left);
		if (x < left + width / 2)
			return at;
		left += width;
		at += bytes;
	}
	return end;
}


void
LongTextWidget::_SetTop(RowPosition top)
{
	RowPosition last = _LastTop();
	if (last < top)
		top = last;
	// After a change of layout the line may have fewer rows than the given position assumes.
	if (top.row >= _CountRows(top.line))
		top.row = _CountRows(top.line) - 1;
	fTop = top;
	// The view follows appended text exactly when it shows the end, so scrolling up stops the
	// following and scrolling back down resumes it.
	fFollowing = !(top < last);
	_UpdateScrollBar();
	viewport()->update();
}


// A new layout that leaves the end out of sight does not stop the
// following the person asked for by scrolling to the end.
void
LongTextWidget::_KeepFollowing(bool following)
{
	if (following && !fFollowing)
		_SetTop(_LastTop());
}


void
LongTextWidget::_ScrollRows(int64_t rows)
{
	_SetTop(_MoveRows(fTop, rows));
}


void
LongTextWidget::_UpdateScrollBar()
{
	QScrollBar* bar = verticalScrollBar();
	fSyncingBar = true;
	bar->setPageStep(_VisibleRows());
	bar->setSingleStep(1);
	// The range counts lines, because counting rows would mean wrapping the whole text. The guard
	// is already up, as a new range can change the bar's value too.
	bar->setRange(0, (int)std::min(_LastTop().line, (uint32_t)INT32_MAX));
	bar->setValue((int)std::min(fTop.line, (uint32_t)INT32_MAX));
	fSyncingBar = false;
}


void
LongTextWidget::_Relayout()
{
	bool following = fFollowing;
	// The offset is read before the wraps are forgotten, since the top's row number means
	// something in the old layout alone. _RowOf then finds the row that holds the same text in the
	// new one.
	size_t top = FirstVisibleOffset();
	_ForgetWraps();
	_SetTop(_RowOf(top));
	_KeepFollowing(following);
}


void
LongTextWidget::_SetCaret(size_t offset)
{
	if (offset == fCaret)
		return;
	fCaret = offset;
	viewport()->update();
}


void
LongTextWidget::_AutoScroll()
{
	if (!fDragging) {
		fAutoScroll.stop();
		return;
	}
	if (fDragPoint.y() < 0)
		_ScrollRows(-1);
	else if (fDragPoint.y() >= viewport()->height())
		_ScrollRows(1);
	// The pointer has not moved but the text under it has, so the caret is looked up again.
	_SetCaret(OffsetAt(fDragPoint));
}


// Paints one row, then the selected part over it. `lineEnds` tells that a newline follows `end`,
// which a selection can include though it has no glyph.
void
LongTextWidget::_PaintRow(QPainter& painter, size_t begin, size_t end,
	bool lineEnds, int y)
{
	QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
		: hasFocus() ? QPalette::Active : QPalette::Inactive;
	qreal baseline = y + fAscent;

	// The text, in pieces between tabs and control characters, each at the
	// place the wrapping measured for it.
	// A styled text's pieces end at its runs' starts too.
	struct Piece {
		qreal		x;
		QString		text;
		ptrdiff_t	run;
	};
	const char* text = fText.Data();
	std::vector<Piece> pieces;
	qreal x = 0;
	size_t pieceStart = begin;
	qreal pieceX = 0;
	ptrdiff_t run = _RunAt(begin);
	// The offset where the next style begins, or SIZE_MAX after the last run, which the loop
	// cannot reach. Before the first run the index is -1, so the next one is run 0.
	size_t nextRun = run + 1 < (ptrdiff_t)fRuns.Count()
		? (size_t)fRuns.OffsetAt((size_t)(run + 1)) : SIZE_MAX;
	for (size_t at = begin; at < end;) {
		if (at >= nextRun) {
			if (at > pieceStart) {
				pieces.push_back({pieceX, QString::fromUtf8(text + pieceStart,
					(qsizetype)(at - pieceStart)), run});
			}
			pieceStart = at;
			pieceX = x;
			run = _RunAt(at);
			nextRun = run + 1 < (ptrdiff_t)fRuns.Count()
				? (size_t)fRuns.OffsetAt((size_t)(run + 1)) : SIZE_MAX;
		}
		char32_t c;
		int bytes = decode_utf8(text + at, end - at, &c);
		qreal width = _CharWidth(c, x);
		// Tabs and control characters end the piece and are not drawn; the next piece starts after
		// their width.
		if (is_control(c)) {
			if (at > pieceStart) {
				pieces.push_back({pieceX, QString::fromUtf8(text + pieceStart,
					(qsizetype)(at - pieceStart)), run});
			}
			pieceStart = at + bytes;
			pieceX = x + width;
		}
		x += width;
		at += bytes;
	}
	if (end > pieceStart) {
		pieces.push_back({pieceX, QString::fromUtf8(text + pieceStart,
			(qsizetype)(end - pieceStart)), run});
	}

	QColor plain = palette().color(group, QPalette::Text);
	painter.setPen(plain);
	for (const Piece& piece : pieces) {
		if (!fRuns.IsEmpty())
			_SetPieceStyle(painter, piece.run, plain);
		painter.drawText(QPointF(piece.x, baseline), piece.text);
	}

	size_t start;
	size_t finish;
	GetSelection(&start, &finish);
	// The row holds its line's newline when it is the line's last.
	size_t held = lineEnds ? end + 1 : end;
	if (start >= finish || start >= held || finish <= begin)
		return;
	// A selection that goes on past the row's end is filled to the view's edge, which also makes a
	// selected newline visible on an empty line.
	qreal left = start <= begin ? 0 : _XOf(begin, start);
	qreal right = finish > end ? viewport()->width() : _XOf(begin, finish);
	QRectF selected(left, y, std::max(right - left, 1.0), fLineHeight);
	painter.save();
	// Whole pieces are drawn again under a clip instead of cutting the text at the selection, so
	// the glyphs stay exactly where the first pass put them.
	painter.setClipRect(selected);
	painter.fillRect(selected, palette().color(group, QPalette::Highlight));
	QColor highlighted = palette().color(group, QPalette::HighlightedText);
	painter.setPen(highlighted);
	for (const Piece& piece : pieces) {
		if (!fRuns.IsEmpty()) {
			_SetPieceStyle(painter, piece.run, highlighted);
			// Set again because a run with a color of its own has just put that into the pen, and
			// selected text shows in one color.
			painter.setPen(highlighted);
		}
		painter.drawText(QPointF(piece.x, baseline), piece.text);
	}
	painter.restore();
}


// #pragma mark - marks and find highlights


void
LongTextWidget::_PaintMark(QPainter& painter, int y)
{
	// Narrower margins have no room for a mark. From 3 on it is at least 2 wide and centered: a
	// margin of 16 gives a width of 12.
	if (fMargin < 3)
		return;
	int width = std::max(fMargin - 4, 2);
	int height = std::max(fLineHeight - 4, 2);
	painter.save();
	painter.setRenderHint(QPainter::Antialiasing);
	painter.setPen(Qt::NoPen);
	painter.setBrush(QColor(226, 88, 34));
	painter.drawRoundedRect(QRectF((fMargin - width) / 2.0,
		y + (fLineHeight - height) / 2.0, width, height), 2, 2);
	painter.restore();
}


// A match that a row's wrap cuts shows on both rows.
void
LongTextWidget::_PaintHighlights(QPainter& painter, uint32_t line,
	size_t begin, size_t end, int y)
{
	size_t length = fHighlight.size();
	size_t lineStart = _LineStart(line);
	size_t lineEnd = _LineEnd(line);
	// Starts up to length - 1 bytes before the row and ends as far after it, within the line, to
	// find matches cut by a wrap. A 5-byte pattern and a row at 100 to 150 search 96 to 154. The
	// test also keeps the subtraction from going below the line's start.
	size_t from = begin >= lineStart + length - 1 ? begin - (length - 1)
		: lineStart;
	size_t to = std::min(lineEnd, end + length - 1);
	QColor tint(255, 196, 0, 120);
	// Moves on by one byte, so overlapping matches are found too: "aa" occurs twice in "aaa".
	for (size_t at = _FindHighlight(from, to); at < to;
			at = _FindHighlight(at + 1, to)) {
		size_t left = std::max(at, begin);
		size_t right = std::min(at + length, end);
		if (left >= right)
			continue;
		qreal x = _XOf(begin, left);
		qreal width = _XOf(begin, right) - x;
		painter.fillRect(QRectF(x, y, std::max(width, 1.0), fLineHeight),
			tint);
	}
}


// Returns the start of the first match that lies wholly in [from, to), or `to` if there is none,
// which ends the caller's loop. An empty pattern matches nothing. Case is ignored for ASCII
// letters; other bytes must be equal.
size_t
LongTextWidget::_FindHighlight(size_t from, size_t to) const
{
	size_t length = fHighlight.size();
	if (length == 0 || to < from + length)
		return to;
	const char* text = fText.Data();
	const char first = fHighlight[0];
	for (size_t at = from; at + length <= to; at++) {
		if (ascii_lower(text[at]) != first)
			continue;
		size_t i = 1;
		while (i < length && ascii_lower(text[at + i]) == fHighlight[i])
			i++;
		if (i == length)
			return at;
	}
	return to;
}


ptrdiff_t
LongTextWidget::_RunAt(size_t offset) const
{
	return fRuns.IndexAt((int64)offset);
}


// Bold, italic and underlined pieces keep the places the plain font's
// widths gave them, so that styles never change the wrapping.
void
LongTextWidget::_SetPieceStyle(QPainter& painter, ptrdiff_t index,
	const QColor& plain)
{
	QFont styled = font();
	styled.setKerning(false);
	// Text before the first run has no style of its own. The font is set even so, because the
	// piece drawn before may have left a bold or italic one.
	if (index < 0) {
		painter.setPen(plain);
		painter.setFont(styled);
		return;
	}
	DisplayTextRun run = fRuns.At((size_t)index);
	painter.setPen(run.defaultColor ? plain : QColor(run.color.red,
		run.color.green, run.color.blue, run.color.alpha));
	styled.setBold((run.face & kDisplayBoldFace) != 0);
	styled.setItalic((run.face & kDisplayItalicFace) != 0);
	styled.setUnderline((run.face & kDisplayUnderscoreFace) != 0);
	painter.setFont(styled);
}

}	// namespace BPrivate
