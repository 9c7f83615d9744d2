#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include <AppLaunch.h>
#include <AppResources.h>
#include <Application.h>
#include <Message.h>
#include <OS.h>

#include "LaunchServer.h"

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


// A client socket on the channel at `path`; its reads and writes give up
// after half a minute, as a safety net for a test that went wrong.
int
ConnectTo(const std::string& path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		close(fd);
		return -1;
	}
	struct timeval timeout = {30, 0};
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
	setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
	return fd;
}


bool
SendAll(int fd, const std::string& bytes)
{
	size_t done = 0;
	while (done < bytes.size()) {
		ssize_t written = send(fd, bytes.data() + done, bytes.size() - done,
			MSG_NOSIGNAL);
		if (written <= 0)
			return false;
		done += written;
	}
	return true;
}


// One frame of the channel: the flattened message after its size.
std::string
Frame(const BMessage& message)
{
	ssize_t size = message.FlattenedSize();
	std::string frame(4 + size, '\0');
	frame[0] = (char)(size & 0xff);
	frame[1] = (char)((size >> 8) & 0xff);
	frame[2] = (char)((size >> 16) & 0xff);
	frame[3] = (char)((size >> 24) & 0xff);
	message.Flatten(frame.data() + 4, size);
	return frame;
}


ino_t
InodeOf(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}


// Holds the channel at `path` and closes every connection unanswered, as an
// instance that fails does, while it lives.
class FailingInstance {
public:
	explicit FailingInstance(const std::string& path)
		:
		fListener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
		fStop(false)
	{
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
		fListening = bind(fListener, (struct sockaddr*)&address,
			sizeof(address)) == 0 && listen(fListener, 16) == 0;
		fThread = std::thread([this] { _CloseEach(); });
	}
	~FailingInstance()
	{
		fStop = true;
		fThread.join();
		close(fListener);
	}
	bool Listening() const { return fListening; }

private:
	void _CloseEach()
	{
		while (!fStop) {
			struct pollfd fds = {fListener, POLLIN, 0};
			if (poll(&fds, 1, 100) == 1) {
				int fd = accept4(fListener, NULL, NULL, SOCK_CLOEXEC);
				if (fd >= 0)
					close(fd);
			}
		}
	}

	int fListener;
	bool fListening;
	std::atomic<bool> fStop;
	std::thread fThread;
};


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
	// With `marker`, a probe that starts on its own (instead of handing
	// over) notes it there and ends at once with status 5.
	int RunProbe(const std::string& cwd, const std::vector<std::string>& args,
		const std::string& marker = std::string())
	{
		std::string probe = ProbePath();
		// All the child needs is made before the fork: until it execs, a
		// child of a process with threads may only make calls that are safe
		// after a fork (another thread may have held the allocator's lock).
		std::vector<std::string> variables;
		for (char** entry = environ; *entry != NULL; entry++) {
			if (strncmp(*entry, "VORLA_PROBE_", 12) != 0)
				variables.push_back(*entry);
		}
		variables.push_back("VORLA_PROBE_SIGNATURE=" + fSignature);
		if (!marker.empty()) {
			variables.push_back("VORLA_PROBE_MARKER=" + marker);
			variables.push_back("VORLA_PROBE_EXIT_IF_STARTED=1");
		}
		std::vector<char*> envp;
		for (std::string& variable : variables)
			envp.push_back(variable.data());
		envp.push_back(NULL);
		std::vector<char*> argv;
		argv.push_back(const_cast<char*>(probe.c_str()));
		for (const std::string& arg : args)
			argv.push_back(const_cast<char*>(arg.c_str()));
		argv.push_back(NULL);
		pid_t child = fork();
		if (child == 0) {
			if (chdir(cwd.c_str()) != 0)
				_exit(3);
			execve(probe.c_str(), argv.data(), envp.data());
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
		QuitWhenAllArrived();
	}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'tout') {
			fTimedOut = true;
			Quit();
			return;
		}
		if (message->what == kBulk) {
			fBulkReceived++;
			QuitWhenAllArrived();
			return;
		}
		BApplication::MessageReceived(message);
	}
	void QuitWhenAllArrived()
	{
		if (fReceived.size() >= fExpected && fBulkReceived >= fBulkExpected)
			Quit();
	}

	static const uint32 kBulk = 'bulk';

	std::function<void()> fOnReady;
	std::vector<std::vector<std::string>> fReceived;
	size_t fExpected = 1;
	int fBulkReceived = 0;
	int fBulkExpected = 0;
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
		elsewhere + "/jobs/a.job", elsewhere + "/b.job", elsewhere + "/-x",
		"/abs/c.job"}),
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

	unsetenv("TMPDIR");
	ASSERT_EQ(0, chmod(fRuntime.c_str(), 0700));
}


// One slow client must hold no other: a later launch still reaches the first
// instance, and nobody removes its socket.
TEST_F(SingleLaunchTest, ATricklingClientAndLargeFramesDoNotSplitSingleLaunch)
{
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));
	std::string marker = fRuntime + "/started";
	const int kFrames = 8;

	FirstInstance app(fSignature.c_str());
	app.fBulkExpected = kFrames;
	ino_t socketInode = InodeOf(path);
	ASSERT_NE(0u, socketInode);

	std::atomic<bool> probeDone{false};
	std::atomic<int> probeStatus{-1};
	std::atomic<bool> bulkAcknowledged{false};
	std::thread trickler, bulk, probe;
	app.fOnReady = [&] {
		// A frame of 1 KB announced, then a byte now and then, never all.
		int trickle = ConnectTo(path);
		ASSERT_GE(trickle, 0);
		ASSERT_TRUE(SendAll(trickle, std::string("\0\4\0\0", 4)));
		trickler = std::thread([&, trickle] {
			while (!probeDone && SendAll(trickle, "x"))
				snooze(100000);
			close(trickle);
		});
		int large = ConnectTo(path);
		ASSERT_GE(large, 0);
		bulk = std::thread([&, large] {
			BMessage message(FirstInstance::kBulk);
			std::string bytes(1000 * 1000, 'b');
			message.AddData("bytes", B_RAW_TYPE, bytes.data(), bytes.size());
			std::string frame = Frame(message);
			bool sent = true;
			for (int i = 0; i < kFrames && sent; i++)
				sent = SendAll(large, frame);
			char ack = 0;
			bulkAcknowledged = sent && SendAll(large, std::string(4, '\0'))
				&& read(large, &ack, 1) == 1;
			close(large);
		});
		probe = std::thread([&] {
			probeStatus = RunProbe(fRuntime, {"late.job"}, marker);
			probeDone = true;
		});
	};
	app.Run();
	for (std::thread* thread : {&probe, &trickler, &bulk}) {
		if (thread->joinable())
			thread->join();
	}

	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(0, probeStatus.load()) << "5: the later launch started its own";
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ((std::vector<std::string>{ProbePath(), fRuntime + "/late.job"}),
		app.fReceived[0]);
	EXPECT_TRUE(bulkAcknowledged.load());
	EXPECT_EQ(kFrames, app.fBulkReceived);
	EXPECT_EQ(socketInode, InodeOf(path));
}


// A launch that gave up waiting tries again: what it left on the connection
// it gave up on is not delivered as well.
TEST_F(SingleLaunchTest, AHandOverItsSenderGaveUpOnIsNotDelivered)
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
			// Every connection the instance serves at once is taken, so the
			// next one waits, whole, until its sender has gone.
			std::vector<int> busy;
			for (int i = 0; i < BPrivate::LaunchServer::kMaxConnections; i++) {
				busy.push_back(ConnectTo(path));
				SendAll(busy.back(), std::string("\0\1", 2));
			}
			BMessage stale;
			BPrivate::make_argv_message({"later", "stale.job"}, "/work",
				&stale);
			int late = ConnectTo(path);
			EXPECT_TRUE(SendAll(late, Frame(stale) + std::string(4, '\0')));
			shutdown(late, SHUT_WR);
			for (int fd : busy)
				close(fd);
			char ack = 0;
			EXPECT_EQ(0, read(late, &ack, 1));
			close(late);

			BMessage fresh;
			BPrivate::make_argv_message({"later", "fresh.job"}, "/work",
				&fresh);
			handedOver = BPrivate::send_to_running_instance(
				fSignature.c_str(), {&fresh});
		});
	};
	app.Run();
	sender.join();

	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(B_OK, handedOver);
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ((std::vector<std::string>{"later", "/work/fresh.job"}),
		app.fReceived[0]);
}


namespace {

// The calling thread, and the threads it starts, on one processor of those
// it had, while this lives.
class OneProcessor {
public:
	OneProcessor()
	{
		pthread_getaffinity_np(pthread_self(), sizeof(fAll), &fAll);
		cpu_set_t one;
		CPU_ZERO(&one);
		for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
			if (CPU_ISSET(cpu, &fAll)) {
				CPU_SET(cpu, &one);
				break;
			}
		}
		pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
	}
	~OneProcessor()
	{
		pthread_setaffinity_np(pthread_self(), sizeof(fAll), &fAll);
	}

private:
	cpu_set_t fAll;
};


// Closes the channel as soon as a message arrives on it, as an application
// that quits on what a later launch handed it over does.
class ChannelCloser : public BLooper {
public:
	ChannelCloser() : BLooper("channel closer"), fClosed(create_sem(0, "closed"))
	{
	}
	~ChannelCloser() override { delete_sem(fClosed); }

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kClose) {
			BLooper::MessageReceived(message);
			return;
		}
		delete fServer;
		fServer = NULL;
		release_sem(fClosed);
	}

	static const uint32 kClose = 'clos';

	BPrivate::LaunchServer* fServer = NULL;
	sem_id fClosed;
};

}	// namespace


// A hand-over that makes the instance stop is answered all the same: its
// sender must not take the instance for gone and start another. The threads
// share one processor, where the instance's stopping overtook its answer
// most often.
TEST_F(SingleLaunchTest, AHandOverThatStopsTheInstanceIsStillAcknowledged)
{
	OneProcessor processor;
	const int kRounds = 30;
	ChannelCloser* closer = new ChannelCloser;
	closer->Run();
	for (int round = 0; round < kRounds; round++) {
		BPrivate::LaunchServer* server = new BPrivate::LaunchServer;
		ASSERT_EQ(BPrivate::LaunchServer::kListening,
			server->Claim(fSignature.c_str(), {})) << round;
		ASSERT_TRUE(closer->Lock());
		closer->fServer = server;
		closer->Unlock();
		server->Start(BMessenger(closer));

		BMessage close(ChannelCloser::kClose);
		EXPECT_EQ(B_OK, BPrivate::send_to_running_instance(fSignature.c_str(),
			{&close})) << round;
		ASSERT_EQ(B_OK, acquire_sem(closer->fClosed)) << round;
	}
	ASSERT_TRUE(closer->Lock());
	closer->Quit();
}


// An instance that takes connections but answers none is not taken over:
// only a refused connection means the socket was left by a dead instance.
TEST_F(SingleLaunchTest, ASocketIsReplacedOnlyWhenConnectingIsRefused)
{
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));
	// Every connection is closed unanswered, as by an instance that fails.
	FailingInstance instance(path);
	ASSERT_TRUE(instance.Listening());
	ino_t socketInode = InodeOf(path);

	testing::internal::CaptureStderr();
	BPrivate::LaunchServer server;
	BPrivate::LaunchServer::result result = server.Claim(fSignature.c_str(),
		{});
	std::string said = testing::internal::GetCapturedStderr();

	EXPECT_EQ(BPrivate::LaunchServer::kUnavailable, result);
	EXPECT_EQ(socketInode, InodeOf(path));
	EXPECT_NE(std::string::npos, said.find("does not answer")) << said;
}


// Another user's directory (or one others may enter) where ours belongs:
// single launch moves to a fresh private directory, says so once, and a
// later launch finds the same one.
TEST_F(SingleLaunchTest, ATakenTemporaryDirectoryGivesAFreshPrivateOne)
{
	// No runtime directory: the fallback under TMPDIR is used, a short one
	// so that the socket's path fits.
	unsetenv("XDG_RUNTIME_DIR");
	char pattern[] = "/tmp/vl-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	std::string base = pattern;
	setenv("TMPDIR", base.c_str(), 1);
	std::string uid = std::to_string(getuid());
	std::string taken = base + "/vorla-" + uid;
	ASSERT_EQ(0, mkdir(taken.c_str(), 0777));
	ASSERT_EQ(0, chmod(taken.c_str(), 0777));
	// Decoys of the fresh directories' pattern that are not private to us.
	std::string open = base + "/vorla-" + uid + "-000000";
	ASSERT_EQ(0, mkdir(open.c_str(), 0700));
	ASSERT_EQ(0, chmod(open.c_str(), 0755));
	std::string foreign = base + "/vorla-" + uid + "-000001";
	ASSERT_EQ(0, mkdir(foreign.c_str(), 0700));
	if (getuid() == 0) {
		ASSERT_EQ(0, chown(taken.c_str(), 12345, 12345));
		ASSERT_EQ(0, chown(foreign.c_str(), 12345, 12345));
	} else
		ASSERT_EQ(0, chmod(foreign.c_str(), 0750));

	testing::internal::CaptureStderr();
	std::string first, again;
	bool found = BPrivate::single_launch_socket_path(fSignature.c_str(),
		&first);
	bool foundAgain = BPrivate::single_launch_socket_path(fSignature.c_str(),
		&again);
	std::string said = testing::internal::GetCapturedStderr();

	ASSERT_TRUE(found);
	ASSERT_TRUE(foundAgain);
	EXPECT_EQ(first, again);
	std::string directory = first.substr(0, first.rfind('/'));
	EXPECT_EQ(base + "/vorla-" + uid + "-",
		directory.substr(0, base.size() + 8 + uid.size()));
	EXPECT_NE(open, directory);
	EXPECT_NE(foreign, directory);
	struct stat st;
	ASSERT_EQ(0, lstat(directory.c_str(), &st));
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(getuid(), st.st_uid);
	EXPECT_EQ(0700u, st.st_mode & 0777);
	// Said once, naming both directories.
	EXPECT_EQ(1u, std::count(said.begin(), said.end(), '\n')) << said;
	EXPECT_NE(std::string::npos, said.find(taken + " ")) << said;
	EXPECT_NE(std::string::npos, said.find(directory)) << said;

	// A later launch of the same application finds the instance there.
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	std::string marker = fRuntime + "/started";
	FirstInstance app(fSignature.c_str());
	std::atomic<int> probeStatus{-1};
	std::thread probe;
	app.fOnReady = [&] {
		probe = std::thread([&] {
			probeStatus = RunProbe(fRuntime, {"/x.job"}, marker);
		});
	};
	app.Run();
	probe.join();
	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(0, probeStatus.load());
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ("/x.job", app.fReceived[0].back());
	unsetenv("TMPDIR");
	std::string command = "rm -rf '" + base + "'";
	ASSERT_EQ(0, system(command.c_str()));
}


// Every argument the instance is handed is a file it opens: a relative one
// is made absolute whatever it starts with, or the instance would open the
// file of that name in its own directory.
TEST(LaunchArguments, EveryRelativeNameIsMadeAbsolute)
{
	struct {
		const char* argument;
		const char* handedOver;
	} cases[] = {
		{"-dash", "/home/u/jobs/-dash"},
		{"--", "/home/u/jobs/--"},
		{"-", "/home/u/jobs/-"},
		{"a.job", "/home/u/jobs/a.job"},
		{"./b.job", "/home/u/jobs/./b.job"},
		{"/abs/-c.job", "/abs/-c.job"},
	};
	for (const auto& item : cases) {
		BMessage message;
		BPrivate::make_argv_message({"vorla", item.argument}, "/home/u/jobs",
			&message);
		const char* argument = NULL;
		ASSERT_EQ(B_OK, message.FindString("argv", 1, &argument));
		EXPECT_STREQ(item.handedOver, argument) << item.argument;
	}
}


// Clients of the same user that connect and never send a byte: as many as
// there are slots ten times over do not keep an ordinary launch from
// handing over, and it never starts a second instance.
TEST_F(SingleLaunchTest, IdleClientsDoNotKeepALaunchFromHandingOver)
{
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));
	std::string marker = fRuntime + "/started";
	const int kIdle = 10 * BPrivate::LaunchServer::kMaxConnections;

	FirstInstance app(fSignature.c_str());
	std::atomic<int> probeStatus{-1};
	std::atomic<int> connected{0};
	std::vector<int> idle;
	std::thread probe;
	app.fOnReady = [&] {
		probe = std::thread([&] {
			for (int i = 0; i < kIdle; i++) {
				int fd = ConnectTo(path);
				if (fd >= 0) {
					idle.push_back(fd);
					connected++;
				}
			}
			probeStatus = RunProbe(fRuntime, {"after-idle.job"}, marker);
		});
	};
	app.Run();
	probe.join();
	for (int fd : idle)
		close(fd);

	EXPECT_EQ(kIdle, connected.load());
	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(0, probeStatus.load()) << "5: the later launch started its own";
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	ASSERT_EQ(1u, app.fReceived.size());
	EXPECT_EQ((std::vector<std::string>{ProbePath(),
		fRuntime + "/after-idle.job"}), app.fReceived[0]);
}


// An instance holds the channel but closes every connection unanswered: a
// later launch says so and ends with a failure, never as a second instance.
TEST_F(SingleLaunchTest, ALaunchThatCannotHandOverFailsInsteadOfSplitting)
{
	std::string path;
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(), &path));
	FailingInstance instance(path);
	ASSERT_TRUE(instance.Listening());

	std::string marker = fRuntime + "/started";
	std::string errors = fRuntime + "/errors";
	int saved = dup(STDERR_FILENO);
	int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
	dup2(errorFd, STDERR_FILENO);
	int status = RunProbe(fRuntime, {"late.job"}, marker);
	dup2(saved, STDERR_FILENO);
	close(saved);
	close(errorFd);

	EXPECT_NE(0, status);
	EXPECT_NE(5, status) << "the later launch started its own";
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	char said[512] = {};
	int fd = open(errors.c_str(), O_RDONLY | O_CLOEXEC);
	ssize_t got = read(fd, said, sizeof(said) - 1);
	close(fd);
	EXPECT_GT(got, 0);
	EXPECT_NE(nullptr, strstr(said, "does not answer")) << said;
}


// A storm of launches at once, as a file manager opening many jobs makes:
// every one hands its file to the one instance, none starts on its own.
TEST_F(SingleLaunchTest, TwentyLaunchesAtOnceAllHandOverToTheOneInstance)
{
	version_info version = {};
	BAppResources resources(fSignature.c_str(), B_SINGLE_LAUNCH, version);
	const int kLaunches = 20;
	std::string marker = fRuntime + "/started";

	FirstInstance app(fSignature.c_str());
	app.fExpected = kLaunches;
	std::vector<std::thread> probes;
	std::vector<int> statuses(kLaunches, -1);
	app.fOnReady = [&] {
		for (int i = 0; i < kLaunches; i++) {
			probes.emplace_back([&, i] {
				statuses[i] = RunProbe(fRuntime,
					{"storm-" + std::to_string(i) + ".job"}, marker);
			});
		}
	};
	app.Run();
	for (std::thread& probe : probes)
		probe.join();

	EXPECT_FALSE(app.fTimedOut);
	EXPECT_EQ(std::vector<int>(kLaunches, 0), statuses) << "5: a launch started its own";
	EXPECT_NE(0, access(marker.c_str(), F_OK));
	std::set<std::string> files;
	for (const std::vector<std::string>& received : app.fReceived) {
		ASSERT_EQ(2u, received.size());
		files.insert(received[1]);
	}
	std::set<std::string> expected;
	for (int i = 0; i < kLaunches; i++)
		expected.insert(fRuntime + "/storm-" + std::to_string(i) + ".job");
	EXPECT_EQ(expected, files);
}
