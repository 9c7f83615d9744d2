/*
 * Puts a coloured text field, a plain BTextControl and a text field with a menu arrow into a real
 * window and checks what they draw, what they commit and how long the callback lives. The fixture
 * shows a fresh window for each test and finds its views again through the harness, which supplies
 * the clicks, the pixels and the pop-up's items. Tests change the controls inside Locked(), which
 * holds the window's lock for the change and then waits for idle. The counters of commits and of
 * living callbacks are shared by the test's and the window's threads and are not reset between
 * tests, so tests compare them with a value read beforehand.
 */
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>

#include "ColoredTextControl.h"
#include "MenuTextControl.h"
#include "harness/Harness.h"

using namespace harness;

namespace {

const uint32 kMsgCommitted = 'cmtd';
const rgb_color kPaleBlue = {200, 200, 255, 255};
const rgb_color kLight = {152, 152, 152, 255};
const rgb_color kDark = {100, 100, 100, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};

std::atomic<int32> sCommits(0);
std::atomic<int32> sCallbacksAlive(0);


// Offers fixed labels, or nothing when it has none.
class ListCallback : public MenuTextControl::Callback {
public:
	ListCallback(std::vector<std::string> labels)
		:
		fLabels(labels)
	{
		sCallbacksAlive++;
	}

	virtual ~ListCallback()
	{
		sCallbacksAlive--;
	}

	// Builds a new menu on each call and keeps no pointer to it, so the menu is the caller's to
	// dispose of. NULL stands for "nothing to choose".
	virtual BPopUpMenu* operator()(const BMessage& message,
		BHandler* target) const
	{
		if (fLabels.empty())
			return NULL;
		// With both flags off, choosing an item neither marks it nor renames the menu.
		BPopUpMenu* menu = new BPopUpMenu("choices", false, false);
		for (const std::string& label : fLabels) {
			// An item owns and deletes its message, so each gets its own copy; a shared one would
			// be deleted more than once.
			BMenuItem* item = new BMenuItem(label.c_str(),
				new BMessage(message));
			item->SetTarget(target);
			menu->AddItem(item);
		}
		return menu;
	}

private:
	std::vector<std::string> fLabels;
};


// Stacks the three fields with the same size and divider, so that the plain one can serve as the
// reference for the other two. All three carry the same message, so a commit from any of them adds
// one to sCommits.
class ControlsWindow : public BWindow {
public:
	ControlsWindow()
		:
		BWindow(BRect(100, 100, 500, 200), "Text controls",
			B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
			B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		BView* background = new BView(Bounds(), "background", B_FOLLOW_NONE,
			B_WILL_DRAW);
		background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(background);

		fColored = new ColoredTextControl(BRect(10, 10, 300, 30), "colored",
			"Colored", "text", kPaleBlue, new BMessage(kMsgCommitted));
		fPlain = new BTextControl(BRect(10, 40, 300, 60), "plain", "Plain",
			"text", new BMessage(kMsgCommitted));
		fMenu = new MenuTextControl(BRect(10, 70, 300, 90), "menu",
			"MIDI Input", "", new BMessage(kMsgCommitted));
		// A braced list needs a single element type, so the derived pointers are cast to the base
		// that fPlain already has.
		for (BTextControl* field : {(BTextControl*)fColored, fPlain,
				(BTextControl*)fMenu}) {
			// The preferred size supplies the height that suits the font. It may change the width
			// too, so the width of 300 is set afterwards.
			field->ResizeToPreferred();
			field->ResizeTo(300, field->Bounds().Height());
			field->SetDivider(100);
			background->AddChild(field);
		}
		fColored->MoveTo(10, 10);
		fPlain->MoveTo(10, 40);
		fMenu->MoveTo(10, 70);
	}

	virtual void MessageReceived(BMessage* message)
	{
		// No target is set on the controls, so their messages arrive at the window they are
		// attached to.
		if (message->what == kMsgCommitted) {
			sCommits++;
			return;
		}
		BWindow::MessageReceived(message);
	}

	ColoredTextControl* fColored;
	BTextControl* fPlain;
	MenuTextControl* fMenu;
};


// Leaves alpha out, so two colours that differ only there count as equal.
bool
same(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


std::string
describe(rgb_color color)
{
	return std::to_string(color.red) + "," + std::to_string(color.green) + ","
		+ std::to_string(color.blue);
}


class TextControlsTest : public testing::Test {
protected:
	virtual void SetUp() override
	{
		Start();
		fControls = new ControlsWindow;
		fControls->Show();
		// Show() starts the window's thread; the wait lets it settle before the harness looks for
		// it by title.
		WaitUntilIdle();
		fWindow = FindWindow("Text controls");
		ASSERT_TRUE(fWindow);
		fMenuView = FindView(fWindow, "menu");
	}

	virtual void TearDown() override
	{
		// Quit() needs the lock and deletes the window, so there is no delete here. A test that
		// quits the window itself has to leave a new one in fControls.
		if (fControls->Lock())
			fControls->Quit();
		WaitUntilIdle();
	}

	// Runs `action` on the window, locked.
	template<class Action>
	void Locked(Action action)
	{
		// A failed lock ends only this function, not the test that called it; what the action
		// should have filled in then keeps its initial value.
		ASSERT_TRUE(fControls->Lock());
		action();
		// Unlock before waiting: the window's thread needs the lock to handle its messages.
		fControls->Unlock();
		WaitUntilIdle();
	}

	BRect Arrow()
	{
		BRect frame;
		Locked([&] { frame = fControls->fMenu->ArrowFrame(); });
		return frame;
	}

	BPoint ArrowCenter()
	{
		BRect frame = Arrow();
		return BPoint((frame.left + frame.right) / 2,
			(frame.top + frame.bottom) / 2);
	}

	ControlsWindow* fControls = NULL;
	WindowRef fWindow;
	ViewRef fMenuView;
};


TEST_F(TextControlsTest, TheColoredFieldShowsItsColourBehindTheText)
{
	rgb_color colored;
	rgb_color plain;
	ViewRef coloredEntry = EntryOf(FindView(fWindow, "colored"));
	ViewRef plainEntry = EntryOf(FindView(fWindow, "plain"));
	BRect entry = Geometry(coloredEntry);
	// Four pixels from the right end, where the short "text" does not reach, so the pixel is
	// background and not part of a letter.
	BPoint inside(entry.Width() - 4, entry.Height() / 2);
	ASSERT_TRUE(PixelAt(coloredEntry, inside, &colored));
	ASSERT_TRUE(PixelAt(plainEntry, inside, &plain));
	EXPECT_TRUE(same(kPaleBlue, colored)) << describe(colored);
	EXPECT_FALSE(same(kPaleBlue, plain)) << describe(plain);
}


TEST_F(TextControlsTest, TheArrowIsASquareEndingAtTheDivider)
{
	// Two dividers show that the arrow follows the divider and does not just sit at one fixed
	// place.
	for (float divider : {100.0f, 140.0f}) {
		BRect bounds;
		Locked([&] {
			fControls->fMenu->SetDivider(divider);
			bounds = fControls->fMenu->Bounds();
		});
		BRect arrow = Arrow();
		float height = bounds.Height();
		EXPECT_EQ(divider, arrow.right);
		// The side is the control's height less 4. At a height of 20 and a divider of 100 the
		// arrow runs from 84 to 100 across and from 1 to 17 down, 16 each way.
		EXPECT_EQ(divider - height + 4, arrow.left);
		EXPECT_EQ(bounds.top + 1, arrow.top);
		EXPECT_EQ(bounds.bottom - 3, arrow.bottom);
		EXPECT_EQ(arrow.Width(), arrow.Height());
	}
}


TEST_F(TextControlsTest, TheArrowIsDrawnInItsFourColoursAndLighterWhenDisabled)
{
	BRect arrow = Arrow();
	float middle = (float)(int)((arrow.top + arrow.bottom) / 2);
	// The entry box begins at the divider and covers the frame's right edge
	// there; the rest of the bevel shows.
	float across = (float)(int)((arrow.left + arrow.right) / 2);
	struct {
		BPoint where;
		rgb_color color;
	} cases[] = {
		{BPoint(arrow.left, middle), kLight},
		{BPoint(arrow.left + 1, middle), kWhite},
		{BPoint(across, arrow.top), kLight},
		{BPoint(across, arrow.top + 1), kWhite},
		{BPoint(across, arrow.bottom), kDark},
		{BPoint(across, arrow.bottom - 1), kLight},
		{BPoint(across, arrow.bottom + 1), kLight},
	};
	for (bool enabled : {true, false}) {
		Locked([&] { fControls->fMenu->SetEnabled(enabled); });
		for (const auto& row : cases) {
			// When disabled, each part is expected in its own colour lightened by one step. White
			// cannot get lighter, so its two rows expect the same pixel both times.
			rgb_color expected = enabled ? row.color
				: tint_color(row.color, B_LIGHTEN_1_TINT);
			rgb_color pixel;
			ASSERT_TRUE(PixelAt(fMenuView, row.where, &pixel));
			EXPECT_TRUE(same(expected, pixel)) << "at " << row.where.x << ","
				<< row.where.y << " enabled " << enabled << ": "
				<< describe(pixel) << " instead of " << describe(expected);
		}
		// The triangle: outlined in black (or its tint), filled light.
		float side = arrow.Height();
		// An equilateral triangle with an upright side of 6 is 6 * 0.866 = 5.2 wide. In a square
		// of side 16 it is centred by dx = 5.4 and dy = 5; the pixel tested lies on its left edge,
		// 3 below its top.
		float dx = (side - 6 * 0.8660254f) / 2;
		float dy = (side - 6) / 2;
		rgb_color outline;
		ASSERT_TRUE(PixelAt(fMenuView, BPoint((int)(arrow.left + dx + 0.5f),
			(int)(arrow.top + dy + 3)), &outline));
		EXPECT_TRUE(same(enabled ? kBlack
			: tint_color(kBlack, B_LIGHTEN_1_TINT), outline))
			<< describe(outline);
	}
}


TEST_F(TextControlsTest, AChoiceFromTheArrowsMenuIsCommittedAsTyped)
{
	Locked([&] {
		fControls->fMenu->SetCallback(new ListCallback({"Port A", "Port B"}));
	});
	ClickAt(fMenuView, ArrowCenter());
	WaitUntilIdle();
	EXPECT_EQ((std::vector<std::string>{"Port A", "Port B"}), PopUpItems());
	// Read after the menu has opened, so the difference counts the choice alone.
	int32 commits = sCommits;
	ASSERT_TRUE(ChoosePopUpItem("Port B"));
	WaitUntilIdle();
	EXPECT_EQ("Port B", Text(fMenuView));
	EXPECT_EQ(commits + 1, sCommits);

	// The same label again still commits.
	ClickAt(fMenuView, ArrowCenter());
	WaitUntilIdle();
	ASSERT_TRUE(ChoosePopUpItem("Port B"));
	WaitUntilIdle();
	EXPECT_EQ(commits + 2, sCommits);
	EXPECT_TRUE(PopUpItems().empty());
}


TEST_F(TextControlsTest, NoMenuWithoutACallbackAChoiceOrBeingEnabled)
{
	ClickAt(fMenuView, ArrowCenter());
	WaitUntilIdle();
	EXPECT_TRUE(PopUpItems().empty());

	Locked([&] { fControls->fMenu->SetCallback(new ListCallback({})); });
	ClickAt(fMenuView, ArrowCenter());
	WaitUntilIdle();
	EXPECT_TRUE(PopUpItems().empty());

	// This callback has a label to offer, so being disabled is the only thing left that can keep
	// the menu shut.
	Locked([&] {
		fControls->fMenu->SetCallback(new ListCallback({"Port A"}));
		fControls->fMenu->SetEnabled(false);
	});
	ClickAt(fMenuView, ArrowCenter());
	WaitUntilIdle();
	EXPECT_TRUE(PopUpItems().empty());

	// Enabled, a click beside the arrow is a plain field's click.
	Locked([&] { fControls->fMenu->SetEnabled(true); });
	// The plain field shows what a click on the label does to the focus. The menu field has to do
	// the same, whichever that is, so no fixed answer is written here.
	ViewRef plain = FindView(fWindow, "plain");
	BPoint onLabel(3, Geometry(plain).Height() / 2);
	ClickAt(plain, onLabel);
	WaitUntilIdle();
	bool plainFocus = HasFocus(EntryOf(plain));
	ClickAt(fMenuView, onLabel);
	WaitUntilIdle();
	EXPECT_TRUE(PopUpItems().empty());
	EXPECT_EQ(plainFocus, HasFocus(EntryOf(fMenuView)));
}


TEST_F(TextControlsTest, AChoiceWithoutItsItemIsIgnored)
{
	Locked([&] { fControls->fMenu->SetText("before"); });
	int32 commits = sCommits;
	// Two choices that name no item: one without a "source" field, one whose "source" is NULL.
	// BMenuItem adds that pointer when it is invoked, so a real choice carries it.
	fControls->PostMessage(kMsgMenuChoice, fControls->fMenu);
	BMessage nothing(kMsgMenuChoice);
	nothing.AddPointer("source", NULL);
	fControls->PostMessage(&nothing, fControls->fMenu);
	WaitUntilIdle();
	EXPECT_EQ("before", Text(fMenuView));
	EXPECT_EQ(commits, sCommits);
}


TEST_F(TextControlsTest, TheControlOwnsItsCallback)
{
	int32 alive = sCallbacksAlive;
	Locked([&] { fControls->fMenu->SetCallback(new ListCallback({"a"})); });
	EXPECT_EQ(alive + 1, sCallbacksAlive);
	// Replacing the callback has to delete the old one: one comes and one goes, so the count
	// stays.
	Locked([&] { fControls->fMenu->SetCallback(new ListCallback({"b"})); });
	EXPECT_EQ(alive + 1, sCallbacksAlive);
	Locked([&] { fControls->fMenu->SetCallback(NULL); });
	EXPECT_EQ(alive, sCallbacksAlive);
	Locked([&] { fControls->fMenu->SetCallback(new ListCallback({"c"})); });
	// Deleting the window deletes its child views, and the control has to take its last callback
	// along.
	if (fControls->Lock())
		fControls->Quit();
	WaitUntilIdle();
	EXPECT_EQ(alive, sCallbacksAlive);
	// The old window is gone, so TearDown() needs another to lock and quit. Run() starts its loop
	// without showing it; fWindow and fMenuView still refer to the old one.
	fControls = new ControlsWindow;
	fControls->Run();
}

}	// namespace
