#ifndef RUN_TEST_SUPPORT_H
#define RUN_TEST_SUPPORT_H

// What the transcript window's tests share: a small owner window that starts
// runs and records what comes back, and ways to look at a run.

#include <Button.h>
#include <Message.h>
#include <Messenger.h>
#include <TextView.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Kits/kernel/ChildProcesses.h"
#include "VoEnvJob.h"
#include "VoSynthJob.h"
#include "VoTranscriptWindow.h"
#include "harness/EnvironmentVariables.h"
#include "harness/Harness.h"

namespace runtest {

const uint32 kMsgStartRun = 'trun';

// Stands where an editor window will: starts a run in its own thread when
// told to, with its own lock held, and answers the run's messages as an
// editor does. Its "Abort" button asks it to abort the run.
class OwnerWindow : public BWindow {
public:
	typedef std::function<VorlaTranscriptWindow*(OwnerWindow&)> RunMaker;

	explicit OwnerWindow(const char* title)
		:
		BWindow(BRect(40, 40, 239, 99), title, B_TITLED_WINDOW, 0)
	{
		AddChild(new BButton(BRect(10, 10, 109, 39), "abrt", "Abort",
			new BMessage(kMsgAbortRun)));
	}

	// Starts a run made by `maker` and waits until the owner has made it.
	void StartRun(RunMaker maker)
	{
		int32 before = started;
		fMaker = maker;
		PostMessage(kMsgStartRun);
		EXPECT_TRUE(harness::WaitFor([&] { return started > before; }));
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kMsgStartRun:
				fRun = fMaker(*this);
				fRunMessenger = BMessenger(fRun);
				last = fRun;
				started++;
				break;
			case kMsgAbortRun:
				if (fRun != NULL)
					fRunMessenger.SendMessage(kMsgAbortRun);
				break;
			case kMsgRunFinished:
				fRun = NULL;
				finished++;
				break;
			case kMsgRunFailed:
				if (fRun != NULL && fRun->Lock())
					fRun->Quit();
				fRun = NULL;
				failed++;
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	std::atomic<int32> started{0};
	std::atomic<int32> finished{0};
	std::atomic<int32> failed{0};
	// The latest run's window; it may have gone (locking it then fails).
	std::atomic<BWindow*> last{NULL};

private:
	RunMaker fMaker;
	BWindow* fRun = NULL;
	BMessenger fRunMessenger;
};

inline std::string
ApplicationDirectory()
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return std::string();
	std::string path(self, (size_t)length);
	return path.substr(0, path.rfind('/'));
}

inline std::string
CurrentDirectory()
{
	char here[4096];
	return getcwd(here, sizeof(here)) != NULL ? here : "";
}

// The shell's settings file with `text`, in a settings folder of the test's
// own, gone with it.
class SettingsFile {
public:
	SettingsFile(ChildProcesses::TemporaryDirectory& directory, const std::string& text)
		:
		fFolder(directory.Path() + "/config")
	{
		const char* previous = getenv("XDG_CONFIG_HOME");
		fHadPrevious = previous != NULL;
		if (fHadPrevious)
			fPrevious = previous;
		harness::EnvironmentVariables::Set("XDG_CONFIG_HOME", fFolder);
		mkdir(fFolder.c_str(), 0700);
		mkdir((fFolder + "/vorla-shell").c_str(), 0700);
		std::ofstream(fFolder + "/vorla-shell/settings.ini") << text;
	}

	~SettingsFile()
	{
		unlink((fFolder + "/vorla-shell/settings.ini").c_str());
		rmdir((fFolder + "/vorla-shell").c_str());
		rmdir(fFolder.c_str());
		if (fHadPrevious)
			harness::EnvironmentVariables::Set("XDG_CONFIG_HOME", fPrevious);
		else
			harness::EnvironmentVariables::Unset("XDG_CONFIG_HOME");
	}

private:
	std::string fFolder;
	std::string fPrevious;
	bool fHadPrevious = false;
};

// What the window's transcript view holds now, read in the window's lock.
inline std::string
TranscriptText(BWindow* window, const char* title)
{
	std::string text;
	if (window == NULL || !window->Lock())
		return text;
	if (BTextView* view = dynamic_cast<BTextView*>(window->FindView(title)))
		text = view->Text();
	window->Unlock();
	return text;
}

inline bool
WaitForText(BWindow* window, const char* title, const std::string& part,
	bigtime_t timeout = 20000000)
{
	return harness::WaitFor([&] {
		return TranscriptText(window, title).find(part) != std::string::npos;
	}, timeout);
}

// The lines the engine printed with this prefix, the prefix removed.
inline std::vector<std::string>
LinesStartingWith(const std::string& text, const std::string& prefix)
{
	std::vector<std::string> lines;
	for (const std::string& line : ChildProcesses::Lines(text)) {
		if (line.compare(0, prefix.size(), prefix) == 0)
			lines.push_back(line.substr(prefix.size()));
	}
	return lines;
}

// The pid of the grandchild that ";dry-run child" started, from the
// transcript.
inline pid_t
GrandchildIn(const std::string& text)
{
	std::vector<std::string> lines = LinesStartingWith(text, "child: process ");
	return lines.empty() ? -1 : (pid_t)atol(lines[0].c_str());
}

// The engine's grandchildren are its run keeper's to reap; one that comes
// to the test instead, orphaned, has escaped the keeper.
class GrandchildReaper {
public:
	GrandchildReaper() { EXPECT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1)); }
	~GrandchildReaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }

	// True when `pid` has ended and been reaped by its keeper (waits at
	// most ten seconds); false when it runs on or came to the test.
	static bool EndsWithTheRun(pid_t pid)
	{
		const std::string entry = "/proc/" + std::to_string(pid);
		for (int i = 0; i < 1000; i++) {
			int status = 0;
			pid_t got = waitpid(pid, &status, WNOHANG);
			if (got == pid)
				return false;
			if (got < 0 && access(entry.c_str(), F_OK) != 0)
				return true;
			usleep(10000);
		}
		return false;
	}
};

inline VorlaSynthesisJob
SynthesisJob(ChildProcesses::TemporaryDirectory& directory,
	const std::string& directives)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		directory.Write("job.orc", directives).c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile,
		directory.Write("job.sco", "").c_str());
	return job;
}

inline VorlaEnvironmentJob
Environment(const char* sfdir, const char* ssdir, const char* sadir)
{
	VorlaEnvironmentJob environment(false, VorlaEnvironmentJob::kVariableCount);
	environment.SetFilename(0, sfdir);
	environment.SetFilename(1, ssdir);
	environment.SetFilename(2, sadir);
	return environment;
}

// Waits until the transcript's last line tells how the run ended, which
// follows everything the engine wrote.
inline bool
WaitForOutcome(BWindow* window, const char* title)
{
	return harness::WaitFor([&] {
		std::string text = TranscriptText(window, title);
		size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
		std::string last = text.substr(start == std::string::npos ? 0 : start + 1);
		return !text.empty() && text.back() == '\n'
			&& last.find(" after ") != std::string::npos
			&& (last.compare(0, 7, "status ") == 0
				|| last.compare(0, 10, "killed by ") == 0);
	}, 60000000);
}

// A run of `job` with `environment` (copied now), as an editor would start
// it, 100 points right and down from the owner.
inline OwnerWindow::RunMaker
RunOf(const VorlaAbstractJob& job, const VorlaEnvironmentJob& environment,
	const std::string& title, const std::string& program = "vorla")
{
	std::shared_ptr<VorlaAbstractJob> copy(job.Clone());
	VorlaEnvironmentJob variables(environment);
	return [copy, variables, title, program](OwnerWindow& owner) {
		return new VorlaTranscriptWindow(owner.Frame().LeftTop() + BPoint(100, 100),
			title.c_str(), owner, program.c_str(), *copy, variables);
	};
}

}	// namespace runtest

#endif	// RUN_TEST_SUPPORT_H
