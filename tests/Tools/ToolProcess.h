#ifndef TOOL_PROCESS_H
#define TOOL_PROCESS_H

// Runs the built programs of bin/ as a user would, with an environment of
// the test's choosing, and keeps what they print. Shared by the tests of
// vorla-job's set and run commands.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>

#include "Framework/JobTestSupport.h"
#include "VoAbstractJob.h"

namespace tool_process {

// The directory of the test program, where every built program lands.
inline std::string
BinDirectory()
{
	char path[4096];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return ".";
	path[length] = '\0';
	*strrchr(path, '/') = '\0';
	return path;
}

struct Result {
	int			status;		// exit status, or -1 when ended by a signal
	int			signal;		// the signal that ended it, or 0
	std::string	out;
	std::string	err;
};

// A running program. `watch`, when given, sees standard output as it grows
// and may act on the running process (send it a signal).
class Process {
public:
	Process(const std::string& program,
		const std::vector<std::string>& arguments,
		const std::vector<std::string>& environment,
		const std::string& directory = "")
		:
		fChild(-1)
	{
		std::vector<std::string> strings;
		strings.push_back(program);
		strings.insert(strings.end(), arguments.begin(), arguments.end());
		std::vector<char*> argv;
		for (std::string& text : strings)
			argv.push_back(text.data());
		argv.push_back(NULL);
		std::vector<std::string> variables(environment);
		std::vector<char*> envp;
		for (std::string& text : variables)
			envp.push_back(text.data());
		envp.push_back(NULL);

		int out[2], err[2];
		EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
		EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, out[1], 1);
		posix_spawn_file_actions_adddup2(&actions, err[1], 2);
		posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
		if (!directory.empty())
			posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
		int spawned = posix_spawn(&fChild, program.c_str(), &actions, NULL,
			argv.data(), envp.data());
		posix_spawn_file_actions_destroy(&actions);
		close(out[1]);
		close(err[1]);
		fOut = out[0];
		fErr = err[0];
		if (spawned != 0) {
			ADD_FAILURE() << "cannot run " << program << ": "
				<< strerror(spawned);
			fChild = -1;
		}
	}

	~Process()
	{
		if (fChild > 0) {
			kill(fChild, SIGKILL);
			waitpid(fChild, NULL, 0);
		}
	}

	pid_t Pid() const { return fChild; }

	Result Finish(const std::function<void(const std::string&)>& watch = {})
	{
		Result result = { -1, 0, "", "" };
		struct pollfd fds[2] = { { fOut, POLLIN, 0 }, { fErr, POLLIN, 0 } };
		std::string* sinks[2] = { &result.out, &result.err };
		int open = 2;
		while (open > 0) {
			if (poll(fds, 2, -1) < 0)
				break;
			for (int i = 0; i < 2; i++) {
				if (fds[i].fd < 0 || fds[i].revents == 0)
					continue;
				char buffer[4096];
				ssize_t length = read(fds[i].fd, buffer, sizeof(buffer));
				if (length > 0) {
					sinks[i]->append(buffer, length);
					if (i == 0 && watch)
						watch(result.out);
				} else {
					close(fds[i].fd);
					fds[i].fd = -1;
					open--;
				}
			}
		}
		if (fChild > 0) {
			int status;
			waitpid(fChild, &status, 0);
			fChild = -1;
			if (WIFEXITED(status))
				result.status = WEXITSTATUS(status);
			else if (WIFSIGNALED(status))
				result.signal = WTERMSIG(status);
		}
		return result;
	}

private:
	pid_t	fChild;
	int		fOut;
	int		fErr;
};

inline Result
RunProgram(const std::string& program,
	const std::vector<std::string>& arguments,
	const std::vector<std::string>& environment)
{
	return Process(program, arguments, environment).Finish();
}

// A fresh directory for one test, removed with everything in it.
class ScratchDirectory {
public:
	ScratchDirectory()
	{
		std::string pattern = testing::TempDir() + "vorla-tool-XXXXXX";
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		EXPECT_NE(mkdtemp(buffer.data()), nullptr);
		fPath = buffer.data();
	}

	~ScratchDirectory()
	{
		std::string command = "rm -rf '" + fPath + "'";
		if (system(command.c_str()) != 0)
			ADD_FAILURE() << "could not remove " << fPath;
	}

	const std::string& Path() const { return fPath; }
	std::string Path(const std::string& leaf) const
		{ return fPath + "/" + leaf; }

private:
	std::string	fPath;
};

using jobtest::ReadFile;
using jobtest::WriteFile;

inline void
SaveJob(VorlaAbstractJob& job, const std::string& path)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	ASSERT_EQ(job.Save(&ref), B_OK);
}

}	// namespace tool_process

#endif	// TOOL_PROCESS_H
