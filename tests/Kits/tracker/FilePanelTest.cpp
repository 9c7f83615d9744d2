// Open and save panels and the recent-files menu, answered on the real
// display as a person would answer them.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <Application.h>
#include <Entry.h>
#include <FilePanel.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <RecentItems.h>
#include <Roster.h>
#include <Window.h>

#include <harness/Harness.h>

namespace {

// Drives BFilePanel and the recent-files menu through the harness and checks the messages their
// target receives. A looper running in its own thread stores a copy of each message it gets; the
// tests queue an answer, show the panel, wait until everything is idle and only then read the
// stored list. That order matters: the answer must be waiting before Show(), and the messages may
// still be on their way until the wait returns. The suite shares one base directory, and each test
// works in a subdirectory named after itself.
class RecordingLooper : public BLooper {
public:
	RecordingLooper() : BLooper("panel target") {}

	void MessageReceived(BMessage* message) override
	{
		// Messages arrive in the looper's thread while the test reads from its own, so both sides
		// take fLock.
		std::lock_guard<std::mutex> guard(fLock);
		fMessages.push_back(*message);
	}

	std::vector<BMessage> Messages()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fMessages;
	}

	std::vector<uint32> Codes()
	{
		std::vector<uint32> codes;
		// Messages() takes the lock and hands back a copy, so this method must not hold fLock
		// itself: a std::mutex cannot be locked twice by one thread.
		for (const BMessage& message : Messages())
			codes.push_back(message.what);
		return codes;
	}

private:
	std::mutex				fLock;
	std::vector<BMessage>	fMessages;
};


// Gives an empty string for a ref that does not resolve, so a comparison fails cleanly instead of
// building a string from NULL.
std::string
path_of(const entry_ref& ref)
{
	BPath path(&ref);
	return path.InitCheck() == B_OK ? path.Path() : "";
}


std::string
make_file(const std::string& directory, const char* name)
{
	std::string path = directory + "/" + name;
	FILE* file = fopen(path.c_str(), "w");
	if (file != NULL) {
		fputs("x\n", file);
		fclose(file);
	}
	return path;
}


class FilePanelTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		char base[] = "/tmp/vorla-panels-XXXXXX";
		sBase = mkdtemp(base);
		std::string data = sBase + "/data";
		mkdir(data.c_str(), 0700);
		// Set before the harness starts, so that nothing it starts works on the user's own data
		// directory.
		setenv("XDG_DATA_HOME", data.c_str(), 1);
		harness::Start();
	}

	static void TearDownTestSuite()
	{
		// With an error_code, remove_all reports failure there instead of throwing; a leftover
		// directory fails no test.
		std::error_code ignored;
		std::filesystem::remove_all(sBase, ignored);
	}

	void SetUp() override
	{
		// On the heap because Quit() deletes a looper; TearDown therefore has no delete of its
		// own.
		fTarget = new RecordingLooper;
		fTarget->Run();
		fMessenger = BMessenger(fTarget);
		fDirectory = sBase + "/" + testing::UnitTest::GetInstance()
			->current_test_info()->name();
		mkdir(fDirectory.c_str(), 0700);
		// Each test has recent documents of its own (panels add to them).
		std::string data = fDirectory + "/.data";
		mkdir(data.c_str(), 0700);
		setenv("XDG_DATA_HOME", data.c_str(), 1);
	}

	void TearDown() override
	{
		// Lets messages still in flight arrive before their target goes. Quit() must be called
		// with the looper locked.
		EXPECT_TRUE(harness::WaitUntilIdle());
		if (fTarget->Lock())
			fTarget->Quit();
	}

	static std::string		sBase;
	RecordingLooper*		fTarget = NULL;
	BMessenger				fMessenger;
	std::string				fDirectory;
};

std::string FilePanelTest::sBase;

}	// namespace


TEST_F(FilePanelTest, SavePanelSendsDirectoryAndNameThenCancel)
{
	BMessage templateMessage('jsva');
	BFilePanel panel(B_SAVE_PANEL, &fMessenger, NULL, 0, false, &templateMessage);
	panel.SetPanelDirectory(fDirectory.c_str());
	EXPECT_EQ(panel.PanelMode(), B_SAVE_PANEL);

	// The info is shared with the harness, which fills it in when the panel appears; read it only
	// after the wait below.
	std::shared_ptr<harness::PanelInfo> info
		= harness::AnswerNextFilePanel(fDirectory + "/new.job");
	panel.Show();
	EXPECT_TRUE(panel.IsShowing());
	ASSERT_TRUE(harness::WaitUntilIdle());
	ASSERT_TRUE(info->shown);
	EXPECT_TRUE(info->save);
	EXPECT_EQ(info->directory, fDirectory);

	std::vector<BMessage> messages = fTarget->Messages();
	// A save gives two messages: the template with "directory" and "name" added, then B_CANCEL as
	// the panel closes. B_CANCEL thus follows a successful answer too, and its "old_what" holds
	// the template's code.
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0].what, (uint32)'jsva');
	entry_ref directory;
	ASSERT_EQ(messages[0].FindRef("directory", &directory), B_OK);
	EXPECT_EQ(path_of(directory), fDirectory);
	EXPECT_STREQ(messages[0].GetString("name", ""), "new.job");
	EXPECT_EQ(messages[1].what, (uint32)B_CANCEL);
	EXPECT_EQ(messages[1].GetInt32("old_what", 0), (int32)'jsva');
	EXPECT_EQ(messages[1].GetPointer("source", NULL), &panel);
	EXPECT_FALSE(panel.IsShowing());
}


TEST_F(FilePanelTest, SavingOverAFileThatExistsIsConfirmed)
{
	std::string existing = make_file(fDirectory, "old.job");
	BMessage templateMessage('jsva');
	BFilePanel panel(B_SAVE_PANEL, &fMessenger, NULL, 0, false, &templateMessage);
	panel.SetPanelDirectory(fDirectory.c_str());
	harness::AnswerNextFilePanel(existing);
	panel.Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<BMessage> messages = fTarget->Messages();
	// Saving to an existing name ends in the same two messages as saving to a new one.
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0].what, (uint32)'jsva');
	EXPECT_STREQ(messages[0].GetString("name", ""), "old.job");
	EXPECT_EQ(messages[1].what, (uint32)B_CANCEL);

	// The document saved is among the recent documents.
	BMessage recent;
	be_roster->GetRecentDocuments(&recent, 10);
	entry_ref ref;
	// The data directory belongs to this test alone, so the saved file is expected at index 0.
	ASSERT_EQ(recent.FindRef("refs", 0, &ref), B_OK);
	EXPECT_EQ(path_of(ref), existing);
}


TEST_F(FilePanelTest, CancellingOrHidingSendsOnlyCancel)
{
	BFilePanel panel(B_OPEN_PANEL, &fMessenger);
	// An empty answer cancels the panel.
	harness::AnswerNextFilePanel("");
	panel.Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fTarget->Codes(), std::vector<uint32>{B_CANCEL});
	// No template was given, so "old_what" is the open panel's default code.
	EXPECT_EQ(fTarget->Messages()[0].GetInt32("old_what", 0),
		(int32)B_REFS_RECEIVED);

	// Shown and then hidden by the program: the target hears B_CANCEL too.
	panel.Show();
	// No answer is queued this time, so the panel stays up and can be counted.
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::CountShownPanels(), 1);
	panel.Hide();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::CountShownPanels(), 0);
	EXPECT_EQ(fTarget->Codes(), (std::vector<uint32>{B_CANCEL, B_CANCEL}));

	// Hiding a hidden panel says nothing.
	panel.Hide();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(fTarget->Codes().size(), 2u);
}


TEST_F(FilePanelTest, OpenPanelSendsEverySelectedFile)
{
	std::string first = make_file(fDirectory, "one.job");
	std::string second = make_file(fDirectory, "two.job");
	entry_ref start;
	ASSERT_EQ(get_ref_for_path(fDirectory.c_str(), &start), B_OK);
	// The start ref sets the folder here in place of SetPanelDirectory(), and the last argument
	// allows several files to be selected.
	BFilePanel panel(B_OPEN_PANEL, &fMessenger, &start, 0, true);
	std::shared_ptr<harness::PanelInfo> info
		= harness::AnswerNextFilePanel(std::vector<std::string>{first, second});
	panel.Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(info->directory, fDirectory);
	std::vector<BMessage> messages = fTarget->Messages();
	ASSERT_EQ(messages.size(), 2u);
	EXPECT_EQ(messages[0].what, (uint32)B_REFS_RECEIVED);
	std::vector<std::string> opened;
	entry_ref ref;
	for (int32 i = 0; messages[0].FindRef("refs", i, &ref) == B_OK; i++)
		opened.push_back(path_of(ref));
	// Sorted so that the test does not depend on the order of the refs; "one.job" and "two.job"
	// are already in order in the expected list.
	std::sort(opened.begin(), opened.end());
	EXPECT_EQ(opened, (std::vector<std::string>{first, second}));
	EXPECT_EQ(messages[1].what, (uint32)B_CANCEL);

	entry_ref directory;
	// Asked after the panel has closed: it still knows its folder.
	panel.GetPanelDirectory(&directory);
	EXPECT_EQ(path_of(directory), fDirectory);
}


// The same panel shown again, as an application's open panel is, sends the
// file of each answer, never the name the panel kept from the last one.
TEST_F(FilePanelTest, APanelShownAgainSendsTheFileOfEachAnswer)
{
	std::vector<std::string> files;
	for (const char* name : { "one.job", "two.job", "three.job", "four.job" })
		files.push_back(make_file(fDirectory, name));
	for (bool multiple : { true, false }) {
		SCOPED_TRACE(multiple ? "several files" : "one file");
		BFilePanel panel(B_OPEN_PANEL, &fMessenger, NULL, 0, multiple);
		// The looper keeps the messages of all rounds, so this marks where the next answer's pair
		// begins: 0, 2, 4 and 6 for the first panel, 8 at the start of the second.
		size_t before = fTarget->Messages().size();
		for (const std::string& file : files) {
			std::shared_ptr<harness::PanelInfo> info
				= harness::AnswerNextFilePanel(file);
			panel.Show();
			ASSERT_TRUE(harness::WaitUntilIdle()) << file;
			ASSERT_TRUE(info->shown) << file;
			std::vector<BMessage> messages = fTarget->Messages();
			ASSERT_EQ(messages.size(), before + 2) << file;
			entry_ref ref;
			ASSERT_EQ(messages[before].FindRef("refs", &ref), B_OK) << file;
			EXPECT_EQ(path_of(ref), file);
			// A second ref must be missing even when several files are allowed; one left over from
			// an earlier answer would turn up here.
			EXPECT_NE(messages[before].FindRef("refs", 1, &ref), B_OK) << file;
			EXPECT_EQ(messages[before + 1].what, (uint32)B_CANCEL) << file;
			before = messages.size();
		}
	}
}


// Panels made one after another, each gone before the next, as every editor
// window's save panel is: each opens in its own directory (the working
// directory when none is given) with no name in its field, and sends what
// its own answer chose.
TEST_F(FilePanelTest, APanelMadeAfterAnotherHasGoneStartsAfresh)
{
	std::string first = fDirectory + "/first";
	std::string second = fDirectory + "/second";
	mkdir(first.c_str(), 0700);
	mkdir(second.c_str(), 0700);
	std::string existing = make_file(second, "old.job");
	char here[4096];
	ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
	// Each case differs from the one before in mode, directory or answer, so that state carried
	// over shows. The fourth, for instance, gives no directory right after a panel that stood in
	// "second", and must open in the working directory.
	struct Case {
		file_panel_mode mode;
		std::string directory;	// empty: none given
		std::string answer;
	} cases[] = {
		{ B_SAVE_PANEL, first, first + "/new.job" },
		{ B_SAVE_PANEL, second, existing },
		{ B_OPEN_PANEL, second, existing },
		{ B_SAVE_PANEL, "", first + "/other.job" },
		{ B_SAVE_PANEL, "", existing },
		{ B_SAVE_PANEL, first, existing },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.answer + " from '" + c.directory + "'");
		BMessage templateMessage('jsva');
		// Held by pointer so that the panel can be destroyed at the end of the round, before the
		// next is made. An open panel gets no template and so answers with B_REFS_RECEIVED.
		std::unique_ptr<BFilePanel> panel(new BFilePanel(c.mode, &fMessenger,
			NULL, 0, false, c.mode == B_SAVE_PANEL ? &templateMessage : NULL));
		if (!c.directory.empty())
			panel->SetPanelDirectory(c.directory.c_str());
		std::shared_ptr<harness::PanelInfo> shown
			= harness::AnswerNextFilePanel(c.answer);
		size_t before = fTarget->Messages().size();
		panel->Show();
		ASSERT_TRUE(harness::WaitUntilIdle());
		ASSERT_TRUE(shown->shown);
		EXPECT_EQ(shown->directory, c.directory.empty() ? here : c.directory);
		EXPECT_EQ(shown->name, "") << "the last panel's answer stayed";
		std::vector<BMessage> messages = fTarget->Messages();
		ASSERT_EQ(messages.size(), before + 2);
		const BMessage& chosen = messages[before];
		// Splits the answer at its last slash: ".../first/new.job" gives the directory
		// ".../first", and the name starts one past its length, skipping the slash.
		std::string directory = c.answer.substr(0, c.answer.rfind('/'));
		if (c.mode == B_SAVE_PANEL) {
			EXPECT_EQ(chosen.what, (uint32)'jsva');
			EXPECT_EQ(chosen.GetString("name", ""),
				c.answer.substr(directory.size() + 1));
			entry_ref ref;
			ASSERT_EQ(chosen.FindRef("directory", &ref), B_OK);
			EXPECT_EQ(path_of(ref), directory);
		} else {
			EXPECT_EQ(chosen.what, (uint32)B_REFS_RECEIVED);
			entry_ref ref;
			ASSERT_EQ(chosen.FindRef("refs", &ref), B_OK);
			EXPECT_EQ(path_of(ref), c.answer);
		}
		EXPECT_EQ(messages[before + 1].what, (uint32)B_CANCEL);
		// The wait after this lets the panel's end be dealt with before the next one is
		// constructed.
		panel.reset();
		ASSERT_TRUE(harness::WaitUntilIdle());
	}
}


TEST_F(FilePanelTest, DirectoryFlavourChoosesDirectories)
{
	std::string inner = fDirectory + "/inner";
	mkdir(inner.c_str(), 0700);
	// With B_DIRECTORY_NODE the answer is a folder, yet it arrives in "refs" just as a file does.
	BFilePanel panel(B_OPEN_PANEL, &fMessenger, NULL, B_DIRECTORY_NODE, false,
		NULL);
	panel.SetPanelDirectory(fDirectory.c_str());
	harness::AnswerNextFilePanel(inner);
	panel.Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<BMessage> messages = fTarget->Messages();
	ASSERT_EQ(messages.size(), 2u);
	entry_ref ref;
	ASSERT_EQ(messages[0].FindRef("refs", &ref), B_OK);
	EXPECT_EQ(path_of(ref), inner);
}


TEST_F(FilePanelTest, RecentFilesMenuListsTheRosterDocumentsWhenItOpens)
{
	std::string older = make_file(fDirectory, "older.job");
	std::string newer = make_file(fDirectory, "newer.job");

	BWindow* window = new BWindow(BRect(100, 100, 299, 199), "Recent",
		B_TITLED_WINDOW, 0);
	BMenuBar* bar = new BMenuBar(window->Bounds(), "MenuBar");
	BMenu* file = new BMenu("File");
	// No message is given for the entries, so choosing one sends B_REFS_RECEIVED with the
	// document's ref to fTarget. The bytes in the label are the UTF-8 ellipsis.
	BMenu* recent = BRecentFilesList::NewFileListMenu("Open\xe2\x80\xa6", NULL,
		NULL, fTarget, 10, false, NULL, NULL);
	// The item holds the submenu and has a message as well, so "Open…" can list documents and also
	// be chosen itself.
	BMenuItem* open = new BMenuItem(recent, new BMessage('open'));
	open->SetShortcut('O', 0);
	// Without a target of its own the item would send 'open' to the window, and the looper would
	// not see it.
	open->SetTarget(fTarget);
	file->AddItem(open);
	bar->AddItem(file);
	window->AddChild(bar);
	window->Show();
	ASSERT_TRUE(harness::WaitUntilIdle());
	harness::WindowRef ref = harness::FindWindow("Recent");

	// Documents opened after the menu was made show when it opens.
	for (const std::string& path : {older, newer}) {
		entry_ref document;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &document), B_OK);
		be_roster->AddToRecentDocuments(&document, "application/x-vnd.vorla-harness");
	}
	std::vector<harness::MenuEntry> items
		= harness::MenuItems(ref, {"File", "Open\xe2\x80\xa6"});
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[0].label, "newer.job");
	EXPECT_EQ(items[1].label, "older.job");

	ASSERT_TRUE(harness::ChooseMenuItem(ref, {"File", "Open\xe2\x80\xa6", "older.job"}));
	ASSERT_TRUE(harness::WaitUntilIdle());
	std::vector<BMessage> messages = fTarget->Messages();
	// Only one message here: no panel is involved, so no B_CANCEL follows.
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].what, (uint32)B_REFS_RECEIVED);
	entry_ref chosen;
	ASSERT_EQ(messages[0].FindRef("refs", &chosen), B_OK);
	EXPECT_EQ(path_of(chosen), older);

	// The item that holds the menu is chosen by itself and by its shortcut.
	ASSERT_TRUE(harness::ChooseMenuItem(ref, {"File", "Open\xe2\x80\xa6"}));
	harness::PressShortcut(ref, 'o');
	ASSERT_TRUE(harness::WaitUntilIdle());
	// The two 'open' codes come from the two ways of choosing the item, one each, after the
	// document chosen earlier.
	EXPECT_EQ(fTarget->Codes(),
		(std::vector<uint32>{B_REFS_RECEIVED, 'open', 'open'}));

	// Quit() needs the window locked and deletes it along with the menu bar attached to it, so
	// nothing here is deleted by hand.
	window->Lock();
	window->Quit();
}
