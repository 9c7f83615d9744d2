/*
 * Exercises application launching and the recent-documents list through be_roster, and the
 * BPrivate helpers for desktop entries, Exec lines, program lookup and file URIs. The RosterTest
 * fixture points the XDG variables at a fresh temporary tree, so the desktop entries and lists
 * that a test writes as plain files are what the roster works on. Launch tests declare a probe
 * program lying beside the test binary, or put a ChannelHolder on the signature's socket to play a
 * running instance. List tests write recently-used.xbel by hand, call AddRecent, then check both
 * the file's text and what Recent returns. The environment, working directory and signal state
 * they change belong to the whole process, so tests must not run side by side in one process.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <AppDefs.h>
#include <AppLaunch.h>
#include <Entry.h>
#include <LaunchFrames.h>
#include <Message.h>
#include <OS.h>
#include <Roster.h>

#include "RosterPrivate.h"

namespace {

std::string
ProbePath()
{
	// readlink() does not terminate what it writes, hence the byte kept back and the explicit
	// terminator. On failure the length is -1, the string is empty, and the result becomes
	// "/app_launch_probe".
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	self[length > 0 ? length : 0] = '\0';
	std::string path = self;
	return path.substr(0, path.rfind('/')) + "/app_launch_probe";
}


// Gives an empty string for a file that cannot be opened, so polling loops can call it before the
// file exists.
std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}


// Replaces what the file held and follows a symbolic link. The stream is flushed and closed on
// return, so the roster or a child process sees the whole text afterwards.
void
WriteFile(const std::string& path, const std::string& text)
{
	std::ofstream file(path);
	file << text;
}


// Holds a signature's channel in place of its instance: the first
// `unanswered` connections are closed unanswered, as by an instance that
// fails or stops before it answers; the others are answered as a running
// instance does, and what they hand over is kept.
class ChannelHolder {
public:
	// The socket is bound and listening before the thread starts, so a client may connect as soon
	// as Listening() is true. bind() creates the socket file and fails if the path already exists;
	// removing that file is left to the test.
	ChannelHolder(const std::string& path, int unanswered)
		:
		fUnanswered(unanswered)
	{
		fListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		struct sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		// The address was zeroed and the last byte is left alone, so the path stays terminated.
		strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
		// The chain stops at the first step that fails. fListening then stays false, no thread is
		// started, and Stop() has nothing to do.
		fListening = fListener >= 0 && pipe2(fStop, O_CLOEXEC) == 0
			&& bind(fListener, (struct sockaddr*)&address,
				sizeof(address)) == 0
			&& listen(fListener, 16) == 0;
		if (fListening)
			fThread = std::thread(&ChannelHolder::Serve, this);
	}
	// Joins the thread before closing the descriptors it polls. Destroying a std::thread that is
	// still joinable would also end the process.
	~ChannelHolder()
	{
		Stop();
		close(fListener);
		close(fStop[0]);
		close(fStop[1]);
	}

	bool Listening() const { return fListening; }
	// What follows is read only once the holder has stopped.
	void Stop()
	{
		// Not joinable means either never started or already joined, so a test may call Stop()
		// itself and the destructor may call it again.
		if (!fThread.joinable())
			return;
		// Nobody reads this byte, so the pipe stays readable. A thread busy in Answer() therefore
		// still sees the request at its next poll().
		ssize_t ignored = write(fStop[1], "x", 1);
		(void)ignored;
		// The join is also what makes fConnections and fReceived readable without a lock: the
		// thread's writes all happen before it returns.
		fThread.join();
	}
	int Connections() const { return fConnections; }
	const std::vector<BMessage>& Received() const { return fReceived; }

private:
	// Runs on fThread and serves one connection at a time. It waits without a timeout, and the
	// stop pipe wins when a connection is pending at the same moment.
	void Serve()
	{
		struct pollfd fds[2] = {{fListener, POLLIN, 0}, {fStop[0], POLLIN, 0}};
		while (poll(fds, 2, -1) > 0 && fds[1].revents == 0) {
			int fd = accept4(fListener, NULL, NULL, SOCK_CLOEXEC);
			if (fd < 0)
				continue;
			// Counts before comparing: with fUnanswered 1, the first connection gives 1 > 1 and is
			// just closed, the second gives 2 > 1 and is answered.
			if (++fConnections > fUnanswered)
				Answer(fd);
			close(fd);
		}
	}
	// Reads what one launch hands over and acknowledges it. The messages are kept only if they
	// arrived whole and the acknowledgement was sent, so an attempt cut short leaves nothing in
	// fReceived.
	void Answer(int fd)
	{
		// A safety net for a test that went wrong, not a timing check.
		struct timeval timeout = {30, 0};
		setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
		std::vector<BMessage> messages;
		bool whole = BPrivate::read_launch_frames([fd](void* data,
				size_t size) {
			// MSG_WAITALL blocks until `size` bytes are there, so a shorter count means the peer
			// closed, an error occurred or the timeout ran out, and the reader is told that the
			// read failed.
			return recv(fd, data, size, MSG_WAITALL) == (ssize_t)size;
		}, &messages);
		// MSG_NOSIGNAL turns a peer that has already gone into a failed send instead of a SIGPIPE
		// that would end the test program.
		if (whole && send(fd, &BPrivate::kLaunchAck, 1, MSG_NOSIGNAL) == 1)
			fReceived.insert(fReceived.end(), messages.begin(), messages.end());
	}

	int fListener = -1;
	// Serve() polls [0] and Stop() writes to [1].
	int fStop[2] = {-1, -1};
	bool fListening = false;
	int fUnanswered;
	// Counts unanswered connections too. Written on fThread, so read it only after Stop().
	int fConnections = 0;
	std::vector<BMessage> fReceived;
	std::thread fThread;
};


// Its own data and runtime directories and signature.
class RosterTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp() writes the chosen name over the X's, so this must be a writable array and not
		// a pointer to a literal.
		char pattern[] = "/tmp/vorla-roster-test-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fDirectory = pattern;
		ASSERT_EQ(0, mkdir((fDirectory + "/data").c_str(), 0700));
		ASSERT_EQ(0, mkdir((fDirectory + "/data/applications").c_str(), 0700));
		ASSERT_EQ(0, mkdir((fDirectory + "/run").c_str(), 0700));
		setenv("XDG_DATA_HOME", (fDirectory + "/data").c_str(), 1);
		// This directory is not created, so entries installed on the machine cannot be found in
		// place of the test's own.
		setenv("XDG_DATA_DIRS", (fDirectory + "/none").c_str(), 1);
		setenv("XDG_RUNTIME_DIR", (fDirectory + "/run").c_str(), 1);
		// The process id keeps test programs that run at the same time apart, the counter keeps
		// the tests within one process apart.
		static int sCounter = 0;
		fSignature = "application/x-vnd.vorla-roster-test-"
			+ std::to_string(getpid()) + "-" + std::to_string(++sCounter);
	}
	// A probe left over by the test is asked to quit through Launch(), which hands the message to
	// the running instance, before the directories it was given are removed.
	void TearDown() override
	{
		if (be_roster->IsRunning(fSignature.c_str())) {
			BMessage quit(B_QUIT_REQUESTED);
			be_roster->Launch(fSignature.c_str(), &quit);
		}
		std::string command = "rm -rf '" + fDirectory + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	// Writes the same probe.desktop on each call, so a second call within a test replaces the
	// first declaration instead of adding to it.
	void DeclareApplication(const std::string& exec)
	{
		WriteFile(fDirectory + "/data/applications/probe.desktop",
			"[Desktop Entry]\nType=Application\nName=Probe\nExec=" + exec
			+ "\nX-Vorla-Signature=" + fSignature + "\n");
	}

	// Makes a small file without execute permission. The type goes into the user.mime_type
	// extended attribute, which the tests that filter by type depend on; without `type` no
	// attribute is set.
	std::string MakeFile(const std::string& name, const char* type = NULL)
	{
		std::string path = fDirectory + "/" + name;
		WriteFile(path, "data");
		if (type != NULL)
			setxattr(path.c_str(), "user.mime_type", type, strlen(type), 0);
		return path;
	}

	// A failed ASSERT_EQ returns from this helper only. The calling test goes on with the failure
	// recorded and the document not added.
	void AddRecent(const std::string& path, const char* app)
	{
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path(path.c_str(), &ref));
		be_roster->AddToRecentDocuments(&ref, app);
	}

	// Returns leaf names in the order GetRecentDocuments() gives them, which is what lets callers
	// check order and content in one comparison. No refs at all gives an empty vector.
	std::vector<std::string> Recent(int32 count, const char* type = NULL,
		const char* app = NULL)
	{
		BMessage refs;
		be_roster->GetRecentDocuments(&refs, count, type, app);
		std::vector<std::string> names;
		entry_ref ref;
		for (int32 i = 0; refs.FindRef("refs", i, &ref) == B_OK; i++)
			names.push_back(ref.name);
		return names;
	}

	std::string fDirectory;
	std::string fSignature;
};

}	// namespace


TEST_F(RosterTest, LaunchStartsTheDeclaredProgramOnceThenReportsItRunning)
{
	std::string marker = fDirectory + "/started";
	// The probe inherits the environment of this process, so both variables have to be set before
	// Launch().
	setenv("VORLA_PROBE_SIGNATURE", fSignature.c_str(), 1);
	setenv("VORLA_PROBE_MARKER", marker.c_str(), 1);
	DeclareApplication(ProbePath() + " %F");

	// Starts at an impossible value, so that the check below shows that Launch() filled it in.
	team_id team = -1;
	ASSERT_EQ(B_OK, be_roster->Launch(fSignature.c_str(), NULL, &team));
	EXPECT_GT(team, 0);
	// Wait for it to come up, as a safety net only.
	for (int i = 0; i < 1000 && !be_roster->IsRunning(fSignature.c_str()); i++)
		snooze(10000);
	ASSERT_TRUE(be_roster->IsRunning(fSignature.c_str()));

	// Also passes no message: the answer alone says that an instance exists, and the marker must
	// not gain a line.
	EXPECT_EQ(B_ALREADY_RUNNING, be_roster->Launch(fSignature.c_str()));
	std::string started = ReadFile(marker);
	// The marker is expected to hold one line per start, so a second instance would show as two
	// newlines.
	EXPECT_EQ(1, std::count(started.begin(), started.end(), '\n')) << started;

	// A message given to Launch reaches the running instance.
	BMessage quit(B_QUIT_REQUESTED);
	EXPECT_EQ(B_ALREADY_RUNNING, be_roster->Launch(fSignature.c_str(), &quit));
	// Quitting goes on in the other process after Launch() has returned, hence the wait. snooze()
	// takes microseconds: 1000 rounds of 10000 give it about ten seconds.
	for (int i = 0; i < 1000 && be_roster->IsRunning(fSignature.c_str()); i++)
		snooze(10000);
	EXPECT_FALSE(be_roster->IsRunning(fSignature.c_str()));
	unsetenv("VORLA_PROBE_MARKER");
}


// A running instance that does not take a launch's message at once is
// tried again; one that never takes it is reported. Neither is ever joined
// by a second instance.
TEST_F(RosterTest, LaunchNeverStartsASecondInstanceBesideOneThatDoesNotAnswer)
{
	struct Case {
		const char* name;
		int unanswered;
		status_t launched;
		size_t received;
		// A lower bound, since the number of retries within the launch's time limit may vary. An
		// instance that answers the third try needs at least 3 connections.
		int leastTries;
	};
	// The 1000 stands for "never": it only has to be more connections than Launch() makes before
	// it gives up.
	const Case cases[] = {
		{"answers the second try", 1, B_ALREADY_RUNNING, 1, 2},
		{"answers the third try", 2, B_ALREADY_RUNNING, 1, 3},
		{"never answers", 1000, B_TIMED_OUT, 0, 2}
	};
	std::string marker = fDirectory + "/started";
	setenv("VORLA_PROBE_SIGNATURE", fSignature.c_str(), 1);
	setenv("VORLA_PROBE_MARKER", marker.c_str(), 1);
	setenv("VORLA_PROBE_EXIT_IF_STARTED", "1", 1);
	DeclareApplication(ProbePath() + " %F");
	std::string path;
	// The holder has to listen on the very path Launch() connects to for this signature, so the
	// path is asked for and not built here.
	ASSERT_TRUE(BPrivate::single_launch_socket_path(fSignature.c_str(),
		&path));

	for (const Case& c : cases) {
		// One holder per case. Its destructor runs at the end of the loop body, before the next
		// one binds the same path.
		ChannelHolder instance(path, c.unanswered);
		ASSERT_TRUE(instance.Listening()) << c.name;
		BMessage message('tell');
		message.AddString("case", c.name);
		team_id team = -1;
		EXPECT_EQ(c.launched, be_roster->Launch(fSignature.c_str(), &message,
			&team)) << c.name;
		// Unchanged from its start value: no process was started, so there is no team to report.
		EXPECT_EQ(-1, team) << c.name;
		// Ends the thread first, since Received() and Connections() may be read only after that.
		instance.Stop();
		// An ASSERT, because the checks below index the first message. Exactly one also shows that
		// a retried message was not delivered twice.
		ASSERT_EQ(c.received, instance.Received().size()) << c.name;
		if (c.received > 0) {
			EXPECT_EQ((uint32)'tell', instance.Received()[0].what) << c.name;
			EXPECT_STREQ(c.name, instance.Received()[0].GetString("case", ""))
				<< c.name;
		}
		EXPECT_LE(c.leastTries, instance.Connections()) << c.name;
		// The socket file outlives its socket, and the next bind() to this path would fail on it.
		unlink(path.c_str());
	}
	// Checked once after the loop: no marker means that the declared program was not started in
	// any of the three cases.
	EXPECT_NE(0, access(marker.c_str(), F_OK)) << ReadFile(marker);
	unsetenv("VORLA_PROBE_EXIT_IF_STARTED");
	unsetenv("VORLA_PROBE_MARKER");
}


TEST_F(RosterTest, LaunchFailsForAnUndeclaredSignatureOrAMissingProgram)
{
	EXPECT_EQ(B_LAUNCH_FAILED_APP_NOT_FOUND,
		be_roster->Launch("application/x-vnd.nobody-declares-this"));
	// An empty signature is refused as a bad argument, not reported as an application that was not
	// found.
	EXPECT_EQ(B_BAD_VALUE, be_roster->Launch(""));

	// Here the entry is found and only its program is missing, so the error differs from that of
	// an undeclared signature.
	DeclareApplication(fDirectory + "/no-such-program --flag");
	EXPECT_EQ(B_LAUNCH_FAILED_EXECUTABLE, be_roster->Launch(fSignature.c_str()));

	// Not executable: refused before anything is started.
	std::string plain = MakeFile("plain");
	DeclareApplication(plain);
	EXPECT_EQ(B_LAUNCH_FAILED_EXECUTABLE, be_roster->Launch(fSignature.c_str()));
}


// parse_desktop_entry() reports whether the main group declares a signature. The Exec line is
// still filled in when it does not, and a signature in another group counts for nothing.
TEST(DesktopEntryTest, OnlyTheMainGroupCounts)
{
	struct Case {
		const char* text;
		bool declares;
		const char* signature;
		const char* exec;
	};
	// The second case has CRLF line ends and blanks around "=", neither of which may end up in the
	// values. The last two make sure that empty and malformed text yield empty fields.
	const Case cases[] = {
		{"[Desktop Entry]\nExec=prog\nX-Vorla-Signature=app/x\n", true,
			"app/x", "prog"},
		{"[Desktop Entry]\r\nExec = prog %f\r\nX-Vorla-Signature = app/x\r\n",
			true, "app/x", "prog %f"},
		{"# comment\n[Desktop Action new]\nX-Vorla-Signature=app/x\n"
			"[Desktop Entry]\nExec=prog\n", false, "", "prog"},
		{"[Desktop Entry]\nExec=prog\n", false, "", "prog"},
		{"", false, "", ""},
		{"garbage without groups\n=\n", false, "", ""}
	};
	for (const Case& c : cases) {
		// Fresh for each case, so an expected empty string cannot be hidden by the values of the
		// case before.
		BPrivate::desktop_entry entry;
		EXPECT_EQ(c.declares, BPrivate::parse_desktop_entry(c.text, &entry))
			<< c.text;
		EXPECT_EQ(c.signature, entry.signature) << c.text;
		EXPECT_EQ(c.exec, entry.exec) << c.text;
	}
}


// Shell syntax such as $(...), ";", "|" and backquotes has to come out as plain words, since no
// shell ever sees the line.
TEST(DesktopEntryTest, ExecIsSplitWithoutAShell)
{
	struct Case {
		const char* exec;
		std::vector<std::string> files;
		bool ok;
		std::vector<std::string> arguments;
	};
	// A field code standing alone vanishes when it has nothing to give: "%i" and "%k" leave no
	// word. "--name=%c" keeps "--name=", but "--file=%f" without a file is dropped whole, and with
	// /a and /b it is repeated for each. A line without any file code gets the files appended at
	// its end.
	const Case cases[] = {
		{"prog", {}, true, {"prog"}},
		{"prog  -a\tb", {}, true, {"prog", "-a", "b"}},
		{"prog %F", {"/x y", "/z"}, true, {"prog", "/x y", "/z"}},
		{"prog %u --tail", {"/x"}, true, {"prog", "/x", "--tail"}},
		{"prog %f", {}, true, {"prog"}},
		{"prog -i %i --name=%c %k", {}, true, {"prog", "-i", "--name="}},
		{"prog 100%%", {}, true, {"prog", "100%"}},
		{"\"/opt/my app/prog\" \"a \\\"quoted\\\" word\"", {}, true,
			{"/opt/my app/prog", "a \"quoted\" word"}},
		{"prog $(rm -rf /) ; `x` | y", {}, true,
			{"prog", "$(rm", "-rf", "/)", ";", "`x`", "|", "y"}},
		{"prog", {"/appended"}, true, {"prog", "/appended"}},
		// A field code inside a word keeps the word around each file.
		{"prog --file=%f", {"/x y"}, true, {"prog", "--file=/x y"}},
		{"prog --file=%f", {"/a", "/b"}, true,
			{"prog", "--file=/a", "--file=/b"}},
		{"prog --file=%f -v", {}, true, {"prog", "-v"}},
		{"prog \"a\\\\b\" c\\$d", {}, true, {"prog", "a\\b", "c$d"}},
		// The document never becomes the program.
		{"%f", {"/doc"}, false, {}},
		{"%F -x", {"/doc"}, false, {}},
		{"x%u", {"/doc"}, false, {}},
		{"prog \"unterminated", {}, false, {}},
		{"", {}, false, {}},
		{"   ", {}, false, {}}
	};
	for (const Case& c : cases) {
		std::vector<std::string> arguments;
		EXPECT_EQ(c.ok, BPrivate::split_exec(c.exec, c.files, &arguments))
			<< c.exec;
		// The words are compared only on success; what a refused line leaves in `arguments` is not
		// specified here.
		if (c.ok) {
			EXPECT_EQ(c.arguments, arguments) << c.exec;
		}
	}
}


// Exec is a string of the key file, unescaped (\\s, \\\\) before its words
// are split.
TEST(DesktopEntryTest, ExecIsUnescapedAsAKeyFileStringThenSplit)
{
	struct Case {
		const char* line;		// as written in the file
		std::vector<std::string> arguments;
	};
	// In the first case the file holds four backslashes. Unescaping the key-file string leaves
	// two, and splitting the quoted word leaves one, giving a\b. With either pass left out, more
	// than one would remain.
	const Case cases[] = {
		{"Exec=prog \"a\\\\\\\\b\"", {"prog", "a\\b"}},
		{"Exec=prog\\sarg", {"prog", "arg"}},
		{"Exec=prog \"x\\sy\"", {"prog", "x y"}},
		{"Exec=prog \"100\\$\"", {"prog", "100$"}}
	};
	for (const Case& c : cases) {
		// The signature line is there only because parse_desktop_entry() returns false without
		// one.
		std::string text = std::string("[Desktop Entry]\n") + c.line
			+ "\nX-Vorla-Signature=app/x\n";
		BPrivate::desktop_entry entry;
		ASSERT_TRUE(BPrivate::parse_desktop_entry(text, &entry)) << c.line;
		std::vector<std::string> arguments;
		EXPECT_TRUE(BPrivate::split_exec(entry.exec, {}, &arguments))
			<< c.line;
		EXPECT_EQ(c.arguments, arguments) << c.line;
	}
}


// A program named without an absolute path is looked up on PATH, never
// against the current directory.
TEST_F(RosterTest, ARelativeProgramIsLookedUpOnThePathOnly)
{
	std::string cwd = fDirectory + "/cwd";
	std::string onPath = fDirectory + "/bin";
	// Parents come before their subdirectories, since mkdir() makes one level at a time.
	for (const std::string& dir : {cwd, cwd + "/sub", onPath, onPath + "/sub"})
		ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
	// The programs under cwd exist and are executable, so not finding them can only come from the
	// lookup rule.
	for (const std::string& program : {cwd + "/here", cwd + "/sub/here",
			onPath + "/sub/there"}) {
		WriteFile(program, "#!/bin/sh\n");
		ASSERT_EQ(0, chmod(program.c_str(), 0700));
	}
	char oldCwd[PATH_MAX];
	ASSERT_NE(nullptr, getcwd(oldCwd, sizeof(oldCwd)));
	// Copied into a string, because the setenv() below may invalidate the pointer that getenv()
	// returned.
	std::string oldPath = getenv("PATH") != NULL ? getenv("PATH") : "";
	ASSERT_EQ(0, chdir(cwd.c_str()));
	// An empty element and "." in PATH both conventionally mean the current directory. Were either
	// honoured, "here" would be found as cwd/here.
	setenv("PATH", (onPath + "::.").c_str(), 1);

	struct Case {
		std::string name;
		bool found;
		std::string path;
	};
	// "sub/there" is searched for along PATH although it contains a slash, where a shell would
	// take it relative to the current directory. An absolute name is used as it stands.
	const Case cases[] = {
		{"here", false, ""},
		{"./here", false, ""},
		{"sub/here", false, ""},
		{"sub/there", true, onPath + "/sub/there"},
		{cwd + "/here", true, cwd + "/here"}
	};
	for (const Case& c : cases) {
		std::string path;
		EXPECT_EQ(c.found, BPrivate::resolve_program(c.name, &path)) << c.name;
		if (c.found) {
			EXPECT_EQ(c.path, path) << c.name;
		}
	}
	setenv("PATH", oldPath.c_str(), 1);
	// Leaves the temporary directory before TearDown() removes it, and puts later tests back where
	// they started.
	ASSERT_EQ(0, chdir(oldCwd));
}


TEST_F(RosterTest, ADocumentIsNeverRunAsTheProgram)
{
	// An executable document: run as the program, it would start.
	std::string document = fDirectory + "/doc.job";
	WriteFile(document, "#!/bin/sh\n");
	ASSERT_EQ(0, chmod(document.c_str(), 0700));
	entry_ref ref;
	ASSERT_EQ(B_OK, get_ref_for_path(document.c_str(), &ref));

	// With either line the first word is nothing but a field code, so filling it in would make
	// doc.job the program. Launch() has to refuse it with the same error as a missing program.
	for (const char* exec : {"%f", "%U"}) {
		DeclareApplication(exec);
		BMessage refs(B_REFS_RECEIVED);
		refs.AddRef("refs", &ref);
		EXPECT_EQ(B_LAUNCH_FAILED_EXECUTABLE,
			be_roster->Launch(fSignature.c_str(), &refs)) << exec;
	}
}


TEST_F(RosterTest, RecentDocumentsComeMostRecentFirstAndCanBeFiltered)
{
	// The type of b.job is the same string as the application name used below, so that the type
	// filter and the application filter can be told apart.
	std::string orchestra = MakeFile("a.orc", "text/x-vorla-orchestra");
	std::string job = MakeFile("b.job", "application/x-kel-vorla");
	std::string other = MakeFile("c.txt", "text/plain");

	// These calls follow one another without a pause, so the order must hold even if their times
	// are nearly or exactly equal.
	AddRecent(orchestra, "application/x-kel-vorla");
	AddRecent(job, "application/x-kel-vorla");
	AddRecent(other, "application/x-editor");

	EXPECT_EQ((std::vector<std::string>{"c.txt", "b.job", "a.orc"}),
		Recent(10));
	EXPECT_EQ((std::vector<std::string>{"c.txt", "b.job"}), Recent(2));
	// As an application this string matches both documents it added; as a type, in the next check,
	// it matches b.job only.
	EXPECT_EQ((std::vector<std::string>{"b.job", "a.orc"}),
		Recent(10, NULL, "application/x-kel-vorla"));
	EXPECT_EQ((std::vector<std::string>{"b.job"}),
		Recent(10, "application/x-kel-vorla"));
	// A supertype matches its types.
	EXPECT_EQ((std::vector<std::string>{"c.txt", "a.orc"}), Recent(10, "text"));
	// A count of zero means no documents, not no limit.
	EXPECT_TRUE(Recent(0).empty());

	// Used again: first again, and listed once.
	AddRecent(orchestra, "application/x-kel-vorla");
	EXPECT_EQ((std::vector<std::string>{"a.orc", "c.txt", "b.job"}),
		Recent(10));
	std::string list = ReadFile(fDirectory + "/data/recently-used.xbel");
	// The closing quote in the search text ties each match to the end of an href, so this counts
	// bookmarks of a.orc. Using a document again must move its entry, not add a second one.
	EXPECT_EQ(1u, [&] {
		size_t count = 0;
		for (size_t at = list.find("a.orc\""); at != std::string::npos;
				at = list.find("a.orc\"", at + 1))
			count++;
		return count;
	}());

	// A document that has gone is left out.
	ASSERT_EQ(0, unlink(job.c_str()));
	EXPECT_EQ((std::vector<std::string>{"a.orc", "c.txt"}), Recent(10));
}


TEST_F(RosterTest, RecentDocumentsKeepOtherEntriesAndEscapeNames)
{
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	// Another program's bookmarks, with everything a bookmark may hold.
	const std::string foreign =
		"  <bookmark href=\"https://example.org/page\" "
			"added=\"2001-01-01T00:00:00Z\" modified=\"2001-01-01T00:00:00Z\" "
			"visited=\"2001-01-01T00:00:00Z\">\n"
		"    <title>A page</title><desc>Read later</desc>\n"
		"    <info><metadata owner=\"http://freedesktop.org\">"
			"<mime:mime-type type=\"text/html\"/>"
			"<bookmark:groups><bookmark:group>Reading</bookmark:group>"
			"</bookmark:groups>"
			"<bookmark:applications>"
			"<bookmark:application name=\"Browser\" exec=\"b %u\" "
			"modified=\"2001-01-01T00:00:00Z\" count=\"3\"/>"
			"<bookmark:application name=\"Reader\" exec=\"r %u\" "
			"modified=\"2002-02-02T00:00:00Z\" count=\"1\"/>"
			"</bookmark:applications><bookmark:private/>"
			"</metadata></info>\n"
		"  </bookmark>\n"
		"  <bookmark href=\"file:///elsewhere/notes.txt\" "
			"added=\"2003-03-03T00:00:00Z\">"
			"<info><metadata owner=\"http://freedesktop.org\">"
			"<mime:mime-type type=\"text/plain\"/><bookmark:applications>"
			"<bookmark:application name=\"Editor\" exec=\"e %u\" "
			"modified=\"2003-03-03T00:00:00Z\" count=\"7\"/>"
			"</bookmark:applications></metadata></info></bookmark>\n";
	// The namespace declarations belong to the root element; the bookmark: and mime: prefixes in
	// the entries are not well-formed without them.
	WriteFile(listPath,
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
		"xmlns:bookmark=\"http://www.freedesktop.org/standards/"
		"desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/"
		"standards/shared-mime-info\">\n" + foreign + "</xbel>\n");

	// The name holds characters special both in a URI and in XML, so it tests the two kinds of
	// escaping at once.
	std::string odd = MakeFile("Tom & Jerry <1>.job", "application/x-kel-vorla");
	AddRecent(odd, "application/x-kel-vorla");

	std::string list = ReadFile(listPath);
	const char* const kept[] = {
		"href=\"https://example.org/page\"",
		"added=\"2001-01-01T00:00:00Z\"",
		"<title>A page</title>",
		"<desc>Read later</desc>",
		"<mime:mime-type type=\"text/html\"/>",
		"<bookmark:group>Reading</bookmark:group>",
		"name=\"Browser\" exec=\"b %u\" modified=\"2001-01-01T00:00:00Z\" "
			"count=\"3\"",
		"name=\"Reader\" exec=\"r %u\" modified=\"2002-02-02T00:00:00Z\" "
			"count=\"1\"",
		"<bookmark:private/>",
		"href=\"file:///elsewhere/notes.txt\"",
		"name=\"Editor\" exec=\"e %u\" modified=\"2003-03-03T00:00:00Z\" "
			"count=\"7\""
	};
	// Searches for fragments rather than the whole original text, so the writer may lay the file
	// out anew as long as each piece survives.
	for (const char* text : kept)
		EXPECT_NE(std::string::npos, list.find(text)) << text << "\n" << list;
	// Percent-encoded in the href: a space is %20, & is %26, < is %3C and > is %3E, which leaves
	// nothing for XML to escape.
	EXPECT_NE(std::string::npos,
		list.find("Tom%20%26%20Jerry%20%3C1%3E.job")) << list;
	EXPECT_EQ(std::string::npos, list.find("Tom & Jerry")) << list;
	// The name must come back unescaped. The https bookmark is no local file and notes.txt is not
	// expected to exist, so neither is listed.
	EXPECT_EQ((std::vector<std::string>{"Tom & Jerry <1>.job"}), Recent(10));

	// Readable by the user only, like the desktop's own, and written whole:
	// no temporary file stays beside it.
	struct stat st;
	ASSERT_EQ(0, stat(listPath.c_str(), &st));
	// WriteFile() created the list with the process's default permissions, so this mode has to
	// come from the roster's rewrite.
	EXPECT_EQ(0600u, st.st_mode & 0777);
	DIR* dir = opendir((fDirectory + "/data").c_str());
	ASSERT_NE(nullptr, dir);
	std::vector<std::string> names;
	while (struct dirent* item = readdir(dir)) {
		if (item->d_name[0] != '.')
			names.push_back(item->d_name);
	}
	closedir(dir);
	// readdir() gives names in no particular order.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"applications", "recently-used.xbel"}),
		names);
}


// What the list's reader cannot take whole (broken XML, metadata of other
// owners it does not know) is left as it is rather than rewritten without
// what it could not read.
TEST_F(RosterTest, AListWeCannotReadSafelyIsLeftAlone)
{
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	std::string job = MakeFile("d.job");
	char resolved[PATH_MAX];
	// The href in the second case must name the path the roster itself resolves the document to,
	// also when the temporary directory is reached through a link.
	ASSERT_NE(nullptr, realpath(job.c_str(), resolved));
	// The first list ends with its elements unclosed. The second already holds d.job, with
	// metadata of another owner, so adding the document would mean rewriting the very entry that
	// cannot be taken whole.
	const std::string cases[] = {
		"<xbel><bookmark href=\"file:///x\">",
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
			"xmlns:bookmark=\"http://www.freedesktop.org/standards/"
			"desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/"
			"standards/shared-mime-info\">\n<bookmark href=\"file://"
			+ std::string(resolved) + "\" added=\"2001-01-01T00:00:00Z\">"
			"<info><metadata owner=\"http://example.org\">"
			"<x:note>kept</x:note></metadata></info></bookmark>\n</xbel>\n"
	};
	for (const std::string& broken : cases) {
		WriteFile(listPath, broken);
		AddRecent(job, "application/x-kel-vorla");
		// Compared byte for byte: even a rewrite with the same meaning would count as touching the
		// list.
		EXPECT_EQ(broken, ReadFile(listPath));
		EXPECT_TRUE(Recent(10).empty());
	}
}


// A FIFO or a device in the list's place is never waited on, and a list that
// is a symbolic link is written through to its target.
TEST_F(RosterTest, OnlyARegularListIsReadAndALinkedOneIsWrittenThrough)
{
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	std::string job = MakeFile("e.job", "application/x-kel-vorla");
	ASSERT_EQ(0, mkfifo(listPath.c_str(), 0600));
	// A writer holds the FIFO open, so that a blocking reader would wait for
	// ever; the calls run in a child that the test can end.
	int fifo = open(listPath.c_str(), O_RDWR | O_CLOEXEC);
	// Opening a FIFO for reading and writing does not wait for a peer on Linux, so the parent
	// cannot block here itself.
	ASSERT_GE(fifo, 0);
	// The child inherits the environment and so uses the same list. Only a separate process can be
	// killed if one of the calls blocks.
	pid_t child = fork();
	if (child == 0) {
		AddRecent(job, "application/x-kel-vorla");
		// _exit() skips the exit handlers and stream buffers inherited from the test program,
		// which would otherwise run or be written twice. The result travels back as the exit
		// status: 0 when the list read as empty.
		_exit(Recent(10).empty() ? 0 : 1);
	}
	int status = -1;
	pid_t ended = 0;
	// A safety net, not a timing check: a child that hangs is ended.
	for (int i = 0; i < 1000 && ended == 0; i++) {
		// WNOHANG gives 0 while the child still runs and its process id once it has ended, so
		// `ended` still being 0 after the loop means that it hung.
		ended = waitpid(child, &status, WNOHANG);
		if (ended == 0)
			snooze(10000);
	}
	if (ended == 0) {
		kill(child, SIGKILL);
		// Reaps the killed child. `ended` stays 0 on purpose, so that the comparison below fails
		// and says why.
		waitpid(child, &status, 0);
	}
	close(fifo);
	EXPECT_EQ(child, ended) << "waited on the FIFO";
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	struct stat st;
	// lstat() looks at the path itself: the FIFO must still be there and not have been replaced by
	// a new list.
	ASSERT_EQ(0, lstat(listPath.c_str(), &st));
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	ASSERT_EQ(0, unlink(listPath.c_str()));

	// The list kept elsewhere, linked from its usual place.
	std::string elsewhere = fDirectory + "/shared";
	ASSERT_EQ(0, mkdir(elsewhere.c_str(), 0700));
	std::string target = elsewhere + "/recent.xbel";
	// A relative link is resolved from the directory it lies in, so from data/ this leads to
	// shared/recent.xbel. The target does not exist yet: the first AddRecent() has to create it
	// through the link, the second to rewrite it.
	ASSERT_EQ(0, symlink("../shared/recent.xbel", listPath.c_str()));
	AddRecent(job, "application/x-kel-vorla");
	AddRecent(MakeFile("f.job"), "application/x-kel-vorla");
	// Renaming a new file over listPath would have replaced the link with a regular file.
	ASSERT_EQ(0, lstat(listPath.c_str(), &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	std::string list = ReadFile(target);
	EXPECT_NE(std::string::npos, list.find("e.job")) << list;
	EXPECT_NE(std::string::npos, list.find("f.job")) << list;
	EXPECT_EQ((std::vector<std::string>{"f.job", "e.job"}), Recent(10));
}


TEST(FileUriTest, RoundTripsAndRejectsWhatIsNotALocalFile)
{
	struct Case {
		const char* path;
		const char* uri;
	};
	// The ü is two bytes in UTF-8, C3 BC, and each is escaped on its own. A literal % must become
	// %25, or decoding would take it and what follows for an escape.
	const Case cases[] = {
		{"/a/b.job", "file:///a/b.job"},
		{"/with space/x", "file:///with%20space/x"},
		{"/ü", "file:///%C3%BC"},
		{"/a%b#c?d", "file:///a%25b%23c%3Fd"}
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.uri, BPrivate::file_uri(c.path));
		EXPECT_EQ(c.path, BPrivate::path_from_file_uri(c.uri));
	}
	// A host of "localhost" counts as this machine. Another host, another scheme or an escaped NUL
	// gives an empty path; a decoded NUL would cut the name short at "/nul" in C calls.
	EXPECT_EQ("/x", BPrivate::path_from_file_uri("file://localhost/x"));
	EXPECT_EQ("", BPrivate::path_from_file_uri("file://otherhost/x"));
	EXPECT_EQ("", BPrivate::path_from_file_uri("https://example.org/"));
	EXPECT_EQ("", BPrivate::path_from_file_uri("file:///nul%00byte"));
}


// Lists written by other programs: the same document must be found again
// however its href is spelled, and what we change must stay well-formed.
TEST_F(RosterTest, ADocumentListedByAnotherProgramIsTouchedNotAddedAgain)
{
	struct Case {
		const char* name;
		const char* href;		// as the other program wrote it
		char quote;
	};
	const Case cases[] = {
		// The desktop's own writers leave ( ) ' and friends unescaped.
		{"a b(1).job", "a%20b(1).job", '"'},
		// Single-quoted attributes are XML too.
		{"c d.job", "c%20d.job", '\''},
		// Escapes in lower case.
		{"e;f.job", "e%3bf.job", '"'}
	};
	// Writes one bookmark with `q` as its quote character: each @ in the text becomes a quote at
	// the end, so the href must not contain an @ itself.
	auto bookmarkText = [](char q, const std::string& href) {
		std::string stamp = std::string(1, q) + "2001-01-01T00:00:00Z" + q;
		std::string text = "  <bookmark href=@file://" + href + "@ added="
			+ stamp + " modified=" + stamp + " visited=" + stamp + ">\n"
			"    <info><metadata owner=@http://freedesktop.org@>"
			"<mime:mime-type type=@text/plain@/><bookmark:applications>"
			"<bookmark:application name=@application/x-kel-vorla@ "
			"exec=@v %u@ modified=" + stamp + " count=@3@/>"
			"</bookmark:applications></metadata></info>\n"
			"  </bookmark>\n";
		std::replace(text.begin(), text.end(), '@', q);
		return text;
	};
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	for (const Case& c : cases) {
		std::string path = MakeFile(c.name);
		char resolved[PATH_MAX];
		// Only the directory is resolved. The leaf comes from the case, because its spelling in
		// the href is what is being tested.
		ASSERT_NE(nullptr, realpath(fDirectory.c_str(), resolved));
		std::string href = std::string(resolved) + "/" + c.href;
		std::string bookmark = bookmarkText(c.quote, href);
		WriteFile(listPath,
			"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
			"xmlns:bookmark=\"http://www.freedesktop.org/standards/"
			"desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/"
			"standards/shared-mime-info\">\n" + bookmark + "</xbel>\n");

		AddRecent(path, "application/x-kel-vorla");

		std::string list = ReadFile(listPath);
		// Counts plain text and not parsed elements, so that an attribute written twice shows up,
		// which an XML parser would refuse outright.
		auto count = [&list](const std::string& what) {
			size_t n = 0;
			for (size_t at = list.find(what); at != std::string::npos;
					at = list.find(what, at + 1))
				n++;
			return n;
		};
		EXPECT_EQ(1u, count("<bookmark ")) << list;
		// One of each attribute, the count gone up once.
		EXPECT_EQ(2u, count(" modified=")) << list;
		EXPECT_EQ(1u, count(" visited=")) << list;
		EXPECT_EQ(1u, count(" count=")) << list;
		// The list started with a count of 3, so one more use gives 4. Either quote character will
		// do, since the writer may keep the original's.
		EXPECT_TRUE(list.find("count=\"4\"") != std::string::npos
			|| list.find("count='4'") != std::string::npos) << list;
		EXPECT_EQ((std::vector<std::string>{c.name}), Recent(10));
	}
}


TEST_F(RosterTest, TheStartedProgramGetsDefaultSignalsAndOursStayAsTheyWere)
{
	// An ignored signal and a blocked one would both survive exec.
	struct sigaction ignore = {}, oldAction;
	ignore.sa_handler = SIG_IGN;
	// Both the old action and the old mask are saved, as they must be put back before other tests
	// run.
	ASSERT_EQ(0, sigaction(SIGUSR1, &ignore, &oldAction));
	sigset_t blocked, oldMask;
	sigemptyset(&blocked);
	sigaddset(&blocked, SIGUSR2);
	ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &blocked, &oldMask));

	// cp reports its own status, and, unlike a shell, leaves its signals as
	// it found them.
	std::string report = fDirectory + "/signals";
	// /proc/self is resolved by the process that opens it, so the copy describes cp, the started
	// program, and not this one.
	DeclareApplication("cp /proc/self/status " + report);
	// An EXPECT and not an ASSERT, so that the signal state is restored below even when the launch
	// fails.
	EXPECT_EQ(B_OK, be_roster->Launch(fSignature.c_str()));

	sigset_t now;
	// With a NULL set this only reads the mask. It has to happen before the next line puts the old
	// one back.
	pthread_sigmask(SIG_SETMASK, NULL, &now);
	pthread_sigmask(SIG_SETMASK, &oldMask, NULL);
	sigaction(SIGUSR1, &oldAction, NULL);
	EXPECT_TRUE(sigismember(&now, SIGUSR2));
	// The test did not block SIGUSR1, so finding it blocked would mean that Launch() left a mask
	// of its own behind.
	EXPECT_FALSE(sigismember(&now, SIGUSR1));

	// Wait for the whole report, as a safety net only.
	std::string status;
	// That field comes after the signal lines in the status file, so once it is there the lines
	// checked below have been copied too.
	for (int i = 0; i < 1000
			&& (status = ReadFile(report)).find("voluntary_ctxt_switches")
				== std::string::npos; i++)
		snooze(10000);
	ASSERT_NE(std::string::npos, status.find("SigBlk:")) << status;
	// Sixteen hexadecimal zeros are a 64-bit mask with no signal set, so this covers every signal
	// and not just the two changed above.
	EXPECT_NE(std::string::npos, status.find("SigBlk:\t0000000000000000"))
		<< status;
	EXPECT_NE(std::string::npos, status.find("SigIgn:\t0000000000000000"))
		<< status;
}


TEST_F(RosterTest, AnEntryOfTheUsersOwnReplacesTheSystemsOfTheSameName)
{
	std::string system = fDirectory + "/system";
	ASSERT_EQ(0, mkdir(system.c_str(), 0700));
	ASSERT_EQ(0, mkdir((system + "/applications").c_str(), 0700));
	// Replaces the empty search path from SetUp(), which sets it anew for the next test.
	setenv("XDG_DATA_DIRS", system.c_str(), 1);
	WriteFile(system + "/applications/probe.desktop",
		"[Desktop Entry]\nType=Application\nExec=true\nX-Vorla-Signature="
		+ fSignature + "\n");
	BPrivate::desktop_entry entry;
	// Without a file of the user's own, the system's entry is the one found. This gives the cases
	// below something to replace.
	ASSERT_TRUE(BPrivate::find_desktop_entry(fSignature.c_str(), &entry));
	EXPECT_EQ("true", entry.exec);

	struct Case {
		const char* own;		// the user's probe.desktop
		bool found;
		const char* exec;
	};
	// The file name decides which entry counts, not its content. A hidden entry takes the system's
	// away, a plain one replaces it, and one declaring a different signature still hides it,
	// leaving fSignature undeclared.
	const Case cases[] = {
		{"[Desktop Entry]\nExec=true\nHidden=true\nX-Vorla-Signature=%s\n",
			false, ""},
		{"[Desktop Entry]\nExec=false\nX-Vorla-Signature=%s\n", true,
			"false"},
		{"[Desktop Entry]\nExec=true\nX-Vorla-Signature=app/x-other%s\n",
			false, ""}
	};
	for (const Case& c : cases) {
		char text[512];
		// Fills the %s in the case's text with this test's signature; in the third case it only
		// lengthens another one.
		snprintf(text, sizeof(text), c.own, fSignature.c_str());
		WriteFile(fDirectory + "/data/applications/probe.desktop", text);
		// Cleared, so that values found for the previous case cannot pass for this one's.
		entry = BPrivate::desktop_entry();
		EXPECT_EQ(c.found,
			BPrivate::find_desktop_entry(fSignature.c_str(), &entry)) << text;
		EXPECT_EQ(c.exec, c.found ? entry.exec : std::string()) << text;
	}
	// The last case's file is still in place, so Launch() must not fall back to the system's entry
	// either.
	EXPECT_EQ(B_LAUNCH_FAILED_APP_NOT_FOUND,
		be_roster->Launch(fSignature.c_str()));
}


TEST_F(RosterTest, ABookmarkWithoutApplicationsKeepsWhatElseItHolds)
{
	struct Case {
		const char* inside;		// between <bookmark ...> and </bookmark>
		const char* kept;
	};
	// The first bookmark has metadata but no applications element, the second no info element at
	// all, so the writer has to create a different amount of structure in each.
	const Case cases[] = {
		{"<title>Score</title><info><metadata owner=\"http://freedesktop.org\">"
			"<mime:mime-type type=\"text/plain\"/></metadata></info>",
			"<title>Score</title>"},
		{"<desc>Draft</desc>", "<desc>Draft</desc>"}
	};
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	std::string path = MakeFile("kept.job");
	char resolved[PATH_MAX];
	ASSERT_NE(nullptr, realpath(path.c_str(), resolved));
	for (const Case& c : cases) {
		WriteFile(listPath,
			"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
			"xmlns:bookmark=\"http://www.freedesktop.org/standards/"
			"desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop.org/"
			"standards/shared-mime-info\">\n<bookmark href=\"file://"
			+ std::string(resolved) + "\" added=\"2001-01-01T00:00:00Z\">"
			+ c.inside + "</bookmark>\n</xbel>\n");

		AddRecent(path, "application/x-kel-vorla");

		std::string list = ReadFile(listPath);
		EXPECT_NE(std::string::npos, list.find(c.kept)) << list;
		EXPECT_NE(std::string::npos, list.find("added=\"2001-01-01T00:00:00Z\""))
			<< list;
		// The first and the last match are the same place, so there is a single bookmark.
		EXPECT_EQ(list.find("<bookmark "), list.rfind("<bookmark ")) << list;
		// Filtering by application shows that the missing element was really added to the existing
		// bookmark.
		EXPECT_EQ((std::vector<std::string>{"kept.job"}),
			Recent(10, NULL, "application/x-kel-vorla")) << list;
	}
}


namespace {

// Given both to the generated entries and to AddRecent(), so that the generated ones count as the
// same application's.
const char kOwnSignature[] = "application/x-kel-vorla";
const char kOtherApplication[] = "org.example.Other";


// One bookmark of the desktop's list, used at `second` of 2001.
std::string
bookmark(const std::string& path, const char* application, int second)
{
	// Splits a second count into a time of day: 3725 becomes 01:02:05. From 86400 on the hours
	// wrap to 00 and the stamps no longer rise.
	char stamp[32];
	snprintf(stamp, sizeof(stamp), "2001-01-01T%02d:%02d:%02dZ",
		second / 3600 % 24, second / 60 % 60, second % 60);
	return "<bookmark href=\"" + BPrivate::file_uri(path.c_str())
		+ "\" added=\"" + stamp + "\" modified=\"" + stamp + "\" visited=\""
		+ stamp + "\"><info><metadata owner=\"http://freedesktop.org\">"
		"<mime:mime-type type=\"application/x-kel-vorla\"/>"
		"<bookmark:applications><bookmark:application name=\""
		+ application + "\" exec=\"'prog' %u\" modified=\"" + stamp
		+ "\" count=\"1\"/></bookmark:applications></metadata></info>"
		"</bookmark>\n";
}


// A list of about `size` bytes: our own documents and others' in turn, each
// used a second after the one before, the ours the oldest of each pair.
std::string
list_of_size(const std::string& directory, size_t size, int* ownCount,
	int* otherCount)
{
	std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel "
		"version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/"
		"standards/desktop-bookmarks\" xmlns:mime=\"http://www.freedesktop."
		"org/standards/shared-mime-info\">\n";
	const std::string end = "</xbel>\n";
	*ownCount = *otherCount = 0;
	for (int i = 0;; i++) {
		// Entries alternate and share a number per pair: own-0, other-0, own-1, other-1 and so on,
		// with `i` as the time of use.
		bool own = i % 2 == 0;
		std::string entry = bookmark(directory + (own ? "/own-" : "/other-")
			+ std::to_string(i / 2) + ".job",
			own ? kOwnSignature : kOtherApplication, i);
		// Leaves room for the closing tag, so the list stays within `size` and the subtraction
		// below cannot wrap. `size` must be large enough for the header and the closing tag.
		if (list.size() + entry.size() + end.size() > size)
			break;
		list += entry;
		(own ? *ownCount : *otherCount) += 1;
	}
	list += end;
	// Pads to exactly `size` bytes, which the limit tests need. White space after the root element
	// is allowed in XML.
	list.append(size - list.size(), '\n');
	return list;
}


// Moves on by one character after a match, so overlapping matches would be counted as well.
size_t
occurrences(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos;
			at = text.find(part, at + 1))
		count++;
	return count;
}

}	// namespace


// Written again, a list just under the size the shell reads would grow past
// it and never be read again: the oldest of our own documents go, no other
// program's.
TEST_F(RosterTest, AListNearTheLimitLosesOurOldestEntriesOnly)
{
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	int own = 0;
	int other = 0;
	// 1024 bytes under the limit, so the list is still read but has little room to grow.
	WriteFile(listPath, list_of_size(fDirectory,
		BPrivate::kMaxRecentListSize - 1024, &own, &other));
	std::string job = MakeFile("newest.job", kOwnSignature);
	AddRecent(job, kOwnSignature);

	std::string list = ReadFile(listPath);
	EXPECT_LE(list.size(), BPrivate::kMaxRecentListSize);
	// Each generated entry names its application once, so this equals the number of the other
	// program's entries, and none may be missing.
	EXPECT_EQ((size_t)other, occurrences(list,
		std::string("name=\"") + kOtherApplication + "\""));
	// own-0 has the earliest time and must go first; own-(N-1) is the latest of the generated ones
	// and must stay.
	EXPECT_EQ(std::string::npos, list.find("/own-0.job\""));
	EXPECT_NE(std::string::npos, list.find("/own-" + std::to_string(own - 1)
		+ ".job\""));
	// The new document is counted here too. With d entries dropped the count is own + 1 - d, so it
	// falls below `own` only when at least two have gone.
	EXPECT_LT(occurrences(list, std::string("name=\"") + kOwnSignature
		+ "\""), (size_t)own);
	// And it is read again.
	EXPECT_EQ(std::vector<std::string>{"newest.job"}, Recent(1));
}


// A list over the size the shell reads is neither read nor written.
TEST_F(RosterTest, AListOverTheLimitIsLeftAsItIs)
{
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	int own = 0;
	int other = 0;
	// list_of_size() pads to the exact length, so this is a single byte over the limit.
	std::string big = list_of_size(fDirectory,
		BPrivate::kMaxRecentListSize + 1, &own, &other);
	WriteFile(listPath, big);
	AddRecent(MakeFile("newest.job", kOwnSignature), kOwnSignature);
	// EXPECT_TRUE instead of EXPECT_EQ, so that a failure does not print two whole lists.
	EXPECT_TRUE(ReadFile(listPath) == big);
	EXPECT_TRUE(Recent(10).empty());
}


struct RecentLinkCase {
	// Also the suffix of the generated test's name, so it must be unique and hold only letters,
	// digits and underscores.
	const char* name;
	bool linkOfAnother;			// else the list it leads to is another's
};


// googletest finds this by the argument's type when it prints a parameter. Without it the struct
// would be shown as raw bytes.
void
PrintTo(const RecentLinkCase& c, std::ostream* out)
{
	*out << c.name;
}


// Adds a parameter to the fixture; the directories, signature and helpers are RosterTest's.
class RecentLinkTest : public RosterTest,
	public testing::WithParamInterface<RecentLinkCase> {
};


// A list behind a link of someone else's, or that is someone else's file,
// is neither read nor written (even by root), and the shell says so once.
TEST_P(RecentLinkTest, AListOfAnotherUserIsNeitherReadNorWritten)
{
	const RecentLinkCase& c = GetParam();
	std::string listPath = fDirectory + "/data/recently-used.xbel";
	std::string target = fDirectory + "/theirs.xbel";
	int own = 0;
	int other = 0;
	std::string theirs = list_of_size(fDirectory, 4096, &own, &other);
	WriteFile(target, theirs);
	ASSERT_EQ(0, symlink(target.c_str(), listPath.c_str()));
	// Just one of the two changes hands: the link, with the list behind it still ours, or the
	// list, with the link still ours.
	const std::string& given = c.linkOfAnother ? listPath : target;
	// lchown() acts on the link itself, where chown() would follow it to the target. The numbers
	// only have to differ from the user running the test. Without root, or if the change is
	// refused, the test is skipped.
	if (geteuid() != 0 || lchown(given.c_str(), 4242, 4242) != 0)
		GTEST_SKIP() << "needs root to give a file to another user";

	// One capture spans both the write and the read, so a message repeated by the second call
	// would be counted.
	testing::internal::CaptureStderr();
	AddRecent(MakeFile("mine.job", kOwnSignature), kOwnSignature);
	std::vector<std::string> recent = Recent(10);
	std::string said = testing::internal::GetCapturedStderr();
	// Compared through the target path, since the contents must be unchanged whichever of the two
	// was given away.
	EXPECT_TRUE(ReadFile(target) == theirs);
	EXPECT_TRUE(recent.empty());
	struct stat st;
	ASSERT_EQ(0, lstat(listPath.c_str(), &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	// Accepts one mention of the path or none, but not one from each call.
	EXPECT_LE(occurrences(said, listPath), 1u) << said;
}


INSTANTIATE_TEST_SUITE_P(Recent, RecentLinkTest, testing::Values(
		RecentLinkCase{"ALinkOfAnotherUser", true},
		RecentLinkCase{"AListOfAnotherUser", false}),
	[](const testing::TestParamInfo<RecentLinkCase>& info) {
		// Names the tests after their cases instead of by index.
		return std::string(info.param.name);
	});
