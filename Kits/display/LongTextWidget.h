#ifndef VORLA_LONG_TEXT_WIDGET_H
#define VORLA_LONG_TEXT_WIDGET_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QHash>
#include <QTimer>

#include <DisplayProtocol.h>
#include "PagedDisplayRuns.h"
#include <TextStorage.h>
#include <Utf16Index.h>

namespace BPrivate {

// A read-only view of text that may grow to millions of lines, such as a
// transcript. The text is kept once, as UTF-8, with the offset of every
// line; only the rows on screen are laid out and painted. Lines wrap at
// the wrap width, at a space where one is in reach; a row's trailing spaces
// hang past the edge. The scroll bar counts lines, not rows, so that no
// question ever needs the wrapping of the whole text.
//
// Offsets are bytes. The user selects with the mouse (shift-click extends,
// a double click takes a word), Ctrl+A selects all, Ctrl+C copies; the
// wheel, the scroll bar and the keys scroll.
//
// The view follows the end: text appended while its last row is in sight
// scrolls into sight. Scrolled up, it keeps its place however much text
// comes, until it is scrolled to the end again (End or Ctrl+End, the
// wheel, the bar, Page Down), and then follows again.
class LongTextWidget : public QAbstractScrollArea {
public:
								LongTextWidget(QWidget* parent = NULL);
	virtual						~LongTextWidget();

			void				SetText(const char* text, size_t length);
			void				Append(const char* text, size_t length);
	// Drops the text from byte `keep` on, with its lines and styles: the
	// cost is that of what goes.
			void				Truncate(size_t keep);
	// The bytes [start, end) give way to `text`, styled by `runs` (offsets
	// of the whole text); the bytes after keep their style, the place shown
	// its text, the selection its bytes. What follows moves once; the lines
	// are moved in the index, not found again.
			void				DropRange(size_t start, size_t end,
									const char* text, size_t length,
									const DisplayTextRuns& runs);
	// Styles the text from each run's offset (bytes) on; a run at or before
	// the last one's offset replaces the runs from there. Runs may come
	// before their text.
			void				AddRuns(const DisplayTextRuns& runs);
			DisplayTextRuns		Runs() const { return fRuns.All(); }
			bool				RunsSpilled() const
									{ return fRuns.IsSpilled(); }
			const char*			Data() const { return fText.Data(); }
			size_t				Length() const { return fText.Length(); }
			size_t				CountLines() const
									{ return fLineStarts.Count(); }

	// Find highlights: every occurrence of `pattern` (ASCII letters of
	// either case) in the rows painted; empty: none.
			void				SetHighlight(const std::string& pattern);
	// Marks in the margin the lines that start in [start, end); ranges come
	// in the order of the text.
			void				AddMarks(size_t start, size_t end);
			void				ClearMarks();
			bool				IsMarked(size_t lineStart) const;
	// Pixels left of the text for the marks; the text and its wrapping
	// start after them.
			void				SetMargin(int width);
			int					Margin() const { return fMargin; }

	// 0 or less: the viewport's width.
			void				SetWrapWidth(int width);
			int					WrapWidth() const;
			void				SetTabWidth(qreal width);

			void				Select(size_t start, size_t end);
			void				SelectAll();
			void				GetSelection(size_t* start,
									size_t* end) const;
			std::string			SelectedText() const;
			void				Copy() const;

	// Scrolls as little as it takes to show the row holding `offset`.
			void				ScrollToOffset(size_t offset);
	// Whether appended text scrolls into sight: true while the last row
	// is shown.
			bool				FollowsEnd() const { return fFollowing; }
	// The byte offset `units` UTF-16 units into the text (the display's
	// offsets), rounded up to a character boundary.
			size_t				OffsetOfUnits(int64 units);

			int					RowHeight() const { return fLineHeight; }
	// The byte offset of the first row shown, and of the last one whole.
			size_t				FirstVisibleOffset();
			size_t				LastVisibleOffset();
	// The offset nearest to a point of the viewport.
			size_t				OffsetAt(QPoint point);
	// Rows of the whole text as it wraps now: costs the whole text.
			int32				CountVisualLines();

protected:
	virtual	void				paintEvent(QPaintEvent* event) override;
	virtual	void				resizeEvent(QResizeEvent* event) override;
	virtual	void				changeEvent(QEvent* event) override;
	virtual	bool				event(QEvent* event) override;
	virtual	void				keyPressEvent(QKeyEvent* event) override;
	virtual	void				wheelEvent(QWheelEvent* event) override;
	virtual	void				mousePressEvent(QMouseEvent* event) override;
	virtual	void				mouseMoveEvent(QMouseEvent* event) override;
	virtual	void				mouseReleaseEvent(QMouseEvent* event) override;
	virtual	void				mouseDoubleClickEvent(
									QMouseEvent* event) override;
	virtual	void				contextMenuEvent(
									QContextMenuEvent* event) override;
	virtual	void				scrollContentsBy(int dx, int dy) override;

private:
	struct RowPosition {
		uint32_t				line = 0;
		uint32_t				row = 0;

		bool operator<(const RowPosition& other) const
		{
			return line != other.line ? line < other.line : row < other.row;
		}
	};

	// The start of every line, in about two bytes a line: each block of
	// lines keeps its first start in full and the others as 16-bit
	// distances from it, or as 32-bit ones in a block that spans 64 KiB
	// or more.
	class LineIndex {
	public:
								LineIndex() { Reset(); }

			void				Reset();
			void				Add(size_t start);
	// Keeps the first `count` lines (at least one).
			void				Truncate(size_t count);
			size_t				Count() const { return fNear.size(); }
			size_t				Start(uint32_t line) const;
	// The last line starting at or before `offset`.
			uint32_t			LineOf(size_t offset) const;

	private:
		static constexpr uint32_t kBlockLines = 64;
		static constexpr int32_t kNear = -1;

			std::vector<uint64_t> fBlockStarts;
			std::vector<int32_t> fFarBlock;	// per block: its place in fFar
			std::vector<uint16_t> fNear;	// per line
			std::vector<uint32_t> fFar;		// kBlockLines a far block
	};

	// The rows of one line, for the lines recently shown.
	struct Wrap {
		uint32_t				covered = 0;	// bytes of the line wrapped
		std::vector<uint32_t>	starts;			// from the line's start; [0] = 0
	};

			size_t				_LineStart(uint32_t line) const
									{ return fLineStarts.Start(line); }
			size_t				_LineEnd(uint32_t line) const;
			uint32_t			_LineOf(size_t offset) const;
			void				_DropRuns(size_t start, size_t end,
									size_t length, const DisplayTextRuns& runs);
			void				_DropLines(size_t start, size_t end,
									const char* text, size_t length);
	// Adds the lines of `text`, appended at `start`.
			void				_IndexLines(const char* text, size_t length,
									size_t start);

			void				_UpdateMetrics();
			qreal				_WrapLimit() const;
			qreal				_CharWidth(char32_t c, qreal x);
			void				_WrapRows(size_t lineStart, size_t begin,
									size_t end, std::vector<uint32_t>& starts);
	// Valid until the next call.
			const Wrap&			_WrapOf(uint32_t line);
			uint32_t			_CountRows(uint32_t line)
									{ return (uint32_t)_WrapOf(line).starts.size(); }
			void				_RowRange(RowPosition position,
									size_t* begin, size_t* end);
			void				_ForgetWraps();

			RowPosition			_RowOf(size_t offset);
			RowPosition			_MoveRows(RowPosition position,
									int64_t rows);
			RowPosition			_LastTop();
			int					_VisibleRows() const;
			qreal				_XOf(size_t rowBegin, size_t offset);
			size_t				_OffsetInRow(size_t begin, size_t end,
									qreal x);

			void				_SetTop(RowPosition top);
			void				_ScrollRows(int64_t rows);
			void				_KeepFollowing(bool following);
			void				_UpdateScrollBar();
			void				_Relayout();
			void				_SetCaret(size_t offset);
			void				_AutoScroll();
			void				_PaintRow(QPainter& painter, size_t begin,
									size_t end, bool lineEnds, int y);
			void				_PaintMark(QPainter& painter, int y);
			void				_PaintHighlights(QPainter& painter,
									uint32_t line, size_t begin, size_t end,
									int y);
	// The first occurrence of the highlight in [from, to), or `to`.
			size_t				_FindHighlight(size_t from, size_t to) const;
	// The index in fRuns of the run styling `offset`, or -1 for none.
			ptrdiff_t			_RunAt(size_t offset) const;
			void				_SetPieceStyle(QPainter& painter,
									ptrdiff_t run, const QColor& plain);

			TextStorage			fText;
			PagedDisplayRuns	fRuns;
			LineIndex			fLineStarts;
			Utf16Index			fUnits;

			std::string			fHighlight;		// its letters in lower case
			std::vector<std::pair<size_t, size_t>> fMarks;
			int					fMargin;
			int					fWrapWidth;
			qreal				fTabWidth;
			int					fLineHeight;
			qreal				fAscent;
			qreal				fAsciiWidths[128];
			QHash<char32_t, qreal> fWidths;
			std::unordered_map<uint32_t, Wrap> fWraps;

			RowPosition			fTop;
			bool				fSyncingBar;
			bool				fFollowing;
			int					fWheelRemainder;

			size_t				fAnchor;
			size_t				fCaret;
			bool				fDragging;
			QPoint				fDragPoint;
			QTimer				fAutoScroll;
};

}	// namespace BPrivate

#endif	// VORLA_LONG_TEXT_WIDGET_H
