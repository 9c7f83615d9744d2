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

namespace {

// A session bus of the test's own: a dbus-daemon on a socket in `directory`,
// with nothing on it that the test does not put there.
class PrivateBus {
public:
	explicit PrivateBus(const std::string& directory)
	{
		std::string config = directory + "/bus.conf";
		fAddress = "unix:path=" + directory + "/bus";
		std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC"
			" \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
			" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
			"<busconfig><type>session</type><listen>" << fAddress
			<< "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
			"<allow send_destination=\"*\" eavesdrop=\"true\"/>"
			"<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
			"</busconfig>\n";
		std::string configArgument = "--config-file=" + config;
		const char* argv[] = {"dbus-daemon", configArgument.c_str(),
			"--nofork", "--nopidfile", "--print-address=1", NULL};
		int ready[2];
		if (pipe2(ready, O_CLOEXEC) != 0)
			return;
		fDaemon = fork();
		if (fDaemon == 0) {
			dup2(ready[1], 1);
			execvp(argv[0], (char* const*)argv);
			_exit(127);
		}
		close(ready[1]);
		// The daemon prints its address once it listens.
		char c;
		while (fDaemon > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
			;
		close(ready[0]);
	}
	~PrivateBus()
	{
		if (fDaemon <= 0)
			return;
		kill(fDaemon, SIGTERM);
		waitpid(fDaemon, NULL, 0);
	}

	const std::string& Address() const { return fAddress; }

private:
	std::string fAddress;
	pid_t fDaemon = -1;
};


// A stand-in file manager: owns org.freedesktop.FileManager1 on the bus and
// records the arguments of each ShowItems call, answering it as a file
// manager does.
class StandInFileManager {
public:
	explicit StandInFileManager(const std::string& address)
	{
		fThread = std::thread(&StandInFileManager::Serve, this, address);
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait(lock, [this] { return fState != kStarting; });
	}
	~StandInFileManager()
	{
		if (fContext != NULL) {
			g_main_context_invoke(fContext, [](gpointer loop) {
				g_main_loop_quit((GMainLoop*)loop);
				return G_SOURCE_REMOVE;
			}, fLoop);
		}
		fThread.join();
	}

	bool Serving() const { return fState == kServing; }

	// The calls' arguments, once `count` came (or a generous wait for a test
	// gone wrong ran out).
	std::vector<std::string> Calls(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[this, count] { return fCalls.size() >= count; });
		return fCalls;
	}

private:
	enum state { kStarting, kServing, kFailed };

	void Serve(std::string address)
	{
		GMainContext* context = g_main_context_new();
		g_main_context_push_thread_default(context);
		GMainLoop* loop = g_main_loop_new(context, FALSE);
		GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
			address.c_str(),
			(GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
				| G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
			NULL, NULL, NULL);
		bool serving = bus != NULL && Register(bus);
		{
			std::lock_guard<std::mutex> guard(fLock);
			fState = serving ? kServing : kFailed;
			fContext = serving ? context : NULL;
			fLoop = loop;
		}
		fChanged.notify_all();
		if (serving)
			g_main_loop_run(loop);
		if (bus != NULL) {
			g_dbus_connection_close_sync(bus, NULL, NULL);
			g_object_unref(bus);
		}
		g_main_loop_unref(loop);
		g_main_context_pop_thread_default(context);
		g_main_context_unref(context);
	}

	bool Register(GDBusConnection* bus)
	{
		static const char kInterface[] =
			"<node><interface name='org.freedesktop.FileManager1'>"
			"<method name='ShowItems'><arg type='as' direction='in'/>"
			"<arg type='s' direction='in'/></method>"
			"</interface></node>";
		static const GDBusInterfaceVTable kVTable = {&StandInFileManager::Call,
			NULL, NULL, {}};
		GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, NULL);
		guint object = g_dbus_connection_register_object(bus,
			"/org/freedesktop/FileManager1", node->interfaces[0], &kVTable,
			this, NULL, NULL);
		g_dbus_node_info_unref(node);
		GVariant* reply = g_dbus_connection_call_sync(bus,
			"org.freedesktop.DBus", "/org/freedesktop/DBus",
			"org.freedesktop.DBus", "RequestName",
			g_variant_new("(su)", "org.freedesktop.FileManager1", 0),
			G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, NULL, NULL);
		guint32 owned = 0;
		if (reply != NULL) {
			g_variant_get(reply, "(u)", &owned);
			g_variant_unref(reply);
		}
		return object != 0 && owned == 1;	// the primary owner
	}

	static void Call(GDBusConnection*, const gchar*, const gchar*,
		const gchar*, const gchar* method, GVariant* parameters,
		GDBusMethodInvocation* invocation, gpointer data)
	{
		StandInFileManager* self = (StandInFileManager*)data;
		gchar* text = g_variant_print(parameters, FALSE);
		{
			std::lock_guard<std::mutex> guard(self->fLock);
			self->fCalls.push_back(std::string(method) + " " + text);
		}
		g_free(text);
		self->fChanged.notify_all();
		g_dbus_method_invocation_return_value(invocation, NULL);
	}

	std::mutex fLock;
	std::condition_variable fChanged;
	state fState = kStarting;
	GMainContext* fContext = NULL;
	GMainLoop* fLoop = NULL;
	std::vector<std::string> fCalls;
	std::thread fThread;
};


class FileManagerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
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
	ASSERT_EQ(B_OK, get_ref_for_path((fDirectory + "/gone.wav").c_str(),
		&gone));
	EXPECT_EQ(B_ENTRY_NOT_FOUND, show_in_file_manager(gone));
	EXPECT_EQ(B_BAD_VALUE, show_in_file_manager(entry_ref(-1, -1, "x.wav")));
}
