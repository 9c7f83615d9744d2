// Runs of the synthesis window started by its real "Synthesize" button, with
// the dry-run engine, whose directives come from the job's orchestra: what
// the engine is given, the buttons through a run, Abort, failures to start,
// several runs, and a long session.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "VoEngineProgram.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"

using namespace harness;
using ChildProcesses::TemporaryDirectory;

namespace {

// A job of `directory` whose orchestra holds the engine's directives,
// untitled with a number of its own, so that each window has its own title.
VorlaSynthesisJob
synthesis_job(TemporaryDirectory& directory, const std::string& directives)
{
	VorlaSynthesisJob job(true);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		directory.Write("job.orc", directives).c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile,
		directory.Write("job.sco", "").c_str());
	job.SetFilename(VorlaSynthesisJob::kSoundOutputFile,
		(directory.Path() + "/out put.wav").c_str());
	return job;
}


class SynthesisRunTest : public EditorRunTest {
protected:
	TemporaryDirectory fFiles;
};

}	// namespace


TEST_F(SynthesisRunTest, TheEngineGetsTheJobsVectorEnvironmentDirectoryAndTerminal)
{
	struct Case {
		const char* sfdir;
		const char* ssdir;
		const char* sadir;
		std::vector<std::string> environment;
	} cases[] = {
		{ "/s f", "/ss", "/sa", { "SFDIR=/s f", "SSDIR=/ss", "SADIR=/sa" } },
		{ "", "/ss", "", { "SSDIR=/ss" } },
		{ "/sf", "", "/sa", { "SFDIR=/sf", "SADIR=/sa" } },
		{ "", "", "", {} },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.environment.size());
		SetEngineVariables(c.sfdir, c.ssdir, c.sadir);
		Open(synthesis_job(fFiles, ";dry-run stderr to the error side\n"
			";dry-run print done\n"));
		ASSERT_TRUE(IsEnabled(View("strt")));
		VorlaTranscriptWindow* transcript = StartByButton();
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(WaitForTranscript(transcript, "done"));
		ASSERT_TRUE(WaitForRunEnd());
		std::string text = TranscriptOf(transcript);
		EXPECT_EQ(ReportIn(text), ExpectedReport(c.environment)) << text;
		EXPECT_NE(text.find("to the error side"), std::string::npos);
		EXPECT_TRUE(IsEnabled(View("strt")));
		CloseTranscript(transcript);
		Close();
		ASSERT_TRUE(WaitUntilIdle());
	}
	SetEngineVariables("", "", "");
}


// File > Engine... keeps the choice in the user's settings; the next run
// starts it, and the command line names it.
TEST_F(SynthesisRunTest, TheChosenEngineRunsAndOneThatIsGoneSaysSo)
{
	EnvironmentVariables::Set("XDG_CONFIG_HOME", Directory());
	const std::string chosen = Directory() + "/my engines/vorla 2";
	std::filesystem::create_directories(Directory() + "/my engines");
	std::filesystem::copy_file(runtest::ApplicationDirectory() + "/vorla",
		chosen);
	ASSERT_EQ(B_OK, VorlaEngineProgram::Choose(chosen.c_str()));

	Open(synthesis_job(fFiles, ";dry-run print done\n"));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "done"));
	ASSERT_TRUE(WaitForRunEnd());
	const std::string text = TranscriptOf(transcript);
	EXPECT_EQ(0u, text.rfind("$ '" + chosen + "' ", 0)) << text;
	EXPECT_NE(std::string::npos, text.find("\nargument 0: " + chosen + "\n"))
		<< text;
	CloseTranscript(transcript);

	ASSERT_EQ(0, unlink(chosen.c_str()));
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	Click(View("strt"));
	ASSERT_TRUE(WaitFor([&] { return alert->shown; })) << "no alert";
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(alert->text, "Failed to start synthesis.\nThe chosen engine "
		+ chosen + ": no such file or directory.");
	EXPECT_TRUE(TranscriptWindows().empty());
	EXPECT_TRUE(IsEnabled(View("strt")));
}


TEST_F(SynthesisRunTest, ButtonsFollowTheRunAndEditsDuringItChangeNothing)
{
	Open(synthesis_job(fFiles, ";dry-run print started\n;dry-run sleep 2\n"));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "started"));
	EXPECT_FALSE(IsEnabled(View("strt")));
	EXPECT_TRUE(IsEnabled(View("abrt")));

	// An edit that keeps the job valid must not enable the button, nor may
	// a second click start another run.
	Commit("extr", "/tmp/an extract");
	EXPECT_FALSE(IsEnabled(View("strt")));
	fWindow->PostMessage(kMsgStartJob);
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(TranscriptWindows().size(), 1u);

	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	EXPECT_EQ(TranscriptWindows().size(), 1u) << "the transcript stays";

	// After the end an uncommitted edit disables the start button again.
	TypeInto(View("extr"), "x");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsEnabled(View("strt")));
}


TEST_F(SynthesisRunTest, AbortKillsTheEngineAndItsChildAndKeepsTheTranscript)
{
	runtest::GrandchildReaper reaper;
	Open(synthesis_job(fFiles, ";dry-run print before\n;dry-run child 600\n"
		";dry-run sleep 600\n"));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "child: process "));
	pid_t grandchild = runtest::GrandchildIn(TranscriptOf(transcript));
	ASSERT_GT(grandchild, 0);

	Click(View("abrt"));
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
	EXPECT_TRUE(ChildProcesses::Children().empty());
	EXPECT_TRUE(IsEnabled(View("strt")));
	std::string text = TranscriptOf(transcript);
	EXPECT_NE(text.find("before"), std::string::npos);
	EXPECT_NE(text.find("child: process "), std::string::npos);

	// Abort when idle does nothing.
	Click(View("abrt"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(TranscriptOf(transcript), text);
}


// The Run menu does what the buttons do, enabled as they are, from the
// menu and from both pairs of keys, whatever has the focus.
TEST_F(SynthesisRunTest, TheRunMenuAndItsKeysStartAndAbortAsTheButtonsDo)
{
	Open(synthesis_job(fFiles, ";dry-run print started\n;dry-run sleep 600\n"));
	auto runItems = [&] {
		std::vector<std::string> shown;
		for (const MenuEntry& item : MenuItems(fRef, {"Run"})) {
			shown.push_back(item.label + " " + item.shortcut + " "
				+ (item.enabled ? "on" : "off"));
		}
		return shown;
	};
	const std::vector<std::string> idle = {"Synthesize Ctrl+R on",
		"Abort Ctrl+. off"};
	const std::vector<std::string> running = {"Synthesize Ctrl+R off",
		"Abort Ctrl+. on"};
	EXPECT_EQ(idle, runItems());

	const struct {
		const char* start;
		const char* abort;
		const char* focus;
	} keys[] = {
		{"F5", "Shift+F5", "orch"},
		{"Ctrl+R", "Ctrl+.", "strt"},
		{"Ctrl+R", "Shift+F5", "scor"},
	};
	for (const auto& k : keys) {
		SCOPED_TRACE(std::string(k.start) + " then " + k.abort);
		VorlaTranscriptWindow* transcript = TranscriptOpenedBy([&] {
			PressKeyIn(View(k.focus), k.start);
		});
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(WaitForTranscript(transcript, "started"));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(running, runItems());
		// A second start while one runs does nothing.
		PressKeyIn(View(k.focus), k.start);
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(1u, TranscriptWindows().size());

		PressKeyIn(View(k.focus), k.abort);
		ASSERT_TRUE(WaitForRunEnd());
		EXPECT_TRUE(WaitForTranscript(transcript, "(Abort)"));
		EXPECT_EQ(idle, runItems());
		CloseTranscript(transcript);
	}

	// The menu items themselves.
	VorlaTranscriptWindow* transcript = TranscriptOpenedBy([&] {
		ChooseMenuItem(fRef, {"Run", "Synthesize"});
	});
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "started"));
	ASSERT_TRUE(ChooseMenuItem(fRef, {"Run", "Abort"}));
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(WaitForTranscript(transcript, "(Abort)"));
}


TEST_F(SynthesisRunTest, ASecondRunAfterTheFirstOpensASecondTranscript)
{
	Open(synthesis_job(fFiles, ";dry-run print run over\n"));
	VorlaTranscriptWindow* first = StartByButton();
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(WaitForRunEnd());
	VorlaTranscriptWindow* second = StartByButton();
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first, second);
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_EQ(TranscriptWindows().size(), 2u);
	EXPECT_TRUE(WaitForTranscript(first, "run over"));
	EXPECT_TRUE(WaitForTranscript(second, "run over"));
}


TEST_F(SynthesisRunTest, TwoWindowsRunAtOnce)
{
	TemporaryDirectory other;
	Open(synthesis_job(other, ";dry-run print second\n;dry-run sleep 600\n"),
		BPoint(300, 120));
	VorlaAbstractMainWindow* secondEditor = fWindow;
	std::string secondTitle = fTitle;
	WindowRef secondRef = fRef;
	VorlaTranscriptWindow* second = StartByButton();
	ASSERT_NE(second, nullptr);

	Open(synthesis_job(fFiles, ";dry-run print first\n;dry-run sleep 600\n"));
	VorlaTranscriptWindow* first = StartByButton();
	ASSERT_NE(first, nullptr);
	EXPECT_TRUE(WaitForTranscript(first, "first"));
	EXPECT_TRUE(runtest::WaitForText(second, secondTitle.c_str(), "second"));
	EXPECT_EQ(ChildProcesses::Children().size(), 2u);
	EXPECT_NE(TranscriptOf(first).find("working directory: " + fFiles.Path()),
		std::string::npos);
	EXPECT_NE(runtest::TranscriptText(second, secondTitle.c_str())
		.find("working directory: " + other.Path()), std::string::npos);

	// Aborting one leaves the other running.
	Click(View("abrt"));
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_EQ(ChildProcesses::Children().size(), 1u);
	EXPECT_TRUE(IsEnabled(FindView(secondRef, "abrt")));
	Click(FindView(secondRef, "abrt"));
	EXPECT_TRUE(WaitFor([&] {
		return !IsEnabled(FindView(secondRef, "abrt"));
	}));
	EXPECT_TRUE(WaitFor([] { return ChildProcesses::Children().empty(); }));
	if (secondEditor->Lock())
		secondEditor->Quit();
}


TEST_F(SynthesisRunTest, ClosingTheEditorMidRunLeavesTheRunToItsTranscript)
{
	Open(synthesis_job(fFiles, ";dry-run print started\n;dry-run sleep 1\n"
		";dry-run print after the editor\n"));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "started"));
	const BRect editor = WindowFrame(fRef);
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	// The late end of the run reaches nothing; the transcript keeps going.
	EXPECT_TRUE(WaitForTranscript(transcript, "after the editor"));
	EXPECT_TRUE(WaitFor([] { return ChildProcesses::Children().empty(); }));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(TranscriptWindows().size(), 1u);
	// The first run's transcript, beside where the editor stood.
	WindowRef shown = FindWindow(TranscriptTitle(fTitle, 1, "status 0"));
	ASSERT_TRUE(IsShown(shown));
	EXPECT_EQ(WindowFrame(shown).LeftTop(), BPoint(editor.right + 10, editor.top));
	EXPECT_TRUE(Screenshot(shown, ScreenshotPath("transcript-window")));
}


TEST_F(SynthesisRunTest, ClosingTheTranscriptMidRunEndsTheRunInTheEditor)
{
	Open(synthesis_job(fFiles, ";dry-run print started\n;dry-run sleep 600\n"));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "started"));
	CloseTranscript(transcript);
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_TRUE(ChildProcesses::Children().empty());
	// Abort after the transcript has gone reaches no window.
	Click(View("abrt"));
	EXPECT_TRUE(WaitUntilIdle());
}


// Not timed: the same holdings after as before.
const int kSessionRuns = 300;
TEST_F(SynthesisRunTest, ASessionOfRunsEndsHoldingWhatItBeganWith)
{
	Open(synthesis_job(fFiles, ";dry-run print over\n"));
	// A few runs first, so that what is made once (the shared standard
	// input, the editor's copy of the environment, the display's own
	// helpers) is there before counting.
	for (int i = 0; i < 5; i++) {
		VorlaTranscriptWindow* warmUp = StartByButton();
		ASSERT_NE(warmUp, nullptr);
		ASSERT_TRUE(WaitForRunEnd());
		CloseTranscript(warmUp);
	}
	ASSERT_TRUE(WaitUntilIdle());
	const Holdings before = Holdings::Now();
	const std::string held = describe_holdings();
	for (int i = 0; i < kSessionRuns; i++) {
		VorlaTranscriptWindow* transcript = StartByButton();
		ASSERT_NE(transcript, nullptr) << "run " << i;
		ASSERT_TRUE(WaitForRunEnd()) << "run " << i;
		ASSERT_TRUE(WaitForTranscript(transcript, "over")) << "run " << i;
		CloseTranscript(transcript);
	}
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(WaitFor([&] { return Holdings::Now() == before; }))
		<< "before: " << before << "; after: " << Holdings::Now()
		<< "\nbefore: " << held << "\nafter: " << describe_holdings();
}


TEST_F(SynthesisRunTest, AFailedStartAlertsAndLeavesTheEditorReadyToRunAgain)
{
	struct Case {
		const char* what;
		StartFailure mode;
	} cases[] = {
		{ "no engine", kEngineMissing },
		{ "an engine that is not executable", kEngineNotExecutable },
		{ "no terminal under the descriptor limit", kNoTerminal },
	};
	for (const Case& c : cases) {
		TemporaryDirectory directory;
		EXPECT_EQ(run_start_failure(c.mode,
			"SynthesisRunTest.DISABLED_StartFailsInThisCopy", directory.Path()),
			0) << c.what;
	}
}


TEST_F(SynthesisRunTest, DISABLED_StartFailsInThisCopy)
{
	Open(synthesis_job(fFiles, ";dry-run print ran\n"));
	ExpectStartFailureThenARun("Failed to start synthesis.");
}
