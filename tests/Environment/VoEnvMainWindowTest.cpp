/*
 * Runs the Vorla application on a test desktop and works its environment window the way a user
 * would, by menu, keyboard and dragging. Three variables are set in the process environment before
 * the application starts, and the tests follow their values into the text fields, on Enter into
 * what VorlaApplication::EnvironmentJob() returns, and at quit into a settings file. Actions are
 * handled by other threads, so a test waits until idle before it checks their results. One helper
 * holds the layout rules, shared by the tests that open and resize the window.
 */
#include <stdlib.h>

#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Window.h>

#include "VoApplication.h"
#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoJobWindows.h"
#include "harness/Harness.h"
#include "harness/TestDesktop.h"

using namespace harness;

namespace {

const char* const kUntitled = "Vorla Synthesis: Untitled 1";
const char* const kEnvironment = "Environment Variables";


class EnvironmentWindowTest : public testing::Test {
protected:
	virtual void SetUp() override
	{
		// Set before Start(), because the window is expected to open with these values; the final
		// 1 overwrites whatever the shell running the tests already had.
		setenv("SFDIR", "/sound/files", 1);
		setenv("SSDIR", "/sound/samples", 1);
		setenv("SADIR", "/sound/analysis", 1);
		register_job_windows();
		Start([] { return new VorlaApplication; });
		fEditor = FindWindow(kUntitled);
		// A fatal failure here makes gtest skip the test body but still run TearDown().
		ASSERT_TRUE(fEditor);
	}

	virtual void TearDown() override
	{
		// Queued before Stop(), so that an alert raised by unsaved changes cannot hold up the
		// shutdown. In the editor's close alert button 1 is "Don't Save".
		for (int32 i = 0; i < 8; i++)
			AnswerNextAlert(1);
		Stop();
	}

	WindowRef ShowEnvironment()
	{
		// Expects rather than asserts, since gtest's fatal assertions need a function returning
		// void. Callers therefore check the returned window themselves.
		EXPECT_TRUE(ChooseMenuItem(fEditor, {"Window", "Environment"}));
		WaitUntilIdle();
		return FindWindow(kEnvironment);
	}

	// A member, so it is built before SetUp() and destroyed after TearDown(): the desktop outlives
	// the application running on it.
	TestDesktop fDesktop;
	WindowRef fEditor;
};


TEST_F(EnvironmentWindowTest, StartsHiddenWithTheProcessVariables)
{
	// The second argument lets a hidden window match; it is looked up before the menu is used, to
	// have its id for comparison.
	WindowRef hidden = FindWindow(kEnvironment, true);
	ASSERT_TRUE(hidden);
	EXPECT_FALSE(IsShown(hidden));
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	// The same id means the menu item shows the window made at startup instead of building
	// another.
	EXPECT_EQ(window.id, hidden.id);
	EXPECT_EQ(BPoint(200, 200), WindowFrame(window).LeftTop());
	EXPECT_EQ("/sound/files", Text(FindView(window, "sfdir")));
	EXPECT_EQ("/sound/samples", Text(FindView(window, "ssdir")));
	EXPECT_EQ("/sound/analysis", Text(FindView(window, "sadir")));
	EXPECT_EQ("SFDIR", Label(FindView(window, "sfdir")));
	Screenshot(window, ScreenshotPath("environment"));
}


// The fields' rules, which hold at the width the window opens with and at
// any the user gives it.
static void
expect_fields_line_up(WindowRef window)
{
	ViewRef background = FindView(window, kEnvironment);
	// On failure this leaves only the helper; the calling test runs on with the failure recorded.
	ASSERT_TRUE(background);
	BRect area = Geometry(background);
	std::vector<BRect> fields;
	std::vector<BRect> entries;
	for (const char* name : {"sfdir", "ssdir", "sadir"}) {
		ViewRef field = FindView(window, name);
		fields.push_back(GeometryIn(field, background));
		// Field and entry box are both converted to the background's coordinates, so their edges
		// can be compared directly.
		entries.push_back(GeometryIn(EntryOf(field), background));
	}
	// The first field's left inset serves as the margin that the other sides are measured against.
	float margin = fields[0].left;
	EXPECT_GT(margin, 0);
	EXPECT_EQ(margin, fields[0].top);
	for (size_t i = 0; i < fields.size(); i++) {
		EXPECT_EQ(margin, fields[i].left);
		EXPECT_EQ(fields[0].Width(), fields[i].Width());
		EXPECT_EQ(entries[0].left, entries[i].left);
		EXPECT_EQ(entries[0].Width(), entries[i].Width());
		// A BRect's Width() is right minus left, one less than the pixels covered: a box from 0 to
		// 189 has Width() 189 and is 190 pixels wide.
		EXPECT_GE(entries[i].Width() + 1, 190);
		// Each starts where the one above ends: frames include both edges.
		if (i > 0) {
			EXPECT_EQ(fields[i - 1].bottom, fields[i].top);
		}
	}
	EXPECT_EQ(margin, area.Width() - fields[0].right);
	EXPECT_EQ(margin, area.Height() - fields[2].bottom);
	// The window is exactly the menu bar and the background view.
	BRect frame = WindowFrame(window);
	// The height is compared with the background's bottom edge, which counts the menu bar above
	// it: a view from 20 to 120 fits a window of Height() 120, though its own is 100.
	EXPECT_EQ(frame.Width(), area.Width());
	EXPECT_EQ(frame.Height(), area.bottom);
}


TEST_F(EnvironmentWindowTest, FieldsLineUpBelowOneAnother)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	expect_fields_line_up(window);
}


// Long folder names: dragged wider, the fields widen by as much, their
// entry boxes beginning where they did; not narrower than it opened.
TEST_F(EnvironmentWindowTest, WidenedByTheUserTheFieldsStretchAndStillLineUp)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	const BRect opened = WindowFrame(window);
	const BRect entry = GeometryInWindow(EntryOf(FindView(window, "sadir")));
	const float kWider = 240;

	// The size is given in pixels, hence the + 1: a Width() of 299 asks for 540 and ends as 539.
	// The extra 40 in height must be refused.
	ResizeWindowAsUser(window, BPoint(opened.Width() + 1 + kWider,
		opened.Height() + 1 + 40));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(WindowFrame(window).Width(), opened.Width() + kWider);
	EXPECT_EQ(WindowFrame(window).Height(), opened.Height());
	const BRect widened
		= GeometryInWindow(EntryOf(FindView(window, "sadir")));
	EXPECT_EQ(widened.left, entry.left);
	// The whole gain goes to the entry box; its unchanged left edge shows that the label took
	// none.
	EXPECT_EQ(widened.Width(), entry.Width() + kWider);
	expect_fields_line_up(window);

	// The window is still 240 wider here, so ending at the opened width shows the drag was limited
	// to a minimum, not ignored.
	ResizeWindowAsUser(window, BPoint(opened.Width() + 1 - 100,
		opened.Height() + 1));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(WindowFrame(window).Width(), opened.Width());
	expect_fields_line_up(window);
}


TEST_F(EnvironmentWindowTest, ClosingOnlyHidesIt)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	SelectAllAndType(FindView(window, "ssdir"), "/elsewhere");
	PressEnter();
	WaitUntilIdle();

	// Counted before closing, so an unchanged count at the end proves that neither way of closing
	// asked a question.
	int32 alerts = CountAlerts();
	CloseWindowAsUser(window);
	WaitUntilIdle();
	EXPECT_FALSE(IsShown(window));
	PressShortcut(window, 'W');
	WaitUntilIdle();
	EXPECT_EQ(alerts, CountAlerts());

	WindowRef again = ShowEnvironment();
	ASSERT_TRUE(again);
	EXPECT_EQ(window.id, again.id);
	EXPECT_EQ("/elsewhere", Text(FindView(again, "ssdir")));

	// Never among the editor windows, never with a digit.
	std::vector<MenuEntry> items = MenuItems(fEditor, {"Window"});
	ASSERT_EQ(3u, items.size());
	EXPECT_EQ("Environment", items[0].label);
	EXPECT_EQ("Ctrl+E", items[0].shortcut);
	EXPECT_TRUE(items[1].separator);
	EXPECT_EQ("Untitled 1", items[2].label);
}


TEST_F(EnvironmentWindowTest, AnOpenedEnvironmentReplacesTheValuesAtOnce)
{
	std::string path = fDesktop.Document("studio.env");
	VorlaEnvironmentJob studio(false, VorlaEnvironmentJob::kVariableCount);
	studio.SetFilename(0, "/studio/sf");
	// An empty value where the process had one tells replacing from merging: the old
	// "/sound/samples" must disappear.
	studio.SetFilename(1, "");
	studio.SetFilename(2, "/studio/sa");
	BEntry entry(path.c_str());
	entry_ref ref;
	// A BEntry gives a ref for a file that does not exist yet, as long as its directory does;
	// Save() then creates it.
	ASSERT_EQ(B_OK, entry.GetRef(&ref));
	ASSERT_EQ(B_OK, studio.Save(&ref));

	// The message an application receives when a file is opened with it from Tracker.
	BMessage refs(B_REFS_RECEIVED);
	refs.AddRef("refs", &ref);
	be_app->PostMessage(&refs);
	WaitUntilIdle();

	WindowRef window = FindWindow(kEnvironment, true);
	EXPECT_EQ("/studio/sf", Text(FindView(window, "sfdir")));
	EXPECT_EQ("", Text(FindView(window, "ssdir")));
	EXPECT_EQ("/studio/sa", Text(FindView(window, "sadir")));
	// Not a document: no window of its own, and it stays hidden.
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
	EXPECT_FALSE(IsShown(window));

	// The quit keeps it in the user's settings.
	std::string settings = fDesktop.UserSettings() + "/VorlaEnvironment";
	ChooseMenuItem(fEditor, {"File", "Quit"});
	// be_app turns NULL once the application object is gone; reading the settings file earlier
	// could miss the write.
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	BFile file(settings.c_str(), B_READ_ONLY);
	BMessage archive;
	ASSERT_EQ(B_OK, archive.Unflatten(&file));
	std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
	ASSERT_NE(nullptr, job);
	EXPECT_TRUE(*job == studio);
}


TEST_F(EnvironmentWindowTest, OtherThreadsReadTheEnvironmentAsCommitted)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	const VorlaEnvironmentJob& before = VorlaApplication::EnvironmentJob();
	EXPECT_STREQ("/sound/files", before.Filename(0));

	SelectAllAndType(FindView(window, "sfdir"), "/typed");
	// Waits although nothing should change, so that a commit made without Enter would have time to
	// show.
	WaitUntilIdle();
	EXPECT_STREQ("/sound/files",
		VorlaApplication::EnvironmentJob().Filename(0));
	PressEnter();
	WaitUntilIdle();
	const VorlaEnvironmentJob& after = VorlaApplication::EnvironmentJob();
	EXPECT_STREQ("/typed", after.Filename(0));
	EXPECT_STREQ("/sound/samples", after.Filename(1));

	// What a thread was given stays its own while the window changes on.
	SelectAllAndType(FindView(window, "sfdir"), "/later");
	PressEnter();
	WaitUntilIdle();
	// Reads the job obtained earlier, without a new call, so a later commit must not reach what
	// was already handed out.
	EXPECT_STREQ("/typed", after.Filename(0));
}


// A run takes the environment while the environment window's thread may be
// busy or waiting itself: it must not need that window's lock.
TEST_F(EnvironmentWindowTest, ARunTakesTheEnvironmentWhileItsWindowIsLocked)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	SelectAllAndType(FindView(window, "ssdir"), "/committed");
	PressEnter();
	WaitUntilIdle();

	BWindow* environment = VorlaApplication::smpEnvironmentWindow;
	ASSERT_NE(nullptr, environment);
	ASSERT_TRUE(environment->Lock());
	// The read needs a thread of its own: a BWindow's lock can be taken again by the thread
	// holding it, so reading here would prove nothing. The async policy rules out deferred
	// execution.
	std::future<std::string> taken = std::async(std::launch::async, [] {
		return std::string(VorlaApplication::EnvironmentJob().Filename(1));
	});
	const bool answered = taken.wait_for(std::chrono::seconds(20))
		== std::future_status::ready;
	// Released before the assertion, which may return: the future's destructor waits for its
	// thread, and would hang if that thread were waiting for this lock.
	environment->Unlock();
	ASSERT_TRUE(answered);
	EXPECT_EQ("/committed", taken.get());
}


TEST_F(EnvironmentWindowTest, EditsReachTheSettingsFileAtQuit)
{
	WindowRef window = ShowEnvironment();
	ASSERT_TRUE(window);
	SelectAllAndType(FindView(window, "sadir"), "/edited/analysis");
	PressEnter();
	WaitUntilIdle();

	std::string settings = fDesktop.UserSettings() + "/VorlaEnvironment";
	// Committing an edit writes nothing yet; the file appears at quit.
	EXPECT_FALSE(Exists(settings));
	ChooseMenuItem(fEditor, {"File", "Quit"});
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));

	BFile file(settings.c_str(), B_READ_ONLY);
	BMessage archive;
	ASSERT_EQ(B_OK, archive.Unflatten(&file));
	register_job_classes();
	std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
	// The cast gives null for a null job too, so one check covers a failed instantiation and a
	// wrong class.
	ASSERT_NE(nullptr, dynamic_cast<VorlaEnvironmentJob*>(job.get()));
	EXPECT_STREQ("/sound/files", job->Filename(0));
	EXPECT_STREQ("/edited/analysis", job->Filename(2));
}

}	// namespace
