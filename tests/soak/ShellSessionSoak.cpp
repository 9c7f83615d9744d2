// A long session of the shell as a person has it: a thousand runs of the
// dry-run engine in one application, of every job type, each started by its
// editor's own button (or by Enter in a field), with windows opened and
// closed between them: editors made by New from the menu and by Ctrl+N,
// job files opened through the open panel and the recent-files menu, one
// saved through the save panel, options windows shown and hidden, the
// environment window shown and hidden, transcripts closed, runs aborted,
// transcripts closed mid-run and editors closed mid-run.
//
// Afterwards the process holds exactly the descriptors, threads and children
// it held after the first ten runs, and about the same memory. Not timed: it
// prints its figures, a line every hundred runs. VORLA_SOAK_RUNS sets the
// number of runs (a multiple of ten, at least twenty) for a shorter look.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <Application.h>
#include <Entry.h>
#include <Messenger.h>

#include "VoAbstractMainWindow.h"
#include "VoApplication.h"
#include "VoCVJob.h"
#include "VoLPJob.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"

using namespace harness;

namespace {

const char* const kEllipsis = "\xe2\x80\xa6";
const int kRunsPerRound = 10;
const int kRunsPerFigure = 100;
const double kResidentTolerance = 0.10;


int
session_runs()
{
	const char* given = getenv("VORLA_SOAK_RUNS");
	int runs = given != NULL ? atoi(given) : 1000;
	if (runs < 2 * kRunsPerRound || runs % kRunsPerRound != 0)
		runs = 1000;
	return runs;
}


// The process's resident size in kilobytes, as the kernel reports it.
long
resident_kilobytes()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, 6, "VmRSS:") == 0)
			return atol(line.c_str() + 6);
	}
	return -1;
}


struct Figures {
	int runs;
	Holdings holdings;
	long resident;
	double seconds;
};


void
print_figures(const Figures& figures)
{
	printf("soak: after %4d runs: %3d descriptors, %3d threads, %zu children, "
		"VmRSS %7ld kB, %7.1f s\n", figures.runs, figures.holdings.descriptors,
		figures.holdings.threads, figures.holdings.children, figures.resident,
		figures.seconds);
	fflush(stdout);
}


bool
is_open(BWindow* window)
{
	for (int32 i = 0; be_app != NULL && i < be_app->CountWindows(); i++) {
		if (be_app->WindowAt(i) == window)
			return true;
	}
	return false;
}


// The editor windows open now, the environment window left out.
std::vector<VorlaAbstractMainWindow*>
editor_windows()
{
	std::vector<VorlaAbstractMainWindow*> windows;
	for (BWindow* window : LiveWindows([](BWindow* window) {
			return dynamic_cast<VorlaAbstractMainWindow*>(window) != NULL
				&& window != VorlaApplication::smpEnvironmentWindow; }))
		windows.push_back(static_cast<VorlaAbstractMainWindow*>(window));
	return windows;
}


std::string
title_of(BWindow* window)
{
	std::string title;
	if (window != NULL && window->Lock()) {
		title = window->Title();
		window->Unlock();
	}
	return title;
}


// An editor window as the test knows it: the window, its title and the
// display's window.
struct Editor {
	VorlaAbstractMainWindow* window = NULL;
	std::string title;
	WindowRef ref;

	ViewRef View(const std::string& name) const
	{
		ViewRef view = FindView(ref, name);
		EXPECT_TRUE(view) << title << ": " << name;
		return view;
	}
};


class ShellSession : public testing::Test {
protected:
	ShellSession()
	{
		setenv("SFDIR", "/session/sf", 1);
		setenv("SSDIR", "/session/ss", 1);
		unsetenv("SADIR");
		register_job_windows();
	}

	void TearDown() override
	{
		// The first window keeps its typed job: the quit asks about it.
		for (int32 i = 0; i < 4; i++)
			AnswerNextAlert(1);
		Stop();
	}

	std::string Document(const std::string& name) const
		{ return fDesktop.Document(name); }

	std::string Write(const std::string& name, const std::string& content)
	{
		std::ofstream file(Document(name), std::ios::binary | std::ios::trunc);
		file << content;
		return Document(name);
	}

	static void SaveJob(VorlaAbstractJob& job, const std::string& path)
	{
		BEntry entry(path.c_str());
		entry_ref ref;
		ASSERT_EQ(entry.GetRef(&ref), B_OK) << path;
		ASSERT_EQ(job.Save(&ref), B_OK) << path;
	}

	// The engine's directives for the runs, and the job files the session
	// opens.
	void MakeFiles()
	{
		Write("quick.orc", ";dry-run print over\n");
		Write("quick.sco", "");
		Write("quick.aif", ";dry-run print over\n");
		// A run that is still going when it is aborted or its window closed,
		// with a child of its own that must go with it.
		const char* slow = ";dry-run print started\n;dry-run child 600\n"
			";dry-run sleep 600\n";
		Write("slow.orc", slow);
		Write("slow.aif", slow);
		Write("leave.orc", ";dry-run sleep 0.5\n"
			";dry-run print after the editor\n");

		VorlaLPAnalysisJob lp(false, VorlaLPAnalysisJob::kFilenameCount,
			VorlaLPAnalysisJob::kNumberCount);
		lp.SetFilename(VorlaAbstractAnalysisJob::kSoundInputFile,
			Document("quick.aif").c_str());
		lp.SetFilename(VorlaAbstractAnalysisJob::kAnalysisOutputFile,
			Document("lp.out").c_str());
		ASSERT_NO_FATAL_FAILURE(SaveJob(lp, Document("lp.job")));
		VorlaSynthesisJob abort(false);
		abort.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			Document("slow.orc").c_str());
		abort.SetFilename(VorlaSynthesisJob::kScoreFile,
			Document("quick.sco").c_str());
		ASSERT_NO_FATAL_FAILURE(SaveJob(abort, Document("abort.job")));
		VorlaSynthesisJob leave(false);
		leave.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			Document("leave.orc").c_str());
		leave.SetFilename(VorlaSynthesisJob::kScoreFile,
			Document("quick.sco").c_str());
		ASSERT_NO_FATAL_FAILURE(SaveJob(leave, Document("leave.job")));
	}

	// Does what a person does to open an editor and waits for the window
	// it opens.
	Editor NewEditor(const std::function<void()>& action)
	{
		std::vector<VorlaAbstractMainWindow*> before = editor_windows();
		action();
		Editor editor;
		EXPECT_TRUE(WaitFor([&] {
			for (VorlaAbstractMainWindow* window : editor_windows()) {
				if (std::find(before.begin(), before.end(), window)
						== before.end())
					editor.window = window;
			}
			return editor.window != NULL;
		})) << "no editor window opened";
		EXPECT_TRUE(WaitUntilIdle());
		if (editor.window != NULL) {
			editor.title = title_of(editor.window);
			editor.ref = FindWindow(editor.title);
			EXPECT_TRUE(editor.ref) << editor.title;
		}
		return editor;
	}

	Editor NewFromMenu(const char* jobClass)
	{
		return NewEditor([&] {
			EXPECT_TRUE(ChooseMenuItem(fFirst.ref,
				{ "File", "New", jobClass }));
		});
	}

	Editor OpenThroughPanel(const std::string& name)
	{
		return NewEditor([&] {
			AnswerNextFilePanel(Document(name));
			EXPECT_TRUE(ChooseMenuItem(fFirst.ref,
				{ "File", std::string("Open") + kEllipsis }));
		});
	}

	// Types into the empty field and leaves it, which commits the text.
	static void Fill(const Editor& editor, const std::string& field,
		const std::string& text)
	{
		TypeInto(editor.View(field), text);
		PressTab();
		ASSERT_TRUE(WaitUntilIdle());
	}

	static VorlaTranscriptWindow* StartByButton(const Editor& editor)
	{
		EXPECT_TRUE(IsEnabled(editor.View("strt"))) << editor.title;
		return TranscriptOpenedBy([&] { Click(editor.View("strt")); });
	}

	static bool WaitForRunEnd(const Editor& editor)
	{
		return WaitFor([&] { return !IsEnabled(editor.View("abrt")); })
			&& WaitUntilIdle();
	}

	static bool Shows(VorlaTranscriptWindow* transcript,
		const std::string& title, const std::string& part)
	{
		return runtest::WaitForText(transcript, title.c_str(), part);
	}

	// Closes a transcript window as its close box does.
	static void CloseTranscript(VorlaTranscriptWindow* window)
	{
		BMessenger(window).SendMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(WaitFor([&] { return !is_open(window); }));
		ASSERT_TRUE(WaitUntilIdle());
	}

	// Starts a run that ends by itself and waits for all of it.
	static void RunToTheEnd(const Editor& editor)
	{
		VorlaTranscriptWindow* transcript = StartByButton(editor);
		ASSERT_NE(transcript, nullptr) << editor.title;
		ASSERT_TRUE(WaitForRunEnd(editor)) << editor.title;
		ASSERT_TRUE(Shows(transcript, editor.title, "over")) << editor.title;
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
	}

	// The pid of the child the slow run's engine started, once it shows.
	static pid_t GrandchildOf(VorlaTranscriptWindow* transcript,
		const std::string& title)
	{
		EXPECT_TRUE(Shows(transcript, title, "child: process ")) << title;
		return runtest::GrandchildIn(runtest::TranscriptText(transcript,
			title.c_str()));
	}

	// Closes the editor with Ctrl+W or File > Close; a job with changes
	// asks first and is answered "Don't Save".
	static void CloseEditor(const Editor& editor, bool changed,
		bool byShortcut)
	{
		int32 alerts = CountAlerts();
		std::shared_ptr<AlertInfo> question;
		if (changed)
			question = AnswerNextAlert(1);
		if (byShortcut)
			PressShortcut(editor.ref, 'W');
		else
			ASSERT_TRUE(ChooseMenuItem(editor.ref, { "File", "Close" }));
		ASSERT_TRUE(WaitFor([&] { return !is_open(editor.window); }))
			<< editor.title;
		ASSERT_TRUE(WaitUntilIdle());
		if (changed) {
			EXPECT_TRUE(question->shown) << editor.title;
		}
		EXPECT_EQ(CountAlerts(), alerts);
		std::vector<std::string> titles = WindowTitles(true);
		EXPECT_EQ(std::count(titles.begin(), titles.end(),
			"Options for " + editor.title), 0) << "the options window stayed";
	}

	static void ShowOptions(const Editor& editor, bool shown)
	{
		Click(editor.View("shop"));
		ASSERT_TRUE(WaitUntilIdle());
		std::string title = "Options for " + editor.title;
		ASSERT_TRUE(WaitFor([&] {
			return IsShown(FindWindow(title, true)) == shown;
		})) << title;
	}

	// One run, and what a person does around it, by the run's place in
	// its round of ten.
	void Run(int run)
	{
		switch (run % kRunsPerRound) {
			case 0:
				ASSERT_NO_FATAL_FAILURE(RunToTheEnd(fFirst));
				break;
			case 1:
				ASSERT_NO_FATAL_FAILURE(RunInANewWindow());
				break;
			case 2:
				ASSERT_NO_FATAL_FAILURE(RunAnOpenedJobWithItsOptions());
				break;
			case 3:
				ASSERT_NO_FATAL_FAILURE(AbortARecentJob());
				break;
			case 4:
				ASSERT_NO_FATAL_FAILURE(RunByEnterAfterTheEnvironment());
				break;
			case 5:
				ASSERT_NO_FATAL_FAILURE(CloseAnEditorWithItsOptionsShown());
				break;
			case 6:
				ASSERT_NO_FATAL_FAILURE(RunASavedJob());
				break;
			case 7:
				ASSERT_NO_FATAL_FAILURE(AbortAnAnalysis());
				break;
			case 8:
				ASSERT_NO_FATAL_FAILURE(CloseTheTranscriptMidRun());
				break;
			case 9:
				ASSERT_NO_FATAL_FAILURE(CloseTheEditorMidRun());
				break;
		}
	}

	void RunInANewWindow()
	{
		Editor editor = NewFromMenu("Heterodyne Filter");
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "sinp", Document("quick.aif")));
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "outp", Document("hf.out")));
		ASSERT_NO_FATAL_FAILURE(RunToTheEnd(editor));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, true, true));
	}

	void RunAnOpenedJobWithItsOptions()
	{
		Editor editor = OpenThroughPanel("lp.job");
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(ShowOptions(editor, true));
		ASSERT_NO_FATAL_FAILURE(ShowOptions(editor, false));
		ASSERT_NO_FATAL_FAILURE(RunToTheEnd(editor));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, false, false));
	}

	void AbortARecentJob()
	{
		Editor editor = NewEditor([&] {
			EXPECT_TRUE(ChooseMenuItem(fFirst.ref,
				{ "File", std::string("Open") + kEllipsis, "abort.job" }));
		});
		ASSERT_NE(editor.window, nullptr);
		VorlaTranscriptWindow* transcript = StartByButton(editor);
		ASSERT_NE(transcript, nullptr);
		pid_t grandchild = GrandchildOf(transcript, editor.title);
		ASSERT_GT(grandchild, 0);
		Click(editor.View("abrt"));
		ASSERT_TRUE(WaitForRunEnd(editor));
		EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
		EXPECT_TRUE(IsEnabled(editor.View("strt")));
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, false, true));
	}

	void RunByEnterAfterTheEnvironment()
	{
		std::string title = title_of(VorlaApplication::smpEnvironmentWindow);
		PressShortcut(fFirst.ref, 'E');
		ASSERT_TRUE(WaitUntilIdle());
		WindowRef environment = FindWindow(title);
		ASSERT_TRUE(IsShown(environment)) << title;
		CloseWindowAsUser(environment);
		ASSERT_TRUE(WaitUntilIdle());
		ASSERT_TRUE(WaitFor([&] { return !IsShown(environment); }))
			<< "closing the environment window only hides it";

		// Enter commits the field, then presses the default button.
		VorlaTranscriptWindow* transcript = TranscriptOpenedBy([&] {
			SelectAllAndType(fFirst.View("scor"), Document("quick.sco"));
			PressEnter();
		});
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(WaitForRunEnd(fFirst));
		ASSERT_TRUE(Shows(transcript, fFirst.title, "over"));
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
	}

	void CloseAnEditorWithItsOptionsShown()
	{
		Editor editor = NewEditor([&] { PressShortcut(fFirst.ref, 'N'); });
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "orch", Document("quick.orc")));
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "scor", Document("quick.sco")));
		ASSERT_NO_FATAL_FAILURE(ShowOptions(editor, true));
		ASSERT_NO_FATAL_FAILURE(RunToTheEnd(editor));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, true, true));
	}

	void RunASavedJob()
	{
		Editor editor = NewFromMenu("Convolution");
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "sinp", Document("quick.aif")));
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "outp", Document("cv.out")));
		AnswerNextFilePanel(Document("cv.job"));
		ASSERT_TRUE(ChooseMenuItem(editor.ref,
			{ "File", std::string("Save As") + kEllipsis }));
		// Saved over the last round's file: the panel asks, and is answered.
		ASSERT_TRUE(WaitFor([&] {
			return title_of(editor.window) == "Vorla CV Analysis: cv.job";
		})) << title_of(editor.window);
		ASSERT_TRUE(WaitUntilIdle());
		editor.title = title_of(editor.window);
		ASSERT_NO_FATAL_FAILURE(RunToTheEnd(editor));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, false, false));
	}

	void AbortAnAnalysis()
	{
		Editor editor = NewFromMenu("Phase Vocoder");
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "sinp", Document("slow.aif")));
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "outp", Document("pv.out")));
		VorlaTranscriptWindow* transcript = StartByButton(editor);
		ASSERT_NE(transcript, nullptr);
		pid_t grandchild = GrandchildOf(transcript, editor.title);
		ASSERT_GT(grandchild, 0);
		Click(editor.View("abrt"));
		ASSERT_TRUE(WaitForRunEnd(editor));
		EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
		EXPECT_NE(runtest::TranscriptText(transcript, editor.title.c_str())
			.find("started"), std::string::npos) << "the transcript stays";
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, true, true));
	}

	void CloseTheTranscriptMidRun()
	{
		Editor editor = NewFromMenu("Linear Prediction");
		ASSERT_NE(editor.window, nullptr);
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "sinp", Document("slow.aif")));
		ASSERT_NO_FATAL_FAILURE(Fill(editor, "outp", Document("lp2.out")));
		VorlaTranscriptWindow* transcript = StartByButton(editor);
		ASSERT_NE(transcript, nullptr);
		pid_t grandchild = GrandchildOf(transcript, editor.title);
		ASSERT_GT(grandchild, 0);
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
		ASSERT_TRUE(WaitForRunEnd(editor));
		EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
		EXPECT_TRUE(IsEnabled(editor.View("strt")));
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, true, false));
	}

	void CloseTheEditorMidRun()
	{
		Editor editor = OpenThroughPanel("leave.job");
		ASSERT_NE(editor.window, nullptr);
		VorlaTranscriptWindow* transcript = StartByButton(editor);
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(IsEnabled(editor.View("abrt"))) << "the run has ended";
		ASSERT_NO_FATAL_FAILURE(CloseEditor(editor, false, false));
		// The run goes on in its transcript, which the editor's title still
		// names.
		EXPECT_TRUE(Shows(transcript, editor.title, "after the editor"));
		ASSERT_TRUE(WaitFor([] {
			return ChildProcesses::Children().empty();
		}));
		ASSERT_NO_FATAL_FAILURE(CloseTranscript(transcript));
	}

	Figures Take(int runs) const
	{
		EXPECT_TRUE(WaitUntilIdle());
		return { runs, Holdings::Now(), resident_kilobytes(),
			std::chrono::duration<double>(std::chrono::steady_clock::now()
				- fBegan).count() };
	}

	TestDesktop fDesktop;
	Editor fFirst;
	std::chrono::steady_clock::time_point fBegan;
};

}	// namespace


TEST_F(ShellSession, AThousandRunsEndHoldingWhatTheFirstTenLeft)
{
	ASSERT_NO_FATAL_FAILURE(MakeFiles());
	Start([] { return new VorlaApplication; });
	// Children the engine leaves behind come to this process, where they
	// count, and where the aborted runs' children are reaped.
	runtest::GrandchildReaper reaper;
	fBegan = std::chrono::steady_clock::now();

	fFirst.window = editor_windows().empty() ? NULL : editor_windows()[0];
	ASSERT_NE(fFirst.window, nullptr) << "no first window";
	fFirst.title = title_of(fFirst.window);
	fFirst.ref = FindWindow(fFirst.title);
	ASSERT_TRUE(fFirst.ref) << fFirst.title;
	ASSERT_NO_FATAL_FAILURE(Fill(fFirst, "orch", Document("quick.orc")));
	ASSERT_NO_FATAL_FAILURE(Fill(fFirst, "scor", Document("quick.sco")));
	// The recent-files menu offers the job file once it has been opened.
	Editor opened = OpenThroughPanel("abort.job");
	ASSERT_NE(opened.window, nullptr);
	ASSERT_NO_FATAL_FAILURE(CloseEditor(opened, false, true));

	const int runs = session_runs();
	std::vector<Figures> figures;
	std::string heldAfterTen;
	for (int run = 0; run < runs; run++) {
		SCOPED_TRACE("run " + std::to_string(run + 1));
		ASSERT_NO_FATAL_FAILURE(Run(run));
		int done = run + 1;
		if (done == kRunsPerRound || done % kRunsPerFigure == 0) {
			figures.push_back(Take(done));
			print_figures(figures.back());
			if (done == kRunsPerRound)
				heldAfterTen = describe_holdings();
		}
	}

	const Figures& afterTen = figures.front();
	// Threads that have been told to end may take a moment to be gone.
	EXPECT_TRUE(WaitFor([&] {
		return Holdings::Now() == afterTen.holdings;
	})) << "after ten runs: " << afterTen.holdings << "; after " << runs
		<< ": " << Holdings::Now() << "\nafter ten runs: " << heldAfterTen
		<< "\nafter " << runs << ": " << describe_holdings();
	long resident = resident_kilobytes();
	EXPECT_LE(labs(resident - afterTen.resident),
		(long)(kResidentTolerance * afterTen.resident))
		<< "VmRSS after ten runs " << afterTen.resident << " kB, after "
		<< runs << " runs " << resident << " kB";
	printf("soak: %d runs in %.1f s\n", runs, Take(runs).seconds);
}
