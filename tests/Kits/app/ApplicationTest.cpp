/*
 * Exercises BApplication inside the test process: launch arguments, refs, app info, the global
 * be_app, window bookkeeping and the threads used when a display driver is set. The fixture points
 * XDG_DATA_HOME at a fresh directory and sets launch arguments before a test body constructs its
 * application, so both are in place when the constructor runs. RecordingApp turns its hooks into a
 * list of strings, which the tests compare once Run has returned. By default it posts its own quit
 * request from ReadyToRun; a test that clears fQuitWhenReady has to queue something else that ends
 * the loop.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <AppLaunch.h>
#include <AppResources.h>
#include <Application.h>
#include <DisplayDriver.h>
#include <Entry.h>
#include <LooperList.h>
#include <Message.h>
#include <OS.h>
#include <Roster.h>

namespace {

const char* const kSignature = "application/x-vnd.vorla-app-test";

// Each test gets its own recently-used list and launch arguments.
class ApplicationTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vorla-app-test-XXXXXX";
		// mkdtemp replaces the X characters in place, so the pattern must be a writable array and
		// can be copied to fDirectory only after this call.
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fDirectory = pattern;
		setenv("XDG_DATA_HOME", fDirectory.c_str(), 1);
		// A program name on its own counts as no arguments: ArgvReceived stays silent unless a
		// test sets a longer list.
		BPrivate::set_launch_arguments({"program"});
	}
	void TearDown() override
	{
		BPrivate::clear_launch_arguments();
		std::string command = "rm -rf '" + fDirectory + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}
	std::string MakeFile(const char* name)
	{
		std::string path = fDirectory + "/" + name;
		FILE* file = fopen(path.c_str(), "w");
		fputs("x", file);
		fclose(file);
		return path;
	}

	std::string fDirectory;
};


// Records the hooks in the order they ran and quits when it is ready.
class RecordingApp : public BApplication {
public:
	RecordingApp() : BApplication(kSignature) {}

	void ArgvReceived(int32 argc, char** argv) override
	{
		// The suffix records the launch phase: "+" means IsLaunching() was still true when the
		// hook ran, "-" that it no longer was.
		fEvents.push_back(std::string("argv") + (IsLaunching() ? "+" : "-"));
		for (int32 i = 0; i < argc; i++)
			fArgv.push_back(argv[i]);
	}
	void RefsReceived(BMessage* message) override
	{
		entry_ref ref;
		// FindRef fails at the first index past the last ref, which ends the loop. The event is
		// added once per message, however many refs it holds.
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			fRefs.push_back(ref.name);
		fEvents.push_back("refs");
	}
	void ReadyToRun() override
	{
		fEvents.push_back(std::string("ready") + (IsLaunching() ? "+" : "-"));
		fReadyThread = find_thread(NULL);
		// Posting puts the request behind whatever was queued before Run, so those messages are
		// still handled before the application quits.
		if (fQuitWhenReady)
			PostMessage(B_QUIT_REQUESTED);
	}
	void AboutRequested() override
	{
		fEvents.push_back("about");
	}
	void MessageReceived(BMessage* message) override
	{
		// Calls Quit directly from the handler, so QuitRequested has no say in it. The return
		// keeps the message from the base class.
		if (message->what == 'done') {
			fEvents.push_back("done");
			Quit();
			return;
		}
		BApplication::MessageReceived(message);
	}

	bool fQuitWhenReady = true;
	std::vector<std::string> fEvents;
	std::vector<std::string> fArgv;
	std::vector<std::string> fRefs;
	thread_id fReadyThread = -1;
};

}	// namespace


TEST_F(ApplicationTest, LaunchArgumentsArriveBeforeReadyToRun)
{
	// Replaces the single argument from SetUp, and has to happen before the application is
	// constructed.
	BPrivate::set_launch_arguments({"program", "a.job", "-v", "/tmp/b.job"});
	RecordingApp app;
	EXPECT_EQ(&app, be_app);
	EXPECT_TRUE(be_app_messenger.IsValid());
	EXPECT_TRUE(app.IsLaunching());
	app.Run();
	EXPECT_EQ((std::vector<std::string>{"argv+", "ready+"}), app.fEvents);
	EXPECT_EQ((std::vector<std::string>{"program", "a.job", "-v",
		"/tmp/b.job"}), app.fArgv);
	EXPECT_FALSE(app.IsLaunching());
}


TEST_F(ApplicationTest, NoArgvMessageWithoutArgumentsAndRunReturnsAfterQuit)
{
	RecordingApp app;
	app.fQuitWhenReady = false;
	// Both messages are queued before Run, yet ReadyToRun is expected ahead of them: "ready+",
	// then "about", then "done".
	app.PostMessage(B_ABOUT_REQUESTED);
	app.PostMessage('done');
	// With no display driver set, Run loops in the calling thread and returns that thread's id.
	thread_id thread = app.Run();
	EXPECT_EQ(find_thread(NULL), thread);
	EXPECT_EQ(find_thread(NULL), app.fReadyThread);
	EXPECT_EQ((std::vector<std::string>{"ready+", "about", "done"}),
		app.fEvents);
}


TEST_F(ApplicationTest, RefsAreHandedToRefsReceivedAndBecomeRecent)
{
	std::string first = MakeFile("first.job");
	std::string second = MakeFile("second.job");
	RecordingApp app;
	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path(first.c_str(), &ref));
	refs.AddRef("refs", &ref);
	// The same ref is filled again for the second file; the message keeps its own copy of the
	// first, so both names arrive.
	ASSERT_EQ(B_OK, get_ref_for_path(second.c_str(), &ref));
	refs.AddRef("refs", &ref);
	app.PostMessage(&refs);
	app.Run();

	EXPECT_EQ((std::vector<std::string>{"ready+", "refs"}), app.fEvents);
	EXPECT_EQ((std::vector<std::string>{"first.job", "second.job"}),
		app.fRefs);

	BMessage recent;
	// Asks for at most 10 documents opened by this signature. The fresh data directory holds no
	// earlier entries, so exactly the two refs are counted.
	be_roster->GetRecentDocuments(&recent, 10, NULL, kSignature);
	int32 count = 0;
	recent.GetInfo("refs", NULL, &count);
	EXPECT_EQ(2, count);
}


TEST_F(ApplicationTest, FileArgumentsBecomeRecentButOptionsAndMissingFilesDoNot)
{
	std::string job = MakeFile("argument.job");
	// The file names are relative, so the change of directory below must come before the
	// application is constructed. Only argument.job exists there: "-x" is an option and
	// missing.job was never made.
	BPrivate::set_launch_arguments({"program", "argument.job", "-x",
		"missing.job"});
	ASSERT_EQ(0, chdir(fDirectory.c_str()));
	RecordingApp app;
	app.Run();

	BMessage recent;
	be_roster->GetRecentDocuments(&recent, 10);
	entry_ref ref;
	ASSERT_EQ(B_OK, recent.FindRef("refs", 0, &ref));
	EXPECT_STREQ("argument.job", ref.name);
	EXPECT_NE(B_OK, recent.FindRef("refs", 1, &ref));
	// Leaves the directory before TearDown deletes it.
	ASSERT_EQ(0, chdir("/"));
}


TEST_F(ApplicationTest, GetAppInfoNamesTheRunningExecutableAndTheDeclaredFlags)
{
	version_info version = {1, 5, 0, B_DEVELOPMENT_VERSION, 0, "Test", ""};
	static const char* const kTypes[] = {"text/x-test", NULL};
	// Declared before the application is made, so that its app info can take the flags from here.
	BAppResources resources(kSignature, B_MULTIPLE_LAUNCH | B_ARGV_ONLY,
		version, kTypes);
	EXPECT_EQ(&resources, BAppResources::Current());

	RecordingApp app;
	app_info info;
	ASSERT_EQ(B_OK, app.GetAppInfo(&info));
	EXPECT_STREQ(kSignature, info.signature);
	EXPECT_EQ((uint32)(B_MULTIPLE_LAUNCH | B_ARGV_ONLY), info.flags);
	EXPECT_EQ((team_id)getpid(), info.team);

	char self[PATH_MAX];
	// readlink writes no terminating NUL, hence the byte held back from the buffer size and the
	// terminator set by hand at the returned length.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	ASSERT_NE(nullptr, info.ref.directory_path());
	EXPECT_EQ(std::string(self), std::string(info.ref.directory_path()) + "/"
		+ info.ref.name);

	app_info viaRoster;
	EXPECT_EQ(B_OK, be_roster->GetAppInfo(kSignature, &viaRoster));
	EXPECT_STREQ(kSignature, viaRoster.signature);
	EXPECT_NE(B_OK, be_roster->GetAppInfo("application/x-other", &viaRoster));
}


TEST_F(ApplicationTest, ADeclarationForAnotherSignatureIsNotUsed)
{
	// The signature differs from kSignature, so B_SINGLE_LAUNCH must not be taken over and the
	// flags stay at B_MULTIPLE_LAUNCH.
	version_info version = {};
	BAppResources resources("application/x-someone-else", B_SINGLE_LAUNCH,
		version);
	RecordingApp app;
	app_info info;
	ASSERT_EQ(B_OK, app.GetAppInfo(&info));
	EXPECT_EQ((uint32)B_MULTIPLE_LAUNCH, info.flags);
}


TEST_F(ApplicationTest, BeAppGoesWithTheApplication)
{
	// Declared outside the block so that it outlives the application and can be tried once its
	// target is gone.
	BMessenger messenger;
	{
		RecordingApp app;
		messenger = be_app_messenger;
		EXPECT_TRUE(messenger.IsValid());
		status_t error;
		// A second application in the same process reports an error and leaves be_app alone. It is
		// destroyed before the first, as locals go in reverse order.
		BApplication second(kSignature, &error);
		EXPECT_NE(B_OK, error);
		EXPECT_EQ(&app, be_app);
	}
	EXPECT_EQ(NULL, be_app);
	EXPECT_FALSE(be_app_messenger.IsValid());
	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage('late'));
}


namespace {

class Window : public BLooper {
public:
	Window(bool agree, std::atomic<int>* deleted)
		: BLooper("window"), fAgree(agree), fDeleted(deleted)
	{
		// The object is a BLooper, not a BWindow. The cast pointer serves as an address to
		// register and compare, and must not be used to call BWindow members.
		BPrivate::register_window(this, reinterpret_cast<BWindow*>(this));
	}
	// The counter belongs to the test and has to outlive the windows, since it is how the test
	// sees a deletion after the object is gone.
	~Window() override { (*fDeleted)++; }
	bool QuitRequested() override { return fAgree; }
	bool fAgree;
	std::atomic<int>* fDeleted;
};

}	// namespace


TEST_F(ApplicationTest, QuitRequestedAsksEveryWindowAndClosesThoseThatAgree)
{
	std::atomic<int> deleted{0};
	RecordingApp app;
	Window* agreeing = new Window(true, &deleted);
	agreeing->Run();
	Window* refusing = new Window(false, &deleted);
	refusing->Run();
	Window* gone = new Window(true, &deleted);
	gone->Run();
	EXPECT_EQ(3, app.CountWindows());
	ASSERT_TRUE(gone->Lock());
	// Quit from another thread returns once the looper is gone, so the count can be checked right
	// away.
	gone->Quit();
	EXPECT_EQ(2, app.CountWindows());

	ASSERT_TRUE(app.Lock());
	// One refusal makes the answer false, but the window that agreed is closed all the same:
	// deletions go from 1 to 2 and only the refusing window is left.
	EXPECT_FALSE(app.QuitRequested());
	app.Unlock();
	EXPECT_EQ(2, deleted.load());
	ASSERT_EQ(1, app.CountWindows());
	EXPECT_EQ(reinterpret_cast<BWindow*>(refusing), app.WindowAt(0));
	EXPECT_EQ(NULL, app.WindowAt(1));

	refusing->fAgree = true;
	ASSERT_TRUE(app.Lock());
	// The last window agrees now, so the same call succeeds and closes it, bringing the deletions
	// to 3.
	EXPECT_TRUE(app.QuitRequested());
	app.Unlock();
	EXPECT_EQ(3, deleted.load());
	EXPECT_EQ(0, app.CountWindows());
}


namespace {

// Stands in for the screen: its loop runs in the main thread until told.
class FakeDisplay : public BPrivate::DisplayDriver {
public:
	void RunEventLoop() override
	{
		fLoopThread = find_thread(NULL);
		// Polls once a millisecond, so Run in the main thread stays here until QuitEventLoop sets
		// the flag.
		while (!fQuit.load())
			snooze(1000);
	}
	void QuitEventLoop() override
	{
		fQuitThread = find_thread(NULL);
		fQuit = true;
	}
	// Atomic because the loop reads it in the main thread while the looper's thread sets it.
	std::atomic<bool> fQuit{false};
	std::atomic<thread_id> fLoopThread{-1};
	std::atomic<thread_id> fQuitThread{-1};
};

}	// namespace


TEST_F(ApplicationTest, WithADisplayTheLooperRunsInItsOwnThread)
{
	FakeDisplay display;
	BPrivate::set_display_driver(&display);
	RecordingApp app;
	thread_id looperThread = app.Run();
	// The driver is a local of this test, so the global pointer must be cleared before it goes out
	// of scope.
	BPrivate::set_display_driver(NULL);

	thread_id self = find_thread(NULL);
	EXPECT_EQ(self, display.fLoopThread.load());
	EXPECT_NE(self, app.fReadyThread);
	// Here Run returns the looper's own thread, the one that ran ReadyToRun and later told the
	// display to stop, while the caller spent the time in the event loop.
	EXPECT_EQ(looperThread, app.fReadyThread);
	EXPECT_EQ(looperThread, display.fQuitThread.load());
	EXPECT_EQ((std::vector<std::string>{"ready+"}), app.fEvents);
}
