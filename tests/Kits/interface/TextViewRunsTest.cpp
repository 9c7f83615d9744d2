// The style runs of a text view, read back through the platform's calls:
// what Insert and SetText bring, how edits move them, a rewritten last line.
// No window is needed: the runs live in the view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Font.h>
#include <TextView.h>

#include "ColourRuns.h"

namespace {

// Doubles as the view's high colour, set in SetUp, which is why Name() reports it as "plain" and
// not as a colour of its own.
const rgb_color kRed = {200, 0, 0, 255};
const rgb_color kGreen = {0, 160, 0, 255};
const rgb_color kBlue = {0, 0, 220, 255};


bool
same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
}


// Each test gets a new view that is never added to a window, so the fixture owns it and TearDown
// deletes it.
class TextViewRunsTest : public testing::Test {
protected:
	void SetUp() override
	{
		BRect frame(0, 0, 199, 99);
		fView = new BTextView(frame, "view", frame, B_FOLLOW_NONE, 0);
		fView->MakeEditable(false);
		fView->SetHighColor(kBlue);
	}

	void TearDown() override { delete fView; }

	// An empty list passes NULL instead of an array, which leaves the view to choose the style.
	// The array stays the caller's, so it is freed once the view has read it.
	void Insert(int32 offset, const std::string& text,
		const std::vector<ColourRun>& runs)
	{
		text_run_array* array = runs.empty() ? NULL : colour_runs(runs);
		fView->Insert(offset, text.data(), (int32)text.size(), array);
		BTextView::FreeRunArray(array);
	}

	rgb_color ColorAt(int32 offset)
	{
		rgb_color color;
		fView->GetFontAndColor(offset, NULL, &color);
		return color;
	}

	// The runs of [start, end) as (offset, colour) pairs.
	std::vector<std::pair<int32, std::string>> Runs(int32 start, int32 end)
	{
		int32 size = 0;
		text_run_array* array = fView->RunArray(start, end, &size);
		EXPECT_GE(size, (int32)sizeof(text_run_array));
		std::vector<std::pair<int32, std::string>> runs;
		// Offsets in the returned array count from `start`, not from the beginning of the text.
		for (int32 i = 0; i < array->count; i++) {
			runs.push_back({array->runs[i].offset,
				Name(array->runs[i].color)});
		}
		BTextView::FreeRunArray(array);
		return runs;
	}

	static std::string Name(rgb_color color)
	{
		if (same(color, kRed))
			return "red";
		if (same(color, kGreen))
			return "green";
		if (same(color, kBlue))
			return "plain";
		return "other";
	}

	BTextView* fView = NULL;
};

typedef std::vector<std::pair<int32, std::string>> RunList;

}	// namespace


TEST_F(TextViewRunsTest, InsertedRunsAreGivenBackAtEveryBoundary)
{
	Insert(0, "red green plain", {{0, kRed}, {4, kGreen}, {10, kBlue}});
	EXPECT_EQ(std::string(fView->Text()), "red green plain");

	// Offsets outside the text take the nearest end's colour: -5 reads as the first byte, 15 (the
	// length) and 1000 as the last.
	struct {
		int32		offset;
		const char*	color;
	} cases[] = {
		{-5, "red"}, {0, "red"}, {3, "red"}, {4, "green"}, {9, "green"},
		{10, "plain"}, {14, "plain"}, {15, "plain"}, {1000, "plain"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Name(ColorAt(c.offset)), c.color) << "at " << c.offset;

	EXPECT_EQ(Runs(0, 15), (RunList{{0, "red"}, {4, "green"}, {10, "plain"}}));
	// The green run starts at byte 4 of the text, so at 4 - 2 = 2 in this range.
	EXPECT_EQ(Runs(2, 6), (RunList{{0, "red"}, {2, "green"}}));
	EXPECT_EQ(Runs(4, 10), (RunList{{0, "green"}}));
	// An empty range still gives one run, with the style found at its offset.
	EXPECT_EQ(Runs(5, 5), (RunList{{0, "green"}}));

	BFont font;
	fView->GetFontAndColor(5, &font, NULL);
	EXPECT_TRUE(font == *be_fixed_font);
}


TEST_F(TextViewRunsTest, EditsMoveTheRunsAfterThem)
{
	Insert(0, "aaabbb", {{0, kRed}, {3, kGreen}});
	// Styled text in the middle, plain text (taking the style before it)
	// at the end, a deletion across a boundary.
	Insert(3, "XY", {{0, kBlue}});
	EXPECT_EQ(Runs(0, 8), (RunList{{0, "red"}, {3, "plain"}, {5, "green"}}));
	// No runs are passed, so "cc" joins the green run before it and no fourth run appears.
	Insert(8, "cc", {});
	EXPECT_EQ(std::string(fView->Text()), "aaaXYbbbcc");
	EXPECT_EQ(Runs(0, 10), (RunList{{0, "red"}, {3, "plain"}, {5, "green"}}));
	// Removes the last "a" and the "X": plain now covers only the "Y" at 2, and green moves from 5
	// to 3.
	fView->Delete(2, 4);
	EXPECT_EQ(std::string(fView->Text()), "aaYbbbcc");
	EXPECT_EQ(Runs(0, 8), (RunList{{0, "red"}, {2, "plain"}, {3, "green"}}));
	// The "Y" was all that was left of the plain run, so the run goes with it.
	fView->Delete(2, 3);
	EXPECT_EQ(Runs(0, 7), (RunList{{0, "red"}, {2, "green"}}));

	// A range given a colour keeps its fonts; the rest keeps its colours.
	fView->SetFontAndColor(1, 4, NULL, B_FONT_ALL, &kBlue);
	EXPECT_EQ(Runs(0, 7), (RunList{{0, "red"}, {1, "plain"}, {4, "green"}}));
	BFont font;
	fView->GetFontAndColor(2, &font, NULL);
	EXPECT_TRUE(font == *be_fixed_font);

	// With the whole text replaced and no runs given, the text takes the high colour, not the red
	// that stood at offset 0.
	fView->SetText("new", NULL);
	EXPECT_EQ(Runs(0, 3), (RunList{{0, "plain"}}));
}


TEST_F(TextViewRunsTest, ReplacingTheLastLineLeavesTheLinesBefore)
{
	// The last line may be missing, be the whole text, follow a newline, be empty after one, or
	// hold an incomplete UTF-8 character.
	struct {
		const char*	before;
		const char*	after;
	} cases[] = {
		{"", "progress 50%"},
		{"progress 10%", "progress 50%"},
		{"first\nprogress 10%", "first\nprogress 50%"},
		{"first\n", "first\nprogress 50%"},
		{"first\nsecond\n\xc3", "first\nsecond\nprogress 50%"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.before);
		fView->SetText("");
		Insert(0, c.before, {{0, kRed}});
		std::string line = "progress 50%";
		text_run_array* runs = colour_runs({{0, kGreen}, {9, kBlue}});
		fView->ReplaceLastLine(line.data(), (int32)line.size(), runs);
		BTextView::FreeRunArray(runs);
		std::string after = c.after;
		ASSERT_EQ(std::string(fView->Text()), after);
		int32 start = (int32)after.size() - (int32)line.size();
		RunList expected;
		// With nothing before the last line, no red run is left to expect.
		if (start > 0)
			expected.push_back({0, "red"});
		expected.push_back({start, "green"});
		expected.push_back({start + 9, "plain"});
		EXPECT_EQ(Runs(0, (int32)after.size()), expected);
	}
	// An empty line clears it.
	fView->ReplaceLastLine("", 0, NULL);
	EXPECT_EQ(std::string(fView->Text()), "first\nsecond\n");
	EXPECT_EQ(Runs(0, fView->TextLength()), (RunList{{0, "red"}}));
}
