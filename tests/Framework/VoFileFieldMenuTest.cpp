// A file-name field's context menu in an editor: Choose File…, Open and
// Show in Folder below the entry's edit items, enabled as the field's file
// is found where a run finds it, and each reaching the panel, the desktop's
// default application or its file manager.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Entry.h>

#include <harness/DefaultApplication.h>
#include <harness/EnvironmentVariables.h>
#include <harness/JobWindowFixture.h>
#include <harness/PrivateBus.h>
#include <harness/StandInFileManager.h>

#include "VoEnvJob.h"
#include "VoSynthJob.h"

using namespace harness;

namespace {

typedef VorlaSynthesisJob Job;

const char* const kChooseFile = "Choose File\xe2\x80\xa6";

// A saved job, "jobs/song", whose orchestra a.orc and score b.sco lie beside
// it, and a folder "sounds" there too.
class FileFieldMenuTest : public JobWindowTest {
protected:
	void SetUp() override
	{
		EnvironmentVariables::Unset("SFDIR");
		fJobs = Directory() + "/jobs";
		std::filesystem::create_directories(fJobs + "/sounds");
		std::ofstream(fJobs + "/a.orc") << "; orchestra\n";
		std::ofstream(fJobs + "/b.sco") << "; score\n";
		Job job(false);
		job.SetFilename(Job::kOrchestraFile, "a.orc");
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path((fJobs + "/song").c_str(), &ref));
		job.SetEntry(ref);
		Open(job);
	}

	void TearDown() override
	{
		ClosePopUp();
		EnvironmentVariables::Unset("SFDIR");
		JobWindowTest::TearDown();
	}

	std::vector<MenuEntry> MenuOf(const std::string& field)
	{
		ClosePopUp();
		OpenContextMenu(View(field));
		EXPECT_TRUE(WaitUntilIdle());
		return PopUpEntries();
	}

	// Opens the field's menu and chooses the item.
	bool Choose(const std::string& field, const std::string& item)
	{
		MenuOf(field);
		const bool chosen = ChoosePopUpItem(item);
		EXPECT_TRUE(WaitUntilIdle());
		return chosen;
	}

	std::string fJobs;
};


class EnvironmentFieldMenuTest : public JobWindowTest {
};


// The field menu's own items, the last three, as "label:on" or
// "label:off"; the entry's edit items come before them.
std::vector<std::string>
FieldItems(const std::vector<MenuEntry>& entries)
{
	std::vector<std::string> items;
	for (size_t i = entries.size() >= 4 ? entries.size() - 4 : 0;
			i < entries.size(); i++) {
		const MenuEntry& entry = entries[i];
		items.push_back(entry.separator ? "-"
			: entry.label + (entry.enabled ? ":on" : ":off"));
	}
	return items;
}


bool
HasItem(const std::vector<MenuEntry>& entries, const std::string& label)
{
	for (const MenuEntry& entry : entries) {
		if (!entry.separator && entry.label == label)
			return true;
	}
	return false;
}

}	// namespace


TEST_F(FileFieldMenuTest, OpenAndShowInFolderAreEnabledForAFileARunFinds)
{
	std::ofstream(fJobs + "/sounds/take.wav") << "RIFF";
	const struct {
		const char* field;
		std::string text;
		bool entered;		// else typed only
		const char* sfdir;
		bool open;
		bool show;
	} cases[] = {
		{"scor", "", true, NULL, false, false},
		{"scor", "missing.sco", true, NULL, false, false},
		// Relative names from the job's folder, as the run takes them.
		{"scor", "b.sco", true, NULL, true, true},
		{"orch", "a.orc", true, NULL, true, true},
		{"scor", fJobs + "/b.sco", true, NULL, true, true},
		// The text as the field shows it, entered or not.
		{"extr", "b.sco", false, NULL, true, true},
		// A file the engine is still to write: its folder can be shown.
		{"outp", "new.wav", true, NULL, false, true},
		{"tscr", "listing", true, NULL, false, true},
		{"outp", "gone/new.wav", true, NULL, false, false},
		// The sound output in SFDIR, where the engine writes it.
		{"outp", "take.wav", true, NULL, false, true},
		{"outp", "take.wav", true, "sounds", true, true},
		{"outp", "take.wav", true, "/nowhere", false, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\" SFDIR "
			+ (c.sfdir != NULL ? c.sfdir : "unset"));
		if (c.sfdir != NULL)
			EnvironmentVariables::Set("SFDIR", c.sfdir);
		else
			EnvironmentVariables::Unset("SFDIR");
		if (c.entered)
			Commit(c.field, c.text);
		else
			SelectAllAndType(View(c.field), c.text);
		ASSERT_TRUE(WaitUntilIdle());
		const std::vector<std::string> expected = {"-", std::string(kChooseFile)
			+ ":on", std::string("Open:") + (c.open ? "on" : "off"),
			std::string("Show in Folder:") + (c.show ? "on" : "off")};
		EXPECT_EQ(expected, FieldItems(MenuOf(c.field)));
		if (!c.entered)
			Commit(c.field, "");
	}
}


// The MIDI output names a device, and a comment no file: no file menu.
TEST_F(FileFieldMenuTest, TheMidiOutputsMenuHoldsOnlyTheEntrysOwnItems)
{
	const std::vector<MenuEntry> entries = MenuOf("mido");
	EXPECT_TRUE(HasItem(entries, "Copy"));
	EXPECT_FALSE(HasItem(entries, kChooseFile));
	EXPECT_FALSE(HasItem(entries, "Open"));
	EXPECT_TRUE(HasItem(MenuOf("scor"), "Open"));
}


// The same panel as the field's chooser button, the choice entered as a
// drop is: the job has it at once.
TEST_F(FileFieldMenuTest, ChooseFileEntersThePanelsChoice)
{
	const struct {
		const char* field;
		int32 slot;
		bool save;
		std::string chosen;
	} cases[] = {
		{"scor", Job::kScoreFile, false, fJobs + "/b.sco"},
		{"outp", Job::kSoundOutputFile, true, fJobs + "/sounds/mix.wav"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.field);
		std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(c.chosen);
		ASSERT_TRUE(Choose(c.field, kChooseFile));
		ASSERT_TRUE(WaitFor([&] { return panel->shown; }));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(c.save, panel->save);
		EXPECT_EQ(fJobs, panel->directory);
		EXPECT_EQ(c.chosen, Text(EntryOf(View(c.field))));
		EXPECT_EQ(c.chosen, std::string(CurrentJob()->Filename(c.slot)));
	}
}


TEST_F(FileFieldMenuTest, OpenStartsTheDesktopsDefaultApplicationForTheFile)
{
	DefaultApplication editor(Directory(), {"text/x-vorla-score"});
	ASSERT_TRUE(editor.KnowType("text/x-vorla-score", "*.sco"));
	Commit("scor", "b.sco");
	ASSERT_TRUE(Choose("scor", "Open"));
	EXPECT_EQ(fJobs + "/b.sco\n", editor.Started());

	// Gone between the menu's opening and the choice: said so.
	unlink(editor.Record().c_str());
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	const std::vector<MenuEntry> entries = MenuOf("scor");
	EXPECT_EQ("Open:on", FieldItems(entries)[2]);
	ASSERT_EQ(0, unlink((fJobs + "/b.sco").c_str()));
	ASSERT_TRUE(ChoosePopUpItem("Open"));
	// The menu's choice reaches the window from the pop-up's own thread,
	// which the idle wait does not follow: wait for the alert itself.
	ASSERT_TRUE(WaitFor([&] { return alert->shown; })) << "no alert";
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("\"b.sco\" cannot be opened: it is not there.", alert->text);

	// A file no application of the desktop opens: said so too.
	std::ofstream(fJobs + "/notes.txt") << "notes\n";
	Commit("extr", "notes.txt");
	alert = AnswerNextAlert(0);
	ASSERT_TRUE(Choose("extr", "Open"));
	ASSERT_TRUE(WaitFor([&] { return alert->shown; })) << "no alert";
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("\"notes.txt\" cannot be opened: no application opens its type.",
		alert->text);
}


// The file manager on the session bus selects the file; a file still to be
// written has its folder opened, by the desktop's application for folders.
TEST_F(FileFieldMenuTest, ShowInFolderShowsTheFileOrTheFolderItGoesTo)
{
	DefaultApplication folders(Directory(), {"inode/directory"});
	PrivateBus bus(Directory());
	EnvironmentVariables::Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
	StandInFileManager fileManager(bus.Address());
	ASSERT_TRUE(fileManager.Serving());

	Commit("scor", "b.sco");
	ASSERT_TRUE(Choose("scor", "Show in Folder"));
	const std::vector<std::string> calls = fileManager.Calls(1);
	ASSERT_EQ(1u, calls.size());
	EXPECT_EQ("ShowItems (['file://" + fJobs + "/b.sco'], '')", calls[0]);

	Commit("outp", "sounds/new.wav");
	ASSERT_TRUE(Choose("outp", "Show in Folder"));
	EXPECT_EQ(fJobs + "/sounds\n", folders.Started());
}


// The environment's folders: chosen by a folder panel, and found only when
// absolute, as a run in any job's directory finds a relative one elsewhere.
TEST_F(EnvironmentFieldMenuTest, TheEnvironmentsFoldersHaveAFolderMenu)
{
	VorlaEnvironmentJob environment(false);
	environment.SetFilename(0, Directory().c_str());
	environment.SetFilename(2, "analyses");
	Open(environment);
	const struct {
		const char* field;
		std::vector<std::string> items;
	} cases[] = {
		{"sfdir", {"-", "Choose Folder\xe2\x80\xa6:on", "Open:on",
			"Show in Folder:on"}},
		{"ssdir", {"-", "Choose Folder\xe2\x80\xa6:on", "Open:off",
			"Show in Folder:off"}},
		{"sadir", {"-", "Choose Folder\xe2\x80\xa6:on", "Open:off",
			"Show in Folder:off"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.field);
		OpenContextMenu(View(c.field));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(c.items, FieldItems(PopUpEntries()));
		ClosePopUp();
	}
}
