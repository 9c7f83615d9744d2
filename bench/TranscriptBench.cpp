// How fast a transcript window takes in a flood, against a plain reader of
// the same engine output, and how much memory the transcript needs for it.
//
//   build/bin/bench_transcript [LINES [WIDTH [PULSE_MS]]]
//
// The dry-run engine (beside this program) prints LINES lines (default one
// million) of WIDTH characters (default 80). First a plain reader drains
// the engine's terminal into nothing; then the engine runs in a transcript
// window on the offscreen display. Printed: both times, the time until the
// display has applied everything as well, and the process's peak resident
// memory during the transcript run per MB of text. PULSE_MS sets the
// transcript window's pulse rate (default: the window's own).
//
// Before the window, the transcript view runs alone, without a window or a
// display, pulsed by the bench at the same rate: that is what the reader,
// its buffer and the pulse cost by themselves.

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <TextView.h>
#include <Window.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>

#include "VoEnvJob.h"
#include "VoSynthJob.h"
#include "VoTranscriptView.h"
#include "VoTranscriptWindow.h"
#include "harness/Harness.h"

namespace {

const uint32 kMsgStartRun = 'trun';
const char* const kTitle = "Flood";

class Owner : public BWindow {
public:
	Owner()
		:
		BWindow(BRect(10, 10, 109, 59), "Bench owner", B_TITLED_WINDOW, 0),
		fJob(NULL)
	{
	}

	void Start(const VorlaSynthesisJob* job)
	{
		fJob = job;
		PostMessage(kMsgStartRun);
	}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case kMsgStartRun:
			{
				VorlaEnvironmentJob environment(false,
					VorlaEnvironmentJob::kVariableCount);
				run = new VorlaTranscriptWindow(BPoint(100, 100), kTitle, *this,
					"vorla", *fJob, environment);
				break;
			}
			case kMsgRunFinished:
				finished = true;
				break;
			case kMsgRunFailed:
				failed = true;
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}

	std::atomic<BWindow*> run{NULL};
	std::atomic<bool> finished{false};
	std::atomic<bool> failed{false};

private:
	const VorlaSynthesisJob* fJob;
};

std::string
application_directory()
{
	char self[4096];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	std::string path(self, length > 0 ? (size_t)length : 0);
	return path.substr(0, path.rfind('/'));
}

long
status_kilobytes(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line)) {
		if (line.compare(0, strlen(field), field) == 0)
			return atol(line.c_str() + strlen(field) + 1);
	}
	return -1;
}

double
seconds_since(bigtime_t start)
{
	return (double)(system_time() - start) / 1e6;
}

// The engine's output drained from a terminal into nothing: bytes read.
long long
plain_read(const std::string& engine, const std::string& orchestra,
	const std::string& score, double& seconds)
{
	int master, slave;
	if (open_pseudo_terminal(&master, &slave) != B_OK)
		return -1;
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	close(ends[1]);
	const int descriptors[3] = {ends[0], slave, slave};
	const char* argv[] = {engine.c_str(), orchestra.c_str(), score.c_str(), NULL};
	std::string directory = orchestra.substr(0, orchestra.rfind('/'));
	thread_id team = load_image_etc(3, argv, NULL, descriptors, directory.c_str());
	close(slave);
	close(ends[0]);
	if (team < 0)
		return -1;
	static char chunk[65536];
	long long total = 0;
	bigtime_t start = system_time();
	resume_thread(team);
	for (;;) {
		ssize_t count = read(master, chunk, sizeof(chunk));
		if (count > 0)
			total += count;
		else if (count == 0 || errno != EINTR)
			break;
	}
	seconds = seconds_since(start);
	wait_for_thread(team, NULL);
	close(master);
	return total;
}

// Whether the window's transcript view ends with `last`.
bool
view_ends_with(BWindow* window, const std::string& last)
{
	bool ends = false;
	if (window != NULL && window->Lock()) {
		if (BTextView* view = dynamic_cast<BTextView*>(window->FindView(kTitle))) {
			int32 length = view->TextLength();
			ends = length >= (int32)last.size()
				&& memcmp(view->Text() + length - last.size(), last.data(),
					last.size()) == 0;
		}
		window->Unlock();
	}
	return ends;
}

// The engine's output read by a transcript view of its own, pulsed every
// `pulse` microseconds as its window would; seconds until it holds `last`.
double
view_alone(const std::string& engine, const std::string& orchestra,
	const std::string& score, const std::string& last, bigtime_t pulse,
	long& peakKilobytes)
{
	int master, slave;
	if (open_pseudo_terminal(&master, &slave) != B_OK)
		return -1;
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		return -1;
	close(ends[1]);
	const int descriptors[3] = {ends[0], slave, slave};
	const char* argv[] = {engine.c_str(), orchestra.c_str(), score.c_str(), NULL};
	std::string directory = orchestra.substr(0, orchestra.rfind('/'));
	thread_id team = load_image_etc(3, argv, NULL, descriptors, directory.c_str());
	close(slave);
	close(ends[0]);
	if (team < 0)
		return -1;
	FILE* stream = fdopen(master, "r");
	std::ofstream("/proc/self/clear_refs") << "5";
	long before = status_kilobytes("VmRSS:");
	double seconds;
	{
		VorlaTranscriptView view(BRect(0, 0, 599, 399), "alone", stream,
			B_FOLLOW_ALL_SIDES, 0);
		bigtime_t start = system_time();
		view.AttachedToWindow();
		resume_thread(team);
		for (;;) {
			snooze(pulse);
			view.Pulse();
			int32 length = view.TextLength();
			if (length >= (int32)last.size() && memcmp(view.Text() + length
					- last.size(), last.data(), last.size()) == 0)
				break;
		}
		seconds = seconds_since(start);
		peakKilobytes = status_kilobytes("VmHWM:") - before;
		view.DetachedFromWindow();
	}
	wait_for_thread(team, NULL);
	fclose(stream);
	return seconds;
}

}	// namespace


int
main(int argc, char** argv)
{
	long long lines = argc > 1 ? atoll(argv[1]) : 1000000;
	long long width = argc > 2 ? atoll(argv[2]) : 80;
	long pulse = argc > 3 ? atol(argv[3]) : 0;
	setenv("QT_QPA_PLATFORM", "offscreen", 0);

	char folder[] = "/tmp/vorla-bench-XXXXXX";
	if (mkdtemp(folder) == NULL)
		return 1;
	std::string orchestra = std::string(folder) + "/flood.orc";
	std::string score = std::string(folder) + "/flood.sco";
	{
		std::ofstream file(orchestra);
		file << ";dry-run lines " << lines << " " << width << "\n";
		std::ofstream(score.c_str());
	}
	std::string engine = application_directory() + "/vorla";

	double plainSeconds = 0;
	long long bytes = plain_read(engine, orchestra, score, plainSeconds);
	if (bytes <= 0) {
		fprintf(stderr, "bench_transcript: the engine did not run (%s)\n", engine.c_str());
		return 1;
	}

	std::string last = "line " + std::to_string(lines) + " of " + std::to_string(lines);
	if ((long long)last.size() < width)
		last.append((size_t)(width - (long long)last.size()), '.');
	last += "\n";
	double textMB = (double)bytes / (1024.0 * 1024.0);
	long alonePeak = 0;
	double aloneSeconds = view_alone(engine, orchestra, score, last,
		pulse > 0 ? pulse * 1000 : 500000, alonePeak);
	printf("text: %lld lines of %lld characters, %.1f MB\n", lines, width, textMB);
	printf("plain reader:                 %7.3f s\n", plainSeconds);
	printf("transcript view alone:        %7.3f s  (%.2f x the plain reader), "
		"peak %.2f MB per MB of text\n", aloneSeconds, aloneSeconds / plainSeconds,
		alonePeak / 1024.0 / textMB);
	fflush(stdout);

	harness::Start();
	Owner* owner = new Owner;
	owner->Show();
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile, orchestra.c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile, score.c_str());
	harness::WaitUntilIdle();

	// The peak from here on is the transcript's.
	std::ofstream("/proc/self/clear_refs") << "5";
	long rssBefore = status_kilobytes("VmRSS:");
	bigtime_t start = system_time();
	owner->Start(&job);
	while (owner->run.load() == NULL && !owner->failed)
		snooze(1000);
	if (owner->failed) {
		fprintf(stderr, "bench_transcript: the run failed to start\n");
		return 1;
	}
	if (pulse > 0 && owner->run.load()->Lock()) {
		owner->run.load()->SetPulseRate(pulse * 1000);
		owner->run.load()->Unlock();
	}
	while (!view_ends_with(owner->run, last))
		snooze(2000);
	double viewSeconds = seconds_since(start);
	long viewPeak = status_kilobytes("VmHWM:");
	printf("transcript window holds all:  %7.3f s  (%.2f x the plain reader)\n",
		viewSeconds, viewSeconds / plainSeconds);
	printf("peak resident memory until then: %.1f MB above the %.1f MB before: "
		"%.2f MB per MB of text\n", (viewPeak - rssBefore) / 1024.0,
		rssBefore / 1024.0, (viewPeak - rssBefore) / 1024.0 / textMB);
	fflush(stdout);
	harness::WaitUntilIdle(3600000000LL);
	double displaySeconds = seconds_since(start);
	long peak = status_kilobytes("VmHWM:");
	long rssAfter = status_kilobytes("VmRSS:");
	printf("display has applied it all:   %7.3f s  (%.2f x the plain reader)\n",
		displaySeconds, displaySeconds / plainSeconds);
	printf("peak resident memory with the display: %.1f MB above the %.1f MB before: %.2f MB per MB of text\n",
		(peak - rssBefore) / 1024.0, rssBefore / 1024.0,
		(peak - rssBefore) / 1024.0 / textMB);
	printf("resident memory after: %.1f MB above: %.2f MB per MB of text\n",
		(rssAfter - rssBefore) / 1024.0, (rssAfter - rssBefore) / 1024.0 / textMB);

	BMessenger(owner->run.load()).SendMessage(B_QUIT_REQUESTED);
	harness::Stop();
	unlink(orchestra.c_str());
	unlink(score.c_str());
	rmdir(folder);
	return 0;
}
