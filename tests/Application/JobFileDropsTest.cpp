// Files dropped on the program's windows as a file manager drops them: a
// job file opens as File > Open opens it, from any window, and once only;
// what no window takes is refused before the drop.

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Window.h>

#include "ApplicationFixture.h"
#include "Framework/JobTestSupport.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"
#include "harness/Harness.h"

using namespace harness;
using jobtest::SaveJobFile;

namespace {

const char* const kUntitled = "Vorla Synthesis: Untitled 1";


class JobFileDropsTest : public ApplicationFixture {
protected:
	// A synthesis job saved among the documents as `name`, with an
	// orchestra and a score beside it that the dry-run engine runs at once.
	std::string SaveJob(const std::string& name)
	{
		std::string orchestra = fDesktop.Document(name + ".orc");
		std::string score = fDesktop.Document(name + ".sco");
		std::ofstream(orchestra) << "; nothing to do\n";
		std::ofstream(score) << "";
		VorlaSynthesisJob job(false);
		job.SetFilename(VorlaSynthesisJob::kOrchestraFile, orchestra.c_str());
		job.SetFilename(VorlaSynthesisJob::kScoreFile, score.c_str());
		std::string path = fDesktop.Document(name);
		EXPECT_TRUE(SaveJobFile(job, path));
		return path;
	}

	static BPoint Middle(WindowRef window)
	{
		BRect frame = WindowFrame(window);
		return BPoint(frame.Width() / 2, frame.Height() / 2);
	}

	// Where on a window a drop lands, found once the window is there.
	struct Target {
		const char* what;
		std::function<WindowRef()> window;
		std::function<BPoint(WindowRef)> where;
	};

	// Drops `job` on the target twice: the first drop opens its editor, the
	// second brings that editor to the front and opens no other.
	void ExpectDropsOpenOnce(const Target& target, const std::string& job,
		const std::string& title)
	{
		SCOPED_TRACE(target.what);
		WindowRef window = target.window();
		ASSERT_TRUE(window);
		size_t before = WindowTitles().size();
		EXPECT_TRUE(DropFiles(window, target.where(window), {job}));
		ASSERT_TRUE(WaitFor([&] { return bool(FindWindow(title)); }))
			<< "no editor opened";
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(before + 1, WindowTitles().size());
		EXPECT_EQ(0, CountAlerts());

		ActivateWindow(window);
		ASSERT_TRUE(WaitUntilIdle());
		ASSERT_FALSE(IsActive(FindWindow(title)));
		EXPECT_TRUE(DropFiles(window, target.where(window), {job}));
		EXPECT_TRUE(WaitFor([&] { return IsActive(FindWindow(title)); }))
			<< "the open editor stayed behind";
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(before + 1, WindowTitles().size());
	}

	// Starts the editor's run; its transcript window, found by its title
	// once the title holds still long enough to be found.
	static WindowRef StartRun(WindowRef editor)
	{
		VorlaTranscriptWindow* transcript = TranscriptOpenedBy([&] {
			Click(FindView(editor, "strt"));
		});
		WindowRef found;
		if (transcript == NULL)
			return found;
		EXPECT_TRUE(WaitFor([&] {
			std::string title;
			if (transcript->Lock()) {
				title = transcript->Title();
				transcript->Unlock();
			}
			found = FindWindow(title);
			return bool(found);
		}));
		return found;
	}
};

}	// namespace


// A job file is a document wherever it lands, on a file field too: it
// opens, and the field keeps its text.
TEST_F(JobFileDropsTest, AJobFileDroppedOnAnEditorOpensIt)
{
	std::string fieldJob = SaveJob("on-field.job");
	std::string backgroundJob = SaveJob("on-background.job");
	Launch();
	WindowRef editor = FindWindow(kUntitled);
	ASSERT_TRUE(editor);

	const Target onField = {"on the orchestra field",
		[&] { return editor; },
		[](WindowRef window) {
			BRect field = GeometryInWindow(FindView(window, "orch"));
			return BPoint(field.right - 8, field.top + field.Height() / 2);
		}};
	ExpectDropsOpenOnce(onField, fieldJob, "Vorla Synthesis: on-field.job");
	EXPECT_EQ("", Text(FindView(editor, "orch")));

	const Target onBackground = {"on the window's bottom margin",
		[&] { return editor; },
		[](WindowRef window) {
			BRect frame = WindowFrame(window);
			return BPoint(2, frame.Height() - 3);
		}};
	ExpectDropsOpenOnce(onBackground, backgroundJob,
		"Vorla Synthesis: on-background.job");
}


// The windows that edit no document take job files too: a run's
// transcript, an editor's options window, the environment window.
TEST_F(JobFileDropsTest, AJobFileDroppedOnAWindowOfNoDocumentOpensIt)
{
	std::string running = SaveJob("running.job");
	std::string onTranscript = SaveJob("on-transcript.job");
	std::string onOptions = SaveJob("on-options.job");
	std::string onEnvironment = SaveJob("on-environment.job");
	Launch({running});
	WindowRef editor = FindWindow("Vorla Synthesis: running.job");
	ASSERT_TRUE(editor);
	WindowRef transcriptRef = StartRun(editor);
	ASSERT_TRUE(transcriptRef);

	ExpectDropsOpenOnce({"on the transcript", [&] { return transcriptRef; },
		Middle}, onTranscript, "Vorla Synthesis: on-transcript.job");

	ActivateWindow(editor);
	Click(FindView(editor, "shop"));
	ASSERT_TRUE(WaitUntilIdle());
	ExpectDropsOpenOnce({"on the options window",
		[] { return FindWindow("Options for Vorla Synthesis: running.job"); },
		Middle}, onOptions, "Vorla Synthesis: on-options.job");

	PressShortcut(editor, 'E');
	ASSERT_TRUE(WaitUntilIdle());
	ExpectDropsOpenOnce({"on the environment window",
		[] { return FindWindow("Environment Variables"); },
		[](WindowRef window) {
			BRect frame = WindowFrame(window);
			return BPoint(2, frame.Height() - 3);
		}}, onEnvironment, "Vorla Synthesis: on-environment.job");
}


// A job copied without its type attribute is still known by its content;
// a sound file is taken by no window off a field, and the desktop is told
// so before the drop.
TEST_F(JobFileDropsTest, JobsAreKnownByContentAndOtherFilesAreRefused)
{
	std::string saved = SaveJob("typed.job");
	std::string copy = fDesktop.Document("copied job");
	{
		std::ifstream in(saved, std::ios::binary);
		std::ofstream(copy, std::ios::binary) << in.rdbuf();
	}
	std::string sound = fDesktop.Document("in.aif");
	std::ofstream(sound) << "FORM";
	Launch({saved});
	WindowRef editor = FindWindow("Vorla Synthesis: typed.job");
	ASSERT_TRUE(editor);
	WindowRef transcriptRef = StartRun(editor);
	ASSERT_TRUE(transcriptRef);
	size_t before = WindowTitles().size();

	for (WindowRef window : {transcriptRef, editor}) {
		BRect frame = WindowFrame(window);
		BPoint background(2, frame.Height() - 3);
		DragAnswer refused = DragFilesOver(window, background, {sound});
		EXPECT_FALSE(refused.acceptedOnMove);
		EXPECT_FALSE(refused.acceptedOnDrop);
	}
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(0, CountAlerts());
	EXPECT_EQ(before, WindowTitles().size());

	EXPECT_TRUE(DropFiles(transcriptRef, Middle(transcriptRef), {copy}));
	EXPECT_TRUE(WaitFor([] {
		return bool(FindWindow("Vorla Synthesis: copied job"));
	}));
}
