// The widget of read-only text views, on its own in a QApplication on the
// offscreen platform: how it wraps, scrolls, selects and copies.

#include <gtest/gtest.h>

#include "Kits/kernel/ChildProcesses.h"

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "LongTextWidget.h"

using BPrivate::LongTextWidget;

namespace {

int gArgc = 1;
char gName[] = "LongTextWidgetTest";
char* gArgv[] = {gName, NULL};

const int kRows = 12;


void
WheelOn(LongTextWidget* widget, int delta)
{
	QPoint point(10, 10);
	QWheelEvent event(QPointF(point),
		QPointF(widget->viewport()->mapToGlobal(point)), QPoint(),
		QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
		false);
	QApplication::sendEvent(widget->viewport(), &event);
}


class LongTextWidgetTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		if (QApplication::instance() == NULL)
			new QApplication(gArgc, gArgv);
	}

	virtual void SetUp() override
	{
		fWidget = Make();
	}

	virtual void TearDown() override
	{
		delete fWidget;
	}

	LongTextWidget* Make()
	{
		LongTextWidget* widget = new LongTextWidget();
		widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
		widget->setFrameShape(QFrame::NoFrame);
		widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		widget->resize(400, kRows * widget->RowHeight());
		widget->show();
		return widget;
	}

	qreal CharWidth() const
	{
		QFont font = fWidget->font();
		font.setKerning(false);
		return QFontMetricsF(font).horizontalAdvance(QChar('x'));
	}

	int Columns(int columns) const
	{
		return (int)std::ceil(columns * CharWidth());
	}

	QPoint At(int column, int row) const
	{
		return QPoint((int)((column + 0.25) * CharWidth()),
			row * fWidget->RowHeight() + fWidget->RowHeight() / 2);
	}

	// The text of every row, read back by pointing at the start of each
	// row in a view tall enough for all of them.
	static std::vector<std::string> Rows(LongTextWidget* widget)
	{
		int32 count = widget->CountVisualLines();
		widget->resize(widget->width(), (count + 1) * widget->RowHeight());
		std::vector<size_t> starts;
		for (int32 row = 0; row < count; row++) {
			starts.push_back(widget->OffsetAt(QPoint(0,
				row * widget->RowHeight() + widget->RowHeight() / 2)));
		}
		starts.push_back(widget->Length());
		std::vector<std::string> rows;
		for (int32 row = 0; row < count; row++) {
			rows.push_back(std::string(widget->Data() + starts[row],
				starts[row + 1] - starts[row]));
		}
		return rows;
	}

	void Append(LongTextWidget* widget, const std::string& text, size_t piece)
	{
		for (size_t at = 0; at < text.size(); at += piece) {
			widget->Append(text.data() + at, std::min(piece, text.size() - at));
			widget->ScrollToOffset(widget->Length());
		}
	}

	void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier)
	{
		QPointF local(point);
		QPointF global(fWidget->viewport()->mapToGlobal(point));
		QMouseEvent event(type, local, global,
			type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
			buttons, modifiers);
		QApplication::sendEvent(fWidget->viewport(), &event);
	}

	void Wheel(int delta)
	{
		WheelOn(fWidget, delta);
	}

	std::string Lines(int count, int length)
	{
		std::string text;
		for (int i = 0; i < count; i++) {
			std::string line = "line" + std::to_string(i);
			line.resize(length, '.');
			text += line + "\n";
		}
		return text;
	}

	size_t LineStart(const std::string& text, int line)
	{
		size_t at = 0;
		for (int i = 0; i < line; i++)
			at = text.find('\n', at) + 1;
		return at;
	}

	LongTextWidget* fWidget;
};


TEST_F(LongTextWidgetTest, TextAppendedInPiecesWrapsAsTheSameTextSetAtOnce)
{
	// Words of random lengths and a few long lines without a space, with
	// characters of two, three and four bytes, wrapped narrow: what was
	// wrapped while the last line grew must be what wrapping it whole gives.
	std::mt19937 random(9);
	const char* words[] = {"a", "caf\xc3\xa9", "\xe2\x82\xac" "100", "x",
		"longerword", "\xf0\x9f\x8e\xb5", "  ", "\t", "wwwwwwwwwwwwwwwwwwwwwwww"};
	std::string text;
	for (int i = 0; i < 400; i++) {
		text += words[random() % 9];
		text += random() % 12 == 0 ? "\n" : " ";
	}
	LongTextWidget* whole = Make();
	whole->SetWrapWidth(Columns(11));
	whole->SetTabWidth(4 * CharWidth());
	whole->SetText(text.data(), text.size());
	std::vector<std::string> expected = Rows(whole);
	delete whole;
	ASSERT_GT(expected.size(), 100u);

	for (size_t piece : {1, 2, 3, 7, 64}) {
		LongTextWidget* pieces = Make();
		pieces->SetWrapWidth(Columns(11));
		pieces->SetTabWidth(4 * CharWidth());
		Append(pieces, text, piece);
		EXPECT_EQ(std::string(pieces->Data(), pieces->Length()), text);
		EXPECT_EQ(pieces->CountLines(),
			(size_t)std::count(text.begin(), text.end(), '\n') + 1);
		EXPECT_EQ(Rows(pieces), expected) << "pieces of " << piece;
		delete pieces;
	}
}


TEST_F(LongTextWidgetTest, LinesWrapAtASpaceInReachOrAnywhere)
{
	struct {
		const char*	text;
		int			columns;
		std::vector<std::string> rows;
	} cases[] = {
		{"aaa bbb ccc", 5, {"aaa ", "bbb ", "ccc"}},
		{"abcdefghij", 4, {"abcd", "efgh", "ij"}},
		// Spaces at the edge hang past it and start no row.
		{"ab    cd", 3, {"ab    ", "cd"}},
		{"abc   ", 3, {"abc   "}},
		{"one\ntwo three\n", 5, {"one\n", "two ", "three\n", ""}},
		{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2,
			{"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
		// A tab reaches the next stop, four columns on, and hangs like a
		// space.
		{"a\tb\tc", 5, {"a\tb\t", "c"}},
		{"a\tbc", 5, {"a\t", "bc"}},
		{"", 5, {""}},
	};
	fWidget->SetTabWidth(4 * CharWidth());
	for (const auto& c : cases) {
		fWidget->SetWrapWidth(Columns(c.columns));
		fWidget->SetText(c.text, strlen(c.text));
		EXPECT_EQ(Rows(fWidget), c.rows) << c.text;
	}
}


TEST_F(LongTextWidgetTest, ANewWrapWidthRewrapsAndKeepsTheLineOnTop)
{
	std::string text = Lines(200, 40);
	fWidget->SetWrapWidth(Columns(80));
	fWidget->SetText(text.data(), text.size());
	EXPECT_EQ(fWidget->CountVisualLines(), 201);
	fWidget->verticalScrollBar()->setValue(50);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 50));

	fWidget->SetWrapWidth(Columns(30));
	EXPECT_EQ(fWidget->CountVisualLines(), 401);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 50));
	// Half the lines are seen: one line is two rows now.
	EXPECT_EQ(fWidget->LastVisibleOffset(),
		LineStart(text, 50 + kRows / 2 - 1) + 30);

	// Without a wrap width of its own the view wraps at its width.
	fWidget->SetWrapWidth(0);
	fWidget->resize(Columns(15), fWidget->height());
	EXPECT_EQ(fWidget->CountVisualLines(), 601);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 50));
}


TEST_F(LongTextWidgetTest, ScrollingToTheEndShowsTheLastLine)
{
	std::string text = Lines(1000, 30) + "the last line";
	Append(fWidget, text, 4096);
	size_t last = text.rfind('\n') + 1;
	EXPECT_EQ(fWidget->LastVisibleOffset(), last);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 1000 - kRows + 1));
	QScrollBar* bar = fWidget->verticalScrollBar();
	EXPECT_EQ(bar->value(), bar->maximum());
	EXPECT_EQ(bar->maximum(), 1000 - kRows + 1);

	// A row already in sight stays where it is; one above comes to the top.
	fWidget->ScrollToOffset(LineStart(text, 995));
	EXPECT_EQ(fWidget->LastVisibleOffset(), last);
	fWidget->ScrollToOffset(LineStart(text, 300) + 5);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 300));
	// One below comes to the bottom.
	fWidget->ScrollToOffset(LineStart(text, 600));
	EXPECT_EQ(fWidget->LastVisibleOffset(), LineStart(text, 600));

	// A text that ends with a newline ends with an empty line.
	fWidget->Append("\n", 1);
	fWidget->ScrollToOffset(fWidget->Length());
	EXPECT_EQ(fWidget->LastVisibleOffset(), fWidget->Length());
}


TEST_F(LongTextWidgetTest, EveryLineIsFoundWhateverTheLengthsAround)
{
	// Blocks of short lines, blocks with a line of 64 KiB or more in their
	// middle or at their start, one line far longer, an empty last line.
	std::string text;
	std::vector<size_t> starts;
	for (int i = 0; i < 300; i++) {
		starts.push_back(text.size());
		size_t length = i == 64 ? 200000 : i % 97 == 5 ? 70000
			: i == 130 ? 65535 : (size_t)(i % 7) * 10;
		text += std::string(length, 'a' + i % 26) + "\n";
	}
	starts.push_back(text.size());
	for (bool inPieces : {false, true}) {
		SCOPED_TRACE(inPieces ? "appended in pieces" : "set at once");
		LongTextWidget* widget = Make();
		if (inPieces) {
			widget->SetText("", 0);
			Append(widget, text, 4096);
		} else
			widget->SetText(text.data(), text.size());
		ASSERT_EQ(widget->CountLines(), starts.size());
		// Wide enough that every line is one row.
		widget->SetWrapWidth(Columns(300000));
		std::vector<std::string> rows = Rows(widget);
		ASSERT_EQ(rows.size(), starts.size());
		for (size_t line = 0; line < starts.size(); line++) {
			size_t end = line + 1 < starts.size() ? starts[line + 1]
				: text.size();
			ASSERT_EQ(rows[line], text.substr(starts[line], end - starts[line]))
				<< "line " << line;
		}
		widget->resize(400, kRows * widget->RowHeight());
		widget->SetWrapWidth(0);
		// From the end upwards: a line's start in sight stays in sight, one
		// above the top comes to the top.
		widget->ScrollToOffset(widget->Length());
		for (size_t line = starts.size(); line-- > 0;) {
			bool above = starts[line] < widget->FirstVisibleOffset();
			widget->ScrollToOffset(starts[line]);
			if (above) {
				ASSERT_EQ(widget->FirstVisibleOffset(), starts[line])
					<< "line " << line;
			} else {
				ASSERT_LE(widget->FirstVisibleOffset(), starts[line])
					<< "line " << line;
				ASSERT_GE(widget->LastVisibleOffset(), starts[line])
					<< "line " << line;
			}
		}
		delete widget;
	}
}


TEST_F(LongTextWidgetTest, ScrollingToTheEndOfAWrappedLastLineShowsItsLastRow)
{
	fWidget->SetWrapWidth(Columns(10));
	std::string text = Lines(3, 5);
	text += std::string(200, 'z');
	Append(fWidget, text, 7);
	EXPECT_EQ(fWidget->LastVisibleOffset(), text.size() - 10);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), text.size() - 10 * kRows);

	// The scroll bar's end is there too, though it counts lines.
	QScrollBar* bar = fWidget->verticalScrollBar();
	bar->setValue(0);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 0u);
	bar->setValue(bar->maximum());
	EXPECT_EQ(fWidget->LastVisibleOffset(), text.size() - 10);
}


TEST_F(LongTextWidgetTest, KeysTheWheelAndTheScrollBarScroll)
{
	fWidget->SetWrapWidth(Columns(10));
	std::string text = std::string(50, 'w') + "\n" + Lines(100, 8);
	fWidget->SetText(text.data(), text.size());
	size_t lines = LineStart(text, 1);

	// Rows, not lines: the first line is five of them.
	QTest::keyClick(fWidget, Qt::Key_Down);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 10u);
	Wheel(-120);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 40u);
	Wheel(120);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 10u);
	QTest::keyClick(fWidget, Qt::Key_PageDown);
	EXPECT_EQ(fWidget->FirstVisibleOffset(),
		lines + LineStart(text.substr(lines), 1 + kRows - 1 - 5));
	QTest::keyClick(fWidget, Qt::Key_Up);
	QTest::keyClick(fWidget, Qt::Key_PageUp);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 0u);
	QTest::keyClick(fWidget, Qt::Key_End);
	EXPECT_EQ(fWidget->LastVisibleOffset(), text.size());
	QTest::keyClick(fWidget, Qt::Key_Home);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 0u);

	// The bar counts lines.
	fWidget->verticalScrollBar()->setValue(7);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), LineStart(text, 7));
	fWidget->verticalScrollBar()->setValue(1000);
	EXPECT_EQ(fWidget->LastVisibleOffset(), text.size());
}


TEST_F(LongTextWidgetTest, ScrollingRowByRowThroughThousandsOfLinesMissesNone)
{
	// Far more wrapped lines than the widget remembers the wrapping of,
	// down and back up: every row comes once, in order.
	fWidget->SetWrapWidth(Columns(10));
	std::string text;
	for (int i = 0; i < 3000; i++)
		text += std::string(25, 'a' + i % 26) + "\n";
	fWidget->SetText(text.data(), text.size());
	std::vector<size_t> rows;
	for (size_t line = 0; line < 3000; line++) {
		for (size_t row = 0; row < 3; row++)
			rows.push_back(line * 26 + row * 10);
	}
	rows.push_back(text.size());
	size_t last = rows.size() - kRows;
	for (size_t i = 0; i < last; i++) {
		ASSERT_EQ(fWidget->FirstVisibleOffset(), rows[i]) << "down, row " << i;
		QTest::keyClick(fWidget, Qt::Key_Down);
	}
	EXPECT_EQ(fWidget->FirstVisibleOffset(), rows[last]);
	QTest::keyClick(fWidget, Qt::Key_Down);
	EXPECT_EQ(fWidget->FirstVisibleOffset(), rows[last]);
	EXPECT_EQ(fWidget->LastVisibleOffset(), text.size());
	for (size_t i = last; i > 0; i--) {
		ASSERT_EQ(fWidget->FirstVisibleOffset(), rows[i]) << "up, row " << i;
		QTest::keyClick(fWidget, Qt::Key_Up);
	}
	EXPECT_EQ(fWidget->FirstVisibleOffset(), 0u);
}


TEST_F(LongTextWidgetTest, TheMouseSelectsDragsAndExtends)
{
	std::string text = "first line\nsecond line\nthird line\n";
	fWidget->SetText(text.data(), text.size());

	Mouse(QEvent::MouseButtonPress, At(2, 0), Qt::LeftButton);
	Mouse(QEvent::MouseMove, At(3, 1), Qt::LeftButton);
	Mouse(QEvent::MouseButtonRelease, At(3, 1), Qt::NoButton);
	EXPECT_EQ(fWidget->SelectedText(), "rst line\nsec");

	// Shift-click moves the end the selection was dragged to.
	Mouse(QEvent::MouseButtonPress, At(5, 2), Qt::LeftButton,
		Qt::ShiftModifier);
	Mouse(QEvent::MouseButtonRelease, At(5, 2), Qt::NoButton,
		Qt::ShiftModifier);
	EXPECT_EQ(fWidget->SelectedText(), "rst line\nsecond line\nthird");

	// Dragging upwards selects backwards from the press.
	Mouse(QEvent::MouseButtonPress, At(4, 1), Qt::LeftButton);
	Mouse(QEvent::MouseMove, At(1, 0), Qt::LeftButton);
	Mouse(QEvent::MouseButtonRelease, At(1, 0), Qt::NoButton);
	EXPECT_EQ(fWidget->SelectedText(), "irst line\nseco");

	Mouse(QEvent::MouseButtonDblClick, At(8, 1), Qt::LeftButton);
	EXPECT_EQ(fWidget->SelectedText(), "line");

	// A click without a drag leaves nothing selected.
	Mouse(QEvent::MouseButtonPress, At(3, 2), Qt::LeftButton);
	Mouse(QEvent::MouseButtonRelease, At(3, 2), Qt::NoButton);
	EXPECT_EQ(fWidget->SelectedText(), "");
}


TEST_F(LongTextWidgetTest, ClicksLandOnCharacterBoundaries)
{
	std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5z\n\xf0\x9f\x8e\xb6";
	fWidget->SetText(text.data(), text.size());
	std::vector<size_t> boundaries = {0, 1, 3, 6, 10, 11, 12, 16};
	std::vector<size_t> seen;
	for (int row = 0; row < 2; row++) {
		for (int x = -5; x < 20 * CharWidth(); x++) {
			size_t offset = fWidget->OffsetAt(
				QPoint(x, row * fWidget->RowHeight() + 1));
			ASSERT_NE(std::find(boundaries.begin(), boundaries.end(), offset),
				boundaries.end()) << "x " << x << " row " << row;
			if (seen.empty() || seen.back() != offset)
				seen.push_back(offset);
		}
	}
	// Every boundary can be reached, from left to right.
	EXPECT_EQ(seen, boundaries);
}


TEST_F(LongTextWidgetTest, SelectAllAndCopyPutTheTextOnTheClipboard)
{
	std::string text = "Transcript \xc3\xa9\xf0\x9f\x8e\xb5\nline two";
	fWidget->SetText(text.data(), text.size());
	QApplication::clipboard()->setText("before");
	// Nothing selected: nothing copied.
	QTest::keyClick(fWidget, Qt::Key_C, Qt::ControlModifier);
	EXPECT_EQ(QApplication::clipboard()->text(), "before");

	QTest::keyClick(fWidget, Qt::Key_A, Qt::ControlModifier);
	EXPECT_EQ(fWidget->SelectedText(), text);
	QTest::keyClick(fWidget, Qt::Key_C, Qt::ControlModifier);
	EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);

	fWidget->Select(11, 17);
	fWidget->Copy();
	EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
		"\xc3\xa9\xf0\x9f\x8e\xb5");
}


TEST_F(LongTextWidgetTest, DisplayOffsetsBecomeByteOffsets)
{
	// UTF-16 units: a character outside the basic plane is two.
	std::string text = "a\xf0\x9f\x8e\xb5" "b \xc3\xa9";
	fWidget->SetText(text.data(), text.size());
	struct {
		int32	units;
		size_t	offset;
	} cases[] = {
		{0, 0}, {1, 1}, {2, 5}, {3, 5}, {4, 6}, {5, 7}, {6, 9}, {99, 9},
		{-3, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(fWidget->OffsetOfUnits(c.units), c.offset) << c.units;
	std::string more = "\xf0\x9f\x8e\xb6";
	fWidget->Append(more.data(), more.size());
	EXPECT_EQ(fWidget->OffsetOfUnits(7), 13u);
	EXPECT_EQ(fWidget->OffsetOfUnits(8), 13u);
}


TEST_F(LongTextWidgetTest, TheSelectionIsPaintedAcrossItsRows)
{
	std::string text = "one\ntwo\nthree\nfour\n";
	fWidget->SetText(text.data(), text.size());
	fWidget->Select(5, 10);
	QImage image = fWidget->viewport()->grab().toImage();
	QPalette::ColorGroup group = fWidget->hasFocus() ? QPalette::Active
		: QPalette::Inactive;
	QColor base = fWidget->palette().color(group, QPalette::Base);
	QColor highlight = fWidget->palette().color(group, QPalette::Highlight);
	int right = image.width() - 2;
	// The top pixels of a row, above the letters.
	auto pixel = [&](int x, int row) {
		return image.pixelColor(x, row * fWidget->RowHeight());
	};
	// "two\n" from its second letter on, with its newline to the edge; "th"
	// of "three", and nothing after.
	EXPECT_EQ(pixel(right, 0), base);
	EXPECT_EQ(pixel(right, 1), highlight);
	EXPECT_EQ(pixel(1, 1), base);
	EXPECT_EQ(pixel(1, 2), highlight);
	EXPECT_EQ(pixel((int)(3 * CharWidth()), 2), base);
	EXPECT_EQ(pixel(right, 2), base);
	// Text is drawn in the rows.
	bool inked = false;
	for (int x = 0; x < 3 * CharWidth(); x++) {
		for (int y = 0; y < fWidget->RowHeight(); y++)
			inked = inked || image.pixelColor(x, y) != base;
	}
	EXPECT_TRUE(inked);
}

}	// namespace


namespace {

BPrivate::DisplayTextRun
colour_run(int64 offset, uint8 red, uint8 green, uint8 blue)
{
	BPrivate::DisplayTextRun run;
	run.offset = offset;
	run.color = {red, green, blue, 255};
	run.defaultColor = false;
	return run;
}


BPrivate::DisplayTextRun
plain_run(int64 offset)
{
	BPrivate::DisplayTextRun run;
	run.offset = offset;
	return run;
}


// Whether a pixel of the columns [first, last) of a row is near `colour`.
bool
shows_colour(const QImage& image, qreal charWidth, int rowHeight, int row,
	int first, int last, QColor colour)
{
	for (int y = row * rowHeight; y < (row + 1) * rowHeight; y++) {
		for (int x = (int)(first * charWidth);
				x < (int)(last * charWidth) && x < image.width(); x++) {
			QColor pixel = image.pixelColor(x, y);
			if (std::abs(pixel.red() - colour.red()) < 40
					&& std::abs(pixel.green() - colour.green()) < 40
					&& std::abs(pixel.blue() - colour.blue()) < 40)
				return true;
		}
	}
	return false;
}

}	// namespace


TEST_F(LongTextWidgetTest, RunsPaintTheirColoursAndOnlyOverTheirBytes)
{
	// Runs that come before their text, in one set and in appends.
	std::string text = "plain red words plain\nsecond line\n";
	for (bool appended : {false, true}) {
		SCOPED_TRACE(appended ? "appended" : "set at once");
		if (appended) {
			fWidget->SetText("", 0);
			fWidget->AddRuns({colour_run(6, 255, 0, 0), plain_run(15)});
			Append(fWidget, text, 5);
			fWidget->AddRuns({colour_run(22, 0, 0, 255), plain_run(28)});
		} else {
			fWidget->SetText(text.data(), text.size());
			fWidget->AddRuns({colour_run(6, 255, 0, 0), plain_run(15),
				colour_run(22, 0, 0, 255), plain_run(28)});
		}
		QImage image = fWidget->viewport()->grab().toImage();
		qreal width = CharWidth();
		int height = fWidget->RowHeight();
		QColor red(255, 0, 0);
		QColor blue(0, 0, 255);
		EXPECT_TRUE(shows_colour(image, width, height, 0, 6, 15, red));
		EXPECT_FALSE(shows_colour(image, width, height, 0, 0, 6, red));
		EXPECT_FALSE(shows_colour(image, width, height, 0, 15, 22, red));
		EXPECT_TRUE(shows_colour(image, width, height, 1, 0, 6, blue));
		EXPECT_FALSE(shows_colour(image, width, height, 1, 6, 12, blue));
		EXPECT_FALSE(shows_colour(image, width, height, 1, 0, 12, red));
	}
}


TEST_F(LongTextWidgetTest, ATruncatedTextWrapsAndIsFoundAsTheSameTextSetAtOnce)
{
	// Lines of 64 KiB and more make far blocks of the line index; cuts at
	// a line's start, inside a line, in an earlier block and at the end.
	std::string text;
	for (int i = 0; i < 200; i++) {
		size_t length = i % 67 == 3 ? 70000 : (size_t)(i % 9) * 7;
		text += std::string(length, 'a' + i % 26) + "\n";
	}
	std::string tail = "tail one\ntail two";
	for (size_t keep : {(size_t)0, (size_t)5, LineStart(text, 70),
			LineStart(text, 70) + 3, LineStart(text, 130) - 1,
			LineStart(text, 199), text.size()}) {
		SCOPED_TRACE("cut at " + std::to_string(keep));
		LongTextWidget* cut = Make();
		cut->SetText(text.data(), text.size());
		cut->AddRuns({colour_run(0, 1, 2, 3), colour_run((int64)keep, 4, 5, 6)});
		cut->ScrollToOffset(cut->Length());
		cut->Truncate(keep);
		Append(cut, tail, 3);
		std::string expected = text.substr(0, keep) + tail;
		ASSERT_EQ(std::string(cut->Data(), cut->Length()), expected);
		ASSERT_EQ(cut->Runs().size(), keep == 0 ? 0u : 1u);

		LongTextWidget* whole = Make();
		whole->SetText(expected.data(), expected.size());
		EXPECT_EQ(cut->CountLines(), whole->CountLines());
		cut->SetWrapWidth(Columns(300000));
		whole->SetWrapWidth(Columns(300000));
		EXPECT_EQ(Rows(cut), Rows(whole));
		cut->ScrollToOffset(0);
		cut->ScrollToOffset(cut->Length());
		EXPECT_EQ(cut->LastVisibleOffset(), whole->Length()
			- (whole->Length() - expected.rfind('\n') - 1));
		delete whole;
		delete cut;
	}
}


// A middle part given up for a line that stands in its place, as a bounded
// transcript drops one: the same text, lines and rows as that text set at
// once, the bytes after it in their style, the selection on its bytes.
TEST_F(LongTextWidgetTest, ADroppedRangeLeavesTheTextAsItWouldBeSetAtOnce)
{
	std::string text;
	for (int i = 0; i < 200; i++) {
		size_t length = i % 67 == 3 ? 70000 : (size_t)(i % 9) * 7;
		text += std::string(length, 'a' + i % 26) + "\n";
	}
	const struct {
		size_t start;
		size_t end;
		std::string marker;
	} kDrops[] = {
		{LineStart(text, 10), LineStart(text, 150), "... 140 lines dropped ...\n"},
		{LineStart(text, 2), LineStart(text, 5), "one\ntwo\nthree\nfour\n"},
		{LineStart(text, 60) + 2, LineStart(text, 80) + 3, "cut inside lines"},
		{LineStart(text, 1), text.size(), "to the end\n"},
		{0, LineStart(text, 199), ""},
		{LineStart(text, 30), LineStart(text, 30), "nothing dropped\n"},
	};
	for (const auto& drop : kDrops) {
		SCOPED_TRACE("drop " + std::to_string(drop.start) + " to "
			+ std::to_string(drop.end));
		std::string expected = text.substr(0, drop.start) + drop.marker
			+ text.substr(drop.end);
		LongTextWidget* dropped = Make();
		dropped->SetText(text.data(), text.size());
		// Red from the start, blue from inside the range, green after it.
		dropped->AddRuns({colour_run(0, 255, 0, 0),
			colour_run((int64)(drop.start + drop.end) / 2, 0, 0, 255),
			colour_run((int64)drop.end + 1, 0, 255, 0)});
		size_t selected = std::min(drop.end + 1, text.size());
		dropped->Select(0, selected);
		dropped->DropRange(drop.start, drop.end, drop.marker.data(),
			drop.marker.size(), {colour_run((int64)drop.start, 9, 9, 9)});
		ASSERT_EQ(expected, std::string(dropped->Data(), dropped->Length()));

		LongTextWidget* whole = Make();
		whole->SetText(expected.data(), expected.size());
		EXPECT_EQ(whole->CountLines(), dropped->CountLines());
		dropped->SetWrapWidth(Columns(300000));
		whole->SetWrapWidth(Columns(300000));
		EXPECT_EQ(Rows(whole), Rows(dropped));

		// The byte after the range was blue (or red before the blue run):
		// it stays so, and green follows one byte later.
		const BPrivate::DisplayTextRuns& runs = dropped->Runs();
		auto styleAt = [&](size_t offset) {
			const BPrivate::DisplayTextRun* found = NULL;
			for (const BPrivate::DisplayTextRun& run : runs) {
				if (run.offset <= (int64)offset)
					found = &run;
			}
			return found != NULL ? found->color.blue * 1000 + found->color.red
				: -1;
		};
		size_t after = drop.start + drop.marker.size();
		if (drop.end < text.size()) {
			bool wasBlue = drop.end >= (drop.start + drop.end) / 2;
			EXPECT_EQ(wasBlue ? 255000 : 255, styleAt(after));
			if (drop.end + 1 < text.size()) {
				EXPECT_EQ(0, styleAt(after + 1)) << "green after the range";
			}
		}
		if (!drop.marker.empty()) {
			EXPECT_EQ(9009, styleAt(drop.start));
		}
		if (drop.start > 0) {
			EXPECT_EQ(255, styleAt(0));
		}
		size_t start;
		size_t end;
		dropped->GetSelection(&start, &end);
		EXPECT_EQ(0u, start);
		EXPECT_EQ(selected >= drop.end ? selected - drop.end + after
			: drop.start, end);
		delete whole;
		delete dropped;
	}
}


// What a person does to leave the end or come back to it.
struct ScrollAction {
	const char* name;
	std::function<void(LongTextWidget*)> act;
};

TEST_F(LongTextWidgetTest, AppendedTextFollowsTheEndOnlyWhileItIsInSight)
{
	const std::vector<ScrollAction> away = {
		{"Up", [](LongTextWidget* w) { QTest::keyClick(w, Qt::Key_Up); }},
		{"Page Up", [](LongTextWidget* w) { QTest::keyClick(w, Qt::Key_PageUp); }},
		{"Home", [](LongTextWidget* w) { QTest::keyClick(w, Qt::Key_Home); }},
		{"wheel up", [](LongTextWidget* w) { WheelOn(w, 120); }},
		{"bar", [](LongTextWidget* w) { w->verticalScrollBar()->setValue(20); }},
	};
	const std::vector<ScrollAction> back = {
		{"End", [](LongTextWidget* w) { QTest::keyClick(w, Qt::Key_End); }},
		{"Ctrl+End", [](LongTextWidget* w) {
			QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier); }},
		{"Page Down", [](LongTextWidget* w) {
			for (int i = 0; i < 30; i++)
				QTest::keyClick(w, Qt::Key_PageDown); }},
		{"wheel down", [](LongTextWidget* w) {
			for (int i = 0; i < 100; i++)
				WheelOn(w, -120); }},
		{"bar", [](LongTextWidget* w) {
			w->verticalScrollBar()->setValue(w->verticalScrollBar()->maximum()); }},
	};
	for (const ScrollAction& leave : away) {
		for (const ScrollAction& come : back) {
			SCOPED_TRACE(std::string(leave.name) + ", then " + come.name);
			LongTextWidget* widget = Make();
			std::string text = Lines(100, 20);
			widget->Append(text.data(), text.size());
			ASSERT_EQ(widget->LastVisibleOffset(), widget->Length())
				<< "text appended to a view at its end shows its end";
			ASSERT_TRUE(widget->FollowsEnd());

			leave.act(widget);
			size_t top = widget->FirstVisibleOffset();
			EXPECT_FALSE(widget->FollowsEnd());
			for (int piece = 0; piece < 5; piece++) {
				std::string more = Lines(30, 20);
				widget->Append(more.data(), more.size());
				text += more;
			}
			EXPECT_EQ(widget->FirstVisibleOffset(), top)
				<< "the place a person scrolled to is kept";

			come.act(widget);
			EXPECT_TRUE(widget->FollowsEnd());
			std::string last = "the last line, without its newline yet";
			widget->Append(last.data(), last.size());
			EXPECT_EQ(widget->LastVisibleOffset(), LineStart(text, 250));
			EXPECT_NE(widget->FirstVisibleOffset(), top);
			delete widget;
		}
	}
}


TEST_F(LongTextWidgetTest, FollowingSurvivesALayoutThatHidesTheEnd)
{
	std::string text = Lines(200, 30);
	fWidget->Append(text.data(), text.size());
	ASSERT_TRUE(fWidget->FollowsEnd());
	// Narrower: the lines wrap to two rows each, and the row on top now
	// is far above the end.
	fWidget->SetWrapWidth(Columns(20));
	EXPECT_TRUE(fWidget->FollowsEnd());
	EXPECT_EQ(fWidget->LastVisibleOffset(), fWidget->Length());
	fWidget->resize(fWidget->width(), 5 * fWidget->RowHeight());
	std::string more = Lines(10, 30);
	fWidget->Append(more.data(), more.size());
	EXPECT_EQ(fWidget->LastVisibleOffset(), fWidget->Length());

	// A view scrolled up stays up through the same changes.
	fWidget->verticalScrollBar()->setValue(40);
	size_t top = fWidget->FirstVisibleOffset();
	fWidget->SetWrapWidth(0);
	fWidget->Append(more.data(), more.size());
	EXPECT_FALSE(fWidget->FollowsEnd());
	EXPECT_EQ(fWidget->FirstVisibleOffset(), top);
}


namespace {

long
resident_kilobytes()
{
	FILE* status = fopen("/proc/self/status", "r");
	if (status == NULL)
		return -1;
	char line[256];
	long kilobytes = -1;
	while (fgets(line, sizeof(line), status) != NULL) {
		if (strncmp(line, "VmRSS:", 6) == 0)
			kilobytes = atol(line + 6);
	}
	fclose(status);
	return kilobytes;
}


// The run of a flooded line's part: four parts of ten bytes a line, each in
// a colour of its own.
BPrivate::DisplayTextRun
flood_run(int64 line, int part)
{
	int colour = (int)((line + part) % 6);
	return colour_run(line * 41 + part * 10, (uint8)(colour * 40), 3,
		(uint8)(250 - colour * 40));
}


bool
same_run(const BPrivate::DisplayTextRun& a, const BPrivate::DisplayTextRun& b)
{
	return a.offset == b.offset && a.color.red == b.color.red
		&& a.color.blue == b.color.blue && a.defaultColor == b.defaultColor
		&& a.face == b.face;
}

}	// namespace


// A million coloured lines come as a transcript's do, a hundred with their
// runs at a time: the four million runs stay out of the process's memory,
// and cutting the text and dropping a range among runs long paged out
// leave the runs a text set at once would have.
TEST_F(LongTextWidgetTest, ALongColouredTextKeepsItsRunsOutOfMemory)
{
	char folder[] = "/tmp/long-text-runs-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(folder));
	setenv("XDG_CACHE_HOME", folder, 1);
	std::string lines;
	for (int i = 0; i < 100; i++)
		lines += std::string(40, 'a' + i % 26) + "\n";
	LongTextWidget* widget = Make();
	long before = resident_kilobytes();
	const int64 kFlood = 1000 * 1000;
	for (int64 first = 0; first < kFlood; first += 100) {
		widget->Append(lines.data(), lines.size());
		BPrivate::DisplayTextRuns runs;
		for (int64 line = first; line < first + 100; line++) {
			for (int part = 0; part < 4; part++)
				runs.push_back(flood_run(line, part));
		}
		widget->AddRuns(runs);
	}
	long grown = resident_kilobytes() - before;
	EXPECT_TRUE(widget->RunsSpilled());
	if (ChildProcesses::kResidentFiguresHold) {
		EXPECT_LT(grown, 16 * 1024)
			<< "kilobytes resident for 41 MB of text and 4 million runs";
	}

	// Cut inside line 1000's second part.
	widget->Truncate(1000 * 41 + 15);
	BPrivate::DisplayTextRuns expected;
	for (int64 line = 0; line <= 1000; line++) {
		for (int part = 0; part < (line < 1000 ? 4 : 2); part++)
			expected.push_back(flood_run(line, part));
	}
	BPrivate::DisplayTextRuns kept = widget->Runs();
	ASSERT_EQ(expected.size(), kept.size());
	for (size_t i = 0; i < kept.size(); i++)
		ASSERT_TRUE(same_run(expected[i], kept[i])) << "run " << i;

	// Lines 10 to 899 give way to a grey line of their own.
	std::string marker = "... dropped ...\n";
	BPrivate::DisplayTextRun grey = colour_run(10 * 41, 9, 9, 9);
	widget->DropRange(10 * 41, 900 * 41, marker.data(), marker.size(),
		{grey});
	int64 shift = (int64)marker.size() - 890 * 41;
	BPrivate::DisplayTextRuns dropped(expected.begin(),
		expected.begin() + 40);
	dropped.push_back(grey);
	for (size_t i = 900 * 4; i < expected.size(); i++) {
		dropped.push_back(expected[i]);
		dropped.back().offset += shift;
	}
	kept = widget->Runs();
	ASSERT_EQ(dropped.size(), kept.size());
	for (size_t i = 0; i < kept.size(); i++)
		ASSERT_TRUE(same_run(dropped[i], kept[i])) << "run " << i;
	delete widget;
	std::string command = std::string("rm -rf '") + folder + "'";
	if (system(command.c_str()) != 0) {
	}
	unsetenv("XDG_CACHE_HOME");
}
