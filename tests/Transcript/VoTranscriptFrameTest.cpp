// What a transcript says around the engine's own output (the command line
// first, the outcome last), how its window is titled, placed and focused,
// and the terminal size the engine sees.

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Button.h>
#include <TextView.h>
#include <Window.h>

#include "Framework/JobTestSupport.h"
#include "Transcript/RunTestSupport.h"
#include "VoEditorRun.h"
#include "VoEngineRun.h"
#include "VoTranscriptWindow.h"
#include "harness/EditorRuns.h"
#include "harness/Harness.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::Engines;
using ChildProcesses::TemporaryDirectory;

namespace {

const uint32 kMsgEditorStart = 'estr';

// An editor as far as its runs go: its start and Abort buttons and the run
// they drive.
class EditorWindow : public BWindow {
public:
	EditorWindow(const char* title, const VorlaAbstractJob& job)
		:
		BWindow(BRect(40, 40, 339, 99), title, B_TITLED_WINDOW, 0),
		fRun("Failed to start synthesis."),
		fJob(job.Clone())
	{
		BButton* start = new BButton(BRect(10, 10, 109, 39), "strt", "Start",
			new BMessage(kMsgEditorStart));
		BButton* abort = new BButton(BRect(120, 10, 219, 39), "abrt", "Abort",
			new BMessage(kMsgAbortRun));
		AddChild(start);
		AddChild(abort);
		fRun.SetButtons(start, abort);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kMsgEditorStart:
				fRun.Start(*this, *fJob, Environment("", "", ""));
				break;
			case kMsgAbortRun:
				fRun.Abort();
				break;
			case kMsgRunFinished:
				fRun.Finished();
				finished++;
				break;
			case kMsgRunFailed:
				fRun.Failed();
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	std::atomic<int32> finished{0};

private:
	VorlaEditorRun fRun;
	std::unique_ptr<VorlaAbstractJob> fJob;
};

std::string
TitleOf(BWindow* window)
{
	std::string title;
	if (window->Lock()) {
		title = window->Title();
		window->Unlock();
	}
	return title;
}

std::vector<std::string>
LinesOf(const std::string& text)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		lines.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

// "<outcome> after <n.n> s"
void
ExpectOutcome(const std::string& line, const std::string& outcome)
{
	EXPECT_EQ(0u, line.find(outcome + " after ")) << line;
	EXPECT_EQ(line.size() - 2, line.rfind(" s")) << line;
}

class TranscriptFrameTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start();
		fOwner = new OwnerWindow("Frame owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		for (BWindow* window : fEditors) {
			if (window->Lock())
				window->Quit();
		}
		if (fOwner->Lock())
			fOwner->Quit();
		for (VorlaTranscriptWindow* window : harness::TranscriptWindows()) {
			if (window->Lock())
				window->Quit();
		}
		harness::WaitUntilIdle();
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
	}

	// A stand-in engine: a shell script in the test's directory.
	std::string Script(const char* name, const std::string& body)
	{
		std::string path = fDirectory.Write(name, "#!/bin/sh\n" + body);
		chmod(path.c_str(), 0755);
		return path;
	}

	// Runs `program` for a job to its end; the transcript's text once the
	// outcome is shown.
	std::string RunAndRead(const std::string& program, const char* title,
		const std::function<void()>& meanwhile = {})
	{
		VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title, program));
		if (meanwhile)
			meanwhile();
		EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished > finished; }));
		EXPECT_TRUE(harness::WaitFor([&] {
			std::string text = TranscriptText(fOwner->last, title);
			return text.find(" after ") != std::string::npos;
		}));
		harness::WaitUntilIdle();
		return TranscriptText(fOwner->last, title);
	}

	EditorWindow* NewEditor(const char* title)
	{
		VorlaSynthesisJob job = SynthesisJob(fDirectory,
			";dry-run print started\n;dry-run sleep 600\n");
		EditorWindow* editor = new EditorWindow(title, job);
		editor->Show();
		fEditors.push_back(editor);
		return editor;
	}

	// Clicks start and waits for the new transcript.
	VorlaTranscriptWindow* StartFrom(EditorWindow* editor)
	{
		std::vector<VorlaTranscriptWindow*> before = harness::TranscriptWindows();
		editor->PostMessage(kMsgEditorStart);
		VorlaTranscriptWindow* opened = NULL;
		EXPECT_TRUE(harness::WaitFor([&] {
			for (VorlaTranscriptWindow* window : harness::TranscriptWindows()) {
				if (std::find(before.begin(), before.end(), window)
						== before.end())
					opened = window;
			}
			return opened != NULL;
		}));
		harness::WaitUntilIdle();
		return opened;
	}

	TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
	std::vector<BWindow*> fEditors;
};

}	// namespace


TEST(ShellCommandLine, QuotesWhatAShellWouldTakeApart)
{
	struct {
		std::vector<std::string> arguments;
		const char* line;
	} cases[] = {
		{{"vorla", "-o", "out.wav", "job.orc"}, "vorla -o out.wav job.orc"},
		{{"/opt/my engine/vorla", "a b"}, "'/opt/my engine/vorla' 'a b'"},
		{{"vorla", "it's"}, "vorla 'it'\\''s'"},
		{{"vorla", "'"}, "vorla ''\\'''"},
		{{"vorla", ""}, "vorla ''"},
		{{"vorla", "$HOME", "*.wav", "a\"b"}, "vorla '$HOME' '*.wav' 'a\"b'"},
		{{"vorla", "-b%256", "k=v", "x,y:z+@"}, "vorla -b%256 k=v x,y:z+@"},
		{{"vorla", "m\xC3\xBCsik", "\xC3\xA9t\xC3\xA9 2"},
			"vorla m\xC3\xBCsik '\xC3\xA9t\xC3\xA9 2'"},
		{{"vorla", "a;b", "a|b", "(x)", "~", "a\nb", "\\"},
			"vorla 'a;b' 'a|b' '(x)' '~' 'a\nb' '\\'"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.line, shellCommandLine(c.arguments));
}


// Quoted so that the shell gives back exactly the vector.
TEST(ShellCommandLine, TheShellReadsBackTheSameVector)
{
	std::vector<std::string> arguments
		= {"printf", "[%s]", "it's", "", "$HOME", "*", "a b", "\xC3\xA9"};
	std::string command = shellCommandLine(arguments);
	FILE* shell = popen(("/bin/sh -c " + shellCommandLine({command})).c_str(),
		"r");
	ASSERT_NE(nullptr, shell);
	char buffer[256] = {};
	size_t count = fread(buffer, 1, sizeof(buffer) - 1, shell);
	pclose(shell);
	EXPECT_EQ("[it's][][$HOME][*][a b][\xC3\xA9]", std::string(buffer, count));
}


TEST_F(TranscriptFrameTest, ExitWithAStatusIsTheLastLineOnALineOfItsOwn)
{
	std::string engine = Script("exit three",
		"echo out\nprintf 'partial'\nexit 3\n");
	std::vector<std::string> lines = LinesOf(RunAndRead(engine, "Run exit"));
	ASSERT_EQ(4u, lines.size());
	VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
	EXPECT_EQ("$ " + shellCommandLine(jobtest::Arguments(job, engine.c_str())),
		lines[0]);
	EXPECT_EQ("out", lines[1]);
	EXPECT_EQ("partial", lines[2]);
	ExpectOutcome(lines[3], "status 3");
}


TEST_F(TranscriptFrameTest, AbortSaysTheSignalAndWhoSentIt)
{
	std::string engine = Script("sleeper", "echo started\nexec sleep 600\n");
	std::string text = RunAndRead(engine, "Run abort", [&] {
		ASSERT_TRUE(WaitForText(fOwner->last, "Run abort", "started\n"));
		fOwner->PostMessage(kMsgAbortRun);
	});
	std::vector<std::string> lines = LinesOf(text);
	ASSERT_EQ(3u, lines.size()) << text;
	EXPECT_EQ("started", lines[1]);
	ExpectOutcome(lines[2], "killed by SIGKILL (Abort)");
}


TEST_F(TranscriptFrameTest, KilledFromOutsideSaysTheSignalAlone)
{
	std::string engine = Script("sleeper", "echo started\nexec sleep 600\n");
	std::string text = RunAndRead(engine, "Run term", [&] {
		ASSERT_TRUE(WaitForText(fOwner->last, "Run term", "started\n"));
		std::vector<pid_t> engines = Engines();
		ASSERT_EQ(1u, engines.size());
		kill(engines[0], SIGTERM);
	});
	std::vector<std::string> lines = LinesOf(text);
	ASSERT_EQ(3u, lines.size()) << text;
	ExpectOutcome(lines[2], "killed by SIGTERM");
}


// The dim colour is the first line's own, not the engine's text colour.
TEST_F(TranscriptFrameTest, CommandLineIsDim)
{
	std::string engine = Script("plain", "echo plain\n");
	RunAndRead(engine, "Run dim");
	BWindow* window = fOwner->last;
	ASSERT_TRUE(window->Lock());
	BTextView* view = dynamic_cast<BTextView*>(window->FindView("Run dim"));
	ASSERT_NE(nullptr, view);
	BFont font;
	rgb_color first, output;
	view->GetFontAndColor(0, &font, &first);
	int32 plain = (int32)std::string(view->Text()).find("\nplain\n") + 1;
	view->GetFontAndColor(plain, &font, &output);
	rgb_color paper = view->ViewColor();
	window->Unlock();
	EXPECT_NE(output, first);
	EXPECT_NEAR((output.red + paper.red) / 2, first.red, 1);
	EXPECT_NEAR((output.green + paper.green) / 2, first.green, 1);
}


TEST_F(TranscriptFrameTest, EngineSeesEightyByTwentyFiveThenTheNewSize)
{
	std::string engine = Script("sizes",
		"stty size </dev/tty\n"
		"while :; do sleep 0.05; stty size </dev/tty; done\n");
	VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run size", engine));
	ASSERT_TRUE(WaitForText(fOwner->last, "Run size", "\n25 80\n"));
	BWindow* window = fOwner->last;
	ASSERT_TRUE(window->Lock());
	BView* view = window->FindView("Run size");
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float h = height.ascent + height.descent + height.leading;
	BRect frame = window->Frame();
	window->Unlock();
	harness::ResizeWindowAsUser(harness::FindWindow("Run size"),
		BPoint(frame.Width() + 1 + 20 * m, frame.Height() + 1 + 5 * h));
	ASSERT_TRUE(harness::WaitUntilIdle());
	ASSERT_TRUE(window->Lock());
	BRect bounds = view->Bounds();
	window->Unlock();
	std::string expected = "\n" + std::to_string((int)((bounds.Height() + 1) / h + 0.01f))
		+ " " + std::to_string((int)((bounds.Width() + 1 - transcriptMarkMargin()) / m
			+ 0.01f)) + "\n";
	EXPECT_NE("\n25 80\n", expected);
	EXPECT_TRUE(WaitForText(fOwner->last, "Run size", expected)) << expected
		<< TranscriptText(fOwner->last, "Run size").substr(0, 300);
	std::string first = LinesOf(TranscriptText(fOwner->last, "Run size"))[1];
	EXPECT_EQ("25 80", first);
}


TEST_F(TranscriptFrameTest, TitleCarriesTheRunNumberAndState)
{
	EditorWindow* editor = NewEditor("Vorla Synthesis: job");
	VorlaTranscriptWindow* first = StartFrom(editor);
	ASSERT_NE(nullptr, first);
	const std::string prefix = "Vorla Synthesis: job \xE2\x80\x94 run ";
	EXPECT_EQ(prefix + "1 (running)", TitleOf(first));
	ASSERT_TRUE(WaitForText(first, "Vorla Synthesis: job", "started\n"));
	editor->PostMessage(kMsgAbortRun);
	EXPECT_TRUE(harness::WaitFor(
		[&] { return TitleOf(first) == prefix + "1 (aborted)"; }))
		<< TitleOf(first);

	VorlaTranscriptWindow* second = StartFrom(editor);
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(prefix + "2 (running)", TitleOf(second));
	ASSERT_TRUE(WaitForText(second, "Vorla Synthesis: job", "started\n"));
	std::vector<pid_t> engines = Engines();
	ASSERT_EQ(1u, engines.size());
	kill(engines[0], SIGTERM);
	EXPECT_TRUE(harness::WaitFor(
		[&] { return TitleOf(second) == prefix + "2 (killed by SIGTERM)"; }))
		<< TitleOf(second);
	EXPECT_EQ(prefix + "1 (aborted)", TitleOf(first));
}


TEST_F(TranscriptFrameTest, ExitStatusesShowInTheTitle)
{
	for (int status : {0, 3}) {
		std::string name = "Vorla Synthesis: exit " + std::to_string(status);
		VorlaSynthesisJob job = SynthesisJob(fDirectory,
			";dry-run exit " + std::to_string(status) + "\n");
		EditorWindow* editor = new EditorWindow(name.c_str(), job);
		editor->Show();
		fEditors.push_back(editor);
		VorlaTranscriptWindow* window = StartFrom(editor);
		ASSERT_NE(nullptr, window);
		std::string wanted = name + " \xE2\x80\x94 run 1 (status "
			+ std::to_string(status) + ")";
		EXPECT_TRUE(harness::WaitFor([&] { return TitleOf(window) == wanted; }))
			<< TitleOf(window);
	}
}


// Each opens beside the editor, clear of its buttons, a step further down
// and right than the last; the text has the focus at once.
TEST_F(TranscriptFrameTest, SuccessiveTranscriptsStepAwayFromTheEditor)
{
	EditorWindow* editor = NewEditor("Vorla Synthesis: steps");
	ASSERT_TRUE(editor->Lock());
	BRect frame = editor->Frame();
	editor->Unlock();
	BPoint previous;
	for (int run = 0; run < 3; run++) {
		SCOPED_TRACE(run);
		VorlaTranscriptWindow* window = StartFrom(editor);
		ASSERT_NE(nullptr, window);
		ASSERT_TRUE(window->Lock());
		BPoint where = window->Frame().LeftTop();
		BView* focus = window->CurrentFocus();
		window->Unlock();
		EXPECT_NE(nullptr, dynamic_cast<BTextView*>(focus));
		EXPECT_GT(where.x, frame.right);
		EXPECT_EQ(frame.top + 20 * run, where.y);
		if (run > 0) {
			EXPECT_EQ(previous + BPoint(20, 20), where);
		}
		previous = where;
		editor->PostMessage(kMsgAbortRun);
		int32 finished = editor->finished;
		EXPECT_TRUE(harness::WaitFor([&] { return editor->finished > finished; }));
		harness::WaitUntilIdle();
	}
}
