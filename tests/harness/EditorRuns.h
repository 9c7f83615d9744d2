#ifndef VORLA_TEST_EDITOR_RUNS_H
#define VORLA_TEST_EDITOR_RUNS_H

// Runs started from an editor window by its real buttons, with the dry-run
// engine beside the test: the transcript windows they open, what those show,
// and what the process holds (descriptors, threads, children) around them.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <Application.h>
#include <Messenger.h>

#include "Kits/kernel/ChildProcesses.h"
#include "Transcript/RunTestSupport.h"
#include "VoTranscriptWindow.h"
#include "harness/JobWindowFixture.h"

namespace harness {

// The transcript windows open now, in the order the application lists them.
inline std::vector<VorlaTranscriptWindow*>
TranscriptWindows()
{
	std::vector<VorlaTranscriptWindow*> windows;
	for (int32 i = 0; be_app != NULL && i < be_app->CountWindows(); i++) {
		if (VorlaTranscriptWindow* window
				= dynamic_cast<VorlaTranscriptWindow*>(be_app->WindowAt(i)))
			windows.push_back(window);
	}
	return windows;
}

// What a process holds that a run may leak.
struct Holdings {
	int descriptors;
	int threads;
	size_t children;

	static Holdings Now()
	{
		return { ChildProcesses::CountEntries("/proc/self/fd"),
			ChildProcesses::CountEntries("/proc/self/task"),
			ChildProcesses::Children().size() };
	}

	bool operator==(const Holdings& other) const
	{
		return descriptors == other.descriptors && threads == other.threads
			&& children == other.children;
	}
};

inline std::ostream&
operator<<(std::ostream& stream, const Holdings& holdings)
{
	return stream << holdings.descriptors << " descriptors, "
		<< holdings.threads << " threads, " << holdings.children
		<< " children";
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
		std::vector<VorlaTranscriptWindow*> before = TranscriptWindows();
		Click(View("strt"));
		VorlaTranscriptWindow* started = NULL;
		EXPECT_TRUE(WaitFor([&] {
			for (VorlaTranscriptWindow* window : TranscriptWindows()) {
				if (std::find(before.begin(), before.end(), window)
						== before.end())
					started = window;
			}
			return started != NULL;
		})) << "no transcript window opened";
		return started;
	}

	// Waits until the editor is idle again: "Abort" off.
	bool WaitForRunEnd(bigtime_t timeout = 20000000)
	{
		return WaitFor([&] { return !IsEnabled(View("abrt")); }, timeout)
			&& WaitUntilIdle();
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
		if (environment.empty())
			report.push_back("environment: (empty)");
		for (const std::string& entry : environment)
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
// variables, when it first starts a run); empty unsets.
inline void
SetEngineVariables(const char* sfdir, const char* ssdir, const char* sadir)
{
	const char* names[3] = { "SFDIR", "SSDIR", "SADIR" };
	const char* values[3] = { sfdir, ssdir, sadir };
	for (int i = 0; i < 3; i++) {
		if (values[i][0] == '\0')
			unsetenv(names[i]);
		else
			setenv(names[i], values[i], 1);
	}
}

}	// namespace harness

#endif	// VORLA_TEST_EDITOR_RUNS_H
