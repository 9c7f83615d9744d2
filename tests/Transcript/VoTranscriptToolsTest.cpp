// The transcript window's menus and keys as a person uses them: saving,
// copying, finding, walking the problem lines, aborting, closing and
// quitting, with stand-in engines that write colours and progress lines.

#include "RunTestSupport.h"

#include <Application.h>
#include <Menu.h>
#include <MenuItem.h>

#include <sys/stat.h>

#include <fstream>

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::TemporaryDirectory;

namespace {

const uint32 kMsgShown = 'tShw';

// Records the quits asked of it and refuses them, so that the test goes on.
class QuitCountingApplication : public BApplication {
public:
	QuitCountingApplication()
		:
		BApplication("application/x-vnd.vorla-transcript-tools")
	{
	}

	virtual bool QuitRequested()
	{
		quitsAsked++;
		return !refuse;
	}

	static std::atomic<int32> quitsAsked;
	static std::atomic<bool> refuse;
};

std::atomic<int32> QuitCountingApplication::quitsAsked{0};
std::atomic<bool> QuitCountingApplication::refuse{false};

// Stands where the environment window and an editor stand in the Window
// menu: counts what its items send it.
class ShownWindow : public BWindow {
public:
	ShownWindow()
		:
		BWindow(BRect(400, 40, 499, 99), "Shown", B_TITLED_WINDOW, 0)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == kMsgShown) {
			shown.push_back(message->GetInt32("which", -1));
			return;
		}
		BWindow::MessageReceived(message);
	}

	std::vector<int32> shown;	// read under the lock
};

BMessenger sShownTarget;

void
build_window_menu(BMenu& menu)
{
	for (int32 i = menu.CountItems() - 1; i >= 0; i--)
		delete menu.RemoveItem(i);
	const struct { const char* label; char key; int32 which; } kItems[] = {
		{"Environment", 'E', 0}, {"Job one", '1', 1}, {"Job zero", '0', 2}};
	for (const auto& entry : kItems) {
		BMessage* message = new BMessage(kMsgShown);
		message->AddInt32("which", entry.which);
		BMenuItem* item = new BMenuItem(entry.label, message, entry.key);
		item->SetTarget(sShownTarget);
		menu.AddItem(item);
	}
}

std::string
FileContent(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream content;
	content << file.rdbuf();
	return content.str();
}

bool
IsTint(const rgb_color& color)
{
	return color.alpha == 255 && color.red > 150 && color.blue + 60 < color.red
		&& color.green + 20 < color.red + 40 && color.green > color.blue;
}

bool
IsMark(const rgb_color& color)
{
	return color.alpha == 255 && color.red > 150 && color.green < 140 && color.blue < 90;
}

class TranscriptToolsTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start([] { return new QuitCountingApplication; });
		ASSERT_TRUE(Children().empty());
		fOwner = new OwnerWindow("Owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		if (fOwner->Lock())
			fOwner->Quit();
		harness::AnswerNextAlert(1);
		if (harness::WindowRef window = harness::FindWindow("Run 1", true))
			harness::CloseWindowAsUser(window);
		harness::WaitUntilIdle();
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }))
			<< "an engine was left behind";
	}

	std::string Script(const char* name, const std::string& body)
	{
		std::string path = fDirectory.Write(name, "#!/bin/sh\n" + body);
		chmod(path.c_str(), 0755);
		return path;
	}

	// Starts `body` as the engine, in a window titled "Run 1".
	void Start(const std::string& body)
	{
		std::string engine = Script("engine", body);
		VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
		fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1", engine));
		fWindow = harness::FindWindow("Run 1");
		ASSERT_TRUE(harness::WaitFor([&] {
			return bool(fWindow = harness::FindWindow("Run 1"));
		}));
		fView = harness::FindView(fWindow, "Run 1");
	}

	void StartToTheEnd(const std::string& body)
	{
		Start(body);
		ASSERT_TRUE(WaitForOutcome(fOwner->last, "Run 1"));
		harness::WaitUntilIdle();
	}

	std::string Text() { return TranscriptText(fOwner->last, "Run 1"); }

	// The window's selection of its text, in bytes.
	std::pair<int32, int32> Selection()
	{
		std::pair<int32, int32> selection(-1, -1);
		BWindow* window = fOwner->last;
		if (window != NULL && window->Lock()) {
			if (BTextView* view = dynamic_cast<BTextView*>(window->FindView("Run 1")))
				view->GetSelection(&selection.first, &selection.second);
			window->Unlock();
		}
		return selection;
	}

	std::string Selected()
	{
		std::pair<int32, int32> selection = Selection();
		std::string text = Text();
		if (selection.first < 0 || selection.second > (int32)text.size())
			return "";
		return text.substr(selection.first, selection.second - selection.first);
	}

	bool EngineRuns() const { return !Children().empty(); }

	// The bands of pixel rows of the text view in which a point at one of
	// these x positions satisfies `is`; the strokes of letters over a
	// highlight part it for a pixel row or two, not more.
	int32 Bands(const std::vector<float>& xs, bool (*is)(const rgb_color&))
	{
		BRect frame = harness::Geometry(fView);
		std::vector<BPoint> points;
		for (int32 y = 0; y <= (int32)frame.Height(); y++) {
			for (float x : xs)
				points.push_back(BPoint(x, y));
		}
		std::vector<rgb_color> colors = harness::PixelsAt(fView, points);
		int32 bands = 0;
		int32 missed = 3;
		for (size_t row = 0; row * xs.size() < colors.size(); row++) {
			bool hit = false;
			for (size_t i = 0; i < xs.size(); i++)
				hit = hit || is(colors[row * xs.size() + i]);
			if (hit && missed >= 3)
				bands++;
			missed = hit ? 0 : missed + 1;
		}
		return bands;
	}

	TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
	harness::WindowRef fWindow;
	harness::ViewRef fView;
};

}	// namespace


TEST_F(TranscriptToolsTest, MenusCarryTheToolsWithTheirKeys)
{
	StartToTheEnd("echo done\n");
	const struct { const char* menu; std::vector<std::pair<std::string, std::string>> items; }
		kMenus[] = {
		{"File", {{"Save Transcript As\xe2\x80\xa6", "Ctrl+S"}, {"Close", "Ctrl+W"},
			{"Quit", "Ctrl+Q"}}},
		{"Edit", {{"Copy", "Ctrl+C"}, {"Select All", "Ctrl+A"}, {"Find", "Ctrl+F"},
			{"Find Next", "Ctrl+G"}, {"Find Previous", "Ctrl+Shift+G"}, {"Next Problem", ""},
			{"Previous Problem", ""}}},
		{"Run", {{"Abort", "Ctrl+."}}},
	};
	for (const auto& menu : kMenus) {
		std::vector<std::pair<std::string, std::string>> shown;
		for (const harness::MenuEntry& entry : harness::MenuItems(fWindow, {menu.menu})) {
			if (!entry.separator)
				shown.emplace_back(entry.label, entry.shortcut);
		}
		EXPECT_EQ(menu.items, shown) << menu.menu;
	}
}


// What Copy puts on the clipboard is what Save As writes, byte for byte:
// the plain text, colours and overwritten progress states gone.
TEST_F(TranscriptToolsTest, SaveAsWritesExactlyTheCopiedText)
{
	StartToTheEnd("printf '\\033[31mred words\\033[0m and plain\\n'\n"
		"printf 'progress 10%%\\rprogress 50%%\\rprogress 100%%\\n'\n"
		"printf 'caf\\303\\251 \\033[1mbold\\033[m\\n'\n");
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"Edit", "Select All"}));
	harness::WaitUntilIdle();
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"Edit", "Copy"}));
	harness::WaitUntilIdle();
	std::string copied = harness::ClipboardText();
	EXPECT_EQ(Text(), copied);
	EXPECT_NE(std::string::npos, copied.find("\nred words and plain\nprogress 100%\n"
		"caf\xc3\xa9 bold\n")) << copied;

	std::string path = fDirectory.Path() + "/saved transcript.txt";
	std::shared_ptr<harness::PanelInfo> panel = harness::AnswerNextFilePanel(path);
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"File", "Save Transcript As\xe2\x80\xa6"}));
	ASSERT_TRUE(harness::WaitFor([&] { return access(path.c_str(), F_OK) == 0; }));
	harness::WaitUntilIdle();
	EXPECT_TRUE(panel->save);
	EXPECT_EQ("Run 1.txt", panel->name) << "the window's title is the name offered";
	EXPECT_EQ(copied, FileContent(path));
	fDirectory.Write("saved transcript.txt", copied);	// removed with the folder

	// Ctrl+S does the same.
	std::string again = fDirectory.Path() + "/again.txt";
	harness::AnswerNextFilePanel(again);
	harness::PressShortcut(fWindow, 's');
	ASSERT_TRUE(harness::WaitFor([&] { return access(again.c_str(), F_OK) == 0; }));
	harness::WaitUntilIdle();
	EXPECT_EQ(copied, FileContent(again));
	fDirectory.Write("again.txt", copied);
}


// The folder chosen has become a file by the time the transcript is
// written: the alert says what failed and why, and the file stays as it was.
TEST_F(TranscriptToolsTest, AFailedSaveSaysWhy)
{
	StartToTheEnd("echo done\n");
	std::string blocker = fDirectory.Write("was a folder", "a file\n");
	std::shared_ptr<harness::AlertInfo> alert = harness::AnswerNextAlert(0);
	harness::AnswerNextFilePanel(blocker + "/transcript.txt");
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"File", "Save Transcript As\xe2\x80\xa6"}));
	ASSERT_TRUE(harness::WaitFor([&] { return alert->shown; }));
	harness::WaitUntilIdle();
	EXPECT_EQ("Could not save the transcript as \xe2\x80\x9ctranscript.txt\xe2\x80\x9d."
		"\n\nThe folder is not there.", alert->text);
	EXPECT_EQ("a file\n", FileContent(blocker));
}


// Enter and F3 go forward, Shift+F3 back, round the end with a word on it;
// every match is highlighted but the one selected.
TEST_F(TranscriptToolsTest, FindGoesToTheNextAndPreviousMatchAndRoundTheEnd)
{
	StartToTheEnd("echo 'needle one'\necho plain\necho 'a NEEDLE two'\necho plain\n"
		"echo 'needle three'\n");
	std::string text = Text();
	std::vector<int32> matches;
	for (const char* part : {"needle one", "NEEDLE two", "needle three"})
		matches.push_back((int32)text.find(part));

	harness::PressShortcut(fWindow, 'f');
	harness::WaitUntilIdle();
	harness::ViewRef field = harness::EntryOf(harness::FindView(fWindow, "find"));
	ASSERT_TRUE(field);
	EXPECT_TRUE(harness::HasFocus(field)) << "Ctrl+F goes to the find field";
	harness::Type("needle");
	harness::PressEnter();
	harness::WaitUntilIdle();
	EXPECT_EQ(std::make_pair(matches[0], matches[0] + 6), Selection());

	const struct { const char* key; int32 match; const char* status; } kSteps[] = {
		{"F3", 1, ""}, {"Return", 2, ""}, {"F3", 0, "Passed the end: from the top"},
		{"Shift+F3", 2, "Passed the top: from the end"}, {"Shift+F3", 1, ""},
		{"Ctrl+G", 2, ""}, {"Ctrl+Shift+G", 1, ""},
	};
	for (const auto& step : kSteps) {
		harness::PressKeyIn(field, step.key);
		harness::WaitUntilIdle();
		EXPECT_EQ(std::make_pair(matches[step.match], matches[step.match] + 6), Selection())
			<< step.key;
		EXPECT_EQ(step.status, harness::Label(harness::FindView(fWindow, "find status")))
			<< step.key;
	}

	float margin = transcriptMarkMargin();
	float m = be_fixed_font->StringWidth("M");
	// The first columns of "needle one" and "needle three", the third of
	// "a NEEDLE two": the selected one shows as the selection.
	std::vector<float> columns = {margin + 0.5f * m, margin + 3.5f * m, margin + 5.5f * m};
	EXPECT_EQ(2, Bands(columns, IsTint)) << "three matches, one selected";

	harness::SelectAllAndType(field, "plain");
	harness::PressEnter();
	harness::WaitUntilIdle();
	EXPECT_EQ("plain", Selected());
	EXPECT_EQ(0, Bands({margin + 5.5f * m}, IsTint)) << "the needles are no longer highlighted";
	EXPECT_EQ(1, Bands({margin + 0.5f * m}, IsTint)) << "the other \"plain\" is";

	harness::SelectAllAndType(field, "haystack");
	harness::PressEnter();
	harness::WaitUntilIdle();
	EXPECT_EQ("Not found", harness::Label(harness::FindView(fWindow, "find status")));
}


// F8 and Shift+F8 walk the lines coloured red or yellow (in any of the
// terminal's ways) or holding "error" or "warning"; the margin marks them.
TEST_F(TranscriptToolsTest, ProblemKeysWalkTheMarkedLines)
{
	StartToTheEnd("echo 'plain start'\n"
		"printf '\\033[31mred line\\033[0m\\n'\n"
		"echo 'green is fine' | sed 's/^/\\x1b[32m/'\n"
		"echo 'the build Error: one'\n"
		"printf 'text \\033[93mbright yellow\\033[0m end\\n'\n"
		"echo 'terror is no word of it'\n"
		"printf '\\033[38;5;196mred of 256\\033[0m\\n'\n"
		"echo 'WARNING: last'\n"
		"echo 'plain end'\n");
	std::string text = Text();
	std::vector<std::string> problems = {"red line", "the build Error: one",
		"text bright yellow end", "red of 256", "WARNING: last"};
	for (const std::string& line : problems)
		ASSERT_NE(std::string::npos, text.find("\n" + line + "\n")) << text;

	std::vector<std::string> walked;
	for (size_t i = 0; i <= problems.size(); i++) {
		harness::PressKeyIn(fView, "F8");
		harness::WaitUntilIdle();
		walked.push_back(Selected());
	}
	std::vector<std::string> expected = problems;
	expected.push_back(problems.front());
	EXPECT_EQ(expected, walked) << "then round to the first again";

	walked.clear();
	for (size_t i = 0; i < problems.size(); i++) {
		harness::PressKeyIn(fView, "Shift+F8");
		harness::WaitUntilIdle();
		walked.push_back(Selected());
	}
	EXPECT_EQ((std::vector<std::string>{"WARNING: last", "red of 256", "text bright yellow end",
		"the build Error: one", "red line"}), walked);

	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"Edit", "Next Problem"}));
	harness::WaitUntilIdle();
	EXPECT_EQ("the build Error: one", Selected());

	EXPECT_EQ(5, Bands({transcriptMarkMargin() / 2}, IsMark)) << "a mark for each";
}


// Marks come while the engine still writes, not only at its end.
TEST_F(TranscriptToolsTest, MarksFollowTheTextAsItComes)
{
	Start("echo plain\necho 'error: early'\necho plain\nexec sleep 60\n");
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "error: early\nplain\n"));
	EXPECT_TRUE(harness::WaitFor([&] {
		return Bands({transcriptMarkMargin() / 2}, IsMark) == 1;
	}));
	harness::PressKeyIn(fView, "F8");
	harness::WaitUntilIdle();
	EXPECT_EQ("error: early", Selected());
	harness::AnswerNextAlert(1);
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"Run", "Abort"}));
}


// A transcript bound to 64 KiB: 1,300 lines of lengths that do not repeat
// every ten lines come, the find and the last
// problem line are taken near their end, then 400 more lines make the
// middle give way to the line that says what was dropped. The next match,
// the next problem line and the margin's marks are those of the text as it
// now stands, not of offsets it had before.
TEST_F(TranscriptToolsTest, MarksAndFindMoveWithTheTextWhenItsMiddleIsDropped)
{
	SettingsFile settings(fDirectory, "[Transcript]\nSizeLimit=64K\n");
	const std::string kLines =
		"lines() {\n"
		"  i=$1\n"
		"  while [ $i -le $2 ]; do\n"
		"    if [ $((i % 10)) = 0 ]; then printf 'error %05d needle ..................\\n' $i\n"
		"    else\n"
		"      case $((i % 4)) in 0) p=;; 1) p=.;; 2) p=...;; 3) p=......;; esac\n"
		"      printf 'line %05d .........................%s\\n' $i \"$p\"\n"
		"    fi\n"
		"    i=$((i + 1))\n"
		"  done\n"
		"}\n";
	Start(kLines + "lines 1 1300\n"
		"while [ ! -e go ]; do sleep 0.05; done\n"
		"lines 1301 1700\n");
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "line 01299 "));
	harness::WaitUntilIdle();
	auto selectedLine = [&] {
		std::string text = Text();
		size_t at = (size_t)std::max(Selection().first, 0);
		size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
		start = start == std::string::npos ? 0 : start + 1;
		return text.substr(start, text.find('\n', at) - start);
	};

	harness::PressKeyIn(fView, "Shift+F8");
	harness::WaitUntilIdle();
	ASSERT_EQ("error 01300 needle ..................", Selected());
	// Leaving the find field searches again: it is left last.
	harness::PressShortcut(fWindow, 'f');
	harness::WaitUntilIdle();
	harness::ViewRef field = harness::EntryOf(harness::FindView(fWindow, "find"));
	ASSERT_TRUE(field);
	harness::Type("needle");
	harness::PressKeyIn(field, "Shift+F3");
	harness::WaitUntilIdle();
	ASSERT_EQ("error 01300 needle ..................", selectedLine());
	ASSERT_EQ(std::string::npos, Text().find(" dropped ")) << "nothing dropped yet";

	fDirectory.Write("go", "");
	ASSERT_TRUE(WaitForOutcome(fOwner->last, "Run 1"));
	harness::WaitUntilIdle();
	const std::string text = Text();
	ASSERT_NE(std::string::npos, text.find(" dropped \xe2\x80\xa6\n")) << text.substr(0, 300);
	ASSERT_NE(std::string::npos, text.find("error 01300 needle")) << "kept past the drop";

	harness::PressKeyIn(field, "F3");
	harness::WaitUntilIdle();
	EXPECT_EQ("needle", Selected());
	EXPECT_EQ("error 01310 needle ..................", selectedLine())
		<< "the match after the last one found";
	harness::PressKeyIn(fView, "F8");
	harness::WaitUntilIdle();
	EXPECT_EQ("error 01310 needle ..................", Selected())
		<< "the problem line after the last one visited";

	std::vector<std::string> errors;
	for (const std::string& line : ChildProcesses::Lines(text)) {
		if (line.compare(0, 6, "error ") == 0)
			errors.push_back(line);
	}
	EXPECT_EQ(errors, harness::MarkedLines(fView)) << "the margin marks the error lines";

	// Looked at: the line of the drop among marked lines kept on both sides.
	harness::SelectAllAndType(field, "dropped");
	harness::PressEnter();
	harness::WaitUntilIdle();
	EXPECT_EQ("dropped", Selected());
	harness::Screenshot(fWindow, harness::ScreenshotPath("transcript-marks-after-a-drop"));
}


TEST_F(TranscriptToolsTest, AbortFromTheMenuOrItsKeysWhileTheEngineRuns)
{
	for (std::string way : {"the menu", "Shift+F5", "Ctrl+."}) {
		Start("echo started\nexec sleep 600\n");
		ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "started\n"));
		if (way == "the menu")
			ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"Run", "Abort"}));
		else
			harness::PressKeyIn(fView, way);
		ASSERT_TRUE(WaitForOutcome(fOwner->last, "Run 1")) << way;
		std::string text = Text();
		EXPECT_NE(std::string::npos, text.find("\nkilled by SIGKILL (Abort) after ")) << text;
		harness::WaitUntilIdle();
		std::vector<harness::MenuEntry> run = harness::MenuItems(fWindow, {"Run"});
		ASSERT_EQ(1u, run.size());
		EXPECT_FALSE(run[0].enabled) << "nothing to abort once the run has ended";
		EXPECT_FALSE(harness::ChooseMenuItem(fWindow, {"Run", "Abort"}));
		harness::CloseWindowAsUser(fWindow);
		ASSERT_TRUE(harness::WaitFor([] { return !harness::FindWindow("Run 1", true); }));
	}
}


// A run of more than three seconds asks before its window closes it;
// Cancel keeps both, "Abort and Close" ends both.
TEST_F(TranscriptToolsTest, ClosingALongRunAsksFirst)
{
	Start("echo started\nexec sleep 600\n");
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "started\n"));
	snooze(VorlaTranscriptWindow::kCloseQuestionAge + 200000);

	std::shared_ptr<harness::AlertInfo> cancel = harness::AnswerNextAlert(0);
	harness::PressShortcut(fWindow, 'w');
	ASSERT_TRUE(harness::WaitFor([&] { return cancel->shown; }));
	harness::WaitUntilIdle();
	EXPECT_NE(std::string::npos, cancel->text.find("The run is still going.")) << cancel->text;
	EXPECT_EQ((std::vector<std::string>{"Cancel", "Abort and Close"}), cancel->buttons);
	EXPECT_TRUE(harness::IsShown(harness::FindWindow("Run 1")));
	EXPECT_TRUE(EngineRuns());

	std::shared_ptr<harness::AlertInfo> abort = harness::AnswerNextAlert(1);
	harness::CloseWindowAsUser(fWindow);
	ASSERT_TRUE(harness::WaitFor([&] { return abort->shown; }));
	EXPECT_TRUE(harness::WaitFor([] { return !harness::FindWindow("Run 1", true); }));
	EXPECT_TRUE(harness::WaitFor([&] { return !EngineRuns(); }));
}


TEST_F(TranscriptToolsTest, AYoungOrFinishedRunClosesWithoutAQuestion)
{
	for (bool finished : {false, true}) {
		if (finished)
			StartToTheEnd("echo done\n");
		else {
			Start("echo started\nexec sleep 600\n");
			ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "started\n"));
		}
		int32 alerts = harness::CountAlerts();
		harness::PressShortcut(fWindow, 'w');
		EXPECT_TRUE(harness::WaitFor([] { return !harness::FindWindow("Run 1", true); }))
			<< finished;
		EXPECT_EQ(alerts, harness::CountAlerts()) << finished;
		EXPECT_TRUE(harness::WaitFor([&] { return !EngineRuns(); }));
	}
}


TEST_F(TranscriptToolsTest, CtrlQAsksTheApplicationToQuit)
{
	StartToTheEnd("echo done\n");
	int32 before = QuitCountingApplication::quitsAsked;
	QuitCountingApplication::refuse = true;
	harness::PressShortcut(fWindow, 'q');
	EXPECT_TRUE(harness::WaitFor([&] { return QuitCountingApplication::quitsAsked > before; }));
	ASSERT_TRUE(harness::ChooseMenuItem(fWindow, {"File", "Quit"}));
	EXPECT_TRUE(harness::WaitFor([&] {
		return QuitCountingApplication::quitsAsked > before + 1;
	}));
	QuitCountingApplication::refuse = false;
}


// The Window menu is the editors': Ctrl+E and the digits reach the windows
// it lists.
TEST_F(TranscriptToolsTest, WindowShortcutsReachTheWindowsOfTheWindowMenu)
{
	ShownWindow* shown = new ShownWindow;
	shown->Show();
	sShownTarget = BMessenger(shown);
	VorlaTranscriptWindow::SetWindowMenuBuilder(build_window_menu);
	StartToTheEnd("echo done\n");

	std::vector<std::string> labels;
	for (const harness::MenuEntry& entry : harness::MenuItems(fWindow, {"Window"}))
		labels.push_back(entry.label + " " + entry.shortcut);
	EXPECT_EQ((std::vector<std::string>{"Environment Ctrl+E", "Job one Ctrl+1",
		"Job zero Ctrl+0"}), labels);
	harness::PressShortcut(fWindow, 'e');
	harness::PressShortcut(fWindow, '0');
	harness::PressShortcut(fWindow, '1');
	harness::WaitUntilIdle();
	ASSERT_TRUE(shown->Lock());
	EXPECT_EQ((std::vector<int32>{0, 2, 1}), shown->shown);
	shown->Quit();
	VorlaTranscriptWindow::SetWindowMenuBuilder(NULL);
}
