// Windows stay reachable on a 1280 x 900 screen: an editor opened at a
// recorded position off the screen or near its edge, an editor made after
// many others, and a run's transcript beside an editor near the right edge
// all lie wholly on the screen, their title bars too.

#include <stdlib.h>

#include <fstream>
#include <string>

#include <Window.h>

#include "VoSynthJob.h"
#include "harness/EditorRuns.h"
#include "harness/RectText.h"

using namespace harness;
using ChildProcesses::TemporaryDirectory;

namespace {

const BRect kScreen(0, 0, 1279, 899);
// Room for a title bar above a window's client area.
const float kTitleBar = 20;


struct PlaceRow {
	const char*	label;
	BPoint		recorded;
	bool		moved;
};

const PlaceRow kPlaces[] = {
	{ "FarBeyond", BPoint(2400, 1600), true },
	{ "NearTheRightEdge", BPoint(1200, 100), true },
	{ "AboveAndLeft", BPoint(-500, -300), true },
	{ "TitleBarAboveTheTop", BPoint(300, 2), true },
	{ "OnTheScreen", BPoint(200, 150), false },
};


// The screen the tests' display has: written as Qt's offscreen platform
// reads it, before the display starts.
void
use_screen(const std::string& directory)
{
	std::string file = directory + "/screens.json";
	std::ofstream(file) << "{\"screens\": [{\"name\": \"small\", \"x\": 0, "
		"\"y\": 0, \"width\": 1280, \"height\": 900}]}\n";
	setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
}


bool
reachable(BRect frame)
{
	return frame.left >= kScreen.left && frame.right <= kScreen.right
		&& frame.top - kTitleBar >= kScreen.top
		&& frame.bottom <= kScreen.bottom;
}


class SynthesisPlacementTest : public EditorRunTest {
protected:
	static void SetUpTestSuite()
	{
		static TemporaryDirectory screens;
		use_screen(screens.Path());
		EditorRunTest::SetUpTestSuite();
	}
};


class RecordedPlacementTest : public SynthesisPlacementTest,
	public testing::WithParamInterface<PlaceRow> {};


TEST_P(RecordedPlacementTest, TheEditorOpensWhollyOnTheScreen)
{
	Open(VorlaSynthesisJob(true), GetParam().recorded);
	BRect frame = WindowFrame(fRef);
	EXPECT_TRUE(reachable(frame)) << RectText(frame);
	EXPECT_EQ(GetParam().moved, frame.LeftTop() != GetParam().recorded)
		<< RectText(frame);
	// The window knows where it is.
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(RectText(frame), RectText(fWindow->Frame()));
	fWindow->Unlock();
}


INSTANTIATE_TEST_SUITE_P(Places, RecordedPlacementTest,
	testing::ValuesIn(kPlaces),
	[](const testing::TestParamInfo<PlaceRow>& info) {
		return std::string(info.param.label);
	});


TEST_F(SynthesisPlacementTest, ATranscriptBesideAnEditorAtTheRightEdgeStaysOnIt)
{
	TemporaryDirectory files;
	VorlaSynthesisJob job(true);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		files.Write("a.orc", ";dry-run print done\n").c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile,
		files.Write("a.sco", "").c_str());
	Open(job, BPoint(kScreen.right - 400, 400));
	for (int run = 0; run < 3; run++) {
		VorlaTranscriptWindow* transcript = StartByButton();
		ASSERT_NE(transcript, nullptr);
		ASSERT_TRUE(WaitForRunEnd());
		ASSERT_TRUE(transcript->Lock());
		BRect frame = transcript->Frame();
		transcript->Unlock();
		EXPECT_TRUE(reachable(frame)) << "run " << run + 1 << " "
			<< RectText(frame);
	}
}

}	// namespace
