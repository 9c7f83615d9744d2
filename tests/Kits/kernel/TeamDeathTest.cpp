// A team dies with the process that started it, whatever killed that
// process, even when the team ignores every signal it can: the test forks a
// copy of itself as the starting process, which loads a stand-in engine from
// a thread that then ends, as a window's thread does, and kills the copy.

#include <OS.h>

#include "ChildProcesses.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

using namespace ChildProcesses;

namespace {

const char kIgnoringEngine[] =
	"#!/bin/sh\n"
	"trap '' HUP INT TERM QUIT USR1 USR2\n"
	"echo $$ > pid\n"
	"while :; do echo tick >> ticks; /bin/sleep 0.05; done\n";

// Waits up to ten seconds for `done`.
template<typename Condition>
bool
Eventually(Condition done)
{
	for (int i = 0; i < 1000; i++) {
		if (done())
			return true;
		usleep(10000);
	}
	return false;
}

// Ended: gone from /proc, or a zombie nobody has reaped yet.
bool
Ended(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string line;
	if (!std::getline(stat, line))
		return true;
	size_t end = line.rfind(')');
	return end != std::string::npos && line.compare(end, 4, ") Z ") == 0;
}

int
LinesIn(const std::string& path)
{
	std::ifstream file(path);
	int count = 0;
	for (std::string line; std::getline(file, line);)
		count++;
	return count;
}

// The starting process: loads the engine from a thread of its own that
// ends once the team runs, says so on `report`, and waits to be killed.
[[noreturn]] void
StartAndWait(const std::string& engine, int report)
{
	int master = -1, slave = -1;
	if (open_pseudo_terminal(&master, &slave) != B_OK)
		_exit(1);
	thread_id team = -1;
	std::thread window([&] {
		team = Load({engine}, nullptr, slave, slave, slave);
		if (team >= 0)
			resume_thread(team);
	});
	window.join();
	if (team < 0 || write(report, "s", 1) != 1)
		_exit(1);
	for (;;)
		pause();
}

}	// namespace


TEST(TeamDeathTest, ATeamThatIgnoresEverySignalDiesWithItsStarterHoweverKilled)
{
	for (int signal : {SIGKILL, SIGTERM, SIGHUP}) {
		SCOPED_TRACE(strsignal(signal));
		TemporaryDirectory directory;
		const std::string engine = directory.Write("engine", kIgnoringEngine, 0755);
		const std::string pidFile = directory.Path() + "/pid";
		const std::string ticks = directory.Path() + "/ticks";
		ASSERT_EQ(0, chdir(directory.Path().c_str()));
		int report[2];
		ASSERT_EQ(0, pipe2(report, O_CLOEXEC));
		pid_t starter = fork();
		ASSERT_GE(starter, 0);
		if (starter == 0)
			StartAndWait(engine, report[1]);
		close(report[1]);
		char started = 0;
		EXPECT_EQ(1, read(report[0], &started, 1));
		close(report[0]);

		pid_t pid = 0;
		EXPECT_TRUE(Eventually([&] {
			std::ifstream(pidFile) >> pid;
			return pid > 0;
		}));
		// The thread that started it has ended: the team runs on.
		int seen = LinesIn(ticks);
		EXPECT_TRUE(Eventually([&] { return LinesIn(ticks) >= seen + 2; }))
			<< "the team died with the thread that started it";

		ASSERT_EQ(0, kill(starter, signal));
		int status = 0;
		ASSERT_EQ(starter, waitpid(starter, &status, 0));
		EXPECT_TRUE(WIFSIGNALED(status));
		if (pid > 0) {
			EXPECT_TRUE(Eventually([&] { return Ended(pid); }))
				<< "the team runs on after its starter was killed";
			if (!Ended(pid))
				kill(pid, SIGKILL);
		}
		unlink(pidFile.c_str());
		unlink(ticks.c_str());
		ASSERT_EQ(0, chdir("/"));
	}
	EXPECT_TRUE(Children().empty());
}
