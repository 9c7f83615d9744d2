/*
 * Checks how programs are started as teams: what is refused at loading, what a child gets from its
 * caller, and how it is resumed, stopped, killed and waited for. The usual path is to load a team,
 * which then stands suspended, close the test's own copies of the output's write side, resume the
 * team, read its output to the end and wait for its exit value; RunEngine does this in one call.
 * Tests of the fixture share fStdin, and those that replace it put an end-of-file pipe back. The
 * fixture checks before and after a test that this process has no children.
 */
#include <KernelSignal.h>
#include <OS.h>

#include "ChildProcesses.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ChildProcesses;

namespace {

// Owns both ends of a pipe. An end that is closed early becomes -1, so the destructor does not
// close a number that may by then belong to another descriptor. Close-on-exec matters too: a write
// end kept open by some other program would hold back the end of file.
struct Pipe {
	int ends[2] = {-1, -1};
	Pipe() { EXPECT_EQ(0, pipe2(ends, O_CLOEXEC)); }
	~Pipe()
	{
		CloseRead();
		CloseWrite();
	}
	int ReadEnd() const { return ends[0]; }
	int WriteEnd() const { return ends[1]; }
	void CloseRead()
	{
		if (ends[0] >= 0)
			close(ends[0]);
		ends[0] = -1;
	}
	void CloseWrite()
	{
		if (ends[1] >= 0)
			close(ends[1]);
		ends[1] = -1;
	}
};

// Owns both sides of a pseudo-terminal. Tests close their slave after loading, since reading the
// master ends only once the slave is open nowhere; the master has to stay open for as long as
// output is read.
struct Terminal {
	int master = -1;
	int slave = -1;
	Terminal() { EXPECT_EQ(B_OK, open_pseudo_terminal(&master, &slave)); }
	~Terminal()
	{
		CloseSlave();
		if (master >= 0)
			close(master);
	}
	void CloseSlave()
	{
		if (slave >= 0)
			close(slave);
		slave = -1;
	}
};

// Fields of /proc/PID/stat after the command name, numbered as in proc(5).
std::vector<std::string>
StatFields(pid_t pid)
{
	std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
	std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	// Three empty places stand for the missing indexes 0 to 2, so the state lands at 3, the parent
	// at 4, the process group at 5, the session at 6 and the terminal at 7. The search for the
	// last ')' copes with command names that contain blanks or parentheses themselves.
	std::vector<std::string> fields = {"", "", ""};
	std::istringstream rest(content.substr(content.rfind(')') + 2));
	std::string field;
	while (rest >> field)
		fields.push_back(field);
	return fields;
}

std::string
Executable(pid_t pid)
{
	char target[4096];
	// readlink writes no terminating zero, so the string is made from the returned length. A
	// failed call, as for a process that is gone, gives an empty string.
	ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target,
		sizeof(target) - 1);
	return length > 0 ? std::string(target, (size_t)length) : std::string();
}

class TeamTest : public testing::Test {
protected:
	void SetUp() override
	{
		// A failure here skips the test body. Tests that take Children()[0] for their own team's
		// process depend on this clean start.
		ASSERT_TRUE(Children().empty()) << "children left over from before";
		fEngine = EnginePath();
		ASSERT_EQ(0, access(fEngine.c_str(), X_OK)) << fEngine;
		fStdin = EndOfFilePipe();
	}

	void TearDown() override
	{
		close(fStdin);
		EXPECT_TRUE(Children().empty()) << "a child was left behind";
	}

	// Runs the engine on a job whose first file holds these directives, with
	// its output in a pipe; returns what it wrote and its exit value.
	std::string RunEngine(const std::string& directives, status_t* exitValue = nullptr,
		const std::vector<std::string>* env = nullptr, std::string* errors = nullptr)
	{
		std::string orchestra = fDirectory.Write("job.orc", directives);
		Pipe output, errorOutput;
		// Without `errors` both streams go into the same pipe, and the returned text holds them
		// together.
		thread_id team = Load({fEngine, orchestra, "job.sco"}, env, fStdin,
			output.WriteEnd(), errors != nullptr ? errorOutput.WriteEnd() : output.WriteEnd());
		EXPECT_GT(team, 0);
		// These copies must be closed before reading: while this process holds a write end,
		// ReadAll would wait for an end of file that cannot come.
		output.CloseWrite();
		errorOutput.CloseWrite();
		if (team < 0)
			return std::string();
		EXPECT_EQ(B_OK, resume_thread(team));
		// Reading comes before waiting, because an engine with more output than the pipe holds
		// would block in its write and never exit.
		std::string text = ReadAll(output.ReadEnd());
		if (errors != nullptr)
			*errors = ReadAll(errorOutput.ReadEnd());
		status_t value = -1;
		EXPECT_EQ(B_OK, wait_for_thread(team, &value));
		if (exitValue != nullptr)
			*exitValue = value;
		return text;
	}

	std::string fEngine;
	// Also what Load takes to mean "closed"; TearDown closes whatever number stands here at the
	// end of the test.
	int fStdin = -1;
	TemporaryDirectory fDirectory;
};

}	// namespace

TEST_F(TeamTest, ExecutableIsCheckedAtOnce)
{
	std::string script = fDirectory.Write("not-executable", "#!/bin/sh\nexit 0\n", 0644);
	// These errors come from loading itself, in place of a thread id, and no process may be left
	// from the attempt. A directory and a device are no executables whatever their mode, while the
	// script is a regular file that lacks the execute bit.
	const struct {
		std::string path;
		status_t expected;
	} cases[] = {
		{fDirectory.Path() + "/missing", B_ENTRY_NOT_FOUND},
		{fDirectory.Path() + "/missing/deeper", B_ENTRY_NOT_FOUND},
		{script + "/below-a-file", B_ENTRY_NOT_FOUND},
		{"", B_ENTRY_NOT_FOUND},
		{fDirectory.Path(), B_NOT_AN_EXECUTABLE},
		{"/dev/null", B_NOT_AN_EXECUTABLE},
		{script, B_PERMISSION_DENIED},
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.path);
		EXPECT_EQ(entry.expected, Load({entry.path}, nullptr, fStdin, 1, 2));
		EXPECT_TRUE(Children().empty());
	}
}

TEST_F(TeamTest, BadArgumentVectorsAreRejected)
{
	EXPECT_EQ(B_BAD_VALUE, load_image(0, nullptr, nullptr));
	const char* nullFirst[] = {nullptr};
	EXPECT_EQ(B_BAD_VALUE, load_image(1, nullFirst, nullptr));
	// The count of 3 covers the null at index 1, so the vector is refused although its first and
	// last entries are good.
	const char* nullInside[] = {fEngine.c_str(), nullptr, "x"};
	EXPECT_EQ(B_BAD_VALUE, load_image(3, nullInside, nullptr));
	EXPECT_TRUE(Children().empty());
}

TEST_F(TeamTest, LoadedChildWaitsInItsOwnSessionUntilResumed)
{
	Terminal terminal;
	thread_id team = Load({fEngine}, nullptr, fStdin, terminal.slave, terminal.slave);
	ASSERT_GT(team, 0);
	terminal.CloseSlave();

	std::vector<pid_t> children = Children();
	ASSERT_EQ(1u, children.size());
	pid_t pid = children[0];
	char self[4096];
	// The child has not executed another program yet, so its exe link in /proc still names this
	// test's own executable.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	EXPECT_EQ(std::string(self, (size_t)length), Executable(pid))
		<< "the engine was already running";
	std::vector<std::string> fields = StatFields(pid);
	EXPECT_EQ(std::to_string(pid), fields[5]) << "process group";
	EXPECT_EQ(std::to_string(pid), fields[6]) << "session";
	// The terminal is left for the program's own session.
	EXPECT_EQ("0", fields[7]) << "controlling terminal";

	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(team, &info));
	EXPECT_EQ(B_THREAD_SUSPENDED, info.state);
	EXPECT_STREQ("vorla", info.name);

	// A result of 0 means that 100 milliseconds went by with nothing to read.
	struct pollfd poller = {terminal.master, POLLIN, 0};
	EXPECT_EQ(0, poll(&poller, 1, 100)) << "output before the child was resumed";

	ASSERT_EQ(B_OK, resume_thread(team));
	// Resuming works on a suspended team; this one is already running, so the second call is
	// refused.
	EXPECT_EQ(B_BAD_THREAD_STATE, resume_thread(team));
	std::string text = ReadAll(terminal.master);
	EXPECT_NE(std::string::npos, text.find("vorla dry run: 1 argument\n"));
	EXPECT_NE(std::string::npos, text.find("standard output: a terminal\n"));
	status_t exitValue = -1;
	// A successful wait uses up the id: after it, both another wait and a signal get
	// B_BAD_THREAD_ID rather than reaching some unrelated process.
	ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
	EXPECT_EQ(0, exitValue);
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(team, &exitValue)) << "already reaped";
	EXPECT_EQ(B_BAD_THREAD_ID, send_signal(team, SIGKILL));
}

TEST_F(TeamTest, TheProgramRunsBelowItsKeeperInASessionOfItsOwnWithTheTerminal)
{
	Terminal terminal;
	// The shell puts its own pid in place of $$, so cat prints the line of the shell, which is the
	// loaded program, and not its own.
	std::string engine = fDirectory.Write("stat", "#!/bin/sh\ncat /proc/$$/stat\n", 0755);
	thread_id team = Load({engine}, nullptr, fStdin, terminal.slave, terminal.slave);
	ASSERT_GT(team, 0);
	terminal.CloseSlave();
	// Noted while the keeper is alive; once the team has been waited for it is no longer listed.
	std::vector<pid_t> keepers = Children();
	ASSERT_EQ(1u, keepers.size());
	ASSERT_EQ(B_OK, resume_thread(team));
	std::string stat = ReadAll(terminal.master);
	ASSERT_EQ(B_OK, wait_for_thread(team, nullptr));

	std::istringstream line(stat);
	// The whole line is split here, so indexes are one lower than in StatFields: the parent is at
	// 3, not 4. Splitting at blanks works because the command name comes from the script's name,
	// "stat", which has none.
	std::vector<std::string> fields;
	for (std::string field; line >> field;)
		fields.push_back(field);
	ASSERT_GE(fields.size(), 7u) << stat;
	const std::string pid = fields[0];
	EXPECT_EQ(std::to_string(keepers[0]), fields[3]) << "parent";
	EXPECT_EQ(pid, fields[4]) << "process group";
	EXPECT_EQ(pid, fields[5]) << "session";
	struct stat slaveInfo;
	char slaveName[128];
	// The test's slave descriptor is closed by now, so the device is looked up by the name the
	// master gives. The call needs its leading :: because the local string `stat` hides the
	// function.
	ASSERT_EQ(0, ptsname_r(terminal.master, slaveName, sizeof(slaveName)));
	ASSERT_EQ(0, ::stat(slaveName, &slaveInfo));
	EXPECT_EQ(std::to_string(slaveInfo.st_rdev), fields[6]) << "controlling terminal";
}

TEST_F(TeamTest, EnvironmentIsExactlyTheListGiven)
{
	const std::vector<std::string> none;
	// One value contains a blank and the other is empty; both must arrive as they are and in this
	// order.
	const std::vector<std::string> two = {"SFDIR=/sound files", "SADIR="};
	const struct {
		const std::vector<std::string>* env;
		std::vector<std::string> expected;
	} cases[] = {
		{&two, {"environment: SFDIR=/sound files", "environment: SADIR="}},
		{&none, {"environment: (empty)"}},
		{nullptr, {"environment: (empty)"}},
	};
	for (const auto& entry : cases) {
		std::vector<std::string> shown;
		for (const std::string& line : Lines(RunEngine("", nullptr, entry.env))) {
			if (line.compare(0, 12, "environment:") == 0)
				shown.push_back(line);
		}
		EXPECT_EQ(entry.expected, shown);
	}
}

TEST_F(TeamTest, ChildInheritsTheWorkingDirectory)
{
	char saved[4096];
	ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
	ASSERT_EQ(0, chdir(fDirectory.Path().c_str()));
	std::string text = RunEngine("");
	// The working directory belongs to the whole process, so it is put back before the fixture
	// removes the directory it points to.
	ASSERT_EQ(0, chdir(saved));
	EXPECT_NE(std::string::npos, text.find("working directory: " + fDirectory.Path() + "\n"));
}

TEST_F(TeamTest, StandardInputAsGiven)
{
	EXPECT_NE(std::string::npos,
		RunEngine(";dry-run stdin\n").find(
			"standard input: at end of file\nstandard output: not a terminal\n"))
		<< "a pipe whose write end is closed";

	Pipe input;
	// The five bytes fit into the pipe, so this write needs no reader yet. Closing the write end
	// afterwards lets the engine find the end of its input.
	ASSERT_EQ(5, write(input.WriteEnd(), "tune\n", 5));
	input.CloseWrite();
	close(fStdin);
	// A duplicate gives TearDown a descriptor of its own to close, apart from the one that Pipe
	// closes.
	fStdin = dup(input.ReadEnd());
	std::string text = RunEngine(";dry-run stdin\n");
	EXPECT_NE(std::string::npos, text.find("standard input: has data\n"));
	EXPECT_NE(std::string::npos, text.find("stdin: 5 bytes, first line: tune\n"));

	// A closed descriptor 0 stays closed in the child: the kit's own
	// descriptors must not slip into its place.
	close(fStdin);
	fStdin = -1;
	text = RunEngine("");
	fStdin = EndOfFilePipe();
	EXPECT_NE(std::string::npos, text.find("standard input: closed\n"));
}

TEST_F(TeamTest, NoDescriptorLeaksIntoTheChild)
{
	int inherited[2];
	// The plain pipe and the file opened below would pass through exec unless the kit closes them
	// in the child.
	ASSERT_EQ(0, pipe(inherited)) << "deliberately not close-on-exec";
	int file = open("/dev/null", O_RDONLY);
	ASSERT_GE(file, 0);
	Terminal other;

	std::string text = RunEngine(";dry-run fds\n");
	close(inherited[0]);
	close(inherited[1]);
	close(file);
	// The newline right after the 2 is part of the check: one more open descriptor would put its
	// number there.
	EXPECT_NE(std::string::npos, text.find("\nopen descriptors: 0 1 2\n")) << text;
}

TEST_F(TeamTest, ExitStatusIsReported)
{
	// 255 is the largest status a process can exit with. In the last case the first exit directive
	// wins, so the 9 is never reached.
	const struct {
		std::string directives;
		status_t expected;
	} cases[] = {
		{"", 0},
		{";dry-run exit 3\n", 3},
		{";dry-run exit 255\n", 255},
		{";dry-run print a\n;dry-run exit 0\n;dry-run exit 9\n", 0},
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.directives);
		status_t exitValue = -1;
		RunEngine(entry.directives, &exitValue);
		EXPECT_EQ(entry.expected, exitValue);
	}
}

TEST_F(TeamTest, ExecFailureIsReportedOnStandardError)
{
	// The execute bit lets the file pass the checks made at loading. That its content cannot be
	// run shows only after the resume, so the failure arrives as text and as exit value 127, the
	// shells' status for a command that could not be run.
	std::string bogus = fDirectory.Write("bogus", "this is not a program\0\1\2", 0755);
	Pipe output;
	thread_id team = Load({bogus}, nullptr, fStdin, output.WriteEnd(), output.WriteEnd());
	ASSERT_GT(team, 0);
	output.CloseWrite();
	ASSERT_EQ(B_OK, resume_thread(team));
	std::string text = ReadAll(output.ReadEnd());
	status_t exitValue = 0;
	ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
	EXPECT_EQ(127, exitValue);
	EXPECT_EQ(bogus + ": Exec format error\n", text);
}

TEST_F(TeamTest, OutputOnATerminalArrivesLineByLineUnchanged)
{
	Terminal terminal;
	Pipe input;
	close(fStdin);
	fStdin = dup(input.ReadEnd());
	std::string orchestra = fDirectory.Write("job.orc",
		";dry-run print first line\n;dry-run stdin\n;dry-run print last line\n");
	thread_id team = Load({fEngine, "-o", "", orchestra, "job.sco"}, nullptr, fStdin,
		terminal.slave, terminal.slave);
	ASSERT_GT(team, 0);
	terminal.CloseSlave();
	ASSERT_EQ(B_OK, resume_thread(team));

	std::vector<std::string> report;
	std::string line;
	// An empty line means the end of the output, which ends the loop if the engine stops before it
	// prints the awaited line.
	do {
		line = ReadLine(terminal.master);
		report.push_back(line);
	} while (!line.empty() && line != "first line\n");
	// The engine now waits for its standard input: the first line came
	// through while the engine was still running.
	ASSERT_EQ("first line\n", line);
	EXPECT_EQ("argument 2: \"\"\n", report[3]) << "no \\r added, empty argument visible";

	input.CloseRead();
	// The engine is blocked reading its input until now. The four bytes and the closed write end
	// let it go on to its last directive.
	ASSERT_EQ(4, write(input.WriteEnd(), "abc\n", 4));
	input.CloseWrite();
	EXPECT_EQ("stdin: 4 bytes, first line: abc\n", ReadLine(terminal.master));
	EXPECT_EQ("last line\n", ReadLine(terminal.master));
	EXPECT_EQ("", ReadAll(terminal.master));
	EXPECT_EQ(B_OK, wait_for_thread(team, nullptr));
	close(fStdin);
	fStdin = EndOfFilePipe();
}

TEST_F(TeamTest, KillEndsTheChildAndItsGrandchild)
{
	// As a subreaper this process would inherit a grandchild that slipped past the keeper, and the
	// waitpid below would find it. Without this the orphan could go to init, and waitpid would
	// fail whether or not it had been cleaned up.
	ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1));
	Pipe input, output;
	close(fStdin);
	fStdin = dup(input.ReadEnd());
	input.CloseRead();
	std::string orchestra = fDirectory.Write("job.orc", ";dry-run child 600\n;dry-run stdin\n");

	for (bool useKillThread : {false, true}) {
		// The pipes serve both rounds. The open write end of `input` keeps the engine waiting at
		// its stdin directive until it is killed, and because `output` stays open for writing it
		// is read by the line, not to its end.
		SCOPED_TRACE(useKillThread ? "kill_thread" : "send_signal");
		thread_id team = Load({fEngine, orchestra, "job.sco"}, nullptr, fStdin,
			output.WriteEnd(), output.WriteEnd());
		ASSERT_GT(team, 0);
		ASSERT_EQ(B_OK, resume_thread(team));
		std::string line;
		do
			line = ReadLine(output.ReadEnd());
		while (!line.empty() && line.compare(0, 15, "child: process ") != 0);
		ASSERT_FALSE(line.empty());
		// "child: process " is 15 characters long, so the number begins at index 15.
		pid_t grandchild = (pid_t)atol(line.c_str() + 15);
		ASSERT_GT(grandchild, 0);

		ASSERT_EQ(B_OK, useKillThread ? kill_thread(team) : send_signal(team, SIGKILL));
		status_t exitValue = 0;
		ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
		// Death by a signal is reported as 128 plus its number, here 128 + 9 = 137.
		EXPECT_EQ(128 + SIGKILL, exitValue);

		// Orphaned by the engine, the grandchild came to the run's keeper,
		// which ended and reaped it; this process, a subreaper above the
		// keeper, was never given it.
		int status = 0;
		// ECHILD says the grandchild is no child of this process, and the missing /proc entry says
		// it is not even a zombie elsewhere.
		EXPECT_EQ(-1, waitpid(grandchild, &status, WNOHANG));
		EXPECT_EQ(ECHILD, errno);
		EXPECT_NE(0, access(("/proc/" + std::to_string(grandchild)).c_str(), F_OK));
	}
	prctl(PR_SET_CHILD_SUBREAPER, 0);
	close(fStdin);
	fStdin = EndOfFilePipe();
}

TEST_F(TeamTest, KillRightAfterLoadingReachesTheChild)
{
	Pipe output;
	thread_id team = Load({fEngine}, nullptr, fStdin, output.WriteEnd(), output.WriteEnd());
	ASSERT_GT(team, 0);
	output.CloseWrite();
	// The team is never resumed: the signal has to end it while it still waits to start, so its
	// exit value is 137 and its output stays empty.
	ASSERT_EQ(B_OK, send_signal(team, SIGKILL));
	status_t exitValue = 0;
	ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
	EXPECT_EQ(128 + SIGKILL, exitValue);
	EXPECT_EQ("", ReadAll(output.ReadEnd())) << "the engine ran although killed first";
}

TEST_F(TeamTest, SuspendedTeamIsStoppedAndContinued)
{
	Pipe input, output;
	close(fStdin);
	fStdin = dup(input.ReadEnd());
	input.CloseRead();
	std::string orchestra = fDirectory.Write("job.orc", ";dry-run stdin\n;dry-run print done\n");
	thread_id team = Load({fEngine, orchestra, "x"}, nullptr, fStdin, output.WriteEnd(),
		output.WriteEnd());
	ASSERT_GT(team, 0);
	output.CloseWrite();
	ASSERT_EQ(B_OK, resume_thread(team));
	// The engine cannot have finished by now, since its input is still open for writing and its
	// stdin directive waits for the end of it.
	ASSERT_EQ(B_OK, suspend_thread(team));
	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(team, &info));
	EXPECT_EQ(B_THREAD_SUSPENDED, info.state);
	ASSERT_EQ(B_OK, resume_thread(team));
	// Closed only after the second resume: the engine can then read to the end of its input, and
	// "done" shows that it went on after the stop.
	input.CloseWrite();
	std::string text = ReadAll(output.ReadEnd());
	EXPECT_NE(std::string::npos, text.find("\ndone\n"));
	EXPECT_EQ(B_OK, wait_for_thread(team, nullptr));
	close(fStdin);
	fStdin = EndOfFilePipe();
}

namespace {

// Shared by the test and its monitor thread. The two atomics are used while both run; team is set
// before the thread starts and exitValue is read after it has been waited for, so these need no
// guard.
struct Monitor {
	thread_id team = -1;
	std::atomic<int> interruptions{0};
	std::atomic<bool> waiting{false};
	status_t exitValue = -1;
};

// An empty handler is enough: SIGUSR1 must be caught to break off the wait. Its default action
// would end the process, and an ignored signal would interrupt nothing.
void
Ignore(int, void*, vregs*)
{
}

// The transcript window's monitor: waits again while interrupted.
int32
MonitorTeam(void* data)
{
	Monitor* monitor = static_cast<Monitor*>(data);
	struct vorla_sigaction action, previous;
	memset(&action, 0, sizeof(action));
	action.sa_vhandler = Ignore;
	sigemptyset(&action.sa_mask);
	vorla_sigaction(SIGUSR1, &action, &previous);
	// Set only once the handler is in place. The test sends no signal before it sees this, as an
	// earlier one could meet the default action.
	monitor->waiting = true;
	status_t result;
	while ((result = wait_for_thread(monitor->team, &monitor->exitValue)) == B_INTERRUPTED)
		monitor->interruptions++;
	vorla_sigaction(SIGUSR1, &previous, nullptr);
	return result;
}

}	// namespace

TEST_F(TeamTest, SignalInterruptsTheWaitForATeam)
{
	Pipe input, output;
	close(fStdin);
	fStdin = dup(input.ReadEnd());
	input.CloseRead();
	std::string orchestra = fDirectory.Write("job.orc", ";dry-run stdin\n;dry-run exit 4\n");
	Monitor monitor;
	monitor.team = Load({fEngine, orchestra, "x"}, nullptr, fStdin, output.WriteEnd(),
		output.WriteEnd());
	ASSERT_GT(monitor.team, 0);
	output.CloseWrite();
	thread_id thread = spawn_thread(MonitorTeam, "monitor", B_LOW_PRIORITY, &monitor);
	ASSERT_EQ(B_OK, resume_thread(thread));
	while (!monitor.waiting.load())
		snooze(100);
	// One signal may arrive before the thread is inside its wait and interrupt nothing, so they
	// are sent a millisecond apart until one has been counted, at most 10000 times.
	for (int i = 0; i < 10000 && monitor.interruptions.load() == 0; i++) {
		ASSERT_EQ(B_OK, send_signal(thread, SIGUSR1));
		snooze(1000);
	}
	EXPECT_GT(monitor.interruptions.load(), 0);

	// Until here the engine was held at its stdin directive, so the wait could not end by itself.
	// Now it reads to the end and exits with 4.
	input.CloseWrite();
	status_t result = B_ERROR;
	// `result` is what MonitorTeam returned, the status of its last wait; the engine's own exit
	// value comes through the Monitor.
	ASSERT_EQ(B_OK, wait_for_thread(thread, &result));
	EXPECT_EQ(B_OK, result);
	EXPECT_EQ(4, monitor.exitValue);
	ReadAll(output.ReadEnd());
	close(fStdin);
	fStdin = EndOfFilePipe();
}

TEST_F(TeamTest, GivenDescriptorsAndDirectoryAreTheChildsAlone)
{
	char saved[4096];
	ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
	struct stat outputBefore;
	ASSERT_EQ(0, fstat(STDOUT_FILENO, &outputBefore));
	TemporaryDirectory elsewhere;
	std::string orchestra = fDirectory.Write("job.orc", ";dry-run stderr to the error side\n");

	const struct {
		const char* directory;
		std::string expected;
	} cases[] = {
		{fDirectory.Path().c_str(), fDirectory.Path()},
		{elsewhere.Path().c_str(), elsewhere.Path()},
		{"/no/such/directory", saved},
		{nullptr, saved},
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.directory != nullptr ? entry.directory : "(none)");
		Pipe output, errors;
		// Passed as an array, not placed on this process's own 0, 1 and 2 as Load does. That is
		// why the caller's output can be compared before and after.
		const int descriptors[3] = {fStdin, output.WriteEnd(), errors.WriteEnd()};
		std::string engine = fEngine;
		const char* argv[] = {engine.c_str(), orchestra.c_str(), "job.sco", nullptr};
		thread_id team = load_image_etc(3, argv, nullptr, descriptors, entry.directory);
		ASSERT_GT(team, 0);
		output.CloseWrite();
		errors.CloseWrite();
		ASSERT_EQ(B_OK, resume_thread(team));
		std::string text = ReadAll(output.ReadEnd());
		EXPECT_EQ("to the error side\n", ReadAll(errors.ReadEnd()));
		ASSERT_EQ(B_OK, wait_for_thread(team, nullptr));
		EXPECT_NE(std::string::npos, text.find("working directory: " + entry.expected + "\n"))
			<< text;
		EXPECT_NE(std::string::npos, text.find("standard input: at end of file\n"));

		char now[4096];
		ASSERT_NE(nullptr, getcwd(now, sizeof(now)));
		EXPECT_STREQ(saved, now) << "the caller's directory changed";
		struct stat outputAfter;
		ASSERT_EQ(0, fstat(STDOUT_FILENO, &outputAfter));
		// The same inode before and after means descriptor 1 still leads to the same file.
		EXPECT_EQ(outputBefore.st_ino, outputAfter.st_ino) << "the caller's output moved";
	}
}

TEST_F(TeamTest, GivenDescriptorsMayBeStandardOnesInAnotherOrder)
{
	// The child's output is to go where the caller's descriptor 0 points and
	// its input is to come from the caller's descriptor 1: placed naively,
	// one would overwrite the other.
	Pipe output;
	// The copies get numbers from 10 up, clear of the standard descriptors that are about to be
	// replaced, and close on exec so that the child does not get them.
	int savedIn = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
	int savedOut = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
	ASSERT_EQ(STDIN_FILENO, dup2(output.WriteEnd(), STDIN_FILENO));
	ASSERT_EQ(STDOUT_FILENO, dup2(fStdin, STDOUT_FILENO));
	output.CloseWrite();
	// Descriptor 1 now reads the end-of-file pipe and 0 writes into `output`, so the child's input
	// comes from 1 and both its outputs go to 0.
	const int descriptors[3] = {STDOUT_FILENO, STDIN_FILENO, STDIN_FILENO};
	std::string engine = fEngine;
	const char* argv[] = {engine.c_str(), nullptr};
	thread_id team = load_image_etc(1, argv, nullptr, descriptors, nullptr);
	// Put back before the first check, so that a failure can be printed. It also removes
	// descriptor 0 as a write end of the pipe, without which ReadAll would not end.
	dup2(savedIn, STDIN_FILENO);
	dup2(savedOut, STDOUT_FILENO);
	close(savedIn);
	close(savedOut);
	ASSERT_GT(team, 0);
	ASSERT_EQ(B_OK, resume_thread(team));
	std::string text = ReadAll(output.ReadEnd());
	ASSERT_EQ(B_OK, wait_for_thread(team, nullptr));
	EXPECT_NE(std::string::npos, text.find("standard input: at end of file\n")) << text;
	EXPECT_NE(std::string::npos, text.find("standard output: not a terminal\n"));
}

TEST_F(TeamTest, RelativeProgramIsFoundFromTheCallersDirectory)
{
	char saved[4096];
	ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
	std::string engine = fEngine;
	std::string folder = engine.substr(0, engine.rfind('/'));
	ASSERT_EQ(0, chdir(folder.c_str()));
	Pipe output;
	const int descriptors[3] = {fStdin, output.WriteEnd(), output.WriteEnd()};
	const char* argv[] = {"vorla", nullptr};
	// "vorla" exists in the caller's directory but not in the one given to the child, so the name
	// must be resolved against the former. The caller moves away again before the resume, so it
	// has to be resolved during this call.
	thread_id team = load_image_etc(1, argv, nullptr, descriptors, fDirectory.Path().c_str());
	ASSERT_EQ(0, chdir(saved));
	ASSERT_GT(team, 0);
	output.CloseWrite();
	ASSERT_EQ(B_OK, resume_thread(team));
	std::string text = ReadAll(output.ReadEnd());
	status_t exitValue = -1;
	ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
	EXPECT_EQ(0, exitValue) << text;
	EXPECT_NE(std::string::npos, text.find("working directory: " + fDirectory.Path() + "\n"));
}


// Without its keeper beside the program no team starts, rather than one
// whose children could escape: run in a copy of this test placed alone.
TEST_F(TeamTest, DISABLED_NoTeamStartsWithoutTheKeeper)
{
	Pipe output;
	thread_id team = Load({fEngine}, nullptr, fStdin, output.WriteEnd(), output.WriteEnd());
	EXPECT_EQ(B_ENTRY_NOT_FOUND, team);
	EXPECT_TRUE(Children().empty());
}

TEST_F(TeamTest, NoTeamStartsWithoutTheKeeperBesideTheProgram)
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	ASSERT_GT(length, 0);
	self[length] = '\0';
	const std::string copy = fDirectory.Path() + "/alone";
	// A hard link, because /proc/self/exe would resolve a symbolic one to the original, which has
	// the keeper beside it. Both names must be on the same file system for this.
	ASSERT_EQ(0, link(self, copy.c_str())) << strerror(errno);
	// The engine is there; only the keeper is missing.
	ASSERT_EQ(0, symlink(fEngine.c_str(), (fDirectory.Path() + "/vorla").c_str()));
	const char* argv[] = {copy.c_str(), "--gtest_filter=TeamTest.DISABLED_NoTeamStartsWithoutTheKeeper",
		"--gtest_also_run_disabled_tests", nullptr};
	Pipe output;
	const int descriptors[3] = {fStdin, output.WriteEnd(), output.WriteEnd()};
	// Started as a team of this process, beside its keeper.
	thread_id team = load_image_etc(3, argv, nullptr, descriptors, nullptr);
	ASSERT_GT(team, 0);
	output.CloseWrite();
	ASSERT_EQ(B_OK, resume_thread(team));
	std::string text = ReadAll(output.ReadEnd());
	status_t exitValue = -1;
	ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
	unlink(copy.c_str());
	unlink((fDirectory.Path() + "/vorla").c_str());
	EXPECT_EQ(0, exitValue) << text;
	// The exit value alone is not enough, as a filter that matches no test also ends with 0. This
	// line shows that the one test did run.
	EXPECT_NE(std::string::npos, text.find("[  PASSED  ] 1 test")) << text;
}
