/*
 * Runs the whole program inside the test process and drives it as its user would, with keys,
 * menus, panels and launch arguments. A typical test prepares files on the test desktop, launches,
 * acts, waits until the program is idle, and then compares window titles, menu entries, field
 * texts or saved files. Settings files have to be in place before the launch that reads them, and
 * a scripted answer to an alert or file panel before the action that brings it up. Where the
 * screen doesn't show enough, small helpers reach the live editor window and read or replace its
 * job under the window's lock.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>

#include "VoAbstractMainWindow.h"
#include "VoApplication.h"
#include "VoEngineProgram.h"
#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoJobWindows.h"
#include "VoSynthJob.h"
#include "ApplicationFixture.h"
#include "Framework/JobTestSupport.h"
#include "harness/Harness.h"
#include "harness/TestDesktop.h"
#include "Transcript/RunTestSupport.h"

using namespace harness;
using jobtest::ReadJobFile;
using jobtest::SaveJobFile;

namespace {

const char* const kUntitled = "Vorla Synthesis: Untitled 1";
// The UTF-8 bytes of one ellipsis character; menu labels are matched with it, and three full stops
// would not match.
const char* const kEllipsis = "\xe2\x80\xa6";


// A separator becomes "-" and keeps its place, so one expected list checks both the order and the
// grouping.
std::vector<std::string>
labels(const std::vector<MenuEntry>& items)
{
	std::vector<std::string> result;
	for (const MenuEntry& item : items)
		result.push_back(item.separator ? "-" : item.label);
	return result;
}


// Separators are kept here too, as empty strings, so an index means the same entry as in labels().
std::vector<std::string>
shortcuts(const std::vector<MenuEntry>& items)
{
	std::vector<std::string> result;
	for (const MenuEntry& item : items)
		result.push_back(item.shortcut);
	return result;
}


// The editor window titled so, for a look at its job under its lock.
VorlaAbstractMainWindow*
editor_titled(const std::string& title)
{
	// The cast leaves out windows that are not editors. The pointer comes back unlocked and is
	// good only while that window lives, so callers lock it before they touch the job and look it
	// up again after a close.
	std::vector<BWindow*> found = LiveWindows([&](BWindow* window) {
		return dynamic_cast<VorlaAbstractMainWindow*>(window) != NULL
			&& title == window->Title();
	});
	return found.empty() ? NULL
		: static_cast<VorlaAbstractMainWindow*>(found.front());
}


// Adds the file's ref to a B_REFS_RECEIVED message; false when the file has
// none.
bool
add_file_ref(BMessage& refs, const std::string& path)
{
	BEntry entry(path.c_str());
	entry_ref ref;
	// The message stores its own copy of the ref, so the local one may go. When GetRef fails,
	// nothing is added.
	return entry.GetRef(&ref) == B_OK && refs.AddRef("refs", &ref) == B_OK;
}


// Gives the editor the job, as its user's edits would; false when there is
// no such editor.
bool
edit_job(VorlaAbstractMainWindow* editor, const VorlaAbstractJob& job)
{
	// A failed Lock leaves nothing to release, so this return needs no Unlock.
	if (editor == NULL || !editor->Lock())
		return false;
	editor->SetCurrentJob(job);
	editor->Unlock();
	return true;
}


class ApplicationTest : public ApplicationFixture {
protected:
	ApplicationTest(bool withDisplayServer = true)
		:
		ApplicationFixture(withDisplayServer)
	{
	}

	// Starts the program and opens a second window with Ctrl+N in the
	// first; the second window.
	WindowRef LaunchWithTwoWindows()
	{
		Launch();
		PressShortcut(FindWindow(kUntitled), 'N');
		WaitUntilIdle();
		// The reference is empty when the window did not open; callers assert it before use.
		return FindWindow("Vorla Synthesis: Untitled 2");
	}
};


class ApplicationWithoutServerTest : public ApplicationTest {
protected:
	ApplicationWithoutServerTest() : ApplicationTest(false) {}
};


TEST_F(ApplicationTest, FirstLaunchShowsOneUntitledWindowAndTheProcessEnvironment)
{
	Launch();
	EXPECT_EQ(0, CountAlerts());
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
	WindowRef window = FindWindow(kUntitled);
	EXPECT_EQ(BPoint(100, 100), WindowFrame(window).LeftTop());

	std::vector<MenuEntry> items = MenuItems(window, {"Window"});
	EXPECT_EQ((std::vector<std::string>{"Environment", "-", "Untitled 1"}),
		labels(items));
	EXPECT_EQ((std::vector<std::string>{"Ctrl+E", "", "Ctrl+0"}),
		shortcuts(items));

	// The environment window exists from the launch on but is hidden, so it is found only by
	// asking for hidden windows too.
	WindowRef environment = FindWindow("Environment Variables", true);
	ASSERT_TRUE(environment);
	EXPECT_FALSE(IsShown(environment));
	EXPECT_EQ("/process/sf", Text(FindView(environment, "sfdir")));
	EXPECT_EQ("/process/ss", Text(FindView(environment, "ssdir")));
	EXPECT_EQ("", Text(FindView(environment, "sadir")));
	// Launching alone writes no settings; the file appears when the program quits.
	EXPECT_FALSE(Exists(Settings()));

	// Where the engine is looked for: beside the running program.
	char self[4096];
	// readlink adds no terminating zero, so one byte of the buffer is kept for it. The length is
	// checked before it serves as an index, because a failure gives -1.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	std::string program = self;
	// Cutting at the last slash turns /a/b/test into /a/b.
	EXPECT_EQ(program.substr(0, program.rfind('/')),
		VorlaApplication::GetDirectory().Path());
}


TEST_F(ApplicationWithoutServerTest, AMissingDisplayServerIsReportedOnce)
{
	// The alert comes up during Launch, so its answer is set beforehand. The shared record is
	// filled in when the alert shows and can be read afterwards.
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	Launch();
	EXPECT_TRUE(alert->shown);
	EXPECT_EQ("Server Failure", alert->title);
	EXPECT_EQ("Failed to start Vorla Server.\n"
		"Graphics displays will not be available.", alert->text);
	EXPECT_EQ(std::vector<std::string>{"Sorry"}, alert->buttons);
	// The program carries on.
	EXPECT_TRUE(FindWindow(kUntitled));
	// The answered alert is no longer counted, so zero means that no second one is waiting.
	EXPECT_EQ(0, CountAlerts());
}


TEST_F(ApplicationTest, TheUserSettingsComeBeforeTheCommonOnes)
{
	// Both files fill the same slot with different paths, so the text of the field tells which
	// file was used. Slots 0, 1 and 2 appear in sfdir, ssdir and sadir.
	VorlaEnvironmentJob user(false, VorlaEnvironmentJob::kVariableCount);
	user.SetFilename(0, "/user/sf");
	VorlaEnvironmentJob common(false, VorlaEnvironmentJob::kVariableCount);
	common.SetFilename(0, "/common/sf");
	ASSERT_TRUE(SaveJobFile(user, Settings()));
	ASSERT_TRUE(SaveJobFile(common,
		fDesktop.CommonSettings() + "/VorlaEnvironment"));
	Launch();
	WindowRef environment = FindWindow("Environment Variables", true);
	EXPECT_EQ("/user/sf", Text(FindView(environment, "sfdir")));
}


TEST_F(ApplicationTest, AnUnreadableUserSettingsFileGivesWayToTheCommonOne)
{
	FILE* file = fopen(Settings().c_str(), "w");
	ASSERT_NE(nullptr, file);
	// Plain text can't be read back as a job, so the file exists but yields no environment.
	fputs("not a message", file);
	fclose(file);
	VorlaEnvironmentJob common(false, VorlaEnvironmentJob::kVariableCount);
	// An empty slot in the file counts as a value: sfdir is expected to be empty below, not to
	// fall back to /process/sf.
	common.SetFilename(0, "");
	common.SetFilename(1, "");
	common.SetFilename(2, "/common/sa");
	ASSERT_TRUE(SaveJobFile(common,
		fDesktop.CommonSettings() + "/VorlaEnvironment"));
	Launch();
	WindowRef environment = FindWindow("Environment Variables", true);
	EXPECT_EQ("/common/sa", Text(FindView(environment, "sadir")));
	EXPECT_EQ("", Text(FindView(environment, "sfdir")));
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
}


// The user's settings file holds a document: it opens in its own window in
// the untitled window's place, and the environment still comes from the
// common settings, in the (hidden) window the Window menu names.
TEST_F(ApplicationTest, ADocumentInTheUserSettingsLeavesTheEnvironmentToTheCommonOnes)
{
	VorlaSynthesisJob document(false);
	document.SetFilename(0, "settings.orc");
	ASSERT_TRUE(SaveJobFile(document, Settings()));
	VorlaEnvironmentJob common(false, VorlaEnvironmentJob::kVariableCount);
	common.SetFilename(0, "");
	common.SetFilename(1, "/common/ss");
	common.SetFilename(2, "");
	ASSERT_TRUE(SaveJobFile(common,
		fDesktop.CommonSettings() + "/VorlaEnvironment"));
	Launch();

	// The title is made of the kind of job and the file's own name, which for this settings file
	// is VorlaEnvironment.
	const std::string title = "Vorla Synthesis: VorlaEnvironment";
	// The list holds shown windows only, so the hidden environment window is not in it.
	EXPECT_EQ(std::vector<std::string>{title}, WindowTitles());
	WindowRef window = FindWindow(title);
	ASSERT_TRUE(window);
	EXPECT_EQ("settings.orc", Text(FindView(window, "orch")));
	EXPECT_EQ((std::vector<std::string>{"Environment", "-",
		"VorlaEnvironment"}), labels(MenuItems(window, {"Window"})));
	WindowRef environment = FindWindow("Environment Variables", true);
	ASSERT_TRUE(environment);
	EXPECT_FALSE(IsShown(environment));
	EXPECT_EQ("/common/ss", Text(FindView(environment, "ssdir")));
	EXPECT_EQ("", Text(FindView(environment, "sfdir")));
}


TEST_F(ApplicationTest, LaunchingWithAJobFileShowsOnlyThatFile)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	std::string path = fDesktop.Document("launch.job");
	ASSERT_TRUE(SaveJobFile(job, path));
	// The position is noted after the save, so it has to reach the file already written: the
	// window opened from that file is expected at (250, 150), not at the (100, 100) of a first
	// untitled window.
	job.NoteWindowPosition(BPoint(250, 150));
	std::string orchestra = fDesktop.Document("tune.orc");
	FILE* file = fopen(orchestra.c_str(), "w");
	ASSERT_NE(nullptr, file);
	fputs("instr 1\nendin\n", file);
	fclose(file);

	// The orchestra gets a synthesis job of its own, in place of the
	// untitled window; the missing file opens nothing.
	Launch({orchestra, path, fDesktop.Document("missing.job")});
	std::vector<std::string> titles = WindowTitles();
	// Sorting makes the check independent of the order of the windows. Capitals sort before small
	// letters, so Untitled 1 comes before launch.job.
	std::sort(titles.begin(), titles.end());
	EXPECT_EQ((std::vector<std::string>{kUntitled,
		"Vorla Synthesis: launch.job"}), titles);
	EXPECT_EQ(orchestra, Text(FindView(FindWindow(kUntitled), "orch")));
	WindowRef window = FindWindow("Vorla Synthesis: launch.job");
	EXPECT_EQ(BPoint(250, 150), WindowFrame(window).LeftTop());
}


TEST_F(ApplicationTest, LaunchingWithOnlyAnOrchestraShowsTheUntitledWindow)
{
	std::string orchestra = fDesktop.Document("tune.orc");
	FILE* file = fopen(orchestra.c_str(), "w");
	ASSERT_NE(nullptr, file);
	fputs("instr 1\nendin\n", file);
	fclose(file);
	// The orchestra fills the orch field of the one untitled window and doesn't open a second.
	Launch({orchestra});
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
	EXPECT_EQ(orchestra, Text(FindView(FindWindow(kUntitled), "orch")));
}


TEST_F(ApplicationTest, RefsOpenFromTheLastToTheFirst)
{
	Launch();
	// All three refs travel in one message, in the order a, b, c; three messages would test the
	// order of delivery instead.
	BMessage refs(B_REFS_RECEIVED);
	for (const char* name : {"a.job", "b.job", "c.job"}) {
		VorlaSynthesisJob job(false);
		std::string path = fDesktop.Document(name);
		ASSERT_TRUE(SaveJobFile(job, path));
		ASSERT_TRUE(add_file_ref(refs, path));
	}
	be_app->PostMessage(&refs);
	WaitUntilIdle();
	std::vector<MenuEntry> items = MenuItems(FindWindow(kUntitled),
		{"Window"});
	// The menu lists windows in the order they opened, so c.job first shows that the refs were
	// taken from the end.
	EXPECT_EQ((std::vector<std::string>{"Environment", "-", "Untitled 1",
		"c.job", "b.job", "a.job"}), labels(items));
}


TEST_F(ApplicationTest, EveryJobTypeKeepsEverySlotAndBitThroughSaveReopenAndRevert)
{
	Launch();
	for (size_t c = 0; c < kJobClassCount; c++) {
		const JobClassDescriptor& jobClass = kJobClasses[c];
		// The steps below need an editor titled after its file, while the environment job is shown
		// in a window of its own.
		if (std::string(jobClass.className) == VorlaEnvironmentJob::kClassName)
			continue;
		SCOPED_TRACE(jobClass.className);
		std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(false));
		// Each slot gets its own value, such as /slots/file0 and /slots/file1, or 3 and 4 for the
		// numbers, so that swapped slots fail the comparison as surely as lost ones.
		for (unsigned long i = 0; i < job->CountFilenames(); i++)
			job->SetFilename(i, ("/slots/file" + std::to_string(i)).c_str());
		for (unsigned long i = 0; i < job->CountNumbers(); i++)
			job->SetNumber(i, 3 + (double)i);
		// The pattern has bits set in both halves, the topmost included, so a cut to 16 bits or a
		// lost top bit would show.
		job->SetOptions(0xA5C3F00F);
		std::string name = std::string(jobClass.typeName) + ".job";
		std::string path = fDesktop.Document(name);
		ASSERT_TRUE(SaveJobFile(*job, path));

		BMessage refs(B_REFS_RECEIVED);
		ASSERT_TRUE(add_file_ref(refs, path));
		be_app->PostMessage(&refs);
		WaitUntilIdle();
		std::string title = "Vorla " + std::string(jobClass.jobClass) + ": "
			+ name;
		WindowRef window = FindWindow(title);
		ASSERT_TRUE(window);

		// Save As writes a copy that holds all of it, and retitles.
		std::string copyName = std::string(jobClass.typeName) + "-copy.job";
		std::string copy = fDesktop.Document(copyName);
		AnswerNextFilePanel(copy);
		ASSERT_TRUE(ChooseMenuItem(window,
			{"File", std::string("Save As") + kEllipsis}));
		WaitUntilIdle();
		std::string copyTitle = "Vorla " + std::string(jobClass.jobClass)
			+ ": " + copyName;
		// The same window now carries the copy's name; the reference in window still follows it
		// and is used again below.
		ASSERT_TRUE(FindWindow(copyTitle));
		std::unique_ptr<VorlaAbstractJob> copied(ReadJobFile(copy));
		ASSERT_NE(nullptr, copied);
		// The copy is read straight from disk, so this checks what was written and not what the
		// editor holds in memory.
		EXPECT_TRUE(*copied == *job);
		EXPECT_EQ(0xA5C3F00Fu, copied->Options());

		// A change, reverted, gives back every slot.
		VorlaAbstractMainWindow* editor = editor_titled(copyTitle);
		ASSERT_NE(nullptr, editor);
		// The edit is made on a clone, because job stays the reference that every later comparison
		// uses.
		std::unique_ptr<VorlaAbstractJob> changed(job->Clone());
		changed->SetFilename(0, "/changed");
		changed->SetNumber(0, NAN);
		changed->SetOptions(0);
		ASSERT_TRUE(edit_job(editor, *changed));
		// Button 1 is the answer that lets the revert go ahead.
		std::shared_ptr<AlertInfo> revert = AnswerNextAlert(1);
		ASSERT_TRUE(ChooseMenuItem(window,
			{"File", std::string("Revert") + kEllipsis}));
		WaitUntilIdle();
		EXPECT_TRUE(revert->shown);
		// The window runs in its own thread, so its job is read under its lock. The checks up to
		// Unlock are EXPECTs on purpose: a failing ASSERT would leave the test with the window
		// still locked.
		ASSERT_TRUE(editor->Lock());
		EXPECT_TRUE(editor->CurrentJob() == *job);
		EXPECT_FALSE(editor->HasUnsavedChanges());
		editor->Unlock();

		// Closed without a question, reopened whole.
		int32 alerts = CountAlerts();
		PressShortcut(window, 'W');
		WaitUntilIdle();
		EXPECT_EQ(alerts, CountAlerts());
		BMessage again(B_REFS_RECEIVED);
		ASSERT_TRUE(add_file_ref(again, copy));
		be_app->PostMessage(&again);
		WaitUntilIdle();
		// The earlier pointer belonged to the window just closed, so the editor is looked up
		// afresh.
		editor = editor_titled(copyTitle);
		ASSERT_NE(nullptr, editor);
		ASSERT_TRUE(editor->Lock());
		EXPECT_TRUE(editor->CurrentJob() == *job);
		editor->Unlock();
		// Closing the window ends the round with only the launch window left, as the next job type
		// expects.
		PressShortcut(FindWindow(copyTitle), 'W');
		WaitUntilIdle();
	}
}


TEST_F(ApplicationTest, TenWindowsGetTheDigitsAndAFreedDigitGoesToTheNextOne)
{
	Launch();
	WindowRef first = FindWindow(kUntitled);
	// Ten new windows, 2 to 11, join the first: one more than there are digits.
	for (int32 i = 2; i <= 11; i++)
		PressShortcut(first, 'N');
	WaitUntilIdle();
	ASSERT_EQ(11u, WindowTitles().size());

	std::vector<MenuEntry> items = MenuItems(first, {"Window"});
	// Eleven windows follow the Environment item and the separator, hence 13 entries and the
	// offset of 2 below.
	ASSERT_EQ(13u, items.size());
	for (int32 i = 0; i < 11; i++) {
		EXPECT_EQ("Untitled " + std::to_string(i + 1), items[i + 2].label);
		// Digits start at 0: Untitled 1 has Ctrl+0, Untitled 10 has Ctrl+9, and Untitled 11 has
		// none.
		EXPECT_EQ(i < 10 ? "Ctrl+" + std::to_string(i) : "",
			items[i + 2].shortcut);
	}

	// Ctrl+3 brings Untitled 4 forward; closed, its digit goes to the next
	// window that opens, not to Untitled 11.
	PressShortcut(first, '3');
	WaitUntilIdle();
	WindowRef fourth = FindWindow("Vorla Synthesis: Untitled 4");
	EXPECT_TRUE(IsActive(fourth));
	CloseWindowAsUser(fourth);
	WaitUntilIdle();
	PressShortcut(first, 'N');
	WaitUntilIdle();
	items = MenuItems(first, {"Window"});
	// One window closed and one opened, so the count is 13 again. With Untitled 4 gone the later
	// entries move up by one, which puts Untitled 11 at index 11 and the new Untitled 12 at the
	// end.
	ASSERT_EQ(13u, items.size());
	EXPECT_EQ("Untitled 11", items[11].label);
	EXPECT_EQ("", items[11].shortcut);
	EXPECT_EQ("Untitled 12", items[12].label);
	EXPECT_EQ("Ctrl+3", items[12].shortcut);
}


TEST_F(ApplicationTest, ClosingTheLastWindowQuitsAndSavesTheEnvironment)
{
	Launch();
	CloseWindowAsUser(FindWindow(kUntitled));
	// The settings are read only once the application object is gone, since they are written in
	// the course of quitting.
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(Settings()));
	// The cast gives null both for an unreadable file and for another type of job, so the lines
	// below have an object to read.
	ASSERT_NE(nullptr, dynamic_cast<VorlaEnvironmentJob*>(saved.get()));
	EXPECT_STREQ("/process/sf", saved->Filename(0));
	EXPECT_STREQ("", saved->Filename(2));
}


TEST_F(ApplicationTest, AWindowThatKeepsItsChangesKeepsTheProgramRunning)
{
	WindowRef second = LaunchWithTwoWindows();
	ASSERT_TRUE(second);
	VorlaSynthesisJob changed(false);
	changed.SetFilename(0, "kept.orc");
	// The change is in the first window while Quit is chosen in the second, so the question comes
	// from a window other than the one used.
	ASSERT_TRUE(edit_job(editor_titled(kUntitled), changed));

	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	ASSERT_TRUE(ChooseMenuItem(second, {"File", "Quit"}));
	WaitUntilIdle();
	EXPECT_TRUE(alert->shown);
	// Answer 0 keeps the changed window, marked with an asterisk; the unchanged second window has
	// already closed.
	EXPECT_EQ(std::vector<std::string>{std::string("*") + kUntitled},
		WindowTitles());
	EXPECT_NE(nullptr, be_app);
	EXPECT_FALSE(Exists(Settings()));
}


TEST_F(ApplicationTest, AWindowMenuOpensWhileTheQuitQuestionWaits)
{
	WindowRef second = LaunchWithTwoWindows();
	ASSERT_TRUE(second);
	VorlaSynthesisJob changed(false);
	changed.SetFilename(0, "pending.orc");
	ASSERT_TRUE(edit_job(editor_titled(kUntitled), changed));

	// The quit sequence holds the application and asks the first window,
	// whose question waits for an answer nobody has given yet.
	be_app->PostMessage(B_QUIT_REQUESTED);
	// No answer was set beforehand, so the alert stays up. The test waits for the alert itself, as
	// the program is still in the middle of its quit.
	AlertInfo question = WaitForAlert();
	ASSERT_TRUE(question.shown);
	EXPECT_EQ("Changes to 'Vorla Synthesis: Untitled 1' have not been saved "
		"yet.", question.text);

	// The application is busy with the quit, so the second window has to build its menu without
	// waiting for it.
	std::vector<MenuEntry> items = MenuItems(second, {"Window"});
	EXPECT_EQ((std::vector<std::string>{"Environment", "-", "Untitled 1",
		"Untitled 2"}), labels(items));
	EXPECT_EQ((std::vector<std::string>{"Ctrl+E", "", "Ctrl+0", "Ctrl+1"}),
		shortcuts(items));

	// Answering with button 0 ends the wait and calls off the quit: the first window stays with
	// its changes.
	EXPECT_TRUE(PressAlertButton(0));
	WaitUntilIdle();
	EXPECT_EQ(std::vector<std::string>{std::string("*") + kUntitled},
		WindowTitles());
}


TEST_F(ApplicationTest, TheOpenPanelOpensJobsAndHoldsTheQuitBack)
{
	Launch();
	WindowRef first = FindWindow(kUntitled);
	VorlaSynthesisJob job(false);
	std::string path = fDesktop.Document("panel.job");
	ASSERT_TRUE(SaveJobFile(job, path));

	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(path);
	PressShortcut(first, 'O');
	WaitUntilIdle();
	EXPECT_TRUE(panel->shown);
	// This tells the Open panel from a Save As panel, which the same helper would answer too.
	EXPECT_FALSE(panel->save);
	EXPECT_TRUE(FindWindow("Vorla Synthesis: panel.job"));

	// The file is now a recent one, in the Open submenu.
	std::vector<MenuEntry> recent = MenuItems(first,
		{"File", std::string("Open") + kEllipsis});
	EXPECT_EQ(std::vector<std::string>{"panel.job"}, labels(recent));

	// With the panel up, a quit is refused and brings the panel back.
	ASSERT_TRUE(ChooseMenuItem(first, {"File", std::string("Open")
		+ kEllipsis}));
	WaitUntilIdle();
	// No answer was set this time, so the panel stays up for the quit to run into.
	ASSERT_EQ(1, CountShownPanels());
	be_app->PostMessage(B_QUIT_REQUESTED);
	WaitUntilIdle();
	// Both editors are still there, Untitled 1 and panel.job, so the quit closed nothing.
	EXPECT_EQ(2u, WindowTitles().size());
	EXPECT_EQ(1, CountShownPanels());

	// The answer is set before the second quit, so the panel is dealt with when it comes back and
	// none is left to count.
	AnswerNextFilePanel("");
	be_app->PostMessage(B_QUIT_REQUESTED);
	WaitUntilIdle();
	EXPECT_EQ(0, CountShownPanels());
}


TEST_F(ApplicationTest, AWindowMenuItemOfAWindowThatHasGoneReachesNothing)
{
	WindowRef second = LaunchWithTwoWindows();
	ASSERT_TRUE(second);

	VorlaApplication* application = dynamic_cast<VorlaApplication*>(be_app);
	ASSERT_NE(nullptr, application);
	// The menu belongs to the test and not to a window, so it isn't rebuilt behind the test's back
	// and can hold an item longer than the item's window lives.
	BMenu menu("Window");
	application->ConstructWindowMenu(menu);
	BMenuItem* item = menu.FindItem("Untitled 2");
	ASSERT_NE(nullptr, item);
	EXPECT_EQ(B_OK, item->Invoke());
	WaitUntilIdle();

	CloseWindowAsUser(second);
	WaitUntilIdle();
	// The item still exists but its target is gone, so Invoke has to report an error and not reach
	// another window.
	EXPECT_NE(B_OK, item->Invoke());
	// Building the menu again drops the item of the closed window, so the item pointer must not be
	// used from here on.
	application->ConstructWindowMenu(menu);
	EXPECT_EQ(nullptr, menu.FindItem("Untitled 2"));
	EXPECT_NE(nullptr, menu.FindItem("Untitled 1"));
}


TEST_F(ApplicationTest, AboutNamesTheProgram)
{
	Launch();
	std::shared_ptr<AlertInfo> about = AnswerNextAlert(0);
	ASSERT_TRUE(ChooseMenuItem(FindWindow(kUntitled),
		{"File", std::string("About Vorla") + kEllipsis}));
	WaitUntilIdle();
	EXPECT_TRUE(about->shown);
	EXPECT_EQ("About", about->title);
	// A find result of 0 means that the text begins with this line; what follows it is left open.
	EXPECT_EQ(0u, about->text.find("Vorla shell for BeOS\n"));
	EXPECT_EQ(std::vector<std::string>{"OK"}, about->buttons);
}


// The engine chosen in File > Engine... is kept in the user's settings, and
// About names the engine that runs, the chosen one from then on.
TEST_F(ApplicationTest, TheEngineIsChosenInAPanelAndAboutNamesIt)
{
	Launch();
	// Until one is chosen, the engine is the file named vorla beside the running program.
	const std::string beside = runtest::ApplicationDirectory() + "/vorla";
	auto aboutText = [] {
		// An answer serves one alert only, so each call sets a new one.
		std::shared_ptr<AlertInfo> about = AnswerNextAlert(0);
		EXPECT_TRUE(ChooseMenuItem(FindWindow(kUntitled),
			{"File", std::string("About Vorla") + kEllipsis}));
		WaitUntilIdle();
		return about->text;
	};
	EXPECT_NE(std::string::npos, aboutText().find("\n\nEngine: " + beside));

	const std::string chosen = fDesktop.Document("other engine");
	// The unnamed stream closes at the end of this statement, so the file is complete before its
	// mode changes. The space in the name checks that such a path survives the settings file.
	std::ofstream(chosen) << "#!/bin/sh\n";
	chmod(chosen.c_str(), 0755);
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(chosen);
	ASSERT_TRUE(ChooseMenuItem(FindWindow(kUntitled),
		{"File", std::string("Engine") + kEllipsis}));
	// This waits for the choice itself to take effect, since the checks below depend on it.
	ASSERT_TRUE(WaitFor([&] { return VorlaEngineProgram::Chosen() == chosen; }));
	EXPECT_TRUE(panel->shown);
	EXPECT_FALSE(panel->save);
	EXPECT_EQ(runtest::ApplicationDirectory(), panel->directory)
		<< "the panel opens where the engine that runs now is";
	// The match includes the line break, so Program has to come directly under its section, with
	// the path unquoted.
	EXPECT_NE(std::string::npos, harness::ReadFile(fDesktop.UserSettings()
		+ "/vorla-shell/settings.ini").find("[Engine]\nProgram=" + chosen));
	// About names the new engine in the same run, without a restart.
	EXPECT_NE(std::string::npos, aboutText().find("\n\nEngine: " + chosen));
}

}	// namespace
