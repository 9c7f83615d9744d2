// What summing up a rendered sound costs, and that the display never waits
// for it.
//
//   build/bin/bench_sound_summary [MINUTES [FILE]]
//
// Writes MINUTES (default 10) of 44.1 kHz stereo 16-bit WAV to FILE
// (default a temporary file, removed at the end) and prints:
// - the time VorlaSoundSummary takes to read it whole (format, peak, clip
//   and envelope), per minute of sound, for a first read and a second one
//   (the file then in the page cache);
// - the same through a transcript's path: a summariser thread posting to a
//   window on the offscreen display, whose peak view is then painted; and
//   meanwhile the display thread's longest gap between two ticks of a 1 ms
//   timer, which is how long a person at the screen would have waited.

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <QTimer>

#include <sndfile.h>

#include <DisplayProtocol.h>
#include <Message.h>
#include <PeakView.h>
#include <Window.h>

#include "VoSoundSummariser.h"
#include "VoSoundSummary.h"
#include "harness/Harness.h"

namespace {

typedef std::chrono::steady_clock Clock;

double
seconds_since(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}

bool
write_sound(const std::string& path, int minutes)
{
	SF_INFO info;
	memset(&info, 0, sizeof(info));
	info.channels = 2;
	info.samplerate = 44100;
	info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (file == NULL)
		return false;
	const long frames = 44100L * 60 * minutes;
	std::vector<short> block(2 * 44100);
	for (long done = 0; done < frames; done += 44100) {
		for (long i = 0; i < 44100; i++) {
			const double t = (done + i) / 44100.0;
			block[2 * i] = (short)(20000 * sin(2 * M_PI * 220 * t)
				* (0.5 + 0.5 * sin(t / 7)));
			block[2 * i + 1] = (short)(12000 * sin(2 * M_PI * 331 * t));
		}
		sf_writef_short(file, block.data(), 44100);
	}
	sf_close(file);
	return true;
}

// Sets the peaks it is sent, as a transcript window does.
class SoundWindow : public BWindow {
public:
	SoundWindow()
		:
		BWindow(BRect(50, 50, 649, 149), "Sound", B_TITLED_WINDOW, 0),
		fPeaks(new BPeakView(Bounds(), "waveform", B_FOLLOW_ALL_SIDES, 0))
	{
		AddChild(fPeaks);
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what != kMsgSoundSummary) {
			BWindow::MessageReceived(message);
			return;
		}
		const void* envelope = NULL;
		ssize_t size = 0;
		if (message->FindData(VorlaSoundSummariser::kEnvelopeField,
				B_RAW_TYPE, &envelope, &size) == B_OK) {
			fPeaks->SetPeaks(message->GetInt32(
				VorlaSoundSummariser::kChannelsField, 0),
				(const float*)envelope, (int32)(size / sizeof(float)));
		}
		received = true;
	}

	std::atomic<bool> received{false};

private:
	BPeakView* fPeaks;
};

// Ticks in the display thread and keeps the longest gap between two ticks.
class GapWatch {
public:
	void Start()
	{
		BPrivate::display_call([this] {
			fTimer = new QTimer;
			fTimer->setTimerType(Qt::PreciseTimer);
			fTimer->setInterval(1);
			fLast = Clock::now();
			QObject::connect(fTimer, &QTimer::timeout, [this] {
				const Clock::time_point now = Clock::now();
				fLongest = std::max(fLongest,
					std::chrono::duration<double>(now - fLast).count());
				fLast = now;
			});
			fTimer->start();
		});
	}
	double Stop()
	{
		double longest = 0;
		BPrivate::display_call([this, &longest] {
			delete fTimer;
			longest = std::max(fLongest,
				std::chrono::duration<double>(Clock::now() - fLast).count());
		});
		return longest;
	}

private:
	QTimer* fTimer = NULL;
	Clock::time_point fLast;
	double fLongest = 0;
};

}	// namespace


int
main(int argc, char** argv)
{
	// The offscreen display unless another is asked for; set before any
	// thread starts.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
	char temporary[] = "/tmp/vorla-bench-sound-XXXXXX.wav";
	std::string path;
	if (argc > 2)
		path = argv[2];
	else {
		int descriptor = mkstemps(temporary, 4);
		if (descriptor < 0)
			return 1;
		close(descriptor);
		path = temporary;
	}
	if (!write_sound(path, minutes)) {
		fprintf(stderr, "cannot write %s\n", path.c_str());
		return 1;
	}
	printf("%d minutes of 44.1 kHz stereo 16-bit WAV (%s)\n", minutes,
		path.c_str());

	for (const char* pass : { "first read", "second read" }) {
		VorlaSoundSummary summary;
		const Clock::time_point start = Clock::now();
		summary.Read(path.c_str());
		const double took = seconds_since(start);
		printf("summary, %s: %.3f s, %.1f ms per minute of sound\n", pass,
			took, 1000 * took / minutes);
	}

	harness::Start();
	SoundWindow* window = new SoundWindow;
	window->Show();
	harness::WaitUntilIdle();
	GapWatch watch;
	watch.Start();
	const Clock::time_point start = Clock::now();
	{
		VorlaSoundSummariser summariser(BMessenger(window), path);
		summariser.Start();
		harness::WaitFor([window] { return window->received.load(); },
			600000000);
	}
	const double summarised = seconds_since(start);
	harness::WaitUntilIdle();
	const double shown = seconds_since(start);
	const double gap = watch.Stop();
	printf("summariser to the window: %.3f s (%.1f ms per minute), painted "
		"after %.3f s\n", summarised, 1000 * summarised / minutes, shown);
	printf("display thread's longest gap meanwhile: %.1f ms (%s 16 ms)\n",
		1000 * gap, gap <= 0.016 ? "within" : "OVER");
	if (window->Lock())
		window->Quit();
	if (argc <= 2)
		unlink(path.c_str());
	harness::Stop();
	return 0;
}
