#ifndef VORLA_TEST_EDITOR_RUNS_H
#define VORLA_TEST_EDITOR_RUNS_H

// Runs started from an editor window by its real buttons, with the dry-run
// engine beside the test: the transcript windows they open, what those show,
// and what the process holds (descriptors, threads, children) around them.

#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <Application.h>
#include <Messenger.h>

#include <harness/EngineEnvironment.h>
#include <harness/EnvironmentVariables.h>
#include "Kits/kernel/ChildProcesses.h"
#include "Transcript/RunTestSupport.h"
#include "VoTranscriptWindow.h"
#include "harness/JobWindowFixture.h"
#include "harness/TestDesktop.h"

namespace harness {

// The transcript windows open now, in the order the application lists them.
inline std::vector<VorlaTranscriptWindow*>
TranscriptWindows()
{
	std::vector<VorlaTranscriptWindow*> windows;
	for (BWindow* window : LiveWindows([](BWindow* window) {
			return dynamic_cast<VorlaTranscriptWindow*>(window) != NULL; }))
		windows.push_back(static_cast<VorlaTranscriptWindow*>(window));
	return windows;
}


// The engines of the runs, each the child of its run keeper (the shell also
// starts its display server).
inline std::vector<pid_t>
EngineChildren()
{
	std::vector<pid_t> found;
	for (pid_t child : ChildProcesses::Engines()) {
		if (ReadFile("/proc/" + std::to_string(child) + "/comm") == "vorla\n")
			found.push_back(child);
	}
	return found;
}


// The title of an editor's transcript: the editor's title, the run's number
// and its state.
inline std::string
TranscriptTitle(const std::string& editorTitle, int32 run,
	const std::string& state)
{
	return editorTitle + " \xE2\x80\x94 run " + std::to_string(run) + " ("
		+ state + ")";
}

// Whether `window`'s title is that of a run of the editor titled
// `editorTitle`, in any state.
inline bool
IsTranscriptOf(BWindow* window, const std::string& editorTitle)
{
	const std::string prefix = editorTitle + " \xE2\x80\x94 run ";
	return std::string(window->Title()).compare(0, prefix.size(), prefix) == 0;
}


// Does what starts a run and waits for the run's transcript window. The
// window appears while the editor is still starting the run; its buttons
// tell the run's state once it has done.
inline VorlaTranscriptWindow*
TranscriptOpenedBy(const std::function<void()>& action)
{
	std::vector<VorlaTranscriptWindow*> before = TranscriptWindows();
	action();
	VorlaTranscriptWindow* started = NULL;
	EXPECT_TRUE(WaitFor([&] {
		for (VorlaTranscriptWindow* window : TranscriptWindows()) {
			if (std::find(before.begin(), before.end(), window)
					== before.end())
				started = window;
		}
		return started != NULL;
	})) << "no transcript window opened";
	EXPECT_TRUE(WaitUntilIdle());
	return started;
}

// Threads of Qt's global pool, which Qt's own image work grows up to one
// per core and lets go after half a minute idle; each holds an eventfd.
inline int
count_pooled_threads()
{
	int pooled = 0;
	std::error_code error;
	for (const std::filesystem::directory_entry& task
			: std::filesystem::directory_iterator("/proc/self/task", error)) {
		if (ReadFile(task.path().string() + "/comm") == "Thread (pooled)\n")
			pooled++;
	}
	return pooled;
}

// What a process holds that a run may leak, leaving out Qt's pool.
struct Holdings {
	int descriptors;
	int threads;
	size_t children;

	static Holdings Now()
	{
		int pooled = count_pooled_threads();
		return { ChildProcesses::CountEntries("/proc/self/fd") - pooled,
			ChildProcesses::CountEntries("/proc/self/task") - pooled,
			ChildProcesses::Children().size() };
	}

	bool operator==(const Holdings& other) const
	{
		return descriptors == other.descriptors && threads == other.threads
			&& children == other.children;
	}
};

// The threads' names and what the descriptors are, for a failure message.
inline std::string
describe_holdings()
{
	namespace fs = std::filesystem;
	std::string text = "threads:";
	std::error_code error;
	for (const fs::directory_entry& task
			: fs::directory_iterator("/proc/self/task", error)) {
		std::string name = ReadFile(task.path().string() + "/comm");
		text += " " + name.substr(0, name.find('\n'));
	}
	text += "; descriptors:";
	for (const fs::directory_entry& fd
			: fs::directory_iterator("/proc/self/fd", error))
		text += " " + fs::read_symlink(fd.path(), error).string();
	return text;
}

inline std::ostream&
operator<<(std::ostream& stream, const Holdings& holdings)
{
	return stream << holdings.descriptors << " descriptors, "
		<< holdings.threads << " threads, " << holdings.children
		<< " children";
}


// Start failures are shown in a process of their own, a copy of the test
// program: the engine beside it can be missing or not executable without
// touching the build tree, and its descriptor limit can be lowered without
// touching the test's own process. The copy runs the disabled test
// `test` (Suite.DISABLED_Name) with VORLA_START_FAILURE set to `mode`.
enum StartFailure {
	kEngineMissing,
	kEngineNotExecutable,
	kNoTerminal
};

const char* const kStartFailureVariable = "VORLA_START_FAILURE";
const char* const kRealEngineVariable = "VORLA_REAL_ENGINE";

inline int
run_start_failure(StartFailure mode, const std::string& test,
	const std::string& directory)
{
	namespace fs = std::filesystem;
	std::string self = runtest::ApplicationDirectory();
	std::string program;
	{
		char path[4096];
		ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
		if (length <= 0)
			return -1;
		program.assign(path, (size_t)length);
	}
	if (mode != kNoTerminal) {
		std::string copy = directory + "/"
			+ fs::path(program).filename().string();
		std::error_code error;
		fs::create_hard_link(program, copy, error);
		if (error)
			fs::copy_file(program, copy, error);
		if (error)
			return -1;
		program = copy;
		// Every run goes through the keeper beside the program.
		const std::string keeper = "/vorla-run-keeper";
		fs::create_symlink(self + keeper, directory + keeper, error);
		if (error)
			return -1;
		if (mode == kEngineNotExecutable) {
			fs::copy_file(self + "/vorla", directory + "/vorla", error);
			if (error || chmod((directory + "/vorla").c_str(), 0644) != 0)
				return -1;
		}
	}
	std::string filter = "--gtest_filter=" + test;
	const char* arguments[] = { program.c_str(), filter.c_str(),
		"--gtest_also_run_disabled_tests", NULL };
	std::string modeVariable = std::string(kStartFailureVariable) + "="
		+ std::to_string((int)mode);
	std::string engineVariable = std::string(kRealEngineVariable) + "="
		+ self + "/vorla";
	std::vector<char*> environment;
	for (char** entry = environ; *entry != NULL; entry++)
		environment.push_back(*entry);
	environment.push_back(modeVariable.data());
	environment.push_back(engineVariable.data());
	environment.push_back(NULL);
	pid_t child;
	if (posix_spawn(&child, program.c_str(), NULL, NULL,
			const_cast<char**>(arguments), environment.data()) != 0)
		return -1;
	int status = 0;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}


// In the copy: makes the start fail as `mode` says and returns a function
// that undoes it, so that the next start succeeds.
inline std::function<void()>
make_start_fail(StartFailure mode)
{
	std::string engine = runtest::ApplicationDirectory() + "/vorla";
	switch (mode) {
		case kEngineMissing:
			return [engine] {
				std::error_code error;
				std::filesystem::copy_file(getenv(kRealEngineVariable), engine,
					error);
				EXPECT_FALSE(error);
			};
		case kEngineNotExecutable:
			return [engine] { EXPECT_EQ(chmod(engine.c_str(), 0755), 0); };
		case kNoTerminal: {
			// No descriptor can be opened: the limit is the lowest free one.
			struct rlimit saved;
			EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
			int lowest = dup(0);
			close(lowest);
			struct rlimit low = saved;
			low.rlim_cur = (rlim_t)lowest;
			EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
			return [saved] { EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0); };
		}
	}
	return [] {};
}

class EditorRunTest : public JobWindowTest {
protected:
	void TearDown() override
	{
		for (VorlaTranscriptWindow* window : TranscriptWindows())
			CloseTranscript(window);
		JobWindowTest::TearDown();
	}

	// Clicks the start button and waits for the run's transcript window.
	VorlaTranscriptWindow* StartByButton()
	{
		return TranscriptOpenedBy([&] { Click(View("strt")); });
	}

	// Waits until the editor is idle again: "Abort" off.
	bool WaitForRunEnd(bigtime_t timeout = 20000000)
	{
		return WaitFor([&] { return !IsEnabled(View("abrt")); }, timeout)
			&& WaitUntilIdle();
	}

	// In the copy of run_start_failure: a start by the button fails with
	// the alert `text` and its one button "Duh!", the editor stays idle,
	// and once the cause is gone the next start runs.
	void ExpectStartFailureThenARun(const std::string& text)
	{
		const char* mode = getenv(kStartFailureVariable);
		if (mode == NULL)
			GTEST_SKIP() << "runs only in a copy made by run_start_failure";
		ASSERT_TRUE(IsEnabled(View("strt")));
		const StartFailure failure = (StartFailure)atoi(mode);
		// Why the start failed, on a line of its own.
		const std::string engine = runtest::ApplicationDirectory() + "/vorla";
		std::string expected = text;
		if (failure == kEngineMissing)
			expected += "\nNo engine: " + engine + ": no such file or "
				"directory, and no vorla on the PATH.";
		else if (failure == kEngineNotExecutable)
			expected += "\nNo engine: " + engine + ": not executable, and no "
				"vorla on the PATH.";
		else if (failure == kNoTerminal)
			expected += "\nNo pipe for the engine: too many open files.";
		std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
		std::function<void()> undo = make_start_fail(failure);
		Click(View("strt"));
		bool answered = WaitFor([&] { return alert->shown; });
		undo();
		ASSERT_TRUE(answered) << "no alert";
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(alert->title, "");
		EXPECT_EQ(alert->text, expected);
		EXPECT_EQ(alert->buttons, std::vector<std::string>{ "Duh!" });
		EXPECT_EQ(CountAlerts(), 0);
		EXPECT_TRUE(IsEnabled(View("strt")));
		EXPECT_FALSE(IsEnabled(View("abrt")));
		EXPECT_TRUE(TranscriptWindows().empty()) << "the hidden window stayed";
		EXPECT_TRUE(ChildProcesses::Children().empty());

		VorlaTranscriptWindow* transcript = StartByButton();
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(WaitForRunEnd());
		EXPECT_TRUE(WaitForTranscript(transcript,
			"standard output: a terminal"));
	}

	std::string TranscriptOf(VorlaTranscriptWindow* window) const
	{
		return runtest::TranscriptText(window, fTitle.c_str());
	}

	bool WaitForTranscript(VorlaTranscriptWindow* window,
		const std::string& part) const
	{
		return runtest::WaitForText(window, fTitle.c_str(), part);
	}

	// Closes a transcript window as its close box does.
	static void CloseTranscript(VorlaTranscriptWindow* window)
	{
		BMessenger(window).SendMessage(B_QUIT_REQUESTED);
		EXPECT_TRUE(WaitFor([&] {
			std::vector<VorlaTranscriptWindow*> open = TranscriptWindows();
			return std::find(open.begin(), open.end(), window) == open.end();
		}));
	}

	// The engine's report of a run of the current job from this window:
	// the argument vector as the job builds it for the engine beside the
	// test, then the environment, the job's directory, standard input at
	// its end and standard output a terminal.
	std::vector<std::string> ExpectedReport(
		const std::vector<std::string>& environment) const
	{
		std::string engine = runtest::ApplicationDirectory() + "/vorla";
		std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
		long count = 0;
		char** arguments = job->CopyCommandArguments(engine.c_str(), count);
		std::vector<std::string> report;
		report.push_back("vorla dry run: " + std::to_string(count)
			+ " arguments");
		for (long i = 0; i < count; i++) {
			report.push_back("argument " + std::to_string(i) + ": "
				+ (arguments[i][0] == '\0' ? "\"\"" : arguments[i]));
		}
		delete[] arguments[0];
		delete[] arguments;
		for (const std::string& entry : harness::EngineEnvironment(
				harness::ProcessEnvironment(), environment))
			report.push_back("environment: " + entry);
		report.push_back("working directory: "
			+ std::string(job->CurrentDirectory().Path()));
		report.push_back("standard input: at end of file");
		report.push_back("standard output: a terminal");
		return report;
	}

	// The report's lines as the transcript shows them.
	static std::vector<std::string> ReportIn(const std::string& transcript)
	{
		std::vector<std::string> lines = ChildProcesses::Lines(transcript);
		std::vector<std::string> report;
		for (const std::string& line : lines) {
			if (!report.empty() || line.rfind("vorla dry run: ", 0) == 0)
				report.push_back(line);
			if (line.rfind("standard output: ", 0) == 0)
				break;
		}
		return report;
	}
};

// Sets the three variables for the windows opened after it (each window's
// thread copies the environment job, here made from the process's own
// variables, when it first starts a run); empty unsets. The kits' threads
// run meanwhile, hence not setenv.
inline void
SetEngineVariables(const char* sfdir, const char* ssdir, const char* sadir)
{
	const char* names[3] = { "SFDIR", "SSDIR", "SADIR" };
	const char* values[3] = { sfdir, ssdir, sadir };
	for (int i = 0; i < 3; i++) {
		if (values[i][0] == '\0')
			EnvironmentVariables::Unset(names[i]);
		else
			EnvironmentVariables::Set(names[i], values[i]);
	}
}

}	// namespace harness

#endif	// VORLA_TEST_EDITOR_RUNS_H
