// Every control kind in one window on the real display: geometry, drawing,
// and every user action arriving in the window's thread with its message.

#include <gtest/gtest.h>

#include <stdio.h>
#include <algorithm>
#include <unistd.h>

#include <Application.h>
#include <Entry.h>

#include <harness/Harness.h>
#include "Kits/kernel/ChildProcesses.h"

#include "ControlsWindow.h"

namespace {

// Each test gets a new window, seen from two sides: fWindow is the kit's object, read and changed
// under its lock, and fRef is the same window as the display shows it. A test acts as a user
// through the harness, waits until idle so that the messages have arrived, then compares what
// fRecorder holds with what the display shows.
class ControlsWindowTest : public testing::Test {
protected:
	// Runs once, ahead of the first SetUp(), so the harness is started before a window is made.
	static void SetUpTestSuite() { harness::Start(); }

	void SetUp() override
	{
		fWindow = new ControlsWindow(BPoint(120, 140), "Controls");
		fWindow->Show();
		// A failed ASSERT here returns from SetUp() and skips the test's body, but TearDown()
		// still runs: it has to cope with a window that was made and not found.
		ASSERT_TRUE(harness::WaitUntilIdle());
		// The window is looked up by its title, so this string must stay the one given to the
		// constructor above.
		fRef = harness::FindWindow("Controls");
		ASSERT_TRUE(fRef);
	}

	void TearDown() override
	{
		// Quit() wants the window locked and deletes it, which is why no Unlock() follows. A test
		// whose window is already gone sets fWindow to NULL to skip this.
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		// Lets the closing finish before the next test makes another window titled "Controls" and
		// looks it up by that title.
		EXPECT_TRUE(harness::WaitUntilIdle());
	}

	harness::ViewRef View(const char* name) { return harness::FindView(fRef, name); }

	// A frame as the window holds it, read under its lock.
	BRect KitFrame(BView* view)
	{
		fWindow->Lock();
		BRect frame = view->Frame();
		fWindow->Unlock();
		return frame;
	}

	// Not deleted by the fixture: the window goes away through Quit(), after which this pointer
	// must not be used.
	ControlsWindow*		fWindow = NULL;
	harness::WindowRef	fRef;
};


// Compares the sides one by one, so that a failure tells which edge is off; the text in what says
// whose edge it is.
void
expect_same_rect(const BRect& shown, const BRect& set, const char* what)
{
	EXPECT_EQ(shown.left, set.left) << what;
	EXPECT_EQ(shown.top, set.top) << what;
	EXPECT_EQ(shown.right, set.right) << what;
	EXPECT_EQ(shown.bottom, set.bottom) << what;
}

}	// namespace


TEST_F(ControlsWindowTest, WidgetsHaveTheFramesTheWindowSet)
{
	// Pairs the name the display finds a widget by with the kit's view of it, so that the two
	// frames compared below come from different sides.
	struct {
		const char*	name;
		BView*		view;
	} cases[] = {
		{"MenuBar", fWindow->fMenuBar},
		{"background", fWindow->fBackground},
		{"name", fWindow->fName},
		{"loud", fWindow->fLoud},
		{"choices", fWindow->fBox},
		{"r1", fWindow->fRadios[0]},
		{"r3", fWindow->fRadios[2]},
		{"canvas", fWindow->fCanvas},
		{"scroller", fWindow->fScroll},
		{"log", fWindow->fText},
		{"ok", fWindow->fOkay},
		{"cancel", fWindow->fCancel},
	};
	for (const auto& c : cases) {
		harness::ViewRef view = View(c.name);
		ASSERT_TRUE(view) << c.name;
		expect_same_rect(harness::Geometry(view), KitFrame(c.view), c.name);
	}

	// The entry box was resized by the window after SetDivider.
	harness::ViewRef entry = harness::EntryOf(View("name"));
	ASSERT_TRUE(entry);
	BRect entryFrame = KitFrame(fWindow->fName->TextView());
	expect_same_rect(harness::Geometry(entry), entryFrame, "entry");
	// The text view's frame is in the coordinates of the control it lies in, so its left edge is
	// the divider itself. For the same reason the right edge is measured against the control's
	// width less 10, not against the right of the control's frame.
	EXPECT_EQ(entryFrame.left, fWindow->fName->Divider());
	EXPECT_EQ(entryFrame.right, KitFrame(fWindow->fName).Width() - 10);

	fWindow->Lock();
	BRect windowFrame = fWindow->Frame();
	fWindow->Unlock();
	expect_same_rect(harness::WindowFrame(fRef), windowFrame, "window");
}


TEST_F(ControlsWindowTest, PreferredSizesLeaveLabelsUnclipped)
{
	// A control resized to its preferred size is at least as large as the
	// real widget needs; the check box and radio buttons were not resized
	// after ResizeToPreferred.
	for (BControl* control : {(BControl*)fWindow->fLoud,
			(BControl*)fWindow->fRadios[1], (BControl*)fWindow->fOkay}) {
		float width, height;
		fWindow->Lock();
		// Preferred size and frame are read under one lock, so they belong to the same state of
		// the control.
		control->GetPreferredSize(&width, &height);
		BRect frame = control->Frame();
		fWindow->Unlock();
		// A preferred size of zero would let any frame pass the two comparisons further down.
		EXPECT_GT(width, 0) << control->Name();
		EXPECT_GT(height, 0) << control->Name();
		EXPECT_GE(frame.Width(), width) << control->Name();
		EXPECT_GE(frame.Height(), height) << control->Name();
	}
	EXPECT_EQ(harness::Label(View("loud")), "Loud Output");
	EXPECT_EQ(harness::Label(View("choices")), "Choices");
	EXPECT_EQ(harness::Label(View("name")), "Name");
	EXPECT_EQ(harness::Label(View("r2")), "Second");
}


TEST_F(ControlsWindowTest, ScreenshotShowsTheRecordedDrawing)
{
	std::string path = harness::ScreenshotPath("controls-window");
	ASSERT_TRUE(harness::Screenshot(fRef, path));
	EXPECT_EQ(access(path.c_str(), R_OK), 0);

	struct {
		BPoint		where;
		rgb_color	color;
	} cases[] = {
		{BPoint(2, 2), CanvasView::kSquare},
		{BPoint(11, 11), CanvasView::kSquare},	// the far edge belongs to the rect
		{BPoint(0, 20), CanvasView::kLine},
		{BPoint(59, 20), CanvasView::kLine},
		{BPoint(36, 10), CanvasView::kTriangle},
		{BPoint(30, 2), CanvasView::kTriangle},	// a vertex is filled too
		{BPoint(20, 30), make_color(255, 255, 255)},
	};
	// The points of the table are in the canvas's own coordinates, not the window's.
	harness::ViewRef canvas = View("canvas");
	for (const auto& c : cases) {
		rgb_color shown;
		ASSERT_TRUE(harness::PixelAt(canvas, c.where, &shown));
		// The colour parts are compared one at a time to show which differs; alpha is left out.
		EXPECT_EQ(shown.red, c.color.red) << c.where.x << "," << c.where.y;
		EXPECT_EQ(shown.green, c.color.green) << c.where.x << "," << c.where.y;
		EXPECT_EQ(shown.blue, c.color.blue) << c.where.x << "," << c.where.y;
	}

	// The background shows the panel colour the window gave it.
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color shown;
	ASSERT_TRUE(harness::PixelAt(View("background"), BPoint(1, 1), &shown));
	EXPECT_EQ(shown.red, panel.red);
	EXPECT_EQ(shown.green, panel.green);
	EXPECT_EQ(shown.blue, panel.blue);
}


TEST_F(ControlsWindowTest, MouseDownArrivesInViewCoordinates)
{
	harness::ClickAt(View("canvas"), BPoint(7, 9));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].what, (uint32)'mdwn');
	// The default of (-1, -1) makes a message without a "where" field fail instead of passing by
	// chance.
	EXPECT_EQ(records[0].message.GetPoint("where", BPoint(-1, -1)), BPoint(7, 9));
	// The click was made from the test's thread, yet the record must carry the window's: hooks run
	// in the thread of the window.
	EXPECT_EQ(records[0].thread, fWindow->Thread());
}


TEST_F(ControlsWindowTest, ClicksSendTheControlsMessagesWithSource)
{
	// The source is kept as a bare address, and a void pointer knows no type. Each control is
	// therefore cast to BControl first, since the address of a base class can differ from that of
	// the whole object.
	struct {
		const char*	name;
		uint32		what;
		const void*	source;
	} cases[] = {
		{"ok", kMsgOkay, static_cast<BControl*>(fWindow->fOkay)},
		{"cancel", kMsgCancel, static_cast<BControl*>(fWindow->fCancel)},
		{"loud", kMsgLoud, static_cast<BControl*>(fWindow->fLoud)},
		{"r2", kMsgRadio, static_cast<BControl*>(fWindow->fRadios[1])},
	};
	for (const auto& c : cases) {
		// Forgets the messages of the row before, so that the size of 1 below counts this click
		// alone.
		fWindow->fRecorder.Clear();
		harness::Click(View(c.name));
		ASSERT_TRUE(harness::WaitUntilIdle()) << c.name;
		std::vector<Record> records = fWindow->fRecorder.All();
		ASSERT_EQ(records.size(), 1u) << c.name;
		EXPECT_EQ(records[0].what, c.what) << c.name;
		EXPECT_EQ(records[0].source, c.source) << c.name;
		EXPECT_EQ(records[0].thread, fWindow->Thread()) << c.name;
		EXPECT_TRUE(records[0].message.HasInt64("when")) << c.name;
	}
}


TEST_F(ControlsWindowTest, CheckBoxFollowsClicks)
{
	// Three clicks show both directions: off to on, on to off, and on again. The kit's value and
	// the mark on the display are checked after each, as either could lag behind the other.
	for (int32 expected : {B_CONTROL_ON, B_CONTROL_OFF, B_CONTROL_ON}) {
		harness::Click(View("loud"));
		ASSERT_TRUE(harness::WaitUntilIdle());
		fWindow->Lock();
		int32 value = fWindow->fLoud->Value();
		fWindow->Unlock();
		EXPECT_EQ(value, expected);
		EXPECT_EQ(harness::IsChecked(View("loud")), expected == B_CONTROL_ON);
	}
}


TEST_F(ControlsWindowTest, RadioButtonSwitchesOffItsSiblings)
{
	harness::Click(View("r3"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	fWindow->Lock();
	// The three values are copied under a single lock, so they show one moment and not a switch
	// half done.
	int32 values[3];
	for (int i = 0; i < 3; i++)
		values[i] = fWindow->fRadios[i]->Value();
	fWindow->Unlock();
	EXPECT_EQ(values[0], B_CONTROL_OFF);
	EXPECT_EQ(values[1], B_CONTROL_OFF);
	EXPECT_EQ(values[2], B_CONTROL_ON);
	EXPECT_FALSE(harness::IsChecked(View("r1")));
	EXPECT_TRUE(harness::IsChecked(View("r3")));

	// Clicking the one that is on keeps it on.
	harness::Click(View("r3"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::IsChecked(View("r3")));

	// Set from the window's side, the display follows.
	fWindow->Lock();
	// No click is involved here: the value is set from the test's thread, which is allowed while
	// it holds the window's lock. The display is asked after the wait below, once it has caught
	// up.
	fWindow->fRadios[1]->SetValue(B_CONTROL_ON);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::IsChecked(View("r2")));
	EXPECT_FALSE(harness::IsChecked(View("r3")));
}


TEST_F(ControlsWindowTest, TextControlReportsEveryKeystrokeAndCommitsOnEnter)
{
	harness::TypeInto(View("name"), "abc");
	ASSERT_TRUE(harness::WaitUntilIdle());
	// Three letters give three modified messages, one a key, and no commit while the focus is
	// still in the field.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgModified), 3);
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 0);
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_FALSE(records.empty());
	// The source is the text control, not the text view inside it that took the keys.
	EXPECT_EQ(records.back().source, static_cast<BControl*>(fWindow->fName));

	// Drops the three modified messages, so that the codes read after Enter are exactly the two
	// that Enter caused.
	fWindow->fRecorder.Clear();
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The field is committed before the default button answers Enter.
	std::vector<uint32> codes = fWindow->fRecorder.Codes();
	ASSERT_EQ(codes.size(), 2u);
	EXPECT_EQ(codes[0], (uint32)kMsgCommit);
	EXPECT_EQ(codes[1], (uint32)kMsgOkay);
	EXPECT_STREQ(fWindow->fRecorder.All()[0].message.GetString("text", ""), "abc");
}


TEST_F(ControlsWindowTest, LeavingAFieldCommitsOnlyAfterAChange)
{
	// Typing an empty text enters the field without changing it, which sets up the case of leaving
	// it untouched.
	harness::TypeInto(View("name"), "");
	harness::MoveFocusAway();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 0);

	harness::TypeInto(View("name"), "x");
	harness::MoveFocusAway();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The recorder is not cleared in this test, so the counts are totals: 0 after the first visit,
	// 1 after the "x", and still 1 after the third.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 1);

	// Committed once, leaving again without typing sends nothing.
	harness::TypeInto(View("name"), "");
	harness::MoveFocusAway();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 1);
}


TEST_F(ControlsWindowTest, EnterWithoutAFieldPressesTheDefaultButton)
{
	EXPECT_TRUE(harness::IsDefaultButton(View("ok")));
	EXPECT_FALSE(harness::IsDefaultButton(View("cancel")));
	// PressEnter() names no window, so this one is made active first.
	harness::ActivateWindow(fRef);
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// Comparing the whole list also shows that Enter sent nothing besides the default button's
	// message.
	EXPECT_EQ(fWindow->fRecorder.Codes(), std::vector<uint32>{kMsgOkay});

	// A disabled default button does not answer.
	fWindow->Lock();
	fWindow->fOkay->SetEnabled(false);
	fWindow->Unlock();
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The 1 is the message of the first Enter; a second one would mean the disabled button
	// answered.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgOkay), 1);
	EXPECT_FALSE(harness::IsEnabled(View("ok")));
}


TEST_F(ControlsWindowTest, NewWindowHasNoFocusAndTabFollowsAddChild)
{
	EXPECT_FALSE(harness::HasFocus(View("name")));
	fWindow->Lock();
	BView* focus = fWindow->CurrentFocus();
	fWindow->Unlock();
	EXPECT_EQ(focus, (BView*)NULL);

	harness::ActivateWindow(fRef);
	harness::PressTab();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::HasFocus(View("name")));
	fWindow->Lock();
	focus = fWindow->CurrentFocus();
	fWindow->Unlock();
	// The kit's focus is the text view inside the control, while the display was asked about the
	// control by name.
	EXPECT_EQ(focus, fWindow->fName->TextView());

	harness::PressTab();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::HasFocus(View("loud")));
}


TEST_F(ControlsWindowTest, MenuItemsSendTheirMessagesWithTheItemAsSource)
{
	ASSERT_TRUE(harness::ChooseMenuItem(fRef, {"File", "Save"}));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].what, (uint32)kMsgSave);
	fWindow->Lock();
	BMenuItem* save = fWindow->fMenuBar->FindItem("Save");
	fWindow->Unlock();
	// A menu item sends its message with itself as the source, so the address expected is the
	// item's and not the menu's or the bar's.
	EXPECT_EQ(records[0].source, save);
	EXPECT_EQ(records[0].thread, fWindow->Thread());

	EXPECT_FALSE(harness::ChooseMenuItem(fRef, {"File", "Disabled"}));
	EXPECT_FALSE(harness::ChooseMenuItem(fRef, {"File", "Missing"}));
	ASSERT_TRUE(harness::WaitUntilIdle());
	// Still the one record of "Save": the refused choices above sent nothing.
	EXPECT_EQ(fWindow->fRecorder.All().size(), 1u);

	std::vector<harness::MenuEntry> items = harness::MenuItems(fRef, {"File"});
	// A separator counts as an entry, so "Disabled" is at index 3.
	ASSERT_EQ(items.size(), 4u);
	EXPECT_EQ(items[0].label, "Save");
	EXPECT_EQ(items[0].shortcut, "Ctrl+S");
	EXPECT_TRUE(items[2].separator);
	EXPECT_EQ(items[3].label, "Disabled");
	EXPECT_FALSE(items[3].enabled);
}


TEST_F(ControlsWindowTest, MenusBeginningRebuildsTheMenuBeforeItOpens)
{
	// Asking for the items opens the menu, and the window adds one item on each opening: "Window
	// 1" alone the first time, three items the third time. The test depends on nothing else
	// opening a menu in between.
	for (size_t opened = 1; opened <= 3; opened++) {
		std::vector<harness::MenuEntry> items = harness::MenuItems(fRef, {"Window"});
		ASSERT_EQ(items.size(), opened);
		EXPECT_EQ(items.back().label, "Window " + std::to_string(opened));
		EXPECT_EQ(items.back().shortcut, "Ctrl+" + std::to_string(opened));
		ASSERT_TRUE(harness::WaitUntilIdle());
		// The end of the menus is reported once for each opening, so the count keeps step with the
		// number of items.
		EXPECT_EQ(fWindow->fMenusEndedCount, (int32)opened);
	}
	// "Window 4" does not exist until this choice opens the menu for the fourth time, which shows
	// that the rebuilding comes before the item is looked up. Its index counts from zero, hence
	// the 3 below.
	ASSERT_TRUE(harness::ChooseMenuItem(fRef, {"Window", "Window 4"}));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].message.GetInt32("index", -1), 3);
}


TEST_F(ControlsWindowTest, ShortcutsOfAMenuFilledInMenusBeginningWork)
{
	// The Window menu is empty until MenusBeginning() fills it; it was
	// never opened.
	harness::PressShortcut(fRef, '1');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgWindowItem), 1);

	harness::PressShortcut(fRef, 's');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgSave), 1);

	// With Shift the plain shortcut does not match.
	harness::PressShortcut(fRef, 's', true);
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The 1 comes from the plain shortcut pressed before; the press with Shift must add nothing.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgSave), 1);
}


TEST_F(ControlsWindowTest, EditingKeysInAFocusedFieldComeBeforeMenuShortcuts)
{
	harness::TypeInto(View("name"), "hello");
	// Without a window given, the keys go to whatever has the focus, here the field just typed
	// into.
	harness::PressShortcut('a');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgSelectAll), 0);
	// Ctrl+A selected the text: typing replaces it.
	harness::Type("z");
	ASSERT_TRUE(harness::WaitUntilIdle());
	// Had Ctrl+A not selected the text, the field would now hold "helloz".
	EXPECT_EQ(harness::Text(View("name")), "z");

	harness::MoveFocusAway();
	harness::PressShortcut('a');
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The same keys reach the menu once the focus has left the field; the earlier zero was
	// therefore not due to a missing shortcut.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgSelectAll), 1);
}


TEST_F(ControlsWindowTest, WhatTheWindowSetsTheDisplayShows)
{
	fWindow->Lock();
	fWindow->fName->SetText("set by the window");
	fWindow->fLoud->SetLabel("Quiet Output");
	fWindow->fCancel->SetEnabled(false);
	fWindow->fBox->SetLabel("Options");
	fWindow->fLoud->SetValue(B_CONTROL_ON);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(View("name")), "set by the window");
	EXPECT_EQ(harness::Label(View("loud")), "Quiet Output");
	EXPECT_FALSE(harness::IsEnabled(View("cancel")));
	EXPECT_EQ(harness::Label(View("choices")), "Options");
	EXPECT_TRUE(harness::IsChecked(View("loud")));

	// Text set by the window is no change of the user's: leaving sends nothing.
	harness::TypeInto(View("name"), "");
	harness::MoveFocusAway();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 0);
	// The recorder was not cleared in this test, so this zero covers the SetText() above as well
	// as the visit to the field.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgModified), 0);
}


// A tooltip set while the view shows reaches its widget; a new one replaces
// it, and NULL or "" takes it away; a view added later brings its own.
TEST_F(ControlsWindowTest, ToolTipsSetOnShownViewsReachTheDisplay)
{
	// The order of the rows matters, as each replaces the tooltip of the one before: NULL has a
	// text to take away, "again" shows that one can be set afterwards, and "" then removes that.
	struct {
		const char*	set;
		const char*	shown;
	} cases[] = {
		{"-o FILE: write the sound to FILE", "-o FILE: write the sound to FILE"},
		{"\xc2\xb5-law samples", "\xc2\xb5-law samples"},
		{"-W: WAV", "-W: WAV"},
		{NULL, ""},
		{"again", "again"},
		{"", ""}
	};
	for (const auto& toolTip : cases) {
		SCOPED_TRACE(toolTip.shown);
		fWindow->Lock();
		fWindow->fName->SetToolTip(toolTip.set);
		fWindow->fLoud->SetToolTip(toolTip.set);
		// EXPECT_STREQ tells NULL from "", so after a NULL the kit must give back an empty string.
		EXPECT_STREQ(fWindow->fLoud->ToolTip(), toolTip.shown);
		fWindow->Unlock();
		ASSERT_TRUE(harness::WaitUntilIdle());
		EXPECT_EQ(harness::ToolTip(View("name")), toolTip.shown);
		EXPECT_EQ(harness::ToolTip(View("loud")), toolTip.shown);
	}

	BView* late = new BView(BRect(0, 0, 9, 9), "late", B_FOLLOW_NONE, 0);
	// The view belongs to no window yet, so this needs no lock; adding it to a view of the shown
	// window does.
	late->SetToolTip("set before it was added");
	fWindow->Lock();
	fWindow->fBackground->AddChild(late);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::ToolTip(View("late")), "set before it was added");
	EXPECT_EQ(harness::ToolTip(View("cancel")), "");
}


TEST_F(ControlsWindowTest, AlertsAreAnsweredByIndexAndByEscape)
{
	struct {
		int32	answer;		// -1: the Escape key
		int32	expected;
	} cases[] = {
		{1, 1},
		{2, 2},
		{0, 0},
		{-1, 0},	// Escape is the shortcut of "Cancel"
	};
	for (const auto& c : cases) {
		fWindow->fRecorder.Clear();
		// The answer is arranged before the question is posted, because the alert comes up in the
		// window's thread as soon as the message is handled. The shared info is read after the
		// wait, when the alert has been shown and answered.
		std::shared_ptr<harness::AlertInfo> alert = harness::AnswerNextAlert(c.answer);
		BMessage ask(kMsgAsk);
		ask.AddString("text", "Changes to 'x' have not been saved yet.");
		// The message is posted as a copy, so it may live on the stack and be used up by the end
		// of the round.
		fWindow->PostMessage(&ask);
		ASSERT_TRUE(harness::WaitUntilIdle()) << c.answer;
		ASSERT_TRUE(alert->shown);
		EXPECT_EQ(alert->text, "Changes to 'x' have not been saved yet.");
		EXPECT_EQ(alert->buttons,
			(std::vector<std::string>{"Cancel", "Don't Save", "Save"}));
		std::vector<Record> records = fWindow->fRecorder.All();
		ASSERT_EQ(records.size(), 1u);
		// The default of -9 is no index of a button, so a missing field cannot pass for an answer.
		// Escape expects 0 since "Cancel" is the first of the three buttons.
		EXPECT_EQ(records[0].message.GetInt32("index", -9), c.expected) << c.answer;
		EXPECT_EQ(harness::CountAlerts(), 0);
	}
}


TEST_F(ControlsWindowTest, FilesDroppedArriveAsRefsWithTheScreenPoint)
{
	// mkstemp() writes the name it chose over the X characters, so these must be arrays that can
	// be changed. The open files are not needed, just their names on disk, so they are closed at
	// once.
	char first[] = "/tmp/vorla-drop-XXXXXX";
	char second[] = "/tmp/vorla-drop-XXXXXX";
	int a = mkstemp(first);
	int b = mkstemp(second);
	ASSERT_GE(a, 0);
	ASSERT_GE(b, 0);
	close(a);
	close(b);

	fWindow->Lock();
	// A drop is answered from the declared types, so they are set before the files arrive; "*"
	// takes any file.
	fWindow->SetDropTypes(BDropTypes{"*"});
	fWindow->Unlock();
	BPoint where(30, 40);
	ASSERT_TRUE(harness::DropFiles(fRef, where, {first, second}));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_EQ(records.size(), 1u);
	const BMessage& drop = records[0].message;
	EXPECT_EQ(drop.what, (uint32)B_SIMPLE_DATA);
	EXPECT_TRUE(drop.WasDropped());
	fWindow->Lock();
	// The drop was made at a point in the window's coordinates, but the message carries one on the
	// screen. The window converts it under its lock, from the place where it stands.
	BPoint screen = fWindow->ConvertToScreen(where);
	fWindow->Unlock();
	EXPECT_EQ(drop.DropPoint(), screen);
	entry_ref ref;
	ASSERT_EQ(drop.FindRef("refs", 0, &ref), B_OK);
	// A ref holds the last part of the path, so the comparison starts one past the final slash.
	// Indexes 0 and 1 follow the order in which the files were dropped.
	EXPECT_STREQ(ref.name, strrchr(first, '/') + 1);
	ASSERT_EQ(drop.FindRef("refs", 1, &ref), B_OK);
	EXPECT_STREQ(ref.name, strrchr(second, '/') + 1);
	unlink(first);
	unlink(second);
}


// The display answers a drag from what the view under the pointer, the
// views it lies in and the window declared, before any drop: what nothing
// takes is refused, and reaches the window neither.
TEST_F(ControlsWindowTest, ADragIsAnsweredFromTheTypesDeclaredUnderIt)
{
	ChildProcesses::TemporaryDirectory folder;
	std::string orchestra = folder.Write("a.orc", "instr 1\n");
	std::string notes = folder.Write("notes.txt", "notes\n");
	fWindow->Lock();
	// The field takes any file and the window just one kind, so notes.txt tells the two apart:
	// taken over the field, refused over the canvas.
	fWindow->fName->SetDropTypes(BDropTypes{"*"});
	fWindow->SetDropTypes(BDropTypes{".orc"});
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The drags are aimed in window coordinates, so the views' places are asked for in those and
	// not in their parents'.
	BRect name = harness::GeometryInWindow(View("name"));
	BRect canvas = harness::GeometryInWindow(View("canvas"));
	BPoint onName(name.left + 3, name.top + name.Height() / 2);
	BPoint onCanvas(canvas.left + canvas.Width() / 2,
		canvas.top + canvas.Height() / 2);

	struct Case {
		const char*	what;
		BPoint		where;
		std::vector<std::string> files;
		bool		taken;
	};
	const Case cases[] = {
		{"any file on the field", onName, {notes}, true},
		{"the window's kind anywhere", onCanvas, {orchestra}, true},
		{"another kind off the field", onCanvas, {notes}, false},
		{"one file taken is enough", onCanvas, {notes, orchestra}, true},
		{"a folder is no file", onName, {folder.Path()}, false},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		fWindow->fRecorder.Clear();
		// With false the drag hovers and is not dropped, which shows the answer given before a
		// drop. The call after it goes through with the drop, and the count below expects one
		// message from both together.
		harness::DragAnswer hover = harness::DragFilesOver(fRef, test.where,
			test.files, false);
		EXPECT_EQ(hover.acceptedOnMove, test.taken);
		harness::DragAnswer dropped = harness::DragFilesOver(fRef, test.where,
			test.files);
		EXPECT_EQ(dropped.acceptedOnMove, test.taken);
		EXPECT_EQ(dropped.acceptedOnDrop, test.taken);
		ASSERT_TRUE(harness::WaitUntilIdle());
		EXPECT_EQ(fWindow->fRecorder.Count(kMsgDropped), test.taken ? 1 : 0);
	}

	// What the window no longer declares it no longer takes.
	fWindow->Lock();
	// An empty set of types takes nothing. The field's own "*" is untouched, so the same file is
	// still accepted there.
	fWindow->SetDropTypes(BDropTypes());
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_FALSE(harness::DragFilesOver(fRef, onCanvas, {orchestra})
		.acceptedOnDrop);
	EXPECT_TRUE(harness::DragFilesOver(fRef, onName, {orchestra})
		.acceptedOnDrop);
}


// A window copies what it takes: answered with a move, a file manager would
// take the dropped file away.
TEST_F(ControlsWindowTest, DroppedFilesAreTakenAsACopyEvenWhenAMoveIsAsked)
{
	ChildProcesses::TemporaryDirectory folder;
	std::string notes = folder.Write("notes.txt", "notes\n");
	fWindow->Lock();
	fWindow->SetDropTypes(BDropTypes{"*"});
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::DragAnswer answer = harness::DropFilesAskingForAMove(fRef,
		BPoint(30, 40), {notes});
	// Unless a move was really proposed, the check that none was made would prove nothing.
	ASSERT_TRUE(answer.proposedMove);
	EXPECT_TRUE(answer.acceptedOnDrop);
	EXPECT_FALSE(answer.moved);
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgDropped), 1);
}


// Text from another program goes into the entry under the pointer as typed
// text; off an entry it is refused.
TEST_F(ControlsWindowTest, PlainTextDroppedOnAnEntryIsTypedIntoIt)
{
	BRect canvas = harness::GeometryInWindow(View("canvas"));
	harness::DragAnswer off = harness::DropText(fRef,
		BPoint(canvas.left + 5, canvas.top + 5), "lost");
	EXPECT_FALSE(off.acceptedOnMove);
	EXPECT_FALSE(off.acceptedOnDrop);

	BRect entry = harness::GeometryInWindow(harness::EntryOf(View("name")));
	harness::DragAnswer on = harness::DropText(fRef,
		BPoint(entry.left + 4, entry.top + entry.Height() / 2), "in.aif");
	EXPECT_TRUE(on.acceptedOnMove);
	EXPECT_TRUE(on.acceptedOnDrop);
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(View("name")), "in.aif");
	// How many changes a dropped text is reported as is left open; what counts is that it was
	// reported as the user's.
	EXPECT_GE(fWindow->fRecorder.Count(kMsgModified), 1);
	// The text went to the entry and must not reach the window as a drop of its own.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgDropped), 0);
}


TEST_F(ControlsWindowTest, MovingTheWindowCallsFrameMoved)
{
	harness::MoveWindowAsUser(fRef, BPoint(300, 220));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = fWindow->fRecorder.All();
	ASSERT_FALSE(records.empty());
	// The last record is looked at because one move may be reported in several steps.
	EXPECT_EQ(records.back().what, (uint32)kMsgMoved);
	EXPECT_EQ(records.back().message.GetPoint("where", BPoint()), BPoint(300, 220));
	fWindow->Lock();
	BRect frame = fWindow->Frame();
	fWindow->Unlock();
	EXPECT_EQ(frame.LeftTop(), BPoint(300, 220));

	// Moves the window makes itself are not the user's.
	fWindow->fRecorder.Clear();
	fWindow->Lock();
	fWindow->MoveTo(200, 200);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgMoved), 0);
	// The window did move on the display, so the zero above means no report and not a move that
	// failed.
	EXPECT_EQ(harness::WindowFrame(fRef).LeftTop(), BPoint(200, 200));
}


TEST_F(ControlsWindowTest, TheCloseBoxAsksQuitRequested)
{
	fWindow->fAllowQuit = false;
	harness::CloseWindowAsUser(fRef);
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgQuitAsked), 1);
	// The window was asked once and said no, so it must still be showing.
	EXPECT_TRUE(harness::IsShown(fRef));

	fWindow->fAllowQuit = true;
	harness::CloseWindowAsUser(fRef);
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<std::string> titles = harness::WindowTitles(true);
	EXPECT_EQ(std::find(titles.begin(), titles.end(), "Controls"), titles.end());
	// The window has deleted itself by now, so TearDown() must find no pointer to lock.
	fWindow = NULL;
}


TEST_F(ControlsWindowTest, TextArrivingInPiecesShowsWholeCharacters)
{
	fWindow->Lock();
	fWindow->fText->SetText("");
	// The fourth byte is the first half of a two-byte character. The kit counts it, giving a
	// length of 4, while the display holds it back and shows "caf".
	fWindow->fText->Insert(0, "caf\xc3", 4);
	int32 length = fWindow->fText->TextLength();
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(length, 4);
	EXPECT_EQ(harness::Text(View("log")), "caf");

	fWindow->Lock();
	// The first of these three bytes completes the character left open: 4 and 3 make 7 bytes,
	// shown as six characters with the newline.
	fWindow->fText->Insert(fWindow->fText->TextLength(), "\xa9!\n", 3);
	fWindow->fText->ScrollToOffset(fWindow->fText->TextLength());
	length = fWindow->fText->TextLength();
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(length, 7);
	EXPECT_EQ(harness::Text(View("log")), "caf\xc3\xa9!\n");

	// An insert in the middle, at a byte offset.
	fWindow->Lock();
	// Offset 3 lies after "caf" and before the two bytes of the character already there, so the
	// new one lands in front of it and splits nothing.
	fWindow->fText->Insert(3, "\xc3\xa9", 2);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(View("log")), "caf\xc3\xa9\xc3\xa9!\n");
}


TEST_F(ControlsWindowTest, ReadOnlyTextCanBeSelectedAndCopied)
{
	harness::ViewRef log = View("log");
	// The click gives the log the focus, which the shortcuts and the typing below depend on, as
	// they name no view.
	harness::Click(log);
	harness::PressShortcut('a');
	harness::PressShortcut('c');
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::ClipboardText(), "Transcript line one\nline two");
	// Typing changes nothing, and the keys were no menu shortcuts.
	harness::Type("xyz");
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), "Transcript line one\nline two");
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgSelectAll), 0);
	fWindow->Lock();
	EXPECT_STREQ(fWindow->fText->Text(), "Transcript line one\nline two");
	fWindow->Unlock();
}


TEST_F(ControlsWindowTest, OpeningAMenuOrAnotherWindowDoesNotLeaveTheField)
{
	harness::TypeInto(View("name"), "typed");
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::MenuItems(fRef, {"File"}).size(), 4u);
	BWindow* other = new BWindow(BRect(400, 100, 499, 199), "Other",
		B_TITLED_WINDOW, 0);
	other->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::ActivateWindow(harness::FindWindow("Other"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The typed text is a change still waiting to be committed, so a loss of focus wrongly taken
	// as leaving the field would show here.
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 0);

	// Back in the window, the field still has the focus and Enter commits.
	harness::ActivateWindow(fRef);
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fWindow->fRecorder.Count(kMsgCommit), 1);
	other->Lock();
	// Quit() deletes the window and its lock with it, so there is no Unlock().
	other->Quit();
}


TEST_F(ControlsWindowTest, SelectAllSelectsTheWholeTextByByteOffsets)
{
	fWindow->Lock();
	fWindow->fName->SetText("1.235");
	fWindow->fName->TextView()->SelectAll();
	// The first character takes bytes 0 and 1, "t" byte 2, the next character bytes 3 and 4 and
	// the space byte 5. The end offset is not included, so 2 to 6 becomes units 1 to 4 of the
	// display's string.
	fWindow->fText->SetText("\xc3\xa9t\xc3\xa9 long");
	// Bytes 2 to 6 are the characters "t\xc3\xa9 " .
	fWindow->fText->Select(2, 6);
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::SelectedText(View("name")), "1.235");
	EXPECT_EQ(harness::SelectedText(View("log")), "t\xc3\xa9 ");
}


TEST_F(ControlsWindowTest, ByteOffsetsPastCharactersOutsideTheBasicPlaneSelectWholeCharacters)
{
	// A character of four bytes is two units of the display's strings.
	const char* text = "a\xf0\x9f\x8e\xb5" "b \xf0\x9f\x8e\xb6" "c";
	// "b" starts at byte 5 and the second note at byte 7, which are units 3 and 5. Counting one
	// unit for a four-byte character would give 2 to 4 instead, beginning inside the first note.
	struct {
		int32		start;
		int32		finish;
		const char*	selected;
	} cases[] = {
		{5, 7, "b "},
		{1, 6, "\xf0\x9f\x8e\xb5" "b"},
		{7, 12, "\xf0\x9f\x8e\xb6" "c"},
	};
	for (const auto& c : cases) {
		fWindow->Lock();
		fWindow->fName->SetText(text);
		fWindow->fName->TextView()->Select(c.start, c.finish);
		// The same offsets go through the one-line field and the log, so both kinds of text are
		// held to the same counting.
		fWindow->fText->SetText(text);
		fWindow->fText->Select(c.start, c.finish);
		fWindow->Unlock();
		ASSERT_TRUE(harness::WaitUntilIdle());
		EXPECT_EQ(harness::SelectedText(View("name")), c.selected)
			<< c.start << ".." << c.finish;
		EXPECT_EQ(harness::SelectedText(View("log")), c.selected)
			<< c.start << ".." << c.finish;
	}
}


// A file name that is no UTF-8, edited at its end: the bytes the user did
// not touch are the bytes the control commits.
TEST_F(ControlsWindowTest, AnEditKeepsTheBytesOfANameThatIsNoUtf8)
{
	// The bytes e9, ff and fe form no valid UTF-8 here, so they have no character that would turn
	// back into the same byte. The name is 17 bytes long, and 18 are expected after the edit.
	const std::string name = "/jobs/caf\xe9-\xff\xfe.orc";
	fWindow->Lock();
	fWindow->fName->SetText(name.c_str());
	fWindow->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::TypeInto(View("name"), "x");
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());

	ASSERT_EQ(fWindow->fRecorder.Count(kMsgCommit), 1);
	fWindow->Lock();
	// Copied while the lock is held, as the text belongs to the control.
	std::string text = fWindow->fName->Text();
	fWindow->Unlock();
	EXPECT_EQ(text, name + "x");
}
