// Showing a file in its folder: the desktop's file manager on the session
// bus, else the folder opened with its default application.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

#include <Entry.h>
#include <Errors.h>
#include <FileManager.h>

#include <harness/DefaultApplication.h>
#include <harness/PrivateBus.h>
#include <harness/StandInFileManager.h>

namespace {

using harness::PrivateBus;
using harness::StandInFileManager;

class FileManagerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
		// pointer to a literal.
		char pattern[] = "/tmp/vorla-file-manager-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fDirectory = pattern;
		setenv("XDG_RUNTIME_DIR", fDirectory.c_str(), 1);
	}
	void TearDown() override
	{
		std::string command = "rm -rf '" + fDirectory + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	entry_ref MakeFile(const std::string& name)
	{
		std::string path = fDirectory + "/" + name;
		// The temporary stream closes at the end of this statement, so the file is complete before
		// its ref is taken.
		std::ofstream(path) << "sound\n";
		entry_ref ref;
		EXPECT_EQ(B_OK, get_ref_for_path(path.c_str(), &ref));
		return ref;
	}

	std::string fDirectory;
};

}	// namespace


TEST_F(FileManagerTest, TheFileManagerOnTheSessionBusIsAskedToShowTheFile)
{
	PrivateBus bus(fDirectory);
	setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
	StandInFileManager fileManager(bus.Address());
	ASSERT_TRUE(fileManager.Serving());

	EXPECT_EQ(B_OK, show_in_file_manager(MakeFile("take 1.wav")));
	EXPECT_EQ(B_OK, show_in_file_manager(MakeFile("50% & more.aif")));
	std::vector<std::string> calls = fileManager.Calls(2);
	ASSERT_EQ(2u, calls.size());
	// Each call runs in a thread of its own; they may come in either order.
	std::sort(calls.begin(), calls.end());
	// In the URI a space becomes %20 and a percent sign %25, while "&" stays as it is. After
	// sorting, "50%..." comes before "take...".
	EXPECT_EQ("ShowItems (['file://" + fDirectory + "/50%25%20&%20more.aif'], "
		"'')", calls[0]);
	EXPECT_EQ("ShowItems (['file://" + fDirectory + "/take%201.wav'], '')",
		calls[1]);
}


TEST_F(FileManagerTest, WithoutAFileManagerTheFolderIsOpened)
{
	harness::DefaultApplication folders(fDirectory, {"inode/directory"});
	// No bus at all, and a bus where nobody answers for the file manager.
	PrivateBus bus(fDirectory);
	for (std::string address : {"unix:path=" + fDirectory + "/no-bus",
			bus.Address()}) {
		// Drops the record of the round before, so that Started() cannot be satisfied by an
		// earlier launch.
		unlink(folders.Record().c_str());
		setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
		EXPECT_EQ(B_OK, show_in_file_manager(MakeFile("take 2.wav")))
			<< address;
		EXPECT_EQ(fDirectory + "\n", folders.Started()) << address;
	}
}


TEST_F(FileManagerTest, AFileThatIsNotThereIsReported)
{
	entry_ref gone;
	// A ref can be made for a missing leaf in an existing folder, so the error has to come from
	// the call below.
	ASSERT_EQ(B_OK, get_ref_for_path((fDirectory + "/gone.wav").c_str(),
		&gone));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, show_in_file_manager(gone));
	EXPECT_EQ(B_BAD_VALUE, show_in_file_manager(entry_ref(-1, -1, "x.wav")));
}
