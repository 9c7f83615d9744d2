// Every process a team's program starts ends with the team, whatever
// session or process group it moved to, however it was orphaned and
// whatever signals it ignores: when the program exits, when the team is
// killed, and when the process that started the team is killed by TERM,
// HUP or KILL. Checked through /proc by the mark each run's processes
// carry in their environment.

#include <OS.h>

#include "ChildProcesses.h"
#include "EscapingEngines.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

using namespace ChildProcesses;
using EscapingEngines::Engine;
using EscapingEngines::Marked;
using EscapingEngines::NoneMarkedRemain;

namespace {

int
PidsIn(const std::string& path)
{
	std::ifstream file(path);
	int count = 0;
	for (long pid; file >> pid;)
		count++;
	return count;
}

std::string
StarterPath()
{
	std::string engine = EnginePath();
	return engine.substr(0, engine.rfind('/')) + "/kernel_team_starter";
}

// Reads `fd` until `text` has come; false at its end.
bool
ReadUntil(int fd, const std::string& text)
{
	std::string seen;
	char buffer[4096];
	while (seen.find(text) == std::string::npos) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		seen.append(buffer, (size_t)got);
	}
	return true;
}

class TeamTreeTest : public testing::Test {
protected:
	void SetUp() override { fInput = EndOfFilePipe(); }
	void TearDown() override { close(fInput); }

	// A fresh engine script and its pids file, gone before.
	std::string Prepare(const Engine& engine, bool exits)
	{
		// Empty, and removed with the directory.
		fPids = fDirectory.Write("pids", "");
		return fDirectory.Write("engine", EscapingEngines::Script(engine, exits), 0755);
	}

	void ExpectEveryoneStarted(const Engine& engine, const std::string& mark)
	{
		EXPECT_EQ(engine.sleepers + 1, PidsIn(fPids));
		// The keeper, the engine and each sleeper.
		EXPECT_GE(Marked(mark).size(), (size_t)engine.sleepers + 2);
	}

	TemporaryDirectory fDirectory;
	std::string fPids;
	int fInput = -1;
};

}	// namespace


TEST_F(TeamTreeTest, EveryProcessEndsWhenTheProgramExitsOrTheTeamIsKilled)
{
	// An orphan that escaped its keeper would come here, and show.
	ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1));
	for (const Engine& engine : EscapingEngines::All()) {
		for (bool exits : {true, false}) {
			SCOPED_TRACE(std::string(engine.name)
				+ (exits ? ", the program exits" : ", the team is killed"));
			const std::string program = Prepare(engine, exits);
			const std::string mark = EscapingEngines::UniqueMark();
			int master = -1, slave = -1;
			ASSERT_EQ(B_OK, open_pseudo_terminal(&master, &slave));
			const char* argv[] = {program.c_str(), nullptr};
			const char* envp[] = {mark.c_str(), nullptr};
			const int descriptors[3] = {fInput, slave, slave};
			thread_id team = load_image_etc(1, argv, envp, descriptors,
				fDirectory.Path().c_str());
			close(slave);
			ASSERT_GT(team, 0);
			ASSERT_EQ(B_OK, resume_thread(team));
			EXPECT_TRUE(ReadUntil(master, "ready"));
			if (!exits) {
				ExpectEveryoneStarted(engine, mark);
				EXPECT_EQ(B_OK, kill_team(team));
			}
			status_t exitValue = -1;
			ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
			EXPECT_EQ(exits ? 3 : 128 + SIGKILL, exitValue);
			// The keeper left only once everything was gone: nothing to
			// wait for now.
			EXPECT_EQ(std::vector<pid_t>(), Marked(mark));
			EXPECT_EQ(engine.sleepers + 1, PidsIn(fPids));
			// With every holder of the terminal gone, it reads its end.
			fcntl(master, F_SETFL, O_NONBLOCK);
			char buffer[256];
			while (read(master, buffer, sizeof(buffer)) > 0) {
			}
			EXPECT_EQ(EIO, errno) << "the terminal is still open";
			close(master);
		}
	}
	EXPECT_TRUE(Children().empty()) << "a process escaped to the test";
	prctl(PR_SET_CHILD_SUBREAPER, 0);
}


TEST_F(TeamTreeTest, EveryProcessEndsWhenTheStarterIsKilledHowever)
{
	const std::string starter = StarterPath();
	ASSERT_EQ(0, access(starter.c_str(), X_OK)) << starter;
	for (const Engine& engine : EscapingEngines::All()) {
		for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
			SCOPED_TRACE(std::string(engine.name) + ", the starter killed by "
				+ strsignal(signal));
			const std::string program = Prepare(engine, false);
			const std::string mark = EscapingEngines::UniqueMark();
			const std::string directory = fDirectory.Path();
			const char* argv[] = {starter.c_str(), program.c_str(), directory.c_str(),
				mark.c_str(), nullptr};
			const char* envp[] = {nullptr};
			int output[2];
			ASSERT_EQ(0, pipe2(output, O_CLOEXEC));
			pid_t pid = fork();
			ASSERT_GE(pid, 0);
			if (pid == 0) {
				dup2(output[1], STDOUT_FILENO);
				execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
				_exit(127);
			}
			close(output[1]);
			EXPECT_TRUE(ReadUntil(output[0], "ready"));
			ExpectEveryoneStarted(engine, mark);

			ASSERT_EQ(0, kill(pid, signal));
			int status = 0;
			ASSERT_EQ(pid, waitpid(pid, &status, 0));
			EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
			EXPECT_TRUE(NoneMarkedRemain(mark)) << Marked(mark).size() << " run on";
			close(output[0]);
		}
	}
}
