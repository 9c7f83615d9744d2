// Windows as loopers on the display: their threads, hooks, subsets, pulses,
// destruction, pop-up menus, and staying responsive while one of them waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <OS.h>
#include <PopUpMenu.h>

#include <harness/Harness.h>

#include "ControlsWindow.h"

namespace {

// Windows listed in fWindows are quit by TearDown(). A test that quits a window itself keeps it
// out of the list or pops it first, because TearDown() would otherwise call Lock() on a deleted
// object.
class WindowBehaviourTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }

	void TearDown() override
	{
		// Quit() needs the window locked and ends with the window deleted, so no Unlock() follows
		// it.
		for (BWindow* window : fWindows) {
			if (window->Lock())
				window->Quit();
		}
		// Waiting here keeps one test's windows from being found by the next: two tests, for
		// instance, open a window titled "Pulsing".
		EXPECT_TRUE(harness::WaitUntilIdle());
	}

	// Shows the window and waits for the display to settle, so a caller can go straight on to
	// harness::FindWindow(). The window comes back running and unlocked, and has to be locked
	// before its views are touched. TearDown() quits it.
	ControlsWindow* Open(const char* title, BPoint where = BPoint(100, 100))
	{
		ControlsWindow* window = new ControlsWindow(where, title);
		fWindows.push_back(window);
		window->Show();
		EXPECT_TRUE(harness::WaitUntilIdle());
		return window;
	}

	std::vector<BWindow*> fWindows;
};


// Keeps what happens to its views and itself, in order.
std::mutex sLogLock;
// Shared by all tests in this program and not reset by the fixture. Views of earlier tests may
// have written to it while being destroyed, so a test clears it just before the part it checks.
std::vector<std::string> sLog;

// Called from window threads as well as from the test's own thread, hence the lock. A test must
// not hold sLogLock while it waits for a window that may log.
void
log_event(const std::string& event)
{
	std::lock_guard<std::mutex> guard(sLogLock);
	sLog.push_back(event);
}


// The default flags include B_FRAME_EVENTS, without which FrameResized() is not called. Pulses are
// counted instead of logged, so that they cannot mix into an expected sequence of events.
class LoggingView : public BView {
public:
	LoggingView(BRect frame, const char* name, uint32 mode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
			uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS)
		: BView(frame, name, mode, flags) {}
	~LoggingView() override { log_event(std::string("~") + Name()); }
	void AttachedToWindow() override { log_event(std::string("attached ") + Name()); }
	void AllAttached() override { log_event(std::string("all attached ") + Name()); }
	void DetachedFromWindow() override { log_event(std::string("detached ") + Name()); }
	// Width and height are coordinate differences, one less than the pixels covered: a view from
	// 10 to 109 is logged as 99.
	void FrameResized(float width, float height) override
	{
		log_event(std::string("resized ") + Name() + " "
			+ std::to_string((int)width) + "x" + std::to_string((int)height));
	}
	void Pulse() override { fPulses++; }

	// Atomic because the window's thread counts while the test's thread reads.
	std::atomic<int32> fPulses{0};
};


// The body of this destructor runs before that of BWindow, so "~window" is logged ahead of
// whatever BWindow's own destructor does to the views.
class LoggingWindow : public BWindow {
public:
	LoggingWindow(const char* title)
		: BWindow(BRect(50, 50, 249, 149), title, B_DOCUMENT_WINDOW, 0) {}
	~LoggingWindow() override { log_event("~window"); }
};

}	// namespace


TEST_F(WindowBehaviourTest, ThreadStartsAtTheFirstShow)
{
	// Made without Open(), which would show it at once; the state before the first Show() is what
	// matters here.
	BWindow* window = new BWindow(BRect(10, 10, 109, 109), "Unshown",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	// Until then the window is locked by the thread that made it.
	EXPECT_LT(window->Thread(), 0);
	EXPECT_TRUE(window->IsLocked());
	EXPECT_TRUE(window->IsHidden());
	std::vector<std::string> shown = harness::WindowTitles();
	EXPECT_EQ(std::find(shown.begin(), shown.end(), "Unshown"), shown.end());

	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_GE(window->Thread(), 0);
	EXPECT_FALSE(window->IsLocked());
	harness::WindowRef ref = harness::FindWindow("Unshown");
	ASSERT_TRUE(ref);

	// The window now runs in its own thread, so the test must lock it for each change. Before
	// Show() it already held that lock.
	window->Lock();
	window->Hide();
	bool hidden = window->IsHidden();
	window->SetTitle("Retitled");
	window->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(hidden);
	// The reference was taken under the old title and still stands for the same window after the
	// retitling.
	EXPECT_FALSE(harness::IsShown(ref));
	EXPECT_TRUE(harness::FindWindow("Retitled", true));

	window->Lock();
	window->Show();
	window->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::IsShown(ref));
}


TEST_F(WindowBehaviourTest, AlertWaitingInOneWindowLeavesTheOthersWorking)
{
	ControlsWindow* asking = Open("Asking");
	ControlsWindow* other = Open("Other", BPoint(400, 100));

	BMessage ask(kMsgAsk);
	ask.AddString("text", "Still there?");
	// Posting only queues the message. The alert then runs in the window's thread, and this thread
	// stays free to play the user.
	asking->PostMessage(&ask);
	harness::AlertInfo alert = harness::WaitForAlert();
	ASSERT_TRUE(alert.shown);
	EXPECT_EQ(alert.text, "Still there?");

	// The asking window's thread waits in Go(); the other window and the
	// display go on.
	harness::WindowRef otherRef = harness::FindWindow("Other");
	harness::Click(harness::FindView(otherRef, "ok"));
	// Two letters typed make two modification messages, which is the count awaited below.
	harness::TypeInto(harness::FindView(otherRef, "name"), "ok");
	ASSERT_TRUE(harness::WaitFor([other] {
		return other->fRecorder.Count(kMsgOkay) == 1
			&& other->fRecorder.Count(kMsgModified) == 2;
	}));
	// No answer yet proves that the alert was still open while the other window handled its click
	// and typing.
	EXPECT_EQ(asking->fRecorder.Count(kMsgAnswer), 0);
	EXPECT_TRUE(harness::ChooseMenuItem(otherRef, {"File", "Save"}));
	ASSERT_TRUE(harness::WaitFor([other] {
		return other->fRecorder.Count(kMsgSave) == 1;
	}));

	// The button's index travels back in the answer: pressing button 2 must give "index" 2, in the
	// one record the asking window holds.
	ASSERT_TRUE(harness::PressAlertButton(2));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> answers = asking->fRecorder.All();
	ASSERT_EQ(answers.size(), 1u);
	EXPECT_EQ(answers[0].message.GetInt32("index", -1), 2);
}


TEST_F(WindowBehaviourTest, BusyWindowLeavesTheOthersWorking)
{
	ControlsWindow* busy = Open("Busy");
	ControlsWindow* other = Open("Free", BPoint(400, 100));
	// With a count of 0 the first acquire_sem() blocks until release_sem() is called below.
	sem_id release = create_sem(0, "release");
	ASSERT_GE(release, 0);

	// Whatever message reaches this handler stops the thread that delivers it, which is the
	// window's own, and so the whole window.
	class Blocker : public BHandler {
	public:
		Blocker(sem_id sem) : BHandler("blocker"), fSem(sem) {}
		void MessageReceived(BMessage*) override
		{
			// Set before the blocking call, so that the test can wait until the window's thread
			// has really entered this handler.
			fBlocked = true;
			acquire_sem(fSem);
		}
		sem_id fSem;
		std::atomic<bool> fBlocked{false};
	};
	Blocker* blocker = new Blocker(release);
	busy->Lock();
	// A handler can be added to a looper, or removed from it, only while the looper is locked.
	busy->AddHandler(blocker);
	busy->Unlock();
	busy->PostMessage(kMsgBusy, blocker);
	// Going on before the handler has been entered would test a window that is not busy yet.
	ASSERT_TRUE(harness::WaitFor([blocker] { return blocker->fBlocked.load(); }));

	// The busy window's widgets still answer the display, and clicks on it
	// wait in its queue.
	harness::WindowRef busyRef = harness::FindWindow("Busy");
	harness::Click(harness::FindView(busyRef, "cancel"));
	EXPECT_TRUE(harness::IsShown(busyRef));
	// Its menus open too, as the window last described them: the display
	// waits only briefly for its MenusBeginning().
	std::vector<harness::MenuEntry> items = harness::MenuItems(busyRef, {"File"});
	ASSERT_EQ(items.size(), 4u);
	EXPECT_EQ(items[0].label, "Save");

	harness::WindowRef freeRef = harness::FindWindow("Free");
	harness::Click(harness::FindView(freeRef, "ok"));
	ASSERT_TRUE(harness::WaitFor([other] {
		return other->fRecorder.Count(kMsgOkay) == 1;
	}));
	// The click on "cancel" made earlier has not been handled. It counts as 1 after the release,
	// which shows that it was queued and not lost.
	EXPECT_EQ(busy->fRecorder.Count(kMsgCancel), 0);

	release_sem(release);
	// After this wait the handler has returned and no longer uses the semaphore, so both can be
	// taken down: the handler is removed under the lock, then deleted, and the semaphore goes
	// last.
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(busy->fRecorder.Count(kMsgCancel), 1);
	busy->Lock();
	busy->RemoveHandler(blocker);
	busy->Unlock();
	delete blocker;
	delete_sem(release);
}


TEST_F(WindowBehaviourTest, FloatingSubsetWindowFloatsAboveItsOwnerOnly)
{
	ControlsWindow* owner = Open("Owner");
	// Left out of fWindows, because the test quits this window itself before TearDown() quits its
	// owner.
	BWindow* floating = new BWindow(BRect(200, 200, 299, 259), "Floating",
		B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	// No Lock() is needed: until Run() the window is still locked by the thread that made it.
	EXPECT_EQ(floating->AddToSubset(owner), B_OK);
	// Options windows run hidden until the user asks for them.
	floating->Run();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The window runs but is hidden at this point, hence the second argument.
	harness::WindowRef floatingRef = harness::FindWindow("Floating", true);
	harness::WindowRef ownerRef = harness::FindWindow("Owner");
	EXPECT_FALSE(harness::IsShown(floatingRef));
	EXPECT_TRUE(harness::FloatsAbove(floatingRef, ownerRef));

	floating->Lock();
	floating->Show();
	floating->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::IsShown(floatingRef));
	EXPECT_EQ(harness::WindowFrame(floatingRef).LeftTop(), BPoint(200, 200));

	// A window of normal feel has no subset.
	BWindow* plain = new BWindow(BRect(0, 0, 9, 9), "Plain", B_TITLED_WINDOW, 0);
	// The refusal depends on the feel of the window being added, not on the owner, which accepted
	// the floating window above.
	EXPECT_EQ(plain->AddToSubset(owner), B_BAD_VALUE);

	// Only its owner is removed from the subset; another window is not.
	floating->Lock();
	EXPECT_EQ(floating->RemoveFromSubset(plain), B_BAD_VALUE);
	floating->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The refused removal must have left the existing subset as it was.
	EXPECT_TRUE(harness::FloatsAbove(floatingRef, ownerRef));
	floating->Lock();
	EXPECT_EQ(floating->RemoveFromSubset(owner), B_OK);
	floating->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_FALSE(harness::FloatsAbove(floatingRef, ownerRef));
	// This window never ran, so it is still locked by this thread and can be quit without a
	// Lock().
	plain->Quit();

	// The floating window outlives its owner's widgets in this test: quit it
	// first, as an owner does in its destructor.
	floating->Lock();
	floating->Quit();
}


TEST_F(WindowBehaviourTest, ViewsNeedingPulsesGetThem)
{
	BWindow* window = new BWindow(BRect(10, 10, 109, 109), "Pulsing",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	// The two views differ in B_PULSE_NEEDED alone as far as pulses go. They share a window and
	// its pulse rate, so the quiet one shows that the flag decides.
	LoggingView* pulsing = new LoggingView(BRect(0, 0, 9, 9), "pulsing",
		B_FOLLOW_NONE, B_PULSE_NEEDED);
	LoggingView* quiet = new LoggingView(BRect(10, 0, 19, 9), "quiet",
		B_FOLLOW_NONE, 0);
	window->AddChild(pulsing);
	window->AddChild(quiet);
	// The rate is in microseconds, so a new window pulses every half second.
	EXPECT_EQ(window->PulseRate(), 500000);
	// At 20 milliseconds the three pulses awaited below take about 60 milliseconds instead of one
	// and a half seconds.
	window->SetPulseRate(20000);
	window->Show();
	ASSERT_TRUE(harness::WaitFor([pulsing] { return pulsing->fPulses >= 3; }));
	EXPECT_EQ(quiet->fPulses, 0);
}


TEST_F(WindowBehaviourTest, PulsesKeepComingWhileTheDisplayIsBusy)
{
	BWindow* window = new BWindow(BRect(10, 10, 109, 109), "Pulsing",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	LoggingView* pulsing = new LoggingView(BRect(0, 0, 9, 9), "pulsing",
		B_FOLLOW_NONE, B_PULSE_NEEDED);
	window->AddChild(pulsing);
	window->SetPulseRate(20000);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::HoldDisplay();
	// Read after the display is held, so that pulses delivered earlier cannot satisfy the wait.
	int32 before = pulsing->fPulses;
	// The result is kept and checked after ReleaseDisplay(). An ASSERT here would leave the test
	// with the display still held, and TearDown() waits for it to become idle.
	bool pulsed = harness::WaitFor([pulsing, before] {
		return pulsing->fPulses >= before + 3;
	});
	harness::ReleaseDisplay();
	EXPECT_TRUE(pulsed);
}


TEST_F(WindowBehaviourTest, ResizingFollowsTheViewsModes)
{
	LoggingWindow* window = new LoggingWindow("Resizing");
	fWindows.push_back(window);
	// Each view starts as (10, 10, 59, 29). Following both sides moves the right edge alone, 59 +
	// 50 = 109. Following right and bottom shifts the whole view by (50, 20) to (60, 30, 109, 49).
	// Centring shifts it by half the growth, 25, to 35 and 84.
	struct {
		const char*	name;
		uint32		mode;
		BRect		after;		// window grown by (50, 20)
	} cases[] = {
		{"fixed", B_FOLLOW_LEFT | B_FOLLOW_TOP, BRect(10, 10, 59, 29)},
		{"wide", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, BRect(10, 10, 109, 29)},
		{"right", B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM, BRect(60, 30, 109, 49)},
		{"all", B_FOLLOW_ALL_SIDES, BRect(10, 10, 109, 49)},
		{"centred", B_FOLLOW_H_CENTER | B_FOLLOW_TOP, BRect(35, 10, 84, 29)},
	};
	std::vector<LoggingView*> views;
	for (const auto& c : cases) {
		LoggingView* view = new LoggingView(BRect(10, 10, 59, 29), c.name, c.mode);
		window->AddChild(view);
		views.push_back(view);
	}
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	{
		// Drops the attachment events, so that the log holds nothing but the effects of the
		// resize. The block ends the guard before the window's thread needs the lock again.
		std::lock_guard<std::mutex> guard(sLogLock);
		sLog.clear();
	}
	window->Lock();
	window->ResizeBy(50, 20);
	window->Unlock();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Resizing");
	for (size_t i = 0; i < views.size(); i++) {
		// Views belong to the window's thread, so even reading a frame takes the window's lock.
		window->Lock();
		BRect frame = views[i]->Frame();
		window->Unlock();
		EXPECT_EQ(frame.LeftTop(), cases[i].after.LeftTop()) << cases[i].name;
		EXPECT_EQ(frame.RightBottom(), cases[i].after.RightBottom()) << cases[i].name;
		// The kit and the display each keep a geometry for the view; this compares the two.
		BRect shown = harness::Geometry(harness::FindView(ref, cases[i].name));
		EXPECT_EQ(shown.LeftTop(), frame.LeftTop()) << cases[i].name;
		EXPECT_EQ(shown.RightBottom(), frame.RightBottom()) << cases[i].name;
	}
	std::lock_guard<std::mutex> guard(sLogLock);
	// Views that merely moved must not report a resize, which leaves "wide" and "all", in the
	// order they were added. Their sizes are 109 - 10 = 99 by 29 - 10 = 19, and 99 by 49 - 10 =
	// 39. The guard ends with the test body, before TearDown() destroys views that log.
	EXPECT_EQ(sLog, (std::vector<std::string>{"resized wide 99x19",
		"resized all 99x39"}));
}


// What the window sets and what the user drags both keep within the
// limits; a dimension the window's flags fix stays as the window set it.
TEST_F(WindowBehaviourTest, SizeLimitsHoldForTheWindowAndTheUser)
{
	// The user's sizes are in pixels, while Width() and Height() are one less. Dragging to 260 by
	// 150 pixels gives 259 by 149 where both may change. With B_NOT_V_RESIZABLE the height stays
	// at 99, as set before Show(). A drag to 500 by 400 stops at the maximum of 299 by 159, and
	// one to 50 by 20 at the minimum of 150 by 80.
	struct {
		const char*	title;
		uint32		flags;
		BPoint		userSize;	// pixels the user drags the window to
		BPoint		shown;		// the frame's Width() and Height() then
	} cases[] = {
		{"Both ways", 0, BPoint(500, 400), BPoint(299, 159)},
		{"Too small", 0, BPoint(50, 20), BPoint(150, 80)},
		{"Wider only", B_NOT_V_RESIZABLE, BPoint(260, 150), BPoint(259, 99)},
		{"Taller only", B_NOT_H_RESIZABLE, BPoint(260, 150), BPoint(199, 149)},
		{"Neither", B_NOT_RESIZABLE, BPoint(260, 150), BPoint(199, 99)},
	};
	for (const auto& c : cases) {
		BWindow* window = new BWindow(BRect(50, 50, 249, 149), c.title,
			B_TITLED_WINDOW, c.flags);
		fWindows.push_back(window);
		window->SetSizeLimits(150, 299, 80, 159);
		// The window's own sizes keep within them too.
		window->ResizeTo(1000, 10);
		EXPECT_EQ(window->Frame().Width(), 299) << c.title;
		EXPECT_EQ(window->Frame().Height(), 80) << c.title;
		float minWidth, maxWidth, minHeight, maxHeight;
		window->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
		// The rectangle is just a way to compare four limits at once, with the minimums as left
		// and top and the maximums as right and bottom.
		EXPECT_EQ(BRect(minWidth, minHeight, maxWidth, maxHeight),
			BRect(150, 80, 299, 159)) << c.title;
		// This is the size the drag starts from, and so the value a fixed dimension must keep.
		window->ResizeTo(199, 99);
		window->Show();
		ASSERT_TRUE(harness::WaitUntilIdle());

		harness::WindowRef ref = harness::FindWindow(c.title);
		harness::ResizeWindowAsUser(ref, c.userSize);
		ASSERT_TRUE(harness::WaitUntilIdle());
		BRect shown = harness::WindowFrame(ref);
		EXPECT_EQ(BPoint(shown.Width(), shown.Height()), c.shown) << c.title;
		window->Lock();
		// The user's drag happened on the display's side; the window's own idea of its frame must
		// have followed.
		BRect frame = window->Frame();
		window->Unlock();
		EXPECT_EQ(BPoint(frame.Width(), frame.Height()), c.shown) << c.title;
	}
}


TEST_F(WindowBehaviourTest, FindViewByNameAndPointAndConversions)
{
	ControlsWindow* window = Open("Finding", BPoint(150, 160));
	window->Lock();
	EXPECT_EQ(window->FindView("loud"), window->fLoud);
	EXPECT_EQ(window->FindView("nothing"), (BView*)NULL);
	// ChildAt() counts from 0 in the order of the window's children and gives NULL one past the
	// last.
	EXPECT_EQ(window->ChildAt(0), window->fMenuBar);
	EXPECT_EQ(window->ChildAt(1), window->fBackground);
	EXPECT_EQ(window->ChildAt(2), (BView*)NULL);
	EXPECT_EQ(window->fRadios[0]->Parent(), window->fBox);
	// A view added directly to the window has no parent view; the window itself is not one.
	EXPECT_EQ(window->fBackground->Parent(), (BView*)NULL);
	EXPECT_EQ(window->fName->ChildAt(0), window->fName->TextView());

	// A point on the entry box finds the entry, whose parent is the field.
	BRect entry = window->fName->TextView()->Frame();
	// The entry's frame is in the coordinates of the field. Three pixels in from its corner is
	// inside the entry; converting through the field and then the background gives window
	// coordinates, which FindView() takes.
	BPoint inEntry = window->fName->ConvertToParent(
		BPoint(entry.left + 3, entry.top + 3));
	inEntry = window->fBackground->ConvertToParent(inEntry);
	inEntry.y += 0;
	BView* found = window->FindView(inEntry);
	EXPECT_EQ(found, window->fName->TextView());
	EXPECT_EQ(found->Parent(), window->fName);

	BPoint screen = window->fRadios[1]->ConvertToScreen(BPoint(1, 2));
	// The window's content starts at (150, 160). Adding the corner of each view down to the radio
	// button, and then the point (1, 2) itself, gives the screen position without using the
	// conversion under test.
	BPoint expected(150 + window->fBackground->Frame().left
			+ window->fBox->Frame().left + window->fRadios[1]->Frame().left + 1,
		160 + window->fBackground->Frame().top + window->fBox->Frame().top
			+ window->fRadios[1]->Frame().top + 2);
	EXPECT_EQ(screen, expected);
	EXPECT_EQ(window->fRadios[1]->ConvertFromScreen(screen), BPoint(1, 2));
	// A point outside the content area belongs to no view.
	EXPECT_EQ(window->FindView(BPoint(-5, -5)), (BView*)NULL);
	window->Unlock();
}


TEST_F(WindowBehaviourTest, DestructorDetachesAndDeletesViewsAfterTheSubclass)
{
	{
		std::lock_guard<std::mutex> guard(sLogLock);
		sLog.clear();
	}
	// Not put in fWindows, because the test quits it below.
	LoggingWindow* window = new LoggingWindow("Doomed");
	LoggingView* outer = new LoggingView(BRect(0, 0, 49, 49), "outer");
	// "inner" joins "outer" before either has a window, so neither is attached yet. When "outer"
	// is added to the window, the attached hooks run from parent to child and the all-attached
	// hooks from child to parent.
	outer->AddChild(new LoggingView(BRect(0, 0, 9, 9), "inner"));
	window->AddChild(outer);
	window->AddChild(new LoggingView(BRect(50, 0, 59, 9), "second"));
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	{
		std::lock_guard<std::mutex> guard(sLogLock);
		EXPECT_EQ(sLog, (std::vector<std::string>{"attached outer", "attached inner",
			"all attached inner", "all attached outer", "attached second",
			"all attached second"}));
		sLog.clear();
	}
	window->Lock();
	window->Quit();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// Taken only after the wait: the window's thread needs this lock to log its own destruction.
	std::lock_guard<std::mutex> guard(sLogLock);
	// The subclass's destructor comes first, then one top-level view at a time: its tree is
	// detached from the parent down and deleted before the next view is touched. "~outer" precedes
	// "~inner" because the body of a destructor runs before the base class deletes the children.
	EXPECT_EQ(sLog, (std::vector<std::string>{"~window", "detached outer",
		"detached inner", "~outer", "~inner", "detached second", "~second"}));
	std::vector<std::string> titles = harness::WindowTitles(true);
	EXPECT_EQ(std::find(titles.begin(), titles.end(), "Doomed"), titles.end());
}


namespace {

// A field that opens a pop-up menu on a click, as the menu text field does.
class PopUpView : public BView {
public:
	PopUpView(BRect frame)
		: BView(frame, "popper", B_FOLLOW_NONE, B_WILL_DRAW) {}

	// Go() is asynchronous here and returns while the menu is still open, so the window's thread
	// stays free. The menu deletes itself once it is done, and this view keeps no pointer to it.
	void MouseDown(BPoint where) override
	{
		// The menu keeps a reference to the flag and sets it from its destructor, so the view has
		// to outlive the menu.
		BPopUpMenu* menu = new Menu(fDeleted);
		for (const char* label : {"Alpha", "Beta", "Gamma"}) {
			BMenuItem* item = new BMenuItem(label, new BMessage('rval'));
			// Sends the item's message to this view, whose MessageReceived() records the choice.
			item->SetTarget(this);
			menu->AddItem(item);
		}
		menu->SetAsyncAutoDestruct(true);
		// The flags ask for the item's message to be delivered, for no forced opening, and for an
		// asynchronous call.
		menu->Go(ConvertToScreen(where), true, false, true);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != 'rval') {
			BView::MessageReceived(message);
			return;
		}
		// The item is still alive while its message is handled.
		BMenuItem* item = (BMenuItem*)message->GetPointer("source", NULL);
		std::lock_guard<std::mutex> guard(fLock);
		fChosen.push_back(item != NULL ? item->Label() : "(none)");
		// Remembers whether the menu was already gone at this moment; fDeleted alone becomes true
		// later in any case.
		fDeletedWhenHandled = fDeleted;
	}

	class Menu : public BPopUpMenu {
	public:
		Menu(std::atomic<bool>& deleted)
			: BPopUpMenu("choices", false, false), fDeleted(deleted) {}
		~Menu() override { fDeleted = true; }
		std::atomic<bool>& fDeleted;
	};

	std::mutex fLock;
	std::vector<std::string> fChosen;
	std::atomic<bool> fDeleted{false};
	// Starts as true, so that the test's check for false fails unless a message was really
	// handled.
	bool fDeletedWhenHandled = true;
};

}	// namespace


TEST_F(WindowBehaviourTest, AsyncPopUpDeliversTheChoiceAndDestroysItself)
{
	BWindow* window = new BWindow(BRect(100, 100, 199, 199), "Popping",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	PopUpView* view = new PopUpView(BRect(0, 0, 99, 99));
	window->AddChild(view);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Popping");
	harness::ClickAt(harness::FindView(ref, "popper"), BPoint(10, 10));
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::PopUpItems(),
		(std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
	ASSERT_TRUE(harness::ChoosePopUpItem("Beta"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	{
		std::lock_guard<std::mutex> guard(view->fLock);
		EXPECT_EQ(view->fChosen, std::vector<std::string>{"Beta"});
		EXPECT_FALSE(view->fDeletedWhenHandled);
	}
	// Once everything is idle the menu must have deleted itself, although it was still alive while
	// the message was handled.
	EXPECT_TRUE(view->fDeleted);

	// Closed without a choice: nothing is sent, and the menu still goes.
	view->fDeleted = false;
	harness::ClickAt(harness::FindView(ref, "popper"), BPoint(10, 10));
	ASSERT_TRUE(harness::WaitUntilIdle());
	ASSERT_TRUE(harness::ClosePopUp());
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::lock_guard<std::mutex> guard(view->fLock);
	// The size is still 1, from the first round: closing the menu added no entry.
	EXPECT_EQ(view->fChosen.size(), 1u);
	EXPECT_TRUE(view->fDeleted);
}


TEST_F(WindowBehaviourTest, SynchronousPopUpReturnsTheChosenItem)
{
	struct {
		const char*	choice;		// NULL: closed without a choice
		const char*	expected;
	} cases[] = {
		{"Gamma", "Gamma"},
		{NULL, NULL},
	};
	for (const auto& c : cases) {
		// This menu lives on the stack and does not destroy itself. The item returned belongs to
		// it, so the result is examined before the loop body ends.
		BPopUpMenu menu("plain", false, false);
		for (const char* label : {"Alpha", "Beta", "Gamma"})
			menu.AddItem(new BMenuItem(label, NULL));
		// A marker that is neither NULL nor an item, so that a NULL result can only come from Go()
		// having returned it.
		BMenuItem* result = (BMenuItem*)1;
		// A synchronous Go() blocks until the menu closes. It gets a thread of its own, so that
		// this one can make the choice.
		std::thread chooser([&menu, &result] {
			result = menu.Go(BPoint(50, 50));
		});
		ASSERT_TRUE(harness::WaitFor([] { return !harness::PopUpItems().empty(); }));
		if (c.choice != NULL)
			ASSERT_TRUE(harness::ChoosePopUpItem(c.choice));
		else
			ASSERT_TRUE(harness::ClosePopUp());
		// The result is written by the other thread and may be read only after the join.
		chooser.join();
		if (c.expected == NULL)
			EXPECT_EQ(result, (BMenuItem*)NULL);
		else {
			ASSERT_NE(result, (BMenuItem*)NULL);
			EXPECT_STREQ(result->Label(), c.expected);
			EXPECT_EQ(result->Menu(), &menu);
		}
	}
}


TEST_F(WindowBehaviourTest, TabSkipsViewsThatAreNotNavigable)
{
	BWindow* window = new BWindow(BRect(100, 100, 399, 199), "Navigation",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	BTextControl* field = new BTextControl(BRect(5, 5, 200, 25), "field", "Field",
		"", NULL);
	// The flags given here replace the button's defaults and leave out B_NAVIGABLE, so Tab has to
	// pass over it.
	BButton* skipped = new BButton(BRect(5, 30, 80, 50), "skipped", "Skipped",
		new BMessage('skip'), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	BCheckBox* box = new BCheckBox(BRect(5, 55, 120, 75), "box", "Box", NULL);
	window->AddChild(field);
	window->AddChild(skipped);
	window->AddChild(box);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::WindowRef ref = harness::FindWindow("Navigation");
	harness::TypeInto(harness::FindView(ref, "field"), "");
	// The focus starts in "field". "skipped" comes next in the order of the views, so landing on
	// "box" shows that it was passed over.
	harness::PressTab();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_FALSE(harness::HasFocus(harness::FindView(ref, "skipped")));
	EXPECT_TRUE(harness::HasFocus(harness::FindView(ref, "box")));
	// It still answers a click.
	harness::Click(harness::FindView(ref, "skipped"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	window->Lock();
	// The click on the button must not have taken the focus away from the check box.
	BView* focus = window->CurrentFocus();
	window->Unlock();
	EXPECT_EQ(focus, (BView*)box);
}


TEST_F(WindowBehaviourTest, FloatingWindowRunBeforeItsOwnerIsShownStillFloatsAboveIt)
{
	// As a main window does in its constructor: the options window joins
	// the subset and runs while the main window is still being built.
	ControlsWindow* owner = new ControlsWindow(BPoint(100, 100), "Late Owner");
	// Only the owner is left to TearDown(); the options window is quit at the end of the test,
	// before its owner goes.
	fWindows.push_back(owner);
	BWindow* options = new BWindow(BRect(180, 160, 279, 219), "Options for Late Owner",
		B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
	ASSERT_EQ(options->AddToSubset(owner), B_OK);
	options->Run();
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The relation was set up when the owner had not been shown, so it must be carried over to
	// what the display makes of the owner now.
	owner->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::FloatsAbove(harness::FindWindow("Options for Late Owner", true),
		harness::FindWindow("Late Owner")));
	options->Lock();
	options->Quit();
}


TEST_F(WindowBehaviourTest, ButtonMadeDefaultBeforeItIsAddedAnswersEnter)
{
	class EnterWindow : public BWindow {
	public:
		EnterWindow()
			: BWindow(BRect(100, 100, 299, 169), "Early Default", B_TITLED_WINDOW, 0)
		{
			fButton = new BButton(BRect(10, 10, 90, 35), "go", "Go",
				new BMessage(kMsgOkay));
			// The button has no window yet at this point. It has to remember the request and
			// become the window's default when AddChild() attaches it.
			fButton->MakeDefault(true);
			AddChild(fButton);
		}
		void MessageReceived(BMessage* message) override
		{
			if (message->what == kMsgOkay)
				fRecorder.Add(message);
			else
				BWindow::MessageReceived(message);
		}
		BButton* fButton;
		Recorder fRecorder;
	};

	EnterWindow* window = new EnterWindow;
	fWindows.push_back(window);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::WindowRef ref = harness::FindWindow("Early Default");
	EXPECT_TRUE(harness::IsDefaultButton(harness::FindView(ref, "go")));
	window->Lock();
	// The display's view of the default button was checked above; this checks the window's own.
	EXPECT_EQ(window->DefaultButton(), window->fButton);
	window->Unlock();

	// Key presses go to the active window, so it is made active first.
	harness::ActivateWindow(ref);
	harness::PressEnter();
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<Record> records = window->fRecorder.All();
	ASSERT_EQ(records.size(), 1u);
	// The press must come from the button itself, not merely carry the same code.
	EXPECT_EQ(records[0].source, (const void*)window->fButton);
}


namespace {

// Opens a pop-up it keeps for itself, and deletes it on request while the
// user may still be looking at it.
// A field and a default button as the editors have them: typing that makes
// the field differ from what it last committed disables the button, a
// commit enables it again.
class EditingWindow : public BWindow {
public:
	// Typing this text over the selection ends where the field began, which is the case where the
	// button must answer Enter.
	static constexpr const char* kCommitted = "abc";

	EditingWindow()
		:
		BWindow(BRect(100, 100, 299, 169), "Editing", B_TITLED_WINDOW, 0),
		fCommitted(kCommitted)
	{
		fField = new BTextControl(BRect(10, 10, 190, 30), "name", "Name",
			kCommitted, new BMessage(kMsgCommit));
		// Sent while the user edits, apart from the commit message given above, which Enter sends.
		fField->SetModificationMessage(new BMessage(kMsgModified));
		AddChild(fField);
		fButton = new BButton(BRect(10, 35, 90, 60), "go", "Go",
			new BMessage(kMsgOkay));
		fButton->MakeDefault(true);
		AddChild(fButton);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kMsgModified:
				// Compares the texts themselves, so the button comes back as soon as the typing
				// arrives at the committed text again. Modifications are not recorded, which
				// leaves just commits and presses in the recorder.
				fButton->SetEnabled(fCommitted == fField->Text());
				break;
			case kMsgCommit:
				// The committed text becomes the new measure for later edits, so the button is
				// enabled again.
				fCommitted = fField->Text();
				fButton->SetEnabled(true);
				fRecorder.Add(message);
				break;
			case kMsgOkay:
				fRecorder.Add(message);
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	BTextControl* fField;
	BButton* fButton;
	std::string fCommitted;
	Recorder fRecorder;
};


// Enter commits the field and then presses the default button as the
// typing before it has left it: not at all after an edit, but after typing
// that ends on the committed text. A window that reads the keys late (busy,
// here locked) answers as one that reads each at once.
TEST_F(WindowBehaviourTest, EnterAnswersAsTheTypingBeforeItLeftTheButton)
{
	// Typing "abd" ends with a text other than "abc", so the button is disabled when Enter comes
	// and only the commit is recorded. Typing "abc" disables it at "a" and "ab" and enables it at
	// the last letter, so the commit is followed by the press.
	struct Case {
		const char* typed;
		bool late;
		std::vector<uint32> answer;
	} cases[] = {
		{ "abd", false, { kMsgCommit } },
		{ "abd", true, { kMsgCommit } },
		{ EditingWindow::kCommitted, false, { kMsgCommit, kMsgOkay } },
		{ EditingWindow::kCommitted, true, { kMsgCommit, kMsgOkay } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.typed) + (c.late ? ", read late" : ""));
		EditingWindow* window = new EditingWindow;
		fWindows.push_back(window);
		window->Show();
		ASSERT_TRUE(harness::WaitUntilIdle());
		harness::WindowRef ref = harness::FindWindow("Editing");
		ASSERT_TRUE(ref);
		if (c.late) {
			// While the test holds the lock the window's thread cannot handle messages, so typing
			// and Enter pile up until Unlock().
			ASSERT_TRUE(window->Lock());
		}
		harness::SelectAllAndType(harness::FindView(ref, "name"), c.typed);
		harness::PressEnter();
		if (c.late)
			window->Unlock();
		ASSERT_TRUE(harness::WaitUntilIdle());
		EXPECT_EQ(window->fRecorder.Codes(), c.answer);
		ASSERT_TRUE(window->Lock());
		EXPECT_EQ(window->fCommitted, c.typed);
		// Holds for "abd" too: the commit enables the button again after Enter has passed it by.
		EXPECT_TRUE(window->fButton->IsEnabled());
		// The next case opens another window titled "Editing", so this one must be gone first. It
		// is popped from the list because TearDown() must not touch it again.
		window->Quit();
		fWindows.pop_back();
		ASSERT_TRUE(harness::WaitUntilIdle());
	}
}


// Owns its menu: MouseDown() makes it without auto-destruction, and either a 'kill' message or the
// destructor deletes it.
class KeptPopUpView : public BView {
public:
	KeptPopUpView(BRect frame)
		: BView(frame, "keeper", B_FOLLOW_NONE, B_WILL_DRAW) {}

	~KeptPopUpView() override { delete fMenu; }

	void MouseDown(BPoint where) override
	{
		fMenu = new BPopUpMenu("kept", false, false);
		BMenuItem* item = new BMenuItem("Only", new BMessage('rval'));
		item->SetTarget(this);
		fMenu->AddItem(item);
		fMenu->Go(ConvertToScreen(where), true, false, true);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case 'kill':
				delete fMenu;
				// Keeps the destructor from deleting the same menu a second time.
				fMenu = NULL;
				break;
			case 'rval':
				fChosen++;
				break;
			default:
				BView::MessageReceived(message);
		}
	}

	BPopUpMenu* fMenu = NULL;
	std::atomic<int> fChosen{0};
};

}	// namespace


TEST_F(WindowBehaviourTest, PopUpDeletedWhileShowingIgnoresTheLateChoice)
{
	BWindow* window = new BWindow(BRect(100, 100, 199, 199), "Keeping",
		B_TITLED_WINDOW, 0);
	fWindows.push_back(window);
	KeptPopUpView* view = new KeptPopUpView(BRect(0, 0, 99, 99));
	window->AddChild(view);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());

	harness::WindowRef ref = harness::FindWindow("Keeping");
	harness::ClickAt(harness::FindView(ref, "keeper"), BPoint(10, 10));
	ASSERT_TRUE(harness::WaitUntilIdle());
	ASSERT_EQ(harness::PopUpItems(), std::vector<std::string>{"Only"});

	// Runs the deletion in the window's thread, where the menu was made. The wait makes sure it
	// has happened before the item is chosen.
	window->PostMessage('kill', view);
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The display still offers the item although its BPopUpMenu is gone. The choice itself must
	// succeed, yet no 'rval' may reach the view.
	ASSERT_TRUE(harness::ChoosePopUpItem("Only"));
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(view->fChosen, 0);
}
