/*
 * Drives an editor window through its File menu, shortcuts and close box, and checks what becomes
 * of its job: saved, reverted, discarded or kept. Input goes through the window's controls into
 * the job, and saved files are read back independently to compare. Alerts and file panels are
 * answered by queueing the answer, normally before the action that raises them; the record
 * returned is inspected once the program is idle. Closing the last window ends the program, so
 * some tests open a second one to keep it running. The last tests cover the check box that shows
 * the options window.
 */
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "EditorFixture.h"

using namespace harness;

namespace {

// TEST_F takes the suite's name from this alias, so the tests share the editor fixture but are
// reported under their own name.
typedef EditorTest DocumentCommandsTest;

// The single UTF-8 ellipsis character; a label written with three full stops would not match.
const char* const kEllipsis = "\xe2\x80\xa6";


std::string
with_ellipsis(const char* label)
{
	return std::string(label) + kEllipsis;
}


TEST_F(DocumentCommandsTest, FileMenuHasEveryItemWithItsShortcut)
{
	struct Row {
		std::string label;
		std::string shortcut;
		bool separator;
		bool submenu;
	};
	// In menu order, since rows are compared by index. Other tests rely on this order too: they
	// reach Revert as items[5].
	std::vector<Row> expected = {
		{"New", "", false, true},
		{with_ellipsis("Open"), "Ctrl+O", false, true},
		{"", "", true, false},
		{"Save", "Ctrl+S", false, false},
		{with_ellipsis("Save As"), "", false, false},
		{with_ellipsis("Revert"), "", false, false},
		{"Close", "Ctrl+W", false, false},
		{"", "", true, false},
		{with_ellipsis("Engine"), "", false, false},
		{with_ellipsis("About Vorla"), "Ctrl+A", false, false},
		{"", "", true, false},
		{"Quit", "Ctrl+Q", false, false},
	};
	std::vector<MenuEntry> items = MenuItems(fWindow, {"File"});
	// Fatal, because the loop below indexes both lists by the same count.
	ASSERT_EQ(expected.size(), items.size());
	for (size_t i = 0; i < expected.size(); i++) {
		EXPECT_EQ(expected[i].separator, items[i].separator) << i;
		// For a separator only the flag counts; its other columns are placeholders.
		if (expected[i].separator)
			continue;
		EXPECT_EQ(expected[i].label, items[i].label) << i;
		EXPECT_EQ(expected[i].shortcut, items[i].shortcut) << i;
		EXPECT_EQ(expected[i].submenu, items[i].submenu) << i;
	}

	// One New item per prototype, only the window's own type with Ctrl+N.
	std::vector<MenuEntry> types = MenuItems(fWindow, {"File", "New"});
	// The analyses by their full names.
	const char* labels[] = {"Synthesis", "Heterodyne Filter",
		"Linear Prediction", "Phase Vocoder", "Convolution"};
	ASSERT_EQ(5u, types.size());
	for (size_t i = 0; i < types.size(); i++) {
		EXPECT_EQ(labels[i], types[i].label);
		EXPECT_EQ(i == 0 ? "Ctrl+N" : "", types[i].shortcut) << labels[i];
	}
}


TEST_F(DocumentCommandsTest, NewOpensTheNextWindowOffsetFromThisOne)
{
	BRect first = WindowFrame(fWindow);
	PressShortcut(fWindow, 'N');
	WaitUntilIdle();
	WindowRef second = FindWindow("Vorla Synthesis: Untitled 2");
	ASSERT_TRUE(second);
	BRect frame = WindowFrame(second);
	// The offset is 40 to the right and 30 down: from a window at (100, 100) the next opens at
	// (140, 130).
	EXPECT_EQ(first.left + 40, frame.left);
	EXPECT_EQ(first.top + 30, frame.top);
}


TEST_F(DocumentCommandsTest, SavingAnUntitledJobAsksForAFileAndRetitles)
{
	Enter("orch", "a.orc");
	// Opens the options window, so that the save has a second title to update.
	Click(View("shop"));
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Options for Vorla Synthesis: Untitled 1"));

	std::string path = fDesktop.Document("first.job");
	// Queued before the shortcut, so the answer is ready when the panel opens.
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(path);
	PressShortcut(fWindow, 'S');
	WaitUntilIdle();
	EXPECT_TRUE(panel->shown);
	EXPECT_TRUE(panel->save);

	EXPECT_TRUE(FindWindow("Vorla Synthesis: first.job"));
	EXPECT_TRUE(FindWindow("Options for Vorla Synthesis: first.job"));
	EXPECT_FALSE(Unsaved());
	std::unique_ptr<VorlaAbstractJob> saved(jobtest::ReadJobFile(path));
	ASSERT_NE(nullptr, saved);
	// Compares the whole job, not only the field entered above.
	EXPECT_TRUE(*saved == Job());

	// Saved and clean: Close closes without a question, and as the last
	// window it ends the program.
	PressShortcut(fWindow, 'W');
	EXPECT_TRUE(WaitFor([] { return be_app == NULL; }));
}


TEST_F(DocumentCommandsTest, SaveWritesEveryChangeToTheJobsFileAndNotesThePosition)
{
	std::string path = fDesktop.Document("moved.job");
	AnswerNextFilePanel(path);
	ChooseMenuItem(fWindow, {"File", with_ellipsis("Save As")});
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Vorla Synthesis: moved.job"));
	// The file records where its window is from the first save on.
	VorlaSynthesisJob onDisk(false);
	BEntry entry(path.c_str());
	entry_ref ref;
	ASSERT_EQ(B_OK, entry.GetRef(&ref));
	onDisk.SetEntry(ref);
	BRect frame = WindowFrame(fWindow);
	// The fallback (-1, -1) differs from the positions expected here and below, so a file without
	// a recorded position fails the check.
	EXPECT_EQ(frame.LeftTop(), onDisk.WindowPosition(BPoint(-1, -1)));

	MoveWindowAsUser(fWindow, BPoint(321, 234));
	WaitUntilIdle();
	// No save comes between the move and this check, so the move alone must have updated the file.
	EXPECT_EQ(BPoint(321, 234), onDisk.WindowPosition(BPoint(-1, -1)));

	Enter("score", "b.sco");
	Click(View("high"));
	Enter("rate", "48000");
	EXPECT_TRUE(Unsaved());
	// No panel answer is queued this time: the job has its file, and Save writes there without
	// asking.
	PressShortcut(fWindow, 'S');
	WaitUntilIdle();
	EXPECT_FALSE(Unsaved());
	std::unique_ptr<VorlaAbstractJob> saved(jobtest::ReadJobFile(path));
	ASSERT_NE(nullptr, saved);
	EXPECT_STREQ("b.sco", saved->Filename(1));
	EXPECT_EQ(48000, saved->Number(0));
	EXPECT_EQ(0xFA40u | 0x20, saved->Options());
}


TEST_F(DocumentCommandsTest, AnUntitledWindowThatMovesRecordsNothing)
{
	MoveWindowAsUser(fWindow, BPoint(300, 200));
	WaitUntilIdle();
	// The untitled job names no file, so none appears under its name.
	EXPECT_FALSE(Exists("Untitled 1"));
	EXPECT_FALSE(Exists(fDesktop.Document("Untitled 1")));
	EXPECT_EQ(BPoint(300, 200), WindowFrame(fWindow).LeftTop());
}


TEST_F(DocumentCommandsTest, RevertWithoutAFileSaysThereIsNothingToRevertTo)
{
	// The first pass has an untouched job, the second a changed one; without a file both must get
	// the same answer.
	for (bool changed : {false, true}) {
		if (changed)
			Enter("orch", "a.orc");
		std::vector<MenuEntry> items = MenuItems(fWindow, {"File"});
		EXPECT_FALSE(items[5].enabled) << changed;
		std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
		// Posted straight to the window because the menu item is disabled: the handler has to cope
		// with the command by itself.
		fForm->PostMessage(kMsgRevertJob);
		WaitUntilIdle();
		EXPECT_TRUE(alert->shown);
		EXPECT_EQ("There is no saved version to revert to.", alert->text);
		EXPECT_EQ(std::vector<std::string>{"OK"}, alert->buttons);
	}
	// The refused revert must leave the edit from the second pass in place.
	EXPECT_STREQ("a.orc", Job().Filename(0));
}


TEST_F(DocumentCommandsTest, RevertGoesBackToTheLastSaveFromThisWindow)
{
	std::string path = fDesktop.Document("revert.job");
	Enter("orch", "saved.orc");
	AnswerNextFilePanel(path);
	PressShortcut(fWindow, 'S');
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Vorla Synthesis: revert.job"));

	// Saved and unchanged: the item is disabled and Revert does nothing.
	EXPECT_FALSE(MenuItems(fWindow, {"File"})[5].enabled);
	int32 alerts = CountAlerts();
	// Unlike the job without a file, a saved and unchanged one gets no alert at all, which the
	// equal counts show.
	fForm->PostMessage(kMsgRevertJob);
	WaitUntilIdle();
	EXPECT_EQ(alerts, CountAlerts());

	// Someone else writes the file meanwhile; Revert does not read it.
	VorlaSynthesisJob other(false);
	// Three different names tell the outcomes apart: "saved.orc" is this window's last save,
	// "other.orc" the file's present content, and "changed.orc" would mean nothing was reverted.
	other.SetFilename(0, "other.orc");
	BEntry entry(path.c_str());
	entry_ref ref;
	ASSERT_EQ(B_OK, entry.GetRef(&ref));
	ASSERT_EQ(B_OK, other.Save(&ref));

	Enter("orch", "changed.orc");
	Click(View("bit0"));
	WaitUntilIdle();
	EXPECT_TRUE(MenuItems(fWindow, {"File"})[5].enabled);

	// Escape keeps the changes.
	std::shared_ptr<AlertInfo> kept = AnswerNextAlert(-1);
	// The queued -1 stands for Escape, which must act like "Don't Revert".
	ChooseMenuItem(fWindow, {"File", with_ellipsis("Revert")});
	WaitUntilIdle();
	EXPECT_EQ("Revert to the last saved version of 'Vorla Synthesis: "
		"revert.job', discarding all changes?", kept->text);
	EXPECT_EQ((std::vector<std::string>{"Don't Revert", "Revert"}),
		kept->buttons);
	EXPECT_EQ("changed.orc", Text(View("orch")));

	// Index 1 is the "Revert" button in the list checked above.
	std::shared_ptr<AlertInfo> reverted = AnswerNextAlert(1);
	ChooseMenuItem(fWindow, {"File", with_ellipsis("Revert")});
	WaitUntilIdle();
	EXPECT_TRUE(reverted->shown);
	EXPECT_EQ("saved.orc", Text(View("orch")));
	// The click on this box came after the save, so reverting has to undo it along with the text.
	EXPECT_FALSE(IsChecked(View("bit0")));
	EXPECT_FALSE(Unsaved());
	EXPECT_STREQ("saved.orc", Job().Filename(0));
}


TEST_F(DocumentCommandsTest, ClosingWithUnsavedChangesAsksFirst)
{
	const std::string question
		= "Changes to 'Vorla Synthesis: Untitled 1' have not been saved yet.";
	Enter("orch", "a.orc");

	// Cancel, and Escape, keep the window.
	for (int32 answer : {0, -1}) {
		// 0 presses "Cancel" and -1 is Escape. Both leave the change unsaved, so the second pass
		// is asked the same question again.
		std::shared_ptr<AlertInfo> alert = AnswerNextAlert(answer);
		CloseWindowAsUser(fWindow);
		WaitUntilIdle();
		EXPECT_EQ(question, alert->text);
		EXPECT_EQ((std::vector<std::string>{"Cancel", "Don't Save", "Save"}),
			alert->buttons);
		EXPECT_TRUE(IsShown(fWindow)) << answer;
	}

	// Save without a file: the save panel opens and the window stays until
	// it is closed again after saving.
	std::string path = fDesktop.Document("closing.job");
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(path);
	// Index 2 is "Save". Both this and the panel's answer must be queued beforehand, because one
	// shortcut leads through the alert to the panel.
	AnswerNextAlert(2);
	PressShortcut(fWindow, 'W');
	WaitUntilIdle();
	EXPECT_TRUE(panel->shown);
	// The new title shows that the save went through, while the window is still open.
	WindowRef saved = FindWindow("Vorla Synthesis: closing.job");
	ASSERT_TRUE(saved);
	PressShortcut(saved, 'W');
	EXPECT_TRUE(WaitFor([] { return be_app == NULL; }));
}


TEST_F(DocumentCommandsTest, TheCloseAnswersSaveOrDiscard)
{
	// A second window keeps the program running while this one closes.
	PressShortcut(fWindow, 'N');
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Vorla Synthesis: Untitled 2"));

	std::string path = fDesktop.Document("answers.job");
	AnswerNextFilePanel(path);
	PressShortcut(fWindow, 'S');
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Vorla Synthesis: answers.job"));

	// Save with a file: saved, then closed.
	Enter("orch", "kept.orc");
	AnswerNextAlert(2);
	PressShortcut(fWindow, 'W');
	WaitUntilIdle();
	std::unique_ptr<VorlaAbstractJob> saved(jobtest::ReadJobFile(path));
	ASSERT_NE(nullptr, saved);
	EXPECT_STREQ("kept.orc", saved->Filename(0));
	std::vector<std::string> titles = WindowTitles();
	// Comparing the whole list proves that the saved window is gone and the other one remains.
	EXPECT_EQ(std::vector<std::string>{"Vorla Synthesis: Untitled 2"}, titles);

	// Don't Save: closed, the file as it was.
	WindowRef second = FindWindow("Vorla Synthesis: Untitled 2");
	FormWindow* other = static_cast<FormWindow*>(form_record().last.load());
	(void)other;
	TypeInto(FindView(second, "orch"), "lost.orc");
	PressEnter();
	WaitUntilIdle();
	// The second window is about to close and is the only one left, so a third is opened to keep
	// the program running.
	PressShortcut(second, 'N');
	WaitUntilIdle();
	ASSERT_TRUE(FindWindow("Vorla Synthesis: Untitled 3"));
	// Index 1 is "Don't Save".
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(1);
	CloseWindowAsUser(second);
	WaitUntilIdle();
	EXPECT_TRUE(alert->shown);
	EXPECT_EQ(std::vector<std::string>{"Vorla Synthesis: Untitled 3"},
		WindowTitles());
}


TEST_F(DocumentCommandsTest, ClosingWhileTheSavePanelShowsKeepsTheWindow)
{
	Enter("orch", "a.orc");
	ChooseMenuItem(fWindow, {"File", with_ellipsis("Save As")});
	WaitUntilIdle();
	// No answer was queued, so the panel stays open while the window is asked to close.
	ASSERT_EQ(1, CountShownPanels());
	int32 alerts = CountAlerts();
	CloseWindowAsUser(fWindow);
	WaitUntilIdle();
	EXPECT_TRUE(IsShown(fWindow));
	EXPECT_EQ(1, CountShownPanels());
	// Although the job has unsaved changes, no question may appear on top of the open panel.
	EXPECT_EQ(alerts, CountAlerts());

	// Cancelled, the panel lets the window ask again.
	AnswerNextFilePanel("");
	CloseWindowAsUser(fWindow);
	WaitUntilIdle();
	EXPECT_EQ(0, CountShownPanels());
	// The job still has its unsaved change, so with the panel gone a close must ask again; 0
	// answers "Cancel".
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	CloseWindowAsUser(fWindow);
	WaitUntilIdle();
	EXPECT_TRUE(alert->shown);
}


TEST_F(DocumentCommandsTest, AFailedSaveSaysSoAndKeepsTheChanges)
{
	std::string gone = fDesktop.Document("gone");
	ASSERT_EQ(0, mkdir(gone.c_str(), 0700));
	BEntry directory(gone.c_str());
	entry_ref ref;
	// The ref is taken while the directory exists and stays usable as a value after rmdir(). The
	// save thus gets a well-formed target that is no longer there, and fails.
	ASSERT_EQ(B_OK, directory.GetRef(&ref));
	ASSERT_EQ(0, rmdir(gone.c_str()));

	Enter("orch", "a.orc");
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	// Carries the "directory" and "name" fields that a BFilePanel sends for a save, so the failure
	// is reached without a panel, which could not offer a removed directory.
	BMessage save(kMsgSaveJobAs);
	save.AddRef("directory", &ref);
	save.AddString("name", "never.job");
	fForm->PostMessage(&save);
	WaitUntilIdle();
	EXPECT_EQ("An error occurred while saving 'Vorla Synthesis: Untitled 1'.",
		alert->text);
	EXPECT_EQ(std::vector<std::string>{"OK"}, alert->buttons);
	// The asterisk marks unsaved changes, and the old name shows that the failed save did not
	// rename the job to "never.job".
	EXPECT_TRUE(FindWindow("*Vorla Synthesis: Untitled 1"));
	EXPECT_TRUE(Unsaved());
}


TEST_F(DocumentCommandsTest, TheOptionsCheckBoxShowsAndHidesTheOptionsWindow)
{
	const char* title = "Options for Vorla Synthesis: Untitled 1";
	ViewRef box = View("shop");
	EXPECT_FALSE(IsChecked(box));
	// Passes whether the options window does not exist yet or exists hidden.
	EXPECT_FALSE(FindWindow(title, true) && IsShown(FindWindow(title, true)));

	Click(box);
	WaitUntilIdle();
	WindowRef options = FindWindow(title);
	ASSERT_TRUE(options);
	EXPECT_TRUE(FloatsAbove(options, fWindow));
	// Moved to a place of its own, so that the check after reopening can tell a remembered
	// position from a default one.
	MoveWindowAsUser(options, BPoint(600, 120));
	WaitUntilIdle();

	// The options window's controls edit the main window's job.
	SelectAllAndType(FindView(options, "gain"), "0.25");
	PressEnter();
	WaitUntilIdle();
	EXPECT_EQ(0.25, Job().Number(2));
	// On Enter the field is rewritten with three decimals: "0.25" becomes "0.250", while the job
	// holds the plain number.
	EXPECT_EQ("0.250", Text(FindView(options, "gain")));

	CloseWindowAsUser(options);
	WaitUntilIdle();
	EXPECT_FALSE(IsShown(options));
	// Closing the window by its own close box must also clear the check box in the main window, or
	// the next click would hide instead of show.
	EXPECT_FALSE(IsChecked(box));

	Click(box);
	WaitUntilIdle();
	// The ref found before closing still works, so the window was hidden and not destroyed.
	EXPECT_TRUE(IsShown(options));
	EXPECT_EQ(BPoint(600, 120), WindowFrame(options).LeftTop());
	Click(box);
	WaitUntilIdle();
	EXPECT_FALSE(IsShown(options));
}


TEST_F(DocumentCommandsTest, TheOptionsCheckBoxSitsInTheBottomRightCorner)
{
	ViewRef box = View("shop");
	ViewRef go = View("go");
	BRect boxFrame = Geometry(box);
	BRect goFrame = Geometry(go);
	// The background view is found by the window's title, which serves as its name.
	BRect background = Geometry(FindView(fWindow,
		"Vorla Synthesis: Untitled 1"));
	const float margin = 10;
	// With a background Width() of 400 the box's right edge is at 390.
	EXPECT_EQ(background.Width() - margin, boxFrame.right);
	// Centred on a view of the Go button's height on the same bottom margin.
	float center = background.Height() - margin - goFrame.Height() / 2;
	// With a background Height() of 300 and a Go button of 24 the centre is 300 - 10 - 12 = 278.
	// Half a pixel is allowed, since the box and the button may differ in height by an odd number.
	EXPECT_NEAR(center, (boxFrame.top + boxFrame.bottom) / 2, 0.5);
}

}	// namespace
