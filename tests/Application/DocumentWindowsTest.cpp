// The editors as a desktop program's documents: what a field shows is what
// is saved, closed or run; runs outlive their editors; a quit asks about the
// runs still going; a saved job's relative names are taken from its folder.

#include <stdlib.h>
#include <string.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <Message.h>

#include "ApplicationFixture.h"
#include "Framework/JobTestSupport.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"
#include "harness/Harness.h"

using namespace harness;
using jobtest::ReadJobFile;
using jobtest::SaveJobFile;

namespace {

const char* const kUntitled = "Vorla Synthesis: Untitled 1";
const char* const kEnvironment = "Environment Variables";


class DocumentWindowsTest : public ApplicationFixture {
protected:
	// A synthesis job saved as `name` among the documents, its orchestra
	// (which holds the dry-run engine's directives) and score beside it,
	// named relatively.
	std::string SaveJobBesideItsFiles(const std::string& name,
		const std::string& directives)
	{
		WriteFile(fDesktop.Document(name + ".orc"), directives);
		WriteFile(fDesktop.Document(name + ".sco"), "");
		VorlaSynthesisJob job(false);
		job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			(name + ".orc").c_str());
		job.SetFilename(VorlaSynthesisJob::kScoreFile, (name + ".sco").c_str());
		std::string path = fDesktop.Document(name);
		EXPECT_TRUE(SaveJobFile(job, path));
		return path;
	}

	static void WriteFile(const std::string& path, const std::string& text)
	{
		FILE* file = fopen(path.c_str(), "w");
		ASSERT_NE(nullptr, file) << path;
		fputs(text.c_str(), file);
		fclose(file);
	}

	// The title of the window that `action` opens.
	static std::string TitleOfNewWindow(const std::function<void()>& action)
	{
		std::vector<std::string> before = WindowTitles();
		action();
		WaitUntilIdle();
		for (const std::string& title : WindowTitles()) {
			if (std::find(before.begin(), before.end(), title) == before.end())
				return title;
		}
		return std::string();
	}

	// Opens the files as the open panel, the recent menu and the file
	// manager do.
	static void OpenRefs(const std::vector<std::string>& paths)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : paths) {
			entry_ref ref;
			ASSERT_EQ(B_OK, get_ref_for_path(path.c_str(), &ref)) << path;
			refs.AddRef("refs", &ref);
		}
		be_app->PostMessage(&refs);
		ASSERT_TRUE(WaitUntilIdle());
	}

	// Starts the editor's run and waits until its engine has said `part`.
	VorlaTranscriptWindow* StartRun(WindowRef editor, const std::string& title,
		const std::string& part)
	{
		EXPECT_TRUE(IsEnabled(FindView(editor, "strt")));
		Click(FindView(editor, "strt"));
		VorlaTranscriptWindow* transcript = NULL;
		EXPECT_TRUE(WaitFor([&] {
			for (VorlaTranscriptWindow* window : TranscriptWindows()) {
				if (IsTranscriptOf(window, title)
					&& runtest::TranscriptText(window, title.c_str())
						.find(part) != std::string::npos)
					transcript = window;
			}
			return transcript != NULL;
		}, 20000000));
		return transcript;
	}
};


// Every way a document command takes a field's typed text, untitled or not.
TEST_F(DocumentWindowsTest, TypedTextIsSavedByEverySaveAndClose)
{
	struct Case {
		const char* field;
		int32 slot;
		const char* command;	// "save": Ctrl+S; "close": Ctrl+W, then Save
		bool untitled;
	};
	const Case cases[] = {
		{"sinp", VorlaSynthesisJob::kSoundInputFile, "save", false},
		{"extr", VorlaSynthesisJob::kExtractFile, "save", true},
		{"orch", VorlaSynthesisJob::kOrchestraFile, "close", true},
		{"extr", VorlaSynthesisJob::kExtractFile, "close", false},
	};
	std::string titled = SaveJobBesideItsFiles("typed.job", "");
	Launch({titled});
	WaitUntilIdle();
	int32 number = 0;
	for (const Case& test : cases) {
		SCOPED_TRACE(std::string(test.field) + " " + test.command
			+ (test.untitled ? " untitled" : " titled"));
		std::string title = "Vorla Synthesis: typed.job";
		std::string file = titled;
		if (test.untitled) {
			title = TitleOfNewWindow([&] {
				PressShortcut(FindWindow(title), 'N');
			});
			file = fDesktop.Document("typed-" + std::to_string(number++));
		}
		WindowRef editor = FindWindow(title);
		ASSERT_TRUE(editor);
		std::string text = std::string("in-") + test.field + ".aif";
		TypeInto(FindView(editor, test.field), text);
		WaitUntilIdle();

		std::shared_ptr<PanelInfo> panel = test.untitled
			? AnswerNextFilePanel(file) : std::make_shared<PanelInfo>();
		std::shared_ptr<AlertInfo> alert;
		if (std::string(test.command) == "close")
			alert = AnswerNextAlert(2);
		PressShortcut(editor, std::string(test.command) == "save" ? 'S' : 'W');
		WaitUntilIdle();
		if (alert) {
			EXPECT_TRUE(alert->shown) << "the close did not ask";
			EXPECT_EQ("Changes to '" + title + "' have not been saved yet.",
				alert->text);
		}
		EXPECT_EQ(test.untitled, panel->shown);
		std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(file));
		ASSERT_NE(nullptr, saved);
		EXPECT_EQ(text, saved->Filename(test.slot));
		if (alert && !test.untitled) {
			EXPECT_FALSE(FindWindow(title)) << "the window stayed";
		}
	}
}


TEST_F(DocumentWindowsTest, TypedTextMakesTheQuitAskAndIsKeptOnCancel)
{
	Launch();
	WindowRef editor = FindWindow(kUntitled);
	TypeInto(FindView(editor, "extr"), "take.sco");
	WaitUntilIdle();
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	PressShortcut(editor, 'Q');
	WaitUntilIdle();
	EXPECT_TRUE(alert->shown) << "the quit did not ask";
	EXPECT_NE(nullptr, be_app);
	EXPECT_EQ("take.sco", Text(FindView(editor, "extr")));
}


TEST_F(DocumentWindowsTest, AQuitThroughTheSavePanelGoesOnQuitting)
{
	Launch();
	WindowRef editor = FindWindow(kUntitled);
	TypeInto(FindView(editor, "orch"), "quit.orc");
	WaitUntilIdle();
	std::string file = fDesktop.Document("quit.job");
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(file);
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(2);
	ASSERT_TRUE(ChooseMenuItem(editor, {"File", "Quit"}));
	EXPECT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000))
		<< "the quit stopped after the save";
	EXPECT_TRUE(alert->shown);
	EXPECT_TRUE(panel->shown);
	std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(file));
	ASSERT_NE(nullptr, saved);
	EXPECT_STREQ("quit.orc", saved->Filename(0));
}


TEST_F(DocumentWindowsTest, ClosingTheOnlyEditorLeavesItsRunGoingUntilAQuit)
{
	std::string file = SaveJobBesideItsFiles("long.job",
		";dry-run print started\n;dry-run sleep 600\n");
	Launch({file});
	const std::string title = "Vorla Synthesis: long.job";
	WindowRef editor = FindWindow(title);
	ASSERT_TRUE(editor);
	ASSERT_NE(nullptr, StartRun(editor, title, "started"));

	PressShortcut(editor, 'W');
	WaitUntilIdle();
	EXPECT_FALSE(FindWindow(title));
	ASSERT_NE(nullptr, be_app) << "closing the editor quit the program";
	EXPECT_EQ(1u, TranscriptWindows().size());
	EXPECT_EQ(1u, EngineChildren().size());

	// Cancel, and Escape, keep it all; "Abort and Quit", the default, ends
	// it.
	for (int32 answer : {0, -1}) {
		std::shared_ptr<AlertInfo> alert = AnswerNextAlert(answer);
		be_app->PostMessage(B_QUIT_REQUESTED);
		WaitUntilIdle();
		EXPECT_EQ("1 run is still going.", alert->text);
		EXPECT_EQ((std::vector<std::string>{"Cancel", "Abort and Quit"}),
			alert->buttons);
		EXPECT_EQ(1u, EngineChildren().size()) << answer;
	}
	be_app->PostMessage(B_QUIT_REQUESTED);
	AlertInfo question = WaitForAlert();
	ASSERT_TRUE(question.shown);
	EXPECT_TRUE(ScreenshotAlert(ScreenshotPath("quit-question")));
	EXPECT_TRUE(PressAlertButton(1));
	EXPECT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	Stop();
	EXPECT_TRUE(EngineChildren().empty()) << "an engine outlived the shell";
}


TEST_F(DocumentWindowsTest, TheLastTranscriptClosedEndsTheProgram)
{
	std::string file = SaveJobBesideItsFiles("short.job",
		";dry-run print done\n");
	Launch({file});
	const std::string title = "Vorla Synthesis: short.job";
	WindowRef editor = FindWindow(title);
	VorlaTranscriptWindow* transcript = StartRun(editor, title, "done");
	ASSERT_NE(nullptr, transcript);
	PressShortcut(editor, 'W');
	WaitUntilIdle();
	ASSERT_NE(nullptr, be_app);
	BMessenger(transcript).SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
}


// The engine's directory is the orchestra's, taken from the job file's
// folder, whichever directory the program was started in.
TEST_F(DocumentWindowsTest, RelativeNamesAreTakenFromTheJobFilesFolder)
{
	std::string file = SaveJobBesideItsFiles("relative.job",
		";dry-run print found the orchestra\n");
	char* saved = getcwd(NULL, 0);
	ASSERT_EQ(0, chdir(fDesktop.Root().c_str()));
	Launch({file});
	const std::string title = "Vorla Synthesis: relative.job";
	WindowRef editor = FindWindow(title);
	ASSERT_TRUE(editor);
	VorlaTranscriptWindow* transcript
		= StartRun(editor, title, "working directory: ");
	ASSERT_NE(nullptr, transcript);
	EXPECT_TRUE(runtest::WaitForText(transcript, title.c_str(),
		"found the orchestra"));
	std::string text = runtest::TranscriptText(transcript, title.c_str());
	EXPECT_NE(std::string::npos, text.find("working directory: "
		+ fDesktop.Documents() + "\n")) << text;
	// The job keeps the name as it was typed.
	EXPECT_EQ("relative.job.orc", Text(FindView(editor, "orch")));
	EXPECT_EQ(0, chdir(saved));
	free(saved);
}


// However the file is named, a job open already is brought to the front.
TEST_F(DocumentWindowsTest, OpeningAnOpenJobBringsItsWindowToTheFront)
{
	std::string file = SaveJobBesideItsFiles("once.job", "");
	std::string link = fDesktop.Root() + "/link-to-once.job";
	ASSERT_EQ(0, symlink(file.c_str(), link.c_str()));
	Launch({file, file});
	const std::string title = "Vorla Synthesis: once.job";
	EXPECT_EQ(std::vector<std::string>{title}, WindowTitles());

	PressShortcut(FindWindow(title), 'N');
	WaitUntilIdle();
	ASSERT_EQ(2u, WindowTitles().size());
	const std::vector<std::string> spellings = {
		file,
		fDesktop.Documents() + "/./once.job",
		fDesktop.Documents() + "/../documents/once.job",
		link,
	};
	for (const std::string& spelling : spellings) {
		ActivateWindow(FindWindow(kUntitled));
		WaitUntilIdle();
		ASSERT_FALSE(IsActive(FindWindow(title)));
		OpenRefs({spelling});
		EXPECT_EQ(2u, WindowTitles().size()) << spelling;
		EXPECT_TRUE(WaitFor([&] { return IsActive(FindWindow(title)); }))
			<< spelling;
	}
}


// What is no job: an orchestra or a score starts a synthesis job, with the
// other of the pair when it lies beside it.
TEST_F(DocumentWindowsTest, OpeningAnOrchestraOrAScoreStartsASynthesisJob)
{
	struct Case {
		std::string name;
		std::string beside;		// written too, when not empty
		const char* type;		// the file's recorded type, or NULL
		std::string orchestra;	// what the new job's fields show
		std::string score;
	};
	const std::string d = fDesktop.Documents() + "/";
	const std::vector<Case> cases = {
		{"pair.orc", "pair.sco", NULL, d + "pair.orc", d + "pair.sco"},
		{"pair2.sco", "pair2.orc", NULL, d + "pair2.orc", d + "pair2.sco"},
		{"alone.sco", "alone.orc.bak", NULL, "", d + "alone.sco"},
		{"UPPER.ORC", "", NULL, d + "UPPER.ORC", ""},
		{"typed-orchestra", "", "text/x-vorla-orchestra",
			d + "typed-orchestra", ""},
		{"typed.text", "typed.orc", "text/x-vorla-score", d + "typed.orc",
			d + "typed.text"},
	};
	Launch();
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		WriteFile(d + test.name, "instr 1\nendin\n");
		if (!test.beside.empty())
			WriteFile(d + test.beside, "");
		if (test.type != NULL) {
			ASSERT_EQ(0, setxattr((d + test.name).c_str(), "user.mime_type",
				test.type, strlen(test.type), 0));
		}
		std::string opened = TitleOfNewWindow([&] { OpenRefs({d + test.name}); });
		ASSERT_NE("", opened) << "no window";
		EXPECT_EQ(0, CountAlerts());
		WindowRef editor = FindWindow(opened);
		EXPECT_EQ(test.orchestra, Text(FindView(editor, "orch")));
		EXPECT_EQ(test.score, Text(FindView(editor, "scor")));
	}
}


// Any other file, whichever way it comes, is named in an alert; folders and
// missing files, which cannot be opened at all, are passed over.
TEST_F(DocumentWindowsTest, OpeningAFileThatIsNoJobSaysSo)
{
	std::string sound = fDesktop.Document("take.aif");
	WriteFile(sound, "FORM");
	std::string empty = fDesktop.Document("empty.job");
	WriteFile(empty, "");
	std::shared_ptr<AlertInfo> launched = AnswerNextAlert(0);
	Launch({sound});
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("'" + sound + "' is not a Vorla job.", launched->text);
	EXPECT_EQ(std::vector<std::string>{"OK"}, launched->buttons);
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());

	std::shared_ptr<AlertInfo> opened = AnswerNextAlert(0);
	OpenRefs({empty});
	EXPECT_EQ("'" + empty + "' is not a Vorla job.", opened->text);
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
}


// Saved jobs are listed in File > Open, typed as jobs; an orchestra opened
// is no job of the list.
TEST_F(DocumentWindowsTest, TheRecentMenuListsTheJobsSaved)
{
	Launch();
	WindowRef first = FindWindow(kUntitled);
	std::vector<std::string> names = {"one.job", "two.job", "three.job"};
	for (const std::string& name : names) {
		WindowRef editor = FindWindow(TitleOfNewWindow([&] {
			PressShortcut(first, 'N');
		}));
		ASSERT_TRUE(editor);
		AnswerNextFilePanel(fDesktop.Document(name));
		PressShortcut(editor, 'S');
		WaitUntilIdle();
		ASSERT_TRUE(FindWindow("Vorla Synthesis: " + name));
	}
	std::string orchestra = fDesktop.Document("song.orc");
	WriteFile(orchestra, "");
	OpenRefs({orchestra});

	std::vector<std::string> listed;
	for (const MenuEntry& item : MenuItems(first, {"File", "Open\xe2\x80\xa6"}))
		listed.push_back(item.label);
	EXPECT_EQ((std::vector<std::string>{"three.job", "two.job", "one.job"}),
		listed);
}


// A window with unsaved changes says so before its title, as the desktop's
// documents do; its transcripts, alerts and the environment window do not.
// Fields are committed by leaving them: Enter would also start a run.
TEST_F(DocumentWindowsTest, UnsavedChangesShowInTheTitle)
{
	std::string file = SaveJobBesideItsFiles("marked.job",
		";dry-run print ran\n");
	Launch({file});
	const std::string title = "Vorla Synthesis: marked.job";
	const std::string marked = "*" + title;
	WindowRef editor = FindWindow(title);
	ASSERT_TRUE(editor);
	ViewRef extract = FindView(editor, "extr");

	struct Step {
		const char* what;
		std::function<void()> act;
		bool unsaved;
	};
	const Step steps[] = {
		{"typed", [&] { TypeInto(extract, "x"); }, true},
		{"typed back", [&] { SelectAllAndType(extract, ""); }, false},
		{"entered", [&] { TypeInto(extract, "x.sco"); MoveFocusAway(); }, true},
		{"saved", [&] { PressShortcut(editor, 'S'); }, false},
		{"entered as saved", [&] {
			SelectAllAndType(extract, "y.sco");
			MoveFocusAway();
			SelectAllAndType(extract, "x.sco");
			MoveFocusAway();
		}, false},
	};
	for (const Step& step : steps) {
		step.act();
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(std::vector<std::string>{step.unsaved ? marked : title},
			WindowTitles()) << step.what;
	}

	TypeInto(extract, "z.sco");
	MoveFocusAway();
	ASSERT_TRUE(WaitUntilIdle());
	ASSERT_TRUE(FindWindow(marked));
	VorlaTranscriptWindow* transcript = StartRun(editor, title, "ran");
	ASSERT_NE(nullptr, transcript);
	EXPECT_TRUE(WaitFor([&] {
		return bool(FindWindow(TranscriptTitle(title, 1, "status 0")));
	})) << "the transcript is not titled after the editor";

	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	PressShortcut(editor, 'W');
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("Changes to '" + title + "' have not been saved yet.",
		alert->text);

	PressShortcut(editor, 'E');
	ASSERT_TRUE(WaitUntilIdle());
	WindowRef environment = FindWindow(kEnvironment);
	ASSERT_TRUE(environment);
	TypeInto(FindView(environment, "sfdir"), "/changed");
	PressEnter();
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(FindWindow(kEnvironment));
}

}	// namespace
