// Text views and text controls in a window, as the application uses them:
// a read-only transcript that text floods into, an editable view, and a
// text control without a divider of its own.

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include <Font.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include <harness/Harness.h>

#include "ColourRuns.h"

namespace {

const char* kNote = "\xf0\x9f\x8e\xb5";		// four bytes, two UTF-16 units


class TextWindow : public BWindow {
public:
	TextWindow()
		:
		BWindow(BRect(100, 100, 519, 399), "Texts", B_TITLED_WINDOW, 0)
	{
		BRect frame(0, 0, 299 - B_V_SCROLL_BAR_WIDTH, 199);
		fLog = new BTextView(frame, "log", frame, B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		fLog->MakeEditable(false);
		fLog->SetFontAndColor(be_fixed_font);
		fScroll = new BScrollView("scroller", fLog, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			0, false, true, B_NO_BORDER);
		AddChild(fScroll);

		BRect notes(310, 0, 409, 199);
		fNotes = new BTextView(notes, "notes",
			BRect(0, 0, notes.Width(), notes.Height()), B_FOLLOW_NONE,
			B_WILL_DRAW | B_NAVIGABLE);
		AddChild(fNotes);
	}

	BTextView*		fLog;
	BTextView*		fNotes;
	BScrollView*	fScroll;
};


class TextViewTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }

	void SetUp() override
	{
		fWindow = new TextWindow;
		fWindow->Show();
		ASSERT_TRUE(harness::WaitUntilIdle());
		fRef = harness::FindWindow("Texts");
	}

	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(harness::WaitUntilIdle());
	}

	harness::ViewRef View(const char* name)
	{
		return harness::FindView(fRef, name);
	}

	// Whether anything but the background shows in a column of the view.
	bool Inked(harness::ViewRef view, float x)
	{
		rgb_color background;
		if (!harness::PixelAt(view, BPoint(x, 0), &background))
			return false;
		BRect frame = harness::Geometry(view);
		for (float y = 0; y <= frame.Height(); y++) {
			rgb_color color;
			if (harness::PixelAt(view, BPoint(x, y), &color)
				&& (color.red != background.red
					|| color.green != background.green
					|| color.blue != background.blue))
				return true;
		}
		return false;
	}

	// Appends as the transcript does at each pulse: one insert at the end
	// and a scroll to the end per lock.
	void Flood(BTextView* view, const std::string& text, size_t piece)
	{
		for (size_t at = 0; at < text.size(); at += piece) {
			fWindow->Lock();
			view->Insert(view->TextLength(), text.data() + at,
				(int32)std::min(piece, text.size() - at));
			view->ScrollToOffset(view->TextLength());
			fWindow->Unlock();
		}
	}

	TextWindow*			fWindow = NULL;
	harness::WindowRef	fRef;
};


std::string
text_with_notes(int lines)
{
	std::string text;
	for (int i = 0; i < lines; i++)
		text += "line " + std::to_string(i) + " caf\xc3\xa9 " + kNote + "\n";
	return text;
}

}	// namespace


TEST_F(TextViewTest, ATextControlWithALabelDividesItsFrameInHalf)
{
	struct {
		BRect		frame;
		const char*	label;
		float		divider;
	} cases[] = {
		{BRect(0, 0, 199, 20), "Name", 99},
		{BRect(10, 5, 310, 25), "A label longer than half the frame", 150},
		{BRect(0, 30, 99, 50), "", 0},
		{BRect(0, 30, 99, 50), NULL, 0},
	};
	int i = 0;
	for (const auto& c : cases) {
		std::string name = "field" + std::to_string(i++);
		BTextControl* field = new BTextControl(c.frame, name.c_str(), c.label,
			"text", NULL);
		EXPECT_EQ(field->Divider(), c.divider) << name;
		EXPECT_EQ(field->TextView()->Frame().left, c.divider) << name;
		fWindow->Lock();
		fWindow->AddChild(field);
		fWindow->Unlock();
		ASSERT_TRUE(harness::WaitUntilIdle());
		harness::ViewRef entry = harness::EntryOf(View(name.c_str()));
		EXPECT_EQ(harness::Geometry(entry).left, c.divider) << name;
		EXPECT_EQ(harness::Geometry(entry).right, c.frame.Width()) << name;
	}

	// A divider set, or sizing to the preferred size, moves it.
	fWindow->Lock();
	BTextControl* field = dynamic_cast<BTextControl*>(fWindow->FindView("field0"));
	ASSERT_NE(field, nullptr);
	field->SetDivider(40);
	EXPECT_EQ(field->TextView()->Frame().left, 40);
	field->ResizeToPreferred();
	EXPECT_EQ(field->Divider(), ceilf(be_plain_font->StringWidth("Name")) + 6);
	fWindow->Unlock();
}


TEST_F(TextViewTest, TheTextIsKeptThroughEditsEvenOfItsOwnBytes)
{
	// Against a std::string doing the same: appends large enough for the
	// storage to be remapped, inserts and deletes anywhere, and text taken
	// from the view itself, which growing may move.
	BTextView view(BRect(0, 0, 99, 99), "alone", BRect(0, 0, 99, 99),
		B_FOLLOW_NONE, B_WILL_DRAW);
	std::string model;
	EXPECT_STREQ(view.Text(), "");
	std::string big(3 << 20, 'b');
	for (int round = 0; round < 4; round++) {
		view.Insert(view.TextLength(), big.data(), (int32)big.size());
		model += big;
		view.Insert(7, "\xc3\xa9", 2);
		model.insert(7, "\xc3\xa9");
		view.Delete(100, 5000);
		model.erase(100, 4900);
		view.Insert(view.TextLength(), view.Text() + 5, 4096);
		model += model.substr(5, 4096);
		view.Insert(0, view.Text() + 1000, 3000);
		model.insert(0, model.substr(1000, 3000));
		ASSERT_EQ(view.TextLength(), (int32)model.size()) << round;
		ASSERT_EQ(std::string(view.Text()), model) << round;
	}
	view.SetText(view.Text() + 10);
	model = model.substr(10);
	EXPECT_EQ(std::string(view.Text()), model);
	view.Delete(0, view.TextLength() + 10);
	EXPECT_STREQ(view.Text(), "");
	view.SetText(NULL);
	EXPECT_EQ(view.TextLength(), 0);
}


TEST_F(TextViewTest, AFloodIntoAReadOnlyViewShowsAllOfItAndItsLastLine)
{
	// Rows of blanks and, last, a row of ink: the view shows ink only once
	// it has scrolled to the end.
	std::string text;
	for (int i = 0; i < 20000; i++)
		text += std::string(60, ' ') + "\n";
	text += std::string(200, '=');
	text += "\n\xc3\xa9";
	harness::ViewRef log = View("log");
	EXPECT_FALSE(Inked(log, 3));

	Flood(fWindow->fLog, text, 65536);
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), text);
	fWindow->Lock();
	EXPECT_EQ(std::string(fWindow->fLog->Text()), text);
	fWindow->Unlock();
	EXPECT_TRUE(Inked(log, 3));

	// Back at the top, only blanks again.
	fWindow->Lock();
	fWindow->fLog->ScrollToOffset(0);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_FALSE(Inked(log, 3));
}


TEST_F(TextViewTest, AReadOnlyViewWrapsAtANewTextRect)
{
	std::string text;
	for (int i = 0; i < 100; i++)
		text += "word ";
	text += "\nshort\n";
	fWindow->Lock();
	fWindow->fLog->SetText(text.c_str());
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::ViewRef log = View("log");
	int32 wide = harness::VisualLineCount(log);

	fWindow->Lock();
	BRect rect = fWindow->fLog->TextRect();
	rect.right = rect.left + floorf(rect.Width() / 2);
	fWindow->fLog->SetTextRect(rect);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	int32 narrow = harness::VisualLineCount(log);
	// The long line takes about twice the rows; "short" and the empty last
	// line one each.
	EXPECT_GE(wide, 6);
	EXPECT_GE(narrow - 2, 2 * (wide - 2) - 1);
	EXPECT_LE(narrow - 2, 2 * (wide - 2) + 2);
}


TEST_F(TextViewTest, ReadOnlyTextIsSelectedAndCopiedWholeCharacters)
{
	std::string text = text_with_notes(3);
	fWindow->Lock();
	fWindow->fLog->SetText(text.c_str());
	fWindow->Unlock();
	harness::ViewRef log = View("log");
	harness::Click(log);
	harness::PressShortcut('a');
	harness::PressShortcut('c');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::SelectedText(log), text);
	EXPECT_EQ(harness::ClipboardText(), text);

	// "caf\xc3\xa9 " and the note of the second line, by byte offsets.
	size_t start = text.find("caf", text.find('\n'));
	fWindow->Lock();
	fWindow->fLog->Select((int32)start, (int32)(start + 10));
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::SelectedText(log), std::string("caf\xc3\xa9 ") + kNote);
}


TEST_F(TextViewTest, OffsetsStayRightAfterInsertsAndDeletesInTheMiddle)
{
	// Long enough for several blocks of the offset index, with characters
	// of two units before every offset asked for.
	struct Step {
		const char*	what;
		int32		offset;		// where to insert or delete; -1: append
		std::string	insert;
		int32		erase;
	};
	std::vector<Step> steps = {
		{"as set", 0, "", 0},
		{"insert in the middle", 5000, std::string(kNote) + "x", 0},
		{"insert near the front", 30, std::string(50, 'y') + kNote, 0},
		{"delete in the middle", 7000, "", 1300},
		{"append", -1, text_with_notes(40), 0},
		{"delete from the front", 0, "", 700},
	};
	for (BTextView* view : {fWindow->fLog, fWindow->fNotes}) {
		harness::ViewRef ref = View(view->Name());
		std::string text = text_with_notes(500);
		fWindow->Lock();
		view->SetText(text.c_str());
		fWindow->Unlock();
		for (const Step& step : steps) {
			// Whole characters only: edits start at a line.
			int32 at = step.offset < 0 ? (int32)text.size()
				: (int32)(text.find('\n', step.offset) + 1);
			if (step.offset == 0)
				at = 0;
			fWindow->Lock();
			if (!step.insert.empty()) {
				view->Insert(at, step.insert.data(), (int32)step.insert.size());
				text.insert((size_t)at, step.insert);
			}
			if (step.erase > 0) {
				int32 end = (int32)text.find('\n', at + step.erase) + 1;
				view->Delete(at, end);
				text.erase((size_t)at, (size_t)(end - at));
			}
			// The second line from the end, up to its note.
			size_t line = text.rfind('\n', text.size() - 2);
			line = text.rfind('\n', line - 1) + 1;
			size_t note = text.find(kNote, line) + 4;
			view->Select((int32)line, (int32)note);
			view->ScrollToOffset(view->TextLength());
			fWindow->Unlock();
			ASSERT_TRUE(harness::WaitUntilIdle());
			EXPECT_EQ(harness::Text(ref), text) << view->Name() << ": " << step.what;
			EXPECT_EQ(harness::SelectedText(ref), text.substr(line, note - line))
				<< view->Name() << ": " << step.what;
		}
	}
}


TEST_F(TextViewTest, AViewMadeEditableInItsWindowTakesTypingAndBackAgain)
{
	fWindow->Lock();
	fWindow->fLog->SetText("read only ");
	fWindow->fLog->Select(0, 4);
	fWindow->fLog->MakeEditable(true);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::ViewRef log = View("log");
	EXPECT_EQ(harness::Text(log), "read only ");
	EXPECT_EQ(harness::SelectedText(log), "read");
	harness::TypeInto(log, "typed");
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::string typed = harness::Text(log);
	EXPECT_NE(typed.find("typed"), std::string::npos) << typed;
	EXPECT_NE(typed.find(" only "), std::string::npos) << typed;
	fWindow->Lock();
	EXPECT_EQ(std::string(fWindow->fLog->Text()), typed);
	fWindow->fLog->MakeEditable(false);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());

	// Read-only again: typing changes nothing, the text is all there.
	harness::TypeInto(log, "more");
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), typed);
	harness::PressShortcut('a');
	harness::PressShortcut('c');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::ClipboardText(), typed);
	fWindow->Lock();
	EXPECT_EQ(std::string(fWindow->fLog->Text()), typed);
	fWindow->Unlock();
}


namespace {

bool
near_colour(rgb_color a, rgb_color b)
{
	return abs(a.red - b.red) < 50 && abs(a.green - b.green) < 50
		&& abs(a.blue - b.blue) < 50;
}

}	// namespace


// Styled lines that join while the display is busy, a last line rewritten
// both while it still waits and after it was shown: the text is the plain
// text, each word shows in its colour, the plain words in none.
TEST_F(TextViewTest, StyledAppendsAndARewrittenLastLineShowTheirColours)
{
	const rgb_color red = {230, 0, 0, 255};
	const rgb_color blue = {0, 0, 230, 255};
	harness::ViewRef log = View("log");
	BTextView* view = fWindow->fLog;
	float charWidth = be_fixed_font->StringWidth("x");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float rowHeight = ceilf(height.ascent + height.descent + height.leading);

	// Whether a pixel near `colour` shows in columns [first, last) of a row.
	auto shows = [&](int row, int first, int last, rgb_color colour) {
		for (float y = row * rowHeight; y < (row + 1) * rowHeight; y++) {
			for (float x = first * charWidth; x < last * charWidth; x++) {
				rgb_color pixel;
				if (harness::PixelAt(log, BPoint(x, y), &pixel)
						&& near_colour(pixel, colour))
					return true;
			}
		}
		return false;
	};

	std::string expected;
	harness::HoldDisplay();
	fWindow->Lock();
	for (int i = 0; i < 4; i++) {
		std::string line = "plain RED plain\n";
		text_run_array* runs = colour_runs({{0, view->HighColor()},
			{6, red}, {9, view->HighColor()}});
		view->Insert(view->TextLength(), line.data(), (int32)line.size(),
			runs);
		BTextView::FreeRunArray(runs);
		expected += line;
	}
	std::string progress = "10% BLUE";
	text_run_array* runs = colour_runs({{0, view->HighColor()}, {4, blue}});
	view->Insert(view->TextLength(), progress.data(), (int32)progress.size(),
		runs);
	progress = "50% BLUE";
	view->ReplaceLastLine(progress.data(), (int32)progress.size(), runs);
	fWindow->Unlock();
	harness::ReleaseDisplay();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), expected + progress);
	for (int row = 0; row < 4; row++) {
		SCOPED_TRACE("row " + std::to_string(row));
		EXPECT_TRUE(shows(row, 6, 9, red));
		EXPECT_FALSE(shows(row, 0, 5, red));
		EXPECT_FALSE(shows(row, 10, 15, red));
	}
	EXPECT_TRUE(shows(4, 4, 8, blue));
	EXPECT_FALSE(shows(4, 0, 3, blue));

	// Shown already: the rewrite cuts what the display holds.
	fWindow->Lock();
	progress = "100% RED";
	BTextView::FreeRunArray(runs);
	runs = colour_runs({{0, view->HighColor()}, {5, red}});
	view->ReplaceLastLine(progress.data(), (int32)progress.size(), runs);
	BTextView::FreeRunArray(runs);
	EXPECT_EQ(std::string(view->Text()), expected + progress);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), expected + progress);
	EXPECT_TRUE(shows(4, 5, 8, red));
	EXPECT_FALSE(shows(4, 0, 8, blue));
	EXPECT_TRUE(shows(3, 6, 9, red));
}
