// How fast a transcript window takes in a flood, against a plain reader of
// the same engine output, and how much memory the transcript needs for it.
//
//   build/bin/bench_transcript [LINES [WIDTH [PULSE_MS [KIND]]]]
//
// The flood engine (bench_flood_engine, beside this program) writes three
// floods of LINES lines (default one million) of WIDTH characters (default
// 80): plain lines, lines in colour, and progress updates of one line
// rewritten by carriage returns (KIND, if given, runs only that one: plain,
// sgr or cr). For each, first a plain reader drains the engine's terminal
// into nothing; then the engine runs in a transcript window on the
// offscreen display. Printed: both times, the time until the display has
// applied everything as well, the time from the engine's end to the paint
// that first shows its last line, and the process's peak resident memory
// during the transcript run per MB of text, overall and beyond the first
// 64 MB. PULSE_MS sets the transcript window's pulse rate (default: the
// window's own).
//
// Before the plain flood's window, the transcript view runs alone, without a
// window or a display, pulsed by the bench at the same rate: that is what the
// reader, its buffer and the pulse cost by themselves.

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
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "VoEnvJob.h"
#include "VoSynthJob.h"
#include "VoTranscriptView.h"
#include "VoTranscriptWindow.h"
#include "Kits/kernel/ChildProcesses.h"
#include "LongTextWidget.h"
#include "harness/Harness.h"

namespace {

const uint32 kMsgStartRun = 'trun';
const char* const kTitle = "Flood";
const char* const kEngine = "bench_flood_engine";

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
					kEngine, *fJob, environment);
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


long long
monotonic_nanoseconds()
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}


double
seconds_since(bigtime_t start)
{
	return (double)(system_time() - start) / 1e6;
}


// The processor time of every child reaped so far (the engines and their
// keepers), in seconds: the engine's own part of a run's time.
double
children_seconds()
{
	struct rusage usage;
	getrusage(RUSAGE_CHILDREN, &usage);
	return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6
		+ usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}


void
print_engine_time(const char* run, double engine, double seconds)
{
	printf("  the engine's own processor time: %.3f s, %.0f%% of the %s\n",
		engine, 100 * engine / seconds, run);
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

// Whether `text` holds the flood's last line near its end (the outcome line
// follows it once the run has ended).
bool
ends_flood(const char* text, size_t length)
{
	static const char kDone[] = "flood done\n";
	size_t from = length > 512 ? length - 512 : 0;
	return memmem(text + from, length - from, kDone, sizeof(kDone) - 1) != NULL;
}


// Whether the window's transcript view holds the flood's last line; its
// length in `length`.
bool
view_ends_with(BWindow* window, int64& length)
{
	bool ends = false;
	if (window != NULL && window->Lock()) {
		if (BTextView* view = dynamic_cast<BTextView*>(window->FindView(kTitle))) {
			length = view->TextLength();
			ends = ends_flood(view->Text(), (size_t)length);
		}
		window->Unlock();
	}
	return ends;
}


// The engine's output read by a transcript view of its own, pulsed every
// `pulse` microseconds as its window would; seconds until it holds all.
double
view_alone(const std::string& engine, const std::string& orchestra,
	const std::string& score, bigtime_t pulse, long& peakKilobytes)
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
	long before = ChildProcesses::StatusKilobytes("VmRSS:");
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
			if (ends_flood(view.Text(), (size_t)view.TextLength()))
				break;
		}
		seconds = seconds_since(start);
		peakKilobytes = ChildProcesses::StatusKilobytes("VmHWM:") - before;
		view.DetachedFromWindow();
	}
	wait_for_thread(team, NULL);
	fclose(stream);
	return seconds;
}


// The display's time of the first paint of a transcript that shows the
// flood's last line, on the monotonic clock in nanoseconds (0 until then).
std::atomic<long long> sLastLinePainted{0};

class PaintWatch : public QObject {
protected:
	bool eventFilter(QObject* object, QEvent* event) override
	{
		if (event->type() != QEvent::Paint || sLastLinePainted.load() != 0)
			return false;
		QWidget* widget = qobject_cast<QWidget*>(object);
		BPrivate::LongTextWidget* text = widget != NULL
			? dynamic_cast<BPrivate::LongTextWidget*>(widget->parentWidget())
			: NULL;
		if (text != NULL && ends_flood(text->Data(), text->Length()))
			sLastLinePainted = monotonic_nanoseconds();
		return false;
	}
};


void
watch_paints()
{
	QMetaObject::invokeMethod(qApp, [] {
		qApp->installEventFilter(new PaintWatch);
	}, Qt::BlockingQueuedConnection);
}


long long
read_number(const std::string& path)
{
	std::ifstream file(path);
	long long value = 0;
	file >> value;
	return value;
}


struct Flood {
	const char* kind;
	const char* what;
};

const Flood kFloods[] = {
	{"plain", "plain lines"},
	{"sgr", "lines in colour (SGR)"},
	{"cr", "progress updates of one line (CR)"},
};


// One flood through a transcript window on the display, against the plain
// reader of the same engine in the same run.
void
run_flood(Owner* owner, const Flood& flood, const std::string& folder,
	const std::string& engine, long long lines, long long width, long pulse)
{
	std::string orchestra = folder + "/" + flood.kind + ".orc";
	std::string score = folder + "/flood.sco";
	std::ofstream(orchestra) << flood.kind << " " << lines << " " << width << "\n";
	std::ofstream(score.c_str());

	double plainSeconds = 0;
	double engineBefore = children_seconds();
	long long bytes = plain_read(engine, orchestra, score, plainSeconds);
	double plainEngine = children_seconds() - engineBefore;
	if (bytes <= 0) {
		fprintf(stderr, "bench_transcript: the engine did not run (%s)\n",
			engine.c_str());
		return;
	}
	double textMB = (double)bytes / (1024.0 * 1024.0);
	printf("\n== %lld %s of %lld characters, %.1f MB written\n", lines,
		flood.what, width, textMB);
	printf("plain reader:                 %7.3f s\n", plainSeconds);
	print_engine_time("plain reader's", plainEngine, plainSeconds);

	if (strcmp(flood.kind, "plain") == 0) {
		long alonePeak = 0;
		engineBefore = children_seconds();
		double aloneSeconds = view_alone(engine, orchestra, score,
			pulse > 0 ? pulse * 1000 : 500000, alonePeak);
		printf("transcript view alone:        %7.3f s  (%.2f x the plain reader), "
			"peak %.2f MB per MB of text\n", aloneSeconds,
			aloneSeconds / plainSeconds, alonePeak / 1024.0 / textMB);
		print_engine_time("view's", children_seconds() - engineBefore,
			aloneSeconds);
	}
	fflush(stdout);

	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile, orchestra.c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile, score.c_str());
	owner->run = NULL;
	sLastLinePainted = 0;
	unlink((orchestra + ".end").c_str());
	harness::WaitUntilIdle();

	// The peak from here on is the transcript's.
	std::ofstream("/proc/self/clear_refs") << "5";
	long rssBefore = ChildProcesses::StatusKilobytes("VmRSS:");
	long rssAt64 = -1;
	long peakAfter64 = -1;
	engineBefore = children_seconds();
	bigtime_t start = system_time();
	owner->Start(&job);
	while (owner->run.load() == NULL && !owner->failed)
		snooze(1000);
	if (owner->failed) {
		fprintf(stderr, "bench_transcript: the run failed to start\n");
		return;
	}
	if (pulse > 0 && owner->run.load()->Lock()) {
		owner->run.load()->SetPulseRate(pulse * 1000);
		owner->run.load()->Unlock();
	}
	int64 length = 0;
	while (!view_ends_with(owner->run, length)) {
		if (length >= 64LL * 1024 * 1024) {
			long rss = ChildProcesses::StatusKilobytes("VmRSS:");
			if (rssAt64 < 0)
				rssAt64 = rss;
			peakAfter64 = std::max(peakAfter64, rss);
		}
		snooze(2000);
	}
	double viewSeconds = seconds_since(start);
	printf("transcript window holds all:  %7.3f s  (%.2f x the plain reader)\n",
		viewSeconds, viewSeconds / plainSeconds);
	fflush(stdout);
	harness::WaitUntilIdle(3600000000LL);
	double displaySeconds = seconds_since(start);
	long peak = ChildProcesses::StatusKilobytes("VmHWM:");
	long rssAfter = ChildProcesses::StatusKilobytes("VmRSS:");
	printf("display has applied it all:   %7.3f s  (%.2f x the plain reader)\n",
		displaySeconds, displaySeconds / plainSeconds);
	long long ended = read_number(orchestra + ".end");
	long long painted = sLastLinePainted.load();
	if (ended > 0 && painted > 0) {
		printf("engine's end to the paint of its last line: %.1f ms\n",
			(painted - ended) / 1e6);
	} else
		printf("engine's end to the paint of its last line: not seen\n");
	double textShownMB = length / (1024.0 * 1024.0);
	printf("peak resident memory: %.1f MB above the %.1f MB before",
		(peak - rssBefore) / 1024.0, rssBefore / 1024.0);
	// A progress line's transcript holds a line or two: no figure per MB.
	if (textShownMB >= 1) {
		printf(": %.2f MB per MB of text shown (%.1f MB)",
			(peak - rssBefore) / 1024.0 / textShownMB, textShownMB);
	}
	printf("\n");
	if (rssAt64 >= 0 && textShownMB > 64) {
		peakAfter64 = std::max(peakAfter64, rssAfter);
		printf("beyond the first 64 MB of text: %.2f MB resident per MB "
			"(sampled every 2 ms)\n",
			(peakAfter64 - rssAt64) / 1024.0 / (textShownMB - 64));
	}
	printf("resident memory after: %.1f MB above", (rssAfter - rssBefore) / 1024.0);
	if (textShownMB >= 1)
		printf(": %.2f MB per MB of text", (rssAfter - rssBefore) / 1024.0 / textShownMB);
	printf("\n");

	BMessenger(owner->run.load()).SendMessage(B_QUIT_REQUESTED);
	harness::WaitUntilIdle();
	print_engine_time("transcript window's", children_seconds() - engineBefore,
		viewSeconds);
	fflush(stdout);
	unlink(orchestra.c_str());
	unlink((orchestra + ".end").c_str());
	unlink(score.c_str());
}

}	// namespace


int
main(int argc, char** argv)
{
	long long lines = argc > 1 ? atoll(argv[1]) : 1000000;
	long long width = argc > 2 ? atoll(argv[2]) : 80;
	long pulse = argc > 3 ? atol(argv[3]) : 0;
	const char* only = argc > 4 ? argv[4] : NULL;
	setenv("QT_QPA_PLATFORM", "offscreen", 0);

	char folder[] = "/tmp/vorla-bench-XXXXXX";
	if (mkdtemp(folder) == NULL)
		return 1;
	std::string engine = application_directory() + "/" + kEngine;

	harness::Start();
	watch_paints();
	Owner* owner = new Owner;
	owner->Show();
	for (const Flood& flood : kFloods) {
		if (only == NULL || strcmp(only, flood.kind) == 0)
			run_flood(owner, flood, folder, engine, lines, width, pulse);
	}
	harness::Stop();
	rmdir(folder);
	return 0;
}
