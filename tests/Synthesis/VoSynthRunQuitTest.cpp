// Quitting the shell while its editors' runs go on: the quit asks once
// whether to abort them, then asks the editors, never the transcript
// windows, and no engine or helper of one outlives the program.

#include <stdlib.h>

#include <memory>

#include <Application.h>
#include <Entry.h>

#include "VoApplication.h"
#include "VoJobWindows.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"
#include "harness/TestDesktop.h"

using namespace harness;
using ChildProcesses::TemporaryDirectory;

namespace {

// The shell's application, launched with job files as its arguments.
class LaunchedApplication : public VorlaApplication {
public:
	explicit LaunchedApplication(const std::vector<std::string>& files)
		:
		fArguments(files)
	{
		// Arguments start with the program's name, so the job files follow from index 1.
		fArguments.insert(fArguments.begin(), "vorla-shell");
	}

	// Hands over the arguments before the base class gets ready, the order in which an application
	// launched with files receives them.
	virtual void ReadyToRun() override
	{
		std::vector<char*> argv;
		// The pointers refer to the strings in fArguments, which must not change during the call.
		// The closing NULL is not counted: two files give a count of 3 and four pointers.
		for (std::string& word : fArguments)
			argv.push_back(&word[0]);
		argv.push_back(NULL);
		ArgvReceived((int32)fArguments.size(), argv.data());
		VorlaApplication::ReadyToRun();
	}

private:
	std::vector<std::string> fArguments;
};


// Saves a job whose engine starts a child and then sleeps, so that the run is still going when the
// test quits the shell. Returns the job file's path.
std::string
saved_job(TemporaryDirectory& directory, const std::string& name)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		directory.Write(name + ".orc", ";dry-run print " + name + "\n"
			";dry-run child 600\n;dry-run sleep 600\n").c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile,
		directory.Write(name + ".sco", "").c_str());
	std::string path = directory.Path() + "/" + name;
	BEntry entry(path.c_str());
	entry_ref ref;
	EXPECT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_EQ(job.Save(&ref), B_OK);
	return path;
}

}	// namespace


TEST(SynthesisRunQuitTest, QuittingTheShellKillsAndReapsEveryRunningEngine)
{
	TestDesktop desktop;
	register_job_windows();
	// Made before any engine starts, so that it is in place for the children the engines leave
	// behind.
	runtest::GrandchildReaper reaper;
	TemporaryDirectory directory;
	std::vector<std::string> names = { "first", "second" };
	std::vector<std::string> files;
	for (const std::string& name : names)
		files.push_back(saved_job(directory, name));
	Start([files] { return new LaunchedApplication(files); });
	ASSERT_TRUE(WaitUntilIdle());

	std::vector<pid_t> grandchildren;
	for (const std::string& name : names) {
		std::string title = "Vorla Synthesis: " + name;
		WindowRef editor = FindWindow(title);
		ASSERT_TRUE(editor) << title;
		ASSERT_TRUE(IsEnabled(FindView(editor, "strt")));
		Click(FindView(editor, "strt"));
		VorlaTranscriptWindow* transcript = NULL;
		// Waits for the child's line in the transcript, not just for the window, because the
		// process id is read from that text.
		ASSERT_TRUE(WaitFor([&] {
			for (VorlaTranscriptWindow* window : TranscriptWindows()) {
				if (IsTranscriptOf(window, title)
						&& runtest::TranscriptText(window, title.c_str())
							.find("child: process ") != std::string::npos)
					transcript = window;
			}
			return transcript != NULL;
		}, 20000000));
		grandchildren.push_back(runtest::GrandchildIn(
			runtest::TranscriptText(transcript, title.c_str())));
		ASSERT_GT(grandchildren.back(), 0);
	}
	// Shows that both engines are alive before the quit; otherwise finding none at the end would
	// prove nothing.
	ASSERT_EQ(EngineChildren().size(), 2u);

	// The quit asks once, and "Abort and Quit" goes on.
	std::shared_ptr<AlertInfo> question = AnswerNextAlert(1);
	// The menu belongs to the first editor, yet the question must count the runs of both.
	ASSERT_TRUE(ChooseMenuItem(FindWindow("Vorla Synthesis: first"),
		{ "File", "Quit" }));
	// be_app turning NULL is the sign that the application object has gone.
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000))
		<< "the shell did not quit";
	EXPECT_EQ(question->text, "2 runs are still going.");
	EXPECT_EQ(question->buttons,
		(std::vector<std::string>{ "Cancel", "Abort and Quit" }));
	// No further alert may have come up, from an editor or a transcript window.
	EXPECT_EQ(CountAlerts(), 0);
	Stop();
	for (pid_t grandchild : grandchildren)
		EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
	EXPECT_TRUE(EngineChildren().empty()) << "an engine outlived the shell";
}
