// What a transcript window shows of the file its run left: a stand-in
// engine copies a sound written by the test to its -o name (an analysis
// file to its last argument), as a real engine renders one.

#include "RunTestSupport.h"

#include <sys/stat.h>

#include <PeakView.h>

#include "Transcript/SoundFiles.h"
#include "VoCVJob.h"
#include "VoSoundSummary.h"
#include "harness/DefaultApplication.h"
#include "harness/EnvironmentVariables.h"
#include "harness/PrivateBus.h"
#include "harness/StandInFileManager.h"

using namespace runtest;
using namespace sound_files;

namespace {

bool
SameColour(const rgb_color& a, const rgb_color& b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The window's views as its own thread sees them.
struct WindowViews {
	bool panel = false;
	bool waveform = false;
	bool play = false;
	bool show = false;
	int32 channels = 0;
	int32 buckets = 0;
	BRect scroller;
	BRect panelFrame;
	BRect waveformFrame;
	BRect showFrame;
	BRect text;
	BRect bounds;
};

WindowViews
ViewsOf(BWindow* window, const char* title)
{
	WindowViews views;
	if (window == NULL || !window->Lock())
		return views;
	views.panel = window->FindView("sound") != NULL;
	BPeakView* peaks = dynamic_cast<BPeakView*>(window->FindView("waveform"));
	views.waveform = peaks != NULL;
	if (peaks != NULL) {
		views.channels = peaks->CountChannels();
		views.buckets = peaks->CountBuckets();
	}
	views.play = window->FindView("play") != NULL;
	views.show = window->FindView("show") != NULL;
	if (BView* scroller = window->FindView("scroller"))
		views.scroller = scroller->Frame();
	if (BView* panel = window->FindView("sound"))
		views.panelFrame = panel->Frame();
	if (peaks != NULL)
		views.waveformFrame = peaks->Frame();
	if (BView* show = window->FindView("show"))
		views.showFrame = show->Frame();
	if (BView* text = window->FindView(title))
		views.text = text->Frame();
	views.bounds = window->Bounds();
	window->Unlock();
	return views;
}

std::vector<std::string>
LastLines(const std::string& text, size_t count)
{
	std::vector<std::string> lines = ChildProcesses::Lines(text);
	if (lines.size() > count)
		lines.erase(lines.begin(), lines.end() - count);
	return lines;
}

class TranscriptSoundTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start();
		fOwner = new OwnerWindow("Owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		if (fOwner->Lock())
			fOwner->Quit();
		for (const std::string& title : harness::WindowTitles(true)) {
			harness::WindowRef window = harness::FindWindow(title, true);
			if ((title.compare(0, 4, "Run ") == 0
					|| title.compare(0, 6, "Vorla ") == 0) && window)
				harness::CloseWindowAsUser(window);
		}
		harness::WaitUntilIdle();
	}

	// An engine that prints, copies `source` to the file it is to write
	// (its -o name, else its last argument), in SFDIR or SADIR as the
	// engine would, and prints again.
	std::string Engine(const std::string& source)
	{
		const std::string path = fDirectory.Path("engine.sh");
		std::ofstream(path) << "#!/bin/sh\n"
			"echo rendering\n"
			"dir=$SFDIR\n"
			"while [ $# -gt 0 ]; do\n"
			"  if [ \"$1\" = -o ]; then out=$2; fi\n"
			"  if [ $# -eq 1 ] && [ -z \"$out\" ]; then out=$1; dir=$SADIR; fi\n"
			"  shift\n"
			"done\n"
			"case $out in /*) ;; *) out=${dir:+$dir/}$out ;; esac\n"
			"/bin/cp '" << source << "' \"$out\"\n"
			"echo END\n";
		chmod(path.c_str(), 0755);
		return path;
	}

	VorlaSynthesisJob Synthesis(const char* output)
	{
		std::ofstream(fDirectory.Path("job.orc")) << "";
		VorlaSynthesisJob job(false);
		job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			fDirectory.Path("job.orc").c_str());
		job.SetFilename(VorlaSynthesisJob::kScoreFile, "job.sco");
		job.SetFilename(VorlaSynthesisJob::kSoundOutputFile, output);
		return job;
	}

	// Runs `job` with `engine` to its end: the transcript once the outcome
	// is shown.
	std::string Run(const VorlaAbstractJob& job, const std::string& engine,
		const VorlaEnvironmentJob& environment, const char* title)
	{
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, environment, title, engine));
		EXPECT_TRUE(harness::WaitFor([&] {
			return fOwner->finished > finished; }));
		// The summary may follow the outcome before it is seen: the outcome
		// is any line, not only the last.
		EXPECT_TRUE(harness::WaitFor([&] {
			for (const std::string& line : ChildProcesses::Lines(
					TranscriptText(fOwner->last, title))) {
				if (line.compare(0, 7, "status ") == 0
					&& line.find(" after ") != std::string::npos)
					return true;
			}
			return false;
		}));
		harness::WaitUntilIdle();
		return TranscriptText(fOwner->last, title);
	}

	// Waits for the summary line, which comes from a thread of its own.
	std::string WaitForSummary(const char* title)
	{
		EXPECT_TRUE(WaitForText(fOwner->last, title, "\nSound "));
		harness::WaitUntilIdle();
		return TranscriptText(fOwner->last, title);
	}

	SoundDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
};

}	// namespace


TEST_F(TranscriptSoundTest, ASoundRunEndsWithItsSummaryAndItsWaveform)
{
	mkdir(fDirectory.Path("sounds").c_str(), 0755);
	// The first channel loud in the first half and silent after, the second
	// quiet throughout: where each shows says which band is which.
	const std::string sound = fDirectory.Path("rendered.wav");
	const long frames = 44100;
	WriteSound(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, frames,
		[](long frame, int channel) {
			if (channel == 1)
				return 0.05 * sin(frame * 0.3);
			return frame < frames / 2 ? 0.9 * sin(frame * 0.05) : 0.0;
		});
	const std::string text = Run(Synthesis("out.wav"), Engine(sound),
		Environment(fDirectory.Path("sounds").c_str(), "", ""), "Run 1");
	const std::string withSummary = WaitForSummary("Run 1");
	const std::string written = fDirectory.Path("sounds/out.wav");
	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(written.c_str()));
	std::vector<std::string> last = LastLines(withSummary, 2);
	ASSERT_EQ(2u, last.size());
	EXPECT_EQ(0u, last[0].find("status 0 after ")) << withSummary;
	EXPECT_EQ(summary.Line(), last[1]);
	EXPECT_EQ(0u, last[1].find("Sound " + written + ": 1.000 s, 2 channels"));

	const WindowViews views = ViewsOf(fOwner->last, "Run 1");
	EXPECT_TRUE(views.waveform && views.play && views.show);
	EXPECT_EQ(2, views.channels);
	EXPECT_EQ(summary.CountBuckets(), views.buckets);
	// The text keeps its size; the panel is below it, the window grown.
	float tabWidth;
	const BRect initial = initialViewFrame(tabWidth);
	EXPECT_EQ(initial.Width(), views.text.Width());
	EXPECT_EQ(initial.Height(), views.text.Height());
	EXPECT_EQ(views.scroller.bottom + 1, views.panelFrame.top);
	EXPECT_EQ(views.bounds.bottom, views.panelFrame.bottom);
	EXPECT_EQ(views.bounds.Width(), views.panelFrame.Width());
	// Its waveform and buttons within it, the buttons right of the waveform.
	const BRect panel = views.panelFrame.OffsetToCopy(B_ORIGIN);
	EXPECT_TRUE(panel.Contains(views.waveformFrame));
	EXPECT_TRUE(panel.Contains(views.showFrame));
	EXPECT_LT(views.waveformFrame.right, views.showFrame.left);

	harness::WindowRef window = harness::FindWindow(
		"Run 1", false);
	harness::ViewRef waveform = harness::FindView(window, "waveform");
	ASSERT_TRUE(waveform);
	const BRect frame = harness::Geometry(waveform);
	const float band = frame.Height() / 2;
	rgb_color paper, loud, silent, quiet;
	// Two thirds of the way up the first band: only a loud sound reaches.
	ASSERT_TRUE(harness::PixelAt(waveform, BPoint(2, 1), &paper));
	ASSERT_TRUE(harness::PixelAt(waveform,
		BPoint(frame.Width() * 0.25, band * 0.2), &loud));
	ASSERT_TRUE(harness::PixelAt(waveform,
		BPoint(frame.Width() * 0.75, band * 0.2), &silent));
	ASSERT_TRUE(harness::PixelAt(waveform,
		BPoint(frame.Width() * 0.25, band + band * 0.2), &quiet));
	EXPECT_FALSE(SameColour(paper, loud));
	EXPECT_TRUE(SameColour(paper, silent));
	EXPECT_TRUE(SameColour(paper, quiet));
	harness::Screenshot(window, harness::ScreenshotPath("sound"));
}

TEST_F(TranscriptSoundTest, NoPanelNorLineWithoutAFileOfTheRun)
{
	// No file; then one that an earlier run left.
	const std::string missing = fDirectory.Path("missing.wav");
	const std::string stale = fDirectory.Path("out.wav");
	std::string text = Run(Synthesis("out.wav"), Engine(missing),
		Environment("", "", ""), "Run 1");
	WriteSound(stale, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 100,
		Sine(0.5));
	struct timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
	ASSERT_EQ(0, utimensat(AT_FDCWD, stale.c_str(), old, 0));
	std::string staleText = Run(Synthesis("out.wav"), Engine(missing),
		Environment("", "", ""), "Run 2");
	for (const std::string& transcript : { text, staleText }) {
		EXPECT_EQ(std::string::npos, transcript.find("\nSound "));
		EXPECT_EQ(0u, LastLines(transcript, 1)[0].find("status "))
			<< transcript;
	}
	EXPECT_FALSE(ViewsOf(fOwner->last, "Run 2").panel);
}

TEST_F(TranscriptSoundTest, AFileThatIsNoSoundIsSaidSo)
{
	const std::string text = fDirectory.Path("text");
	std::ofstream(text) << "no sound here\n";
	Run(Synthesis("out.wav"), Engine(text), Environment("", "", ""), "Run 1");
	std::vector<std::string> last = LastLines(WaitForSummary("Run 1"), 1);
	EXPECT_EQ(0u, last[0].find("Sound " + fDirectory.Path("out.wav")
		+ ": cannot be read (")) << last[0];
	const WindowViews views = ViewsOf(fOwner->last, "Run 1");
	EXPECT_TRUE(views.show);
	EXPECT_EQ(0, views.buckets);
}

TEST_F(TranscriptSoundTest, AnAnalysisRunOffersItsFileInItsFolder)
{
	mkdir(fDirectory.Path("analyses").c_str(), 0755);
	const std::string data = fDirectory.Path("data");
	std::ofstream(data) << "analysis\n";
	std::ofstream(fDirectory.Path("in.wav")) << "";
	VorlaCVAnalysisJob job(false, 2, 4);
	job.SetFilename(0, fDirectory.Path("in.wav").c_str());
	job.SetFilename(1, "out.cv");
	const std::string text = Run(job, Engine(data),
		Environment("", "", fDirectory.Path("analyses").c_str()), "Run 1");
	EXPECT_EQ(0, access(fDirectory.Path("analyses/out.cv").c_str(), F_OK));
	EXPECT_EQ(std::string::npos, text.find("\nSound "));
	const WindowViews views = ViewsOf(fOwner->last, "Run 1");
	EXPECT_TRUE(views.panel);
	EXPECT_TRUE(views.show);
	EXPECT_FALSE(views.play);
	EXPECT_FALSE(views.waveform);
	EXPECT_EQ(views.scroller.bottom + 1, views.panelFrame.top);

	// Its button asks the desktop's file manager to show the file.
	harness::PrivateBus bus(fDirectory.Path());
	harness::EnvironmentVariables::Set("DBUS_SESSION_BUS_ADDRESS",
		bus.Address());
	harness::StandInFileManager fileManager(bus.Address());
	ASSERT_TRUE(fileManager.Serving());
	harness::Click(harness::FindView(harness::FindWindow("Run 1"), "show"));
	std::vector<std::string> calls = fileManager.Calls(1);
	ASSERT_EQ(1u, calls.size());
	EXPECT_EQ("ShowItems (['file://" + fDirectory.Path("analyses/out.cv")
		+ "'], '')", calls[0]);
}

TEST_F(TranscriptSoundTest, PlayOpensTheSoundInTheDesktopsDefaultPlayer)
{
	// The test's own desktop: a MIME database that knows .wav files and a
	// player registered as their default application.
	harness::DefaultApplication player(fDirectory.Path(), {"audio/x-wav"});
	ASSERT_TRUE(player.KnowType("audio/x-wav", "*.wav"));

	const std::string sound = fDirectory.Path("rendered.wav");
	WriteSound(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 441,
		Sine(0.5));
	Run(Synthesis("my song.wav"), Engine(sound), Environment("", "", ""),
		"Run 1");
	WaitForSummary("Run 1");
	harness::WindowRef window = harness::FindWindow("Run 1", false);
	harness::ViewRef play = harness::FindView(window, "play");
	ASSERT_TRUE(play);
	harness::Click(play);
	EXPECT_EQ(fDirectory.Path("my song.wav") + "\n", player.Started());

	// And from the menu bar: Sound > Play, Ctrl+P.
	unlink(player.Record().c_str());
	harness::PressShortcut(window, 'P');
	EXPECT_EQ(fDirectory.Path("my song.wav") + "\n", player.Started());
	unlink(player.Record().c_str());
	ASSERT_TRUE(harness::ChooseMenuItem(window, {"Sound", "Play"}));
	EXPECT_EQ(fDirectory.Path("my song.wav") + "\n", player.Started());
}

TEST_F(TranscriptSoundTest, TheDryRunEnginesSoundIsSummedUpAndShown)
{
	mkdir(fDirectory.Path("sounds").c_str(), 0755);
	VorlaSynthesisJob job = Synthesis("take 1.aif");
	std::ofstream(fDirectory.Path("job.orc")) << ";dry-run print rendering\n"
		";dry-run sound 3\n";
	job.SetOptions((job.Options() & ~VorlaSynthesisJob::kFileFormatMask)
		| VorlaSynthesisJob::kAiff);
	// What it prints stands back for what an engine says while it renders.
	const std::string engine = fDirectory.Path("render.sh");
	std::ofstream(engine) << "#!/bin/sh\n"
		"echo 'orchestra: job.orc  score: job.sco'\n"
		"for p in 25 50 75 100; do printf 'rendering %3d%%\\r' $p; "
		"/bin/sleep 0.05; done; echo\n"
		"'" << ApplicationDirectory() << "/vorla' \"$@\" > /dev/null\n"
		"echo 'end of performance: 3.0 s of sound, 2 channels'\n";
	chmod(engine.c_str(), 0755);
	Run(job, engine, Environment(fDirectory.Path("sounds").c_str(), "", ""),
		"Vorla Synthesis: take 1.job");
	const char* title = "Vorla Synthesis: take 1.job";
	const std::string line = LastLines(WaitForSummary(title), 1)[0];
	const std::string written = fDirectory.Path("sounds/take 1.aif");
	const Samples reference = ReadSamples(written);
	EXPECT_EQ(3 * 44100, reference.frames);
	char peak[32];
	snprintf(peak, sizeof(peak), "%.1f", 20 * log10(reference.Peak()));
	EXPECT_EQ("Sound " + written + ": 3.000 s, 2 channels, 44100 Hz, "
		"AIFF 16-bit, peak " + peak + " dBFS", line);
	EXPECT_TRUE(ViewsOf(fOwner->last, title).waveform);
	harness::Screenshot(harness::FindWindow(title, false),
		harness::ScreenshotPath("dry-run"));
}


// The command line, the outcome and the sound's summary are the window's
// own lines: a sound named "error take.wav" makes none of them a problem
// line, even once F8 has looked at every line there is.
TEST_F(TranscriptSoundTest, TheWindowsOwnLinesAreNoProblemLinesWhateverTheyHold)
{
	mkdir(fDirectory.Path("sounds").c_str(), 0755);
	const std::string sound = fDirectory.Path("rendered.wav");
	WriteSound(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 4410,
		[](long frame, int) { return 0.5 * sin(frame * 0.1); });
	Run(Synthesis("error take.wav"), Engine(sound),
		Environment(fDirectory.Path("sounds").c_str(), "", ""), "Run 1");
	const std::string text = WaitForSummary("Run 1");
	ASSERT_NE(std::string::npos, text.find("\nSound " + fDirectory.Path("sounds/error take.wav")))
		<< text;
	harness::ViewRef view = harness::FindView(harness::FindWindow("Run 1"), "Run 1");
	harness::PressKeyIn(view, "F8");
	harness::WaitUntilIdle();
	EXPECT_EQ((std::vector<std::string>{}), harness::MarkedLines(view));
	EXPECT_EQ("", harness::SelectedText(view)) << "no problem line to go to";
}
