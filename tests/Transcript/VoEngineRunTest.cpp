// One engine run on its own, without any window: stand-in engines written
// as small shell scripts, and the dry-run engine where its report says
// what a start gave it.

#include <harness/EngineEnvironment.h>

#include "RunTestSupport.h"
#include "Kits/kernel/EscapingEngines.h"

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>

#include "VoCommandArguments.h"
#include "VoEngineRun.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::Engines;
using ChildProcesses::CountEntries;
using ChildProcesses::ReadAll;
using ChildProcesses::ReadLine;
using ChildProcesses::TemporaryDirectory;

namespace {

// Takes VorlaEngineRun through whole lives: a start, output read from Master(), then an end by
// exit, abort or destruction. The tests check the exit status, the end descriptor, the hook, and
// the processes and descriptors left over. Engines are shell scripts written to the test's
// directory, or the dry-run engine beside the test program, whose printed lines tell what it was
// given. The fixture expects no child processes before and after a test, so a run that leaves its
// engine behind fails the test that started it.
bool
Readable(int fd)
{
	// With a timeout of 0, poll reports the present state and does not wait.
	struct pollfd watched = { fd, POLLIN, 0 };
	return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

bool
CloseOnExec(int fd)
{
	int flags = fcntl(fd, F_GETFD);
	return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

// Whether `pid` is still the program of one of our runs: running, or
// ended and not reaped.
bool
IsEngine(pid_t pid)
{
	std::vector<pid_t> engines = Engines();
	return std::find(engines.begin(), engines.end(), pid) != engines.end();
}

class EngineRunTest : public testing::Test {
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test's body from running, so a missing engine is
		// reported once here and not as a string of odd failures.
		ASSERT_EQ(0, access(Engine().c_str(), X_OK))
			<< "the dry-run engine must sit beside the test";
		ASSERT_TRUE(Children().empty());
	}

	void TearDown() override
	{
		EXPECT_TRUE(Children().empty()) << "an engine was left behind";
	}

	static std::string Engine() { return ApplicationDirectory() + "/vorla"; }

	// A stand-in engine: a shell script with this body. It gets no PATH,
	// as no engine run gives one.
	std::string Script(const std::string& name, const std::string& body)
	{
		return fDirectory.Write(name, "#!/bin/sh\n" + body, 0755);
	}

	// A job whose directory is the test's own.
	VorlaSynthesisJob Job(const std::string& directives = "")
	{
		return SynthesisJob(fDirectory, directives);
	}

	TemporaryDirectory fDirectory;
	// Empty values stand for variables that are not set, so a run with these gets none of the
	// three.
	const VorlaEnvironmentJob fNoVariables = Environment("", "", "");
};

}	// namespace


TEST_F(EngineRunTest, ExitStatusIsTheEnginesOr128PlusTheSignalThatKilledIt)
{
	// A signal is reported as a shell does it: SIGTERM is 15 and gives 143, SIGKILL is 9 and gives
	// 137, SIGSEGV is 11 and gives 139. The 255 shows that the highest exit status comes through
	// unchanged.
	const struct {
		const char* body;
		status_t status;
	} cases[] = {
		{"echo ran\nexit 0\n", 0},
		{"echo ran\nexit 3\n", 3},
		{"echo ran\nexit 255\n", 255},
		{"echo ran\nkill -TERM $$\n", 128 + SIGTERM},
		{"echo ran\nkill -KILL $$\n", 128 + SIGKILL},
		{"echo ran\nkill -SEGV $$\n", 128 + SIGSEGV},
	};
	int number = 0;
	for (const auto& test : cases) {
		SCOPED_TRACE(test.body);
		std::string engine = Script("engine" + std::to_string(++number),
			test.body);
		// Atomic, as the hook may be called in the thread that follows the engine while the test
		// reads the count.
		std::atomic<int> ends(0);
		VorlaEngineRun run;
		ASSERT_EQ(B_OK, run.Start(engine.c_str(), Job(), fNoVariables,
			[&] { ends++; }));
		EXPECT_EQ(VorlaEngineRun::kNoFailure, run.FailedStep());
		EXPECT_EQ("ran\n", ReadAll(run.Master()));
		run.WaitForEnd();
		EXPECT_TRUE(run.HasEnded());
		EXPECT_EQ(test.status, run.ExitStatus());
		EXPECT_EQ(1, ends.load());
		EXPECT_TRUE(Readable(run.EndDescriptor()));
		EXPECT_TRUE(Children().empty()) << "reaped at its end";

		// Once it has been reaped, an abort reaches nobody.
		run.Abort();
		// Neither the status nor the count of hook calls may change: an abort after the end must
		// not turn an exit of 0 into 137.
		EXPECT_EQ(test.status, run.ExitStatus());
		EXPECT_EQ(1, ends.load());
	}
}


TEST_F(EngineRunTest, TheEndDescriptorAndTheHookWaitForTheEnd)
{
	std::atomic<bool> hooked(false);
	std::atomic<bool> readableInTheHook(true);
	VorlaEngineRun run;
	VorlaEngineRun* seen = &run;
	ASSERT_EQ(B_OK, run.Start(Script("engine", "/bin/sleep 0.3\nexit 7\n")
		.c_str(), Job(), fNoVariables, [&] {
			readableInTheHook = Readable(seen->EndDescriptor());
			hooked = true;
		}));
	// These three checks count on the engine still being in its sleep of 0.3 seconds.
	EXPECT_FALSE(Readable(run.EndDescriptor()));
	EXPECT_FALSE(run.HasEnded());
	EXPECT_FALSE(hooked.load());

	// Waits on the descriptor itself and not in WaitForEnd, since a window's loop could watch it
	// in the same way. The limit is 20 seconds.
	struct pollfd end = { run.EndDescriptor(), POLLIN, 0 };
	ASSERT_EQ(1, poll(&end, 1, 20000));
	EXPECT_TRUE(hooked.load()) << "the hook runs before the end is readable";
	// The order is hook first, descriptor second, so whoever is woken by the descriptor finds the
	// hook's work done.
	EXPECT_FALSE(readableInTheHook.load());
	EXPECT_TRUE(run.HasEnded());
	EXPECT_EQ(7, run.ExitStatus());
	// The run never reads it: it stays readable for every poll after.
	EXPECT_TRUE(Readable(run.EndDescriptor()));
}


TEST_F(EngineRunTest, EngineGetsTheVectorVariablesDirectoryInputAndTerminal)
{
	// The first directive makes the engine write to its standard error. Finding that text in what
	// Master() gives shows that this stream is the terminal too.
	VorlaSynthesisJob job = Job(";dry-run stderr to the terminal too\n"
		";dry-run fds\n;dry-run exit 5\n");
	VorlaEngineRun run;
	ASSERT_EQ(B_OK, run.Start(Engine().c_str(), job,
		Environment("/sound", "", "/analyses")));
	std::string text = ReadAll(run.Master());
	run.WaitForEnd();
	EXPECT_EQ(5, run.ExitStatus());

	// Built from the same job and program as the run, so the test compares with what
	// VorlaCommandArguments makes and holds no list of its own.
	VorlaCommandArguments expected(job, Engine().c_str());
	std::vector<std::string> arguments = LinesStartingWith(text, "argument ");
	ASSERT_EQ((size_t)expected.Count(), arguments.size()) << text;
	for (int32 i = 0; i < expected.Count(); i++) {
		// The engine shows an empty argument as two quotes, so an empty argument 2 is expected as
		// 2: "".
		EXPECT_EQ(std::to_string(i) + ": " + (expected[i][0] == '\0'
			? std::string("\"\"") : std::string(expected[i])), arguments[i]);
	}
	// SSDIR was given as an empty string, so the environment expected here has SFDIR and SADIR but
	// no SSDIR.
	const struct {
		const char* prefix;
		std::vector<std::string> shown;
	} reported[] = {
		{"environment: ", harness::EngineEnvironment(
			harness::ProcessEnvironment(), {"SFDIR=/sound", "SADIR=/analyses"})},
		{"working directory: ", {fDirectory.Path()}},
		{"standard input: ", {"at end of file"}},
		{"standard output: ", {"a terminal"}},
		// Only its standard descriptors.
		{"open descriptors: ", {"0 1 2"}},
	};
	for (const auto& entry : reported)
		EXPECT_EQ(entry.shown, LinesStartingWith(text, entry.prefix)) << text;
	EXPECT_NE(std::string::npos, text.find("\nto the terminal too\n")) << text;
}


// An engine of this platform needs the session's variables; of its own
// three only the environment window's count, whatever the shell has.
TEST_F(EngineRunTest, TheEngineGetsTheShellsEnvironmentWithTheWindowsVariables)
{
	setenv("HOME", "/home/musician", 1);
	setenv("PATH", "/opt/engine/bin:/usr/bin:/bin", 1);
	setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
	setenv("LANG", "de_DE.UTF-8", 1);
	// SFDIR and SSDIR get values that differ from the window's and SADIR gets none, so the cases
	// cover a shell's value replaced, one dropped, and a variable the shell lacks.
	setenv("SFDIR", "/the shell's/sound", 1);
	setenv("SSDIR", "/the shell's/samples", 1);
	unsetenv("SADIR");
	const struct {
		VorlaEnvironmentJob window;
		std::vector<std::string> variables;
	} cases[] = {
		{Environment("", "", ""), {}},
		{Environment("/sound", "", ""), {"SFDIR=/sound"}},
		{Environment("", "", "/analyses"), {"SADIR=/analyses"}},
		{Environment("/sound", "/samples", "/analyses"),
			{"SFDIR=/sound", "SSDIR=/samples", "SADIR=/analyses"}},
	};
	for (const auto& c : cases) {
		VorlaEngineRun run;
		ASSERT_EQ(B_OK, run.Start(Engine().c_str(), Job(), c.window));
		std::vector<std::string> environment = LinesStartingWith(
			ReadAll(run.Master()), "environment: ");
		run.WaitForEnd();
		SCOPED_TRACE(testing::PrintToString(c.variables));
		for (const char* passed : {"HOME=/home/musician",
				"PATH=/opt/engine/bin:/usr/bin:/bin",
				"XDG_RUNTIME_DIR=/run/user/1000", "LANG=de_DE.UTF-8"}) {
			// A count of exactly one also catches a variable passed twice.
			EXPECT_EQ(1, std::count(environment.begin(), environment.end(),
				passed)) << passed;
		}
		// The window's own, last and in its order; none of the shell's.
		ASSERT_GE(environment.size(), c.variables.size());
		// With two variables set, these are the last two entries. The size check above keeps the
		// iterator inside the vector.
		EXPECT_EQ(c.variables, std::vector<std::string>(
			environment.end() - c.variables.size(), environment.end()));
		EXPECT_EQ(c.variables, harness::EngineVariables(environment));
	}
}


TEST_F(EngineRunTest, AJobWithoutADirectoryRunsWhereTheCallerIs)
{
	// No file name is set, so the job has no folder to run in.
	VorlaSynthesisJob job(false);
	VorlaEngineRun run;
	ASSERT_EQ(B_OK, run.Start(Script("engine", "pwd\n").c_str(), job,
		fNoVariables));
	EXPECT_EQ(CurrentDirectory() + "\n", ReadAll(run.Master()));
	run.WaitForEnd();
	EXPECT_EQ(0, run.ExitStatus());
}


TEST_F(EngineRunTest, TheRunsDescriptorsAreCloseOnExecAndGoWithIt)
{
	// Counted outside the block, so that the run has been destroyed, and its descriptors closed,
	// before the second count.
	int before = CountEntries("/proc/self/fd");
	{
		VorlaEngineRun run;
		ASSERT_EQ(B_OK, run.Start(Script("engine", "exit 0\n").c_str(), Job(),
			fNoVariables));
		EXPECT_TRUE(CloseOnExec(run.Master()));
		EXPECT_TRUE(CloseOnExec(run.EndDescriptor()));
		run.WaitForEnd();
	}
	EXPECT_EQ(before, CountEntries("/proc/self/fd"));
}


TEST_F(EngineRunTest, AbortKillsTheEngineAndEveryProcessOfItsGroup)
{
	// Makes this process the one that orphaned descendants come to, so an escaped grandchild can
	// be noticed. Declared before the run so that it outlives it.
	GrandchildReaper reaper;
	VorlaEngineRun run;
	ASSERT_EQ(B_OK, run.Start(Engine().c_str(),
		Job(";dry-run child 600\n;dry-run sleep 600\n"), fNoVariables));
	std::string text;
	// Reads line by line until the grandchild's pid is known or a read comes back empty. Reading
	// to the end of the output would wait for the engine's sleep of 600 seconds.
	for (std::string line; GrandchildIn(text) <= 0
			&& !(line = ReadLine(run.Master())).empty();)
		text += line;
	pid_t grandchild = GrandchildIn(text);
	ASSERT_GT(grandchild, 0) << text;
	EXPECT_FALSE(run.HasEnded());

	run.Abort();
	run.WaitForEnd();
	EXPECT_EQ(128 + SIGKILL, run.ExitStatus());
	EXPECT_TRUE(GrandchildReaper::EndsWithTheRun(grandchild));
}


TEST_F(EngineRunTest, DestroyingARunningRunKillsAndReapsItsEngine)
{
	GrandchildReaper reaper;
	// The first number is the shell's own pid, which exec keeps for the sleep that replaces it.
	// The second is the pid of the sleep in the background.
	const std::string sleeper = Script("engine",
		"echo $$\n/bin/sleep 600 &\necho $!\nexec /bin/sleep 600\n");
	// In the second round the run is destroyed right after its start, perhaps before the script
	// has printed anything. No pids are known then, so the hook and the list of children have to
	// tell.
	for (bool readFirst : {true, false}) {
		SCOPED_TRACE(readFirst ? "destroyed while it sleeps"
			: "destroyed as it starts");
		// Lives outside the block because the hook is called while the run is being destroyed.
		std::atomic<int> ends(0);
		pid_t engine = -1;
		pid_t grandchild = -1;
		{
			VorlaEngineRun run;
			ASSERT_EQ(B_OK, run.Start(sleeper.c_str(), Job(), fNoVariables,
				[&] { ends++; }));
			if (readFirst) {
				engine = (pid_t)atol(ReadLine(run.Master()).c_str());
				grandchild = (pid_t)atol(ReadLine(run.Master()).c_str());
				ASSERT_GT(engine, 0);
				ASSERT_TRUE(IsEngine(engine));
			}
		}
		EXPECT_EQ(1, ends.load());
		if (readFirst) {
			EXPECT_FALSE(IsEngine(engine)) << "a zombie or a running engine";
			EXPECT_TRUE(GrandchildReaper::EndsWithTheRun(grandchild));
		}
		EXPECT_TRUE(Children().empty());
	}
}


TEST_F(EngineRunTest, ElapsedGrowsWhileTheEngineRunsAndStopsAtItsEnd)
{
	VorlaEngineRun idle;
	EXPECT_EQ(0, idle.Elapsed()) << "nothing started";

	VorlaEngineRun run;
	ASSERT_EQ(B_OK, run.Start(Script("engine", "/bin/sleep 0.4\n").c_str(),
		Job(), fNoVariables));
	bigtime_t first = run.Elapsed();
	snooze(50000);
	bigtime_t second = run.Elapsed();
	EXPECT_GE(first, 0);
	// Times are in microseconds: a snooze of 50000 is 50 ms, and the clock must have moved on by
	// at least that much.
	EXPECT_GE(second, first + 50000);
	run.WaitForEnd();
	bigtime_t atTheEnd = run.Elapsed();
	// The engine sleeps 0.4 seconds, which is 400000 microseconds.
	EXPECT_GE(atTheEnd, 400000) << "at least the engine's own sleep";
	snooze(50000);
	EXPECT_EQ(atTheEnd, run.Elapsed());
}


TEST_F(EngineRunTest, AProgramThatCannotBeStartedIsAnEngineFailure)
{
	const std::string notExecutable = fDirectory.Write("plain", "#!/bin/sh\n",
		0644);
	// Each way to fail has its own error: a missing file, a file without an execute bit, a
	// directory, and an empty name.
	const struct {
		std::string program;
		status_t status;
	} cases[] = {
		{fDirectory.Path() + "/no-such-engine", B_ENTRY_NOT_FOUND},
		{notExecutable, B_PERMISSION_DENIED},
		{fDirectory.Path(), B_NOT_AN_EXECUTABLE},
		{"", B_BAD_VALUE},
	};
	int descriptors = CountEntries("/proc/self/fd");
	for (const auto& test : cases) {
		SCOPED_TRACE(test.program);
		bool hooked = false;
		VorlaEngineRun run;
		EXPECT_EQ(test.status, run.Start(test.program.c_str(), Job(),
			fNoVariables, [&] { hooked = true; }));
		EXPECT_EQ(VorlaEngineRun::kEngineStep, run.FailedStep());
		EXPECT_EQ(-1, run.Master());
		EXPECT_EQ(-1, run.EndDescriptor());
		EXPECT_EQ(0, run.Elapsed());
		// With no engine started there is no end to wait for, so this has to return at once. If it
		// waited for one, the test would hang here.
		run.WaitForEnd();
		run.Abort();
		EXPECT_FALSE(hooked);
		EXPECT_EQ(descriptors, CountEntries("/proc/self/fd"));
		// A run starts once, also after a failure.
		EXPECT_EQ(B_NOT_ALLOWED, run.Start(Engine().c_str(), Job(),
			fNoVariables));
	}
	EXPECT_TRUE(Children().empty());
}


TEST_F(EngineRunTest, NoDescriptorToBeHadFailsTheStartAndLeavesNothing)
{
	// The job's files are written before the limit is lowered, as writing them needs descriptors.
	VorlaSynthesisJob job = Job();
	const std::string engine = Engine();
	int descriptors = CountEntries("/proc/self/fd");
	struct rlimit saved;
	ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
	// dup gives the lowest free number, and the limit is one above the highest number allowed.
	// With 0, 1, 2 and 5 open, lowest is 3, and a limit of 3 leaves no number free, while those
	// already open stay usable.
	int lowest = dup(0);
	close(lowest);
	struct rlimit limited = saved;
	limited.rlim_cur = (rlim_t)lowest;
	VorlaEngineRun run;
	ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limited));
	status_t status = run.Start(engine.c_str(), job, fNoVariables);
	// Put back before the checks, because counting the entries of /proc/self/fd needs a descriptor
	// itself.
	setrlimit(RLIMIT_NOFILE, &saved);
	EXPECT_EQ(B_NO_MORE_FDS, status);
	EXPECT_EQ(VorlaEngineRun::kInputStep, run.FailedStep());
	EXPECT_EQ(descriptors, CountEntries("/proc/self/fd"));
}


namespace {

// Threads are spawned suspended and the test never resumes these, so they take up their places
// without running this body.
int32
wait_forever(void*)
{
	return 0;
}

}	// namespace


TEST_F(EngineRunTest, NoThreadToFollowTheEngineKillsAndReapsIt)
{
	// The script and the job are made first, so that nothing but the start itself meets the
	// shortage of threads.
	const std::string sleeper = Script("engine", "exec /bin/sleep 600\n");
	VorlaSynthesisJob job = Job();
	std::vector<thread_id> threads;
	thread_id thread;
	while ((thread = spawn_thread(wait_forever, "filler", B_NORMAL_PRIORITY,
			NULL)) >= 0)
		threads.push_back(thread);
	// Makes sure the loop stopped at the limit on threads and not at some other error.
	ASSERT_EQ(B_NO_MORE_THREADS, thread);

	VorlaEngineRun run;
	status_t status = run.Start(sleeper.c_str(), job, fNoVariables);
	// The fillers are cleared away before the checks. Waiting for each one after the kill makes
	// sure it has gone.
	for (thread_id filler : threads) {
		kill_thread(filler);
		wait_for_thread(filler, NULL);
	}
	EXPECT_EQ(B_NO_MORE_THREADS, status);
	// The failure comes at the step after the engine was started, so the start has a live process
	// to clean up. The script would sleep for 600 seconds if it were left alone.
	EXPECT_EQ(VorlaEngineRun::kMonitorStep, run.FailedStep());
	EXPECT_EQ(-1, run.Master());
	EXPECT_TRUE(Children().empty()) << "the engine was left waiting";
}


namespace {

// The ways a run can end. For kEngineExits the script is told to exit by itself, and the status
// expected is 3.
enum RunEnd { kAborted, kDestroyed, kEngineExits };

// Reads numbers separated by white space and stops at the first thing that is not one. A missing
// or empty file gives an empty list.
std::vector<pid_t>
PidsIn(const std::string& path)
{
	std::vector<pid_t> pids;
	std::ifstream file(path);
	for (long pid; file >> pid;)
		pids.push_back((pid_t)pid);
	return pids;
}

// Gone from /proc: ended and reaped, by us or by whoever adopted it.
bool
Vanishes(pid_t pid)
{
	const std::string entry = "/proc/" + std::to_string(pid);
	// A thousand tries 10 ms apart, so about ten seconds. A zombie keeps its entry in /proc, so an
	// ended process that nobody reaps counts as still there.
	for (int i = 0; i < 1000; i++) {
		if (access(entry.c_str(), F_OK) != 0)
			return true;
		usleep(10000);
	}
	return false;
}

const char*
NameOf(RunEnd end)
{
	switch (end) {
		case kAborted:
			return "aborted";
		case kDestroyed:
			return "destroyed";
		default:
			return "ended by itself";
	}
}

}	// namespace


TEST_F(EngineRunTest, EveryProcessTheEngineStartedEndsWithTheRunWhateverItsGroup)
{
	const std::string pidFile = fDirectory.Path() + "/pids";
	for (const EscapingEngines::Engine& engine : EscapingEngines::All()) {
		for (RunEnd end : {kAborted, kDestroyed, kEngineExits}) {
			SCOPED_TRACE(std::string(engine.name) + ", run " + NameOf(end));
			// Emptied for each round, so that pids of the round before are not taken for this
			// one's.
			fDirectory.Write("pids", "");
			std::string program = fDirectory.Write("escaping",
				EscapingEngines::Script(engine, end == kEngineExits), 0755);
			// The mark is the run's whole environment, which every process
			// it starts inherits.
			const std::string mark = EscapingEngines::UniqueMark("SFDIR");
			// The mark starts with "SFDIR=", which is six characters. The environment job takes
			// the value alone and the run puts the name back in front.
			const VorlaEnvironmentJob marked
				= Environment(mark.substr(6).c_str(), "", "");
			// Declared outside the block, as the pids are needed after the run has been destroyed.
			std::vector<pid_t> pids;
			{
				VorlaEngineRun run;
				ASSERT_EQ(B_OK, run.Start(program.c_str(), Job(), marked));
				std::string text;
				// The pid file is read only after "ready" has been seen. Read sooner, it could
				// lack some of the pids.
				for (std::string line; text.find("ready") == std::string::npos
						&& !(line = ReadLine(run.Master())).empty();)
					text += line;
				ASSERT_NE(std::string::npos, text.find("ready")) << text;
				pids = PidsIn(pidFile);
				// An engine with two sleepers has to list three pids. A shorter list would let a
				// process escape the checks below.
				ASSERT_EQ((size_t)engine.sleepers + 1, pids.size());
				if (end == kAborted)
					run.Abort();
				// For kDestroyed nothing is called: the end of the block destroys the run while
				// its engine is still running.
				if (end != kDestroyed) {
					run.WaitForEnd();
					EXPECT_EQ(end == kAborted ? 128 + SIGKILL : 3,
						run.ExitStatus());
				}
			}
			// The run ends once its keeper has ended and reaped them all.
			EXPECT_EQ(std::vector<pid_t>(), EscapingEngines::Marked(mark));
			// Looks for the processes by pid as well, which does not depend on finding the mark in
			// their environment.
			for (pid_t pid : pids)
				EXPECT_TRUE(Vanishes(pid)) << "process " << pid << " runs on";
		}
	}
}
