// Subclasses of the platform controls as the application writes them: a
// text field drawing an arrow in its label area, a field with a coloured
// entry box, a transcript in a scroll view, and an alert as it looks.

#include <gtest/gtest.h>

#include <math.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <Alert.h>
#include <Message.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include <harness/Harness.h>

namespace {

// Checks subclassed text controls, a scrolled transcript, a wrapping text view and an alert by
// comparing what the application side computes with what the harness finds on the display. A test
// builds its window in fWindow, shows it, waits until idle, then finds the window and its views
// again by title and name to read pixels and geometry. Changes after Show are made with the window
// locked, and the test waits for idle again before it looks. The fixture's TearDown quits the
// window, which takes its views with it.
const rgb_color kDark = {100, 100, 100, 255};
const rgb_color kEntryColor = {200, 200, 255, 255};

// Draws a square frame just left of the divider, lightened while disabled,
// and counts the clicks in the label area.
class ArrowTextControl : public BTextControl {
public:
	ArrowTextControl(const char* name, const char* label)
		: BTextControl(BRect(0, 0, 0, 0), name, label, "", new BMessage('sfnm')) {}

	// The side depends on the height alone and the right edge on the divider, both read live, so
	// the frame follows either. With bounds 24 high and a divider at 150 the side is 20, giving
	// left 130, top 1, right 150 and bottom 21.
	BRect ArrowFrame() const
	{
		BRect bounds = Bounds();
		float side = bounds.Height() - 4;
		return BRect(Divider() - side, bounds.top + 1, Divider(), bounds.top + 1 + side);
	}

	// The 100 per channel of kDark becomes 164 while the control is disabled.
	rgb_color Adjusted(rgb_color color) const
	{
		return IsEnabled() ? color : tint_color(color, B_LIGHTEN_1_TINT);
	}

	void Draw(BRect update) override
	{
		BTextControl::Draw(update);
		BRect r = ArrowFrame();
		rgb_color dark = Adjusted(kDark);
		BeginLineArray(4);
		AddLine(r.LeftBottom(), r.LeftTop(), dark);
		AddLine(r.LeftTop(), r.RightTop(), dark);
		AddLine(r.RightTop(), r.RightBottom(), dark);
		AddLine(r.RightBottom(), r.LeftBottom(), dark);
		EndLineArray();
	}

	void MouseDown(BPoint where) override
	{
		// The base class handles the click before the lock is taken; fLock guards fClicks alone,
		// which the window's thread fills and the test thread reads.
		BTextControl::MouseDown(where);
		std::lock_guard<std::mutex> guard(fLock);
		fClicks.push_back(where);
	}

	std::mutex fLock;
	std::vector<BPoint> fClicks;
};


class ColoredTextControl : public BTextControl {
public:
	ColoredTextControl(const char* name, const char* label)
		: BTextControl(BRect(0, 0, 0, 0), name, label, "", NULL) {}

	void AllAttached() override
	{
		// Colours set before the base call could be replaced by it, and the text view is attached
		// by now.
		BTextControl::AllAttached();
		TextView()->SetViewColor(kEntryColor);
		TextView()->SetLowColor(kEntryColor);
	}
};


class CustomControlTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }

	void TearDown() override
	{
		// Quit needs the window locked and deletes it, so there is no Unlock afterwards. fWindow
		// is NULL until a test makes its window.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(harness::WaitUntilIdle());
	}

	BWindow* fWindow = NULL;
};


// A failed ASSERT returns from this helper alone, so the caller goes on to its next check. Alpha
// is not compared.
void
expect_color(harness::ViewRef view, BPoint where, rgb_color color)
{
	SCOPED_TRACE(testing::Message() << "at " << where.x << "," << where.y);
	rgb_color shown;
	ASSERT_TRUE(harness::PixelAt(view, where, &shown));
	EXPECT_EQ(shown.red, color.red) << where.x << "," << where.y;
	EXPECT_EQ(shown.green, color.green) << where.x << "," << where.y;
	EXPECT_EQ(shown.blue, color.blue) << where.x << "," << where.y;
}

}	// namespace


TEST_F(CustomControlTest, LabelAreaDrawingFollowsTheDividerAndTheEnabledState)
{
	fWindow = new BWindow(BRect(100, 100, 499, 199), "Arrow", B_TITLED_WINDOW,
		B_NOT_RESIZABLE);
	BView* background = new BView(fWindow->Bounds(), "background", B_FOLLOW_NONE,
		B_WILL_DRAW);
	background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	fWindow->AddChild(background);
	ArrowTextControl* field = new ArrowTextControl("midi", "MIDI Input");
	field->ResizeToPreferred();
	float width, height;
	field->GetPreferredSize(&width, &height);
	field->ResizeTo(360, height);
	// The preferred size puts the divider just after the label; the extra 30 makes the room that
	// ArrowFrame takes to its left.
	field->SetDivider(field->Divider() + 30);
	field->MoveTo(10, 10);
	background->AddChild(field);
	BRect arrow = field->ArrowFrame();
	fWindow->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Arrow");
	harness::ViewRef view = harness::FindView(ref, "midi");
	ASSERT_TRUE(harness::Screenshot(ref, harness::ScreenshotPath("arrow-field")));
	expect_color(view, arrow.LeftTop(), kDark);
	// The right edge lies on the divider, under the entry box that starts
	// there; the bottom edge runs up to it.
	expect_color(view, BPoint(arrow.right - 1, arrow.bottom), kDark);
	EXPECT_EQ(harness::Geometry(harness::EntryOf(view)).left, arrow.right);

	fWindow->Lock();
	field->SetEnabled(false);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	expect_color(view, arrow.LeftTop(), tint_color(kDark, B_LIGHTEN_1_TINT));
	EXPECT_FALSE(harness::IsEnabled(view));

	// Moving the divider moves what is drawn.
	fWindow->Lock();
	// Enabled again so that the untinted kDark is expected. The side does not change with the
	// divider, so a shift of 20 moves the left edge from, say, 130 to 150.
	field->SetEnabled(true);
	field->SetDivider(field->Divider() + 20);
	BRect moved = field->ArrowFrame();
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	expect_color(view, moved.LeftTop(), kDark);

	// Clicks in the label area reach MouseDown, in the control's coordinates;
	// clicks in the entry box stay with the entry.
	BPoint inArrow(moved.left + 2, moved.top + 2);
	harness::ClickAt(view, inArrow);
	harness::Click(harness::EntryOf(view));
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The guard is local to the test body and is released before TearDown deletes the field that
	// owns the mutex.
	std::lock_guard<std::mutex> guard(field->fLock);
	ASSERT_EQ(field->fClicks.size(), 1u);
	EXPECT_EQ(field->fClicks[0], inArrow);
}


TEST_F(CustomControlTest, EntryBoxShowsItsColourFromAttachment)
{
	fWindow = new BWindow(BRect(100, 100, 399, 159), "Colored", B_TITLED_WINDOW, 0);
	ColoredTextControl* field = new ColoredTextControl("orch", "Orchestra File");
	field->ResizeToPreferred();
	field->MoveTo(5, 5);
	fWindow->AddChild(field);
	fWindow->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Colored");
	harness::ViewRef entry = harness::EntryOf(harness::FindView(ref, "orch"));
	BRect box = harness::Geometry(entry);
	expect_color(entry, BPoint(box.Width() - 4, box.Height() / 2), kEntryColor);
}


TEST_F(CustomControlTest, TranscriptScrollViewIsItsTargetGrownByTheBar)
{
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float line = height.ascent + height.descent + height.leading;
	// Forty columns by ten lines, rounded up so that the last of each is not cut: an M of 7.25
	// gives 290, a line of 15.25 gives 153.
	BRect frame(0, 0, ceilf(40 * m), ceilf(10 * line));

	fWindow = new BWindow(BRect(100, 100, 100, 100), "Transcript",
		B_DOCUMENT_WINDOW, 0);
	BTextView* text = new BTextView(frame, "Transcript", frame, B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS);
	text->MakeEditable(false);
	text->SetFontAndColor(be_fixed_font, B_FONT_ALL);
	text->SetTabWidth(8 * m);
	BScrollView* scroll = new BScrollView("scroller", text, B_FOLLOW_ALL_SIDES, 0,
		false, true, B_NO_BORDER);
	BRect scrollFrame = scroll->Frame();
	EXPECT_EQ(scrollFrame, BRect(0, 0, frame.right + B_V_SCROLL_BAR_WIDTH,
		frame.bottom));
	EXPECT_EQ(text->Frame().LeftTop(), B_ORIGIN);
	// The scroll view is not yet a child, so this resize does not stretch it through
	// B_FOLLOW_ALL_SIDES, and its frame is still scrollFrame when checked on the display.
	fWindow->ResizeTo(scrollFrame.Width() - 1, scrollFrame.Height());
	fWindow->AddChild(scroll);
	fWindow->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Transcript");
	EXPECT_EQ(harness::Geometry(harness::FindView(ref, "scroller")), scrollFrame);
	EXPECT_EQ(harness::Geometry(harness::FindView(ref, "Transcript")), frame);

	// A long stream of lines, inserted in one go and scrolled to the end.
	std::string lines;
	for (int i = 0; i < 200; i++)
		lines += "line " + std::to_string(i) + "\tend\n";
	fWindow->Lock();
	text->Insert(text->TextLength(), lines.c_str(), (int32)lines.size());
	text->ScrollToOffset(text->TextLength());
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(harness::FindView(ref, "Transcript")), lines);
	ASSERT_TRUE(harness::Screenshot(ref, harness::ScreenshotPath("transcript")));

	// Growing the window grows both; the text view hears of it.
	fWindow->Lock();
	// The text view takes up the whole change while the bar keeps its width: 290 by 153 becomes
	// 320 by 173.
	fWindow->ResizeBy(30, 20);
	BRect grown = text->Frame();
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(grown, BRect(0, 0, frame.right + 30, frame.bottom + 20));
	EXPECT_EQ(harness::Geometry(harness::FindView(ref, "Transcript")), grown);
}


TEST_F(CustomControlTest, TextIsWrappedToTheTextRect)
{
	fWindow = new BWindow(BRect(100, 100, 499, 299), "Wrapping", B_TITLED_WINDOW, 0);
	BRect frame(0, 0, 399, 199);
	BTextView* text = new BTextView(frame, "wrapped", frame, B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW);
	text->SetText("one two three four five six seven eight");
	fWindow->AddChild(text);
	fWindow->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::ViewRef view = harness::FindView(harness::FindWindow("Wrapping"), "wrapped");
	int32 wide = harness::VisualLineCount(view);
	EXPECT_EQ(wide, 1);

	fWindow->Lock();
	// The view's frame stays 399 wide, so the wrapping must come from the text rect. The row count
	// depends on the font, hence a lower bound.
	text->SetTextRect(BRect(0, 0, 99, 199));
	BRect rect = text->TextRect();
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(rect, BRect(0, 0, 99, 199));
	EXPECT_GE(harness::VisualLineCount(view), 3);
}


TEST_F(CustomControlTest, AlertShowsItsTextAndButtons)
{
	fWindow = new BWindow(BRect(100, 100, 199, 199), "Asker", B_TITLED_WINDOW, 0);
	fWindow->Show();
	// Go blocks until a button is chosen and then deletes the alert, so it runs on its own thread
	// while the test drives the display.
	std::thread asking([] {
		BAlert* alert = new BAlert("", "Revert to the last saved version of "
			"'Untitled 1', discarding all changes?", "Don't Revert", "Revert",
			NULL, B_WIDTH_FROM_WIDEST, B_WARNING_ALERT);
		alert->SetShortcut(0, B_ESCAPE);
		alert->Go();
	});
	harness::AlertInfo info = harness::WaitForAlert();
	ASSERT_TRUE(info.shown);
	EXPECT_EQ(info.buttons, (std::vector<std::string>{"Don't Revert", "Revert"}));
	ASSERT_TRUE(harness::ScreenshotAlert(harness::ScreenshotPath("alert")));
	ASSERT_TRUE(harness::PressEscapeInAlert());
	// Joining first makes sure that Go has returned before the alerts are counted.
	asking.join();
	EXPECT_EQ(harness::CountAlerts(), 0);
}
