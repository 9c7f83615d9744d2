#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <AppLaunch.h>
#include <AppResources.h>
#include <Application.h>
#include <Message.h>
#include <OS.h>

namespace {

std::string
ProbePath()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	self[length > 0 ? length : 0] = '\0';
	std::string path = self;
	return path.substr(0, path.rfind('/')) + "/app_launch_probe";
}


// Its own runtime directory and signature, so that tests run in parallel
// never hand their launches to each other.
class SingleLaunchTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vorla-launch-test-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fRuntime = pattern;
		setenv("XDG_RUNTIME_DIR", fRuntime.c_str(), 1);
		setenv("XDG_DATA_HOME", (fRuntime + "/data").c_str(), 1);
		static int sCounter = 0;
		fSignature = "application/x-vnd.vorla-launch-test-"
			+ std::to_string(getpid()) + "-" + std::to_string(++sCounter);
		BPrivate::set_launch_arguments({"first"});
	}
	void TearDown() override
	{
		BPrivate::clear_launch_arguments();
		std::string command = "rm -rf '" + fRuntime + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	// Runs the probe as a later launch, in `cwd`, and gives its exit status.
	int RunProbe(const std::string& cwd, const std::vector<std::string>& args)
	{
		std::string probe = ProbePath();
		pid_t child = fork();
		if (child == 0) {
			setenv("VORLA_PROBE_SIGNATURE", fSignature.c_str(), 1);
			if (chdir(cwd.c_str()) != 0)
				_exit(3);
			std::vector<char*> argv;
			argv.push_back(const_cast<char*>(probe.c_str()));
			for (const std::string& arg : args)
				argv.push_back(const_cast<char*>(arg.c_str()));
			argv.push_back(NULL);
			execv(probe.c_str(), argv.data());
			_exit(4);
		}
		int status = -1;
		waitpid(child, &status, 0);
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	std::string fRuntime;
	std::string fSignature;
};


class FirstInstance : public BApplication {
public:
	FirstInstance(const char* signature) : BApplication(signature) {}

	void ReadyToRun() override
	{
		if (fOnReady)
			fOnReady();
		// A safety net, not a timing check: a hung test ends by itself.
		resume_thread(spawn_thread([](void*) -> int32 {
			snooze(30 * 1000000LL);
			be_app_messenger.SendMessage('tout');
			return 0;
		}, "safety", B_LOW_PRIORITY, NULL));
	}
	void ArgvReceived(int32 argc, char** argv) override
	{
		std::vector<std::string> args(argv, argv + argc);
		fReceived.push_back(args);
		if (fReceived.size() >= fExpected)
			Quit();
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'tout') {
			fTimedOut = true;
			Quit();
			return;
		}
		BApplication::MessageReceived(message);
	}

	std::function<void()> fOnReady;
	std::vector<std::vector<std::string>> fReceived;
	size_t fExpected = 1;
	bool fTimedOut = false;
};

}	// namespace


TEST_F(SingleLaunchTest, ALaterLaunchHandsItsFileArgumentsOverMadeAbsolute)
{
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	std::string elsewhere = fRuntime + "/elsewhere";
	ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));

	FirstInstance app(fSignature.c_str());
	std::atomic<int> probeStatus{-1};
	std::thread probe;
	app.fOnReady = [&] {
		probe = std::thread([&] {
			probeStatus = RunProbe(elsewhere,
				{"jobs/a.job", "b.job", "-x", "/abs/c.job"});
		});
	};
	app.Run();
	probe.join();

	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(0, probeStatus.load());
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ((std::vector<std::string>{ProbePath(),
		elsewhere + "/jobs/a.job", elsewhere + "/b.job", "-x", "/abs/c.job"}),
		app.fReceived[0]);
}


TEST_F(SingleLaunchTest, MalformedOrOversizedMessagesAreDroppedAndTheInstanceLives)
{
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));

	FirstInstance app(fSignature.c_str());
	std::thread sender;
	status_t handedOver = B_ERROR;
	app.fOnReady = [&] {
		sender = std::thread([&] {
			struct Case {
				const char* name;
				std::string bytes;
			};
			std::string garbage = std::string("\x10\0\0\0", 4)
				+ "not a message!!!";
			std::string oversized("\xff\xff\xff\x7f", 4);
			std::string truncated = std::string("\x00\x10\0\0", 4) + "FOB1";
			const Case cases[] = {
				{"garbage", garbage},
				{"oversized", oversized},
				{"truncated", truncated},
				{"nothing", ""}
			};
			for (const Case& c : cases) {
				int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
				struct sockaddr_un address = {};
				address.sun_family = AF_UNIX;
				strncpy(address.sun_path, path.c_str(),
					sizeof(address.sun_path) - 1);
				ASSERT_EQ(0, connect(fd, (struct sockaddr*)&address,
					sizeof(address))) << c.name;
				ssize_t written = write(fd, c.bytes.data(), c.bytes.size());
				EXPECT_EQ((ssize_t)c.bytes.size(), written) << c.name;
				shutdown(fd, SHUT_WR);
				char ack = 0;
				// Dropped: the instance closes without acknowledging.
				EXPECT_EQ(0, read(fd, &ack, 1)) << c.name;
				close(fd);
			}
			BMessage argv;
			BPrivate::make_argv_message({"later", "x.job"}, "/work", &argv);
			handedOver = BPrivate::send_to_running_instance(
				fSignature.c_str(), {&argv});
		});
	};
	app.Run();
	sender.join();

	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(B_OK, handedOver);
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ((std::vector<std::string>{"later", "/work/x.job"}),
		app.fReceived[0]);
}


TEST_F(SingleLaunchTest, AStaleSocketFromADeadInstanceIsReplaced)
{
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	ASSERT_EQ(0, bind(fd, (struct sockaddr*)&address, sizeof(address)));
	close(fd);
	EXPECT_EQ(B_BAD_PORT_ID,
		BPrivate::send_to_running_instance(fSignature.c_str(), {}));

	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	FirstInstance app(fSignature.c_str());
	EXPECT_EQ(B_OK, BPrivate::send_to_running_instance(fSignature.c_str(), {}));
}


TEST_F(SingleLaunchTest, OnlyTheSameUserIsTrusted)
{
	struct Case {
		uid_t peer;
		uid_t ours;
		bool trusted;
	};
	const Case cases[] = {
		{1000, 1000, true},
		{0, 0, true},
		{0, 1000, false},
		{1001, 1000, false},
		{1000, 0, false},
		{(uid_t)-1, 1000, false}
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.trusted, BPrivate::peer_is_trusted(c.peer, c.ours))
			<< c.peer << " vs " << c.ours;
	}
}


TEST_F(SingleLaunchTest, TheSocketLivesInAPrivateDirectoryUnderASafeName)
{
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(
		"application/../../etc/x", &path));
	EXPECT_EQ(fRuntime + "/", path.substr(0, fRuntime.size() + 1));
	EXPECT_EQ(std::string::npos, path.find('/', fRuntime.size() + 1));
	EXPECT_EQ(std::string::npos, path.find(".."
		"/"));

	// Signatures that differ only in replaced characters stay apart; case
	// does not tell signatures apart.
	std::string a, b, upper;
	ASSERT_TRUE(BPrivate::single_launch_socket_path("application/x-a b", &a));
	ASSERT_TRUE(BPrivate::single_launch_socket_path("application/x-a*b", &b));
	ASSERT_TRUE(BPrivate::single_launch_socket_path("Application/X-A B",
		&upper));
	EXPECT_NE(a, b);
	EXPECT_EQ(a, upper);

	std::string longPath;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(
		std::string(500, 'x').c_str(), &longPath));
	EXPECT_LT(longPath.size(), sizeof(((struct sockaddr_un*)NULL)->sun_path));
	EXPECT_FALSE(BPrivate::single_launch_socket_path("", &longPath));

	// A runtime directory others may write is not used: the fallback is a
	// private directory of ours under the temporary directory.
	ASSERT_EQ(0, chmod(fRuntime.c_str(), 0777));
	setenv("TMPDIR", fRuntime.c_str(), 1);
	std::string fallback;
	ASSERT_TRUE(BPrivate::single_launch_socket_path("application/x-a",
		&fallback));
	std::string privateDir = fRuntime + "/vorla-" + std::to_string(getuid());
	EXPECT_EQ(privateDir + "/", fallback.substr(0, privateDir.size() + 1));
	struct stat st;
	ASSERT_EQ(0, stat(privateDir.c_str(), &st));
	EXPECT_EQ(0700u, st.st_mode & 0777);

	// An existing fallback directory that others can enter is refused.
	ASSERT_EQ(0, chmod(privateDir.c_str(), 0755));
	EXPECT_FALSE(BPrivate::single_launch_socket_path("application/x-a",
		&fallback));
	unsetenv("TMPDIR");
	ASSERT_EQ(0, chmod(fRuntime.c_str(), 0700));
}
