// The display under a flood, as the transcript will make one: a window
// thread inserts one million 80-character lines into a BTextView in a
// BScrollView, 64 KiB per lock, each insert followed by
// ScrollToOffset(TextLength()). Against it, in the same run, a bare Qt
// program appends the same pieces to a QPlainTextEdit and scrolls to the
// end. Each runs in a child process of its own, so that its peak resident
// memory is its own.
//
//   bench_display_flood [lines]		(QT_QPA_PLATFORM=offscreen by default)
//
// Prints: the time until the view holds everything and its ratio to the
// bare widget; the display thread's longest stall (a 10 ms timer in it);
// the latency of clicks on a button of a second window, p50 and p99; the
// delay of an alert started 2 s into the flood; the time to quit 2 s into
// the flood (both halfway through, when the flood takes less); the peak
// resident memory per MB of text.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Invoker.h>
#include <Message.h>
#include <ScrollView.h>
#include <TextView.h>
#include <Window.h>

#include <DisplayProtocol.h>

#include "DisplayDialogs.h"
#include "DisplayServer.h"
#include "DisplayTextViews.h"

namespace {

// An upper limit: pieces hold whole lines only, so a full one has 809 lines of 81 bytes, 65,529
// bytes in all.
const size_t kPiece = 64 * 1024;
const uint32 kMsgClicked = 'clkd';
const uint32 kMsgAlertAnswered = 'alan';
const uint32 kMsgStartAlert = 'alrt';
const auto kClickInterval = std::chrono::milliseconds(50);
const auto kMidFlood = std::chrono::seconds(2);

typedef std::chrono::steady_clock Clock;


double
seconds_between(Clock::time_point start, Clock::time_point end)
{
	return std::chrono::duration<double>(end - start).count();
}


// Reads the kernel's high-water mark for this process, given in kB, and returns bytes, or 0 when
// the status file can't be opened. The mark doesn't fall when memory is freed, so the figure for
// the empty program has to be taken before the flood starts.
size_t
peak_resident()
{
	FILE* status = fopen("/proc/self/status", "re");
	if (status == NULL)
		return 0;
	char line[256];
	size_t kilobytes = 0;
	while (fgets(line, sizeof(line), status) != NULL) {
		if (strncmp(line, "VmHWM:", 6) == 0)
			kilobytes = strtoul(line + 6, NULL, 10);
	}
	fclose(status);
	return kilobytes * 1024;
}


// The flood, made as it goes (so that the benchmark holds no copy of it),
// in 64 KiB pieces of whole 80-character lines.
class Flood {
public:
	Flood(long lines) : fLines(lines), fNext(0) {}

	bool Done() const { return fNext >= fLines; }
	long LinesDone() const { return fNext; }

	std::string NextPiece()
	{
		std::string piece;
		char line[96];
		// Room for a whole line is checked before the line is made, so a piece never exceeds
		// kPiece and never splits a line.
		while (fNext < fLines && piece.size() + 81 <= kPiece) {
			// Nine digits, a space, 70 characters of padded text and the newline make 81 bytes.
			// The fixed length that append() and Bytes() count on holds for line numbers up to
			// 999,999,999.
			snprintf(line, sizeof(line), "%09ld %-70.70s\n", fNext,
				"the quick brown fox jumps over the lazy dog, line after line ...");
			piece.append(line, 81);
			fNext++;
		}
		return piece;
	}

	// The size of the whole flood, however much of it has been made: 81,000,000 bytes for a
	// million lines.
	size_t Bytes() const { return (size_t)fLines * 81; }

private:
	long	fLines;
	long	fNext;
};


// #pragma mark - the bare widget


int
run_bare(long lines)
{
	Flood flood(lines);
	int argc = 1;
	char name[] = "bare";
	char* argv[] = {name, NULL};
	QApplication application(argc, argv);
	QPlainTextEdit edit;
	edit.setReadOnly(true);
	edit.resize(640, 480);
	edit.show();
	// Lets the window come up first, so that its cost counts as the empty program's and not as the
	// text's.
	QCoreApplication::processEvents();
	size_t empty = peak_resident();

	Clock::time_point start = Clock::now();
	while (!flood.Done()) {
		std::string piece = flood.NextPiece();
		QTextCursor cursor(edit.document());
		cursor.movePosition(QTextCursor::End);
		cursor.insertText(QString::fromUtf8(piece.data(), (qsizetype)piece.size()));
		edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
		// The widget shares this thread with the loop, so its pending events are handled here
		// after each piece and their cost is part of the measured time.
		QCoreApplication::processEvents();
	}
	double time = seconds_between(start, Clock::now());
	// Each output line is a key and a number, the form run_child() reads back. The keys must match
	// those main() looks up.
	printf("time %.3f\nresident %zu\nempty %zu\nbytes %zu\n", time,
		peak_resident(), empty, flood.Bytes());
	return 0;
}


// #pragma mark - the kits


// What the display thread sees: its timer's longest gap, the clicks.
struct Probe {
	std::mutex					lock;
	Clock::time_point			lastTick;
	double						longestGap = 0;
	bool						ticking = false;
	std::vector<double>			clickLatencies;
	Clock::time_point			clickSent;
	bool						clickPending = false;
	Clock::time_point			alertStarted;
	double						alertDelay = -1;
	QPushButton*				button = NULL;
};

Probe sProbe;


class ButtonWindow : public BWindow {
public:
	ButtonWindow()
		:
		BWindow(BRect(700, 100, 899, 199), "Buttons", B_TITLED_WINDOW, 0)
	{
		// The name matters: install_display_probes() finds the widget to click by the object name
		// "button".
		BButton* button = new BButton(BRect(10, 10, 150, 40), "button", "Abort",
			new BMessage(kMsgClicked));
		AddChild(button);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kMsgClicked:
			{
				std::lock_guard<std::mutex> guard(sProbe.lock);
				// The latency covers the whole way, from post_click() through the display thread
				// to this window's thread. Clearing the flag keeps one posted click from being
				// counted twice.
				if (sProbe.clickPending) {
					sProbe.clickLatencies.push_back(
						seconds_between(sProbe.clickSent, Clock::now()));
					sProbe.clickPending = false;
				}
				break;
			}
			case kMsgStartAlert:
			{
				{
					// The clock starts before the alert is built, so that building it counts
					// towards the delay. The lock is released before Go(), since the alertShown
					// hook takes it too.
					std::lock_guard<std::mutex> guard(sProbe.lock);
					sProbe.alertStarted = Clock::now();
				}
				BAlert* alert = new BAlert("", "Stop the run?", "Cancel", "Stop");
				alert->Go(new BInvoker(new BMessage(kMsgAlertAnswered), this));
				break;
			}
			case kMsgAlertAnswered:
				break;
			default:
				BWindow::MessageReceived(message);
				break;
		}
	}
};


class FloodWindow : public BWindow {
public:
	FloodWindow()
		:
		BWindow(BRect(50, 50, 689, 529), "Transcript", B_TITLED_WINDOW, 0)
	{
		BRect frame = Bounds();
		// The scroll view puts its bar beside the text view, so the text view gives up the bar's
		// width.
		frame.right -= B_V_SCROLL_BAR_WIDTH;
		fText = new BTextView(frame, "transcript", frame.OffsetToCopy(0, 0),
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fText->MakeEditable(false);
		AddChild(new BScrollView("scroll", fText, B_FOLLOW_ALL_SIDES, 0, false,
			true, B_NO_BORDER));
	}

	BTextView* fText;
};


// Sets up the timer, the button pointer and the alert hook through display_call(). It searches the
// widgets that exist at that moment, so the button window must be on the display before this is
// called.
void
install_display_probes()
{
	BPrivate::display_call([] {
		QTimer* timer = new QTimer(qApp);
		QObject::connect(timer, &QTimer::timeout, [] {
			std::lock_guard<std::mutex> guard(sProbe.lock);
			Clock::time_point now = Clock::now();
			// Gaps count only while the flood is being measured. _Drive() sets lastTick as it
			// turns ticking on, so the first gap doesn't reach back into the start-up.
			if (sProbe.ticking) {
				sProbe.longestGap = std::max(sProbe.longestGap,
					seconds_between(sProbe.lastTick, now));
			}
			sProbe.lastTick = now;
		});
		timer->start(10);
		for (QWidget* widget : QApplication::allWidgets()) {
			if (QPushButton* button = qobject_cast<QPushButton*>(widget)) {
				if (button->objectName() == "button")
					sProbe.button = button;
			}
		}
		BPrivate::DisplayServer::Get().alertShown
			= [](BPrivate::DisplayAlertDialog* alert) {
				{
					std::lock_guard<std::mutex> guard(sProbe.lock);
					sProbe.alertDelay = seconds_between(sProbe.alertStarted,
						Clock::now());
				}
				// Presses the button from the event loop, after this hook has returned. With the
				// alert as context, the call is dropped if the alert is gone by then.
				QTimer::singleShot(0, alert, [alert] { alert->Press(0); });
			};
	});
}


// A click as the window system delivers one: an event in Qt's queue that
// the display thread handles when it gets to it.
void
post_click()
{
	{
		// The time is noted before the click is queued; otherwise the display thread could handle
		// the click before clickSent was set.
		std::lock_guard<std::mutex> guard(sProbe.lock);
		sProbe.clickSent = Clock::now();
		sProbe.clickPending = true;
	}
	QMetaObject::invokeMethod(qApp, [] {
		if (sProbe.button != NULL)
			sProbe.button->click();
	}, Qt::QueuedConnection);
}


struct KitsRun {
	long		lines = 0;
	bool		quitMidFlood = false;
	double		time = 0;
	double		quitTime = -1;
	// Atomic because the click thread polls it while the driver thread clears it. The driver's
	// other results are read by run_kits() only after Finish() has joined the threads.
	std::atomic<bool> flooding{false};
	size_t		empty = 0;
	size_t		shown = 0;
	Clock::time_point quitAsked;
};

KitsRun sRun;


class FloodApplication : public BApplication {
public:
	FloodApplication()
		:
		BApplication("application/x-vnd.vorla-flood-bench")
	{
	}

	void ReadyToRun() override
	{
		fFlood = new FloodWindow;
		fButtons = new ButtonWindow;
		fFlood->Show();
		fButtons->Show();
		// The flood runs in a thread of its own, so that the application's looper stays free to
		// take the quit request. Both windows must exist before it starts, as _Drive() uses them
		// at once.
		fDriver = std::thread([this] { _Drive(); });
	}

	void Finish()
	{
		// The driver goes first: it is the one that starts the click thread, and it clears the
		// flag that ends that thread's loop. Both must be joined before the application object is
		// destroyed, because destroying a joinable std::thread ends the program.
		if (fDriver.joinable())
			fDriver.join();
		if (fClicker.joinable())
			fClicker.join();
	}

private:
	void _Drive()
	{
		Flood pieces(sRun.lines);
		// Waits for the display to catch up with the shown window before the probes look for
		// widgets and the empty size is taken.
		if (fFlood->Lock()) {
			fFlood->Sync();
			fFlood->Unlock();
		}
		install_display_probes();
		sRun.empty = peak_resident();
		BMessenger buttons(fButtons);
		BMessenger flood(fFlood);
		BTextView* text = fFlood->fText;

		{
			std::lock_guard<std::mutex> guard(sProbe.lock);
			sProbe.ticking = true;
			sProbe.lastTick = Clock::now();
		}
		sRun.flooding = true;
		fClicker = std::thread([] {
			while (sRun.flooding) {
				post_click();
				std::this_thread::sleep_for(kClickInterval);
			}
		});

		Clock::time_point start = Clock::now();
		bool midFloodDone = false;
		while (!pieces.Done()) {
			std::string piece = pieces.NextPiece();
			// 2 s in, or halfway when the whole flood takes less.
			if (!midFloodDone && (Clock::now() - start >= kMidFlood
					|| pieces.LinesDone() * 2 >= sRun.lines)) {
				// With a million lines and 809 to a piece, the halfway mark falls at piece 619,
				// after 500,771 lines, unless the 2 s pass first. The flag makes this happen once
				// per run.
				midFloodDone = true;
				if (sRun.quitMidFlood) {
					sRun.quitAsked = Clock::now();
					be_app_messenger.SendMessage(B_QUIT_REQUESTED);
				} else
					buttons.SendMessage(kMsgStartAlert);
			}
			// The lock fails once the window has gone, which is how the flood can end early after
			// a quit request. It is taken anew for each piece, so that the window's thread gets
			// its turn in between.
			if (!fFlood->Lock())
				break;
			text->Insert(text->TextLength(), piece.data(), (int32)piece.size());
			text->ScrollToOffset(text->TextLength());
			fFlood->Unlock();
		}
		if (sRun.quitMidFlood) {
			if (!midFloodDone) {
				// A flood shorter than the moment: quit at its end.
				sRun.quitAsked = Clock::now();
				be_app_messenger.SendMessage(B_QUIT_REQUESTED);
			}
			// The quit run ends here, without the final Sync() and text count, since its windows
			// may already be gone. Its figure is worked out in run_kits().
			sRun.flooding = false;
			return;
		}
		if (fFlood->Lock()) {
			// The time is to include the display's share, so the clock stops only after the
			// display has caught up, not after the last insert.
			fFlood->Sync();
			fFlood->Unlock();
		}
		sRun.time = seconds_between(start, Clock::now());
		BPrivate::display_call([text] {
			sRun.shown = BPrivate::text_view_text_length(
				BPrivate::DisplayServer::Get().View(text->_DisplayId()));
		});
		sRun.flooding = false;
		{
			std::lock_guard<std::mutex> guard(sProbe.lock);
			// Stops the gap measurement before the quit, so that closing the windows doesn't count
			// as a stall.
			sProbe.ticking = false;
		}
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	}

	FloodWindow*	fFlood;
	ButtonWindow*	fButtons;
	std::thread		fDriver;
	std::thread		fClicker;
};


// Takes the nearest rank, on its own copy of the values, so the caller's order is kept. For 41
// values, 0.5 picks index 20 and 0.99 gives 40.1, cut to index 40, the largest. Returns -1 when
// there are no values.
double
percentile(std::vector<double> values, double fraction)
{
	if (values.empty())
		return -1;
	std::sort(values.begin(), values.end());
	size_t index = (size_t)(fraction * (double)(values.size() - 1) + 0.5);
	return values[std::min(index, values.size() - 1)];
}


int
run_kits(long lines, bool quitMidFlood)
{
	sRun.lines = lines;
	sRun.quitMidFlood = quitMidFlood;
	FloodApplication application;
	application.Run();
	// Taken before Finish(), so that waiting for the two threads doesn't add to the quit time.
	Clock::time_point ended = Clock::now();
	application.Finish();
	if (quitMidFlood) {
		printf("quit %.3f\n", seconds_between(sRun.quitAsked, ended));
		return 0;
	}
	std::lock_guard<std::mutex> guard(sProbe.lock);
	printf("time %.3f\nresident %zu\nempty %zu\nbytes %zu\nshown %zu\n",
		sRun.time, peak_resident(), sRun.empty, Flood(lines).Bytes(), sRun.shown);
	// The timer's own 10 ms interval is no stall: a longest gap of 0.085 s is printed as 0.075.
	printf("stall %.3f\n", std::max(0.0, sProbe.longestGap - 0.010));
	printf("clicks %zu\nclick50 %.4f\nclick99 %.4f\n",
		sProbe.clickLatencies.size(), percentile(sProbe.clickLatencies, 0.5),
		percentile(sProbe.clickLatencies, 0.99));
	printf("alert %.4f\n", sProbe.alertDelay);
	return 0;
}


// #pragma mark - the run


std::map<std::string, double>
run_child(const char* self, const char* mode, long lines)
{
	std::map<std::string, double> figures;
	std::string command = std::string("'") + self + "' " + mode + " "
		+ std::to_string(lines) + " 2>/dev/null";
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == NULL)
		return figures;
	char key[64];
	double value;
	// Reads pairs until the output ends or a line doesn't fit the form. If the child prints
	// nothing, the map stays empty and figure() answers -1 for each key.
	while (fscanf(pipe, "%63s %lf", key, &value) == 2)
		figures[key] = value;
	// Waits for the child to exit, so the three runs in main() follow one another and don't
	// compete for the processor.
	pclose(pipe);
	return figures;
}


double
figure(std::map<std::string, double>& figures, const char* key)
{
	auto found = figures.find(key);
	return found != figures.end() ? found->second : -1;
}

}	// namespace


int
main(int argc, char** argv)
{
	// The 0 leaves a platform already set in the environment alone. The child processes inherit
	// the value.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	const char* mode = argc > 1 && strncmp(argv[1], "--", 2) == 0 ? argv[1] : NULL;
	long lines = 1000000;
	// The count follows the mode if there is one: "--bare 5000" and "5000" both give 5000 lines.
	// Text that isn't a number reads as 0 and is raised to 1.
	const char* count = mode != NULL ? (argc > 2 ? argv[2] : NULL)
		: (argc > 1 ? argv[1] : NULL);
	if (count != NULL)
		lines = std::max(1L, strtol(count, NULL, 10));

	if (mode != NULL && strcmp(mode, "--bare") == 0)
		return run_bare(lines);
	if (mode != NULL && strcmp(mode, "--kits") == 0)
		return run_kits(lines, false);
	if (mode != NULL && strcmp(mode, "--kits-quit") == 0)
		return run_kits(lines, true);

	// Without a mode the program starts itself three times. The quit run is separate because it
	// breaks the flood off and so has no full time or memory figures.
	std::map<std::string, double> bare = run_child(argv[0], "--bare", lines);
	std::map<std::string, double> kits = run_child(argv[0], "--kits", lines);
	std::map<std::string, double> quit = run_child(argv[0], "--kits-quit", lines);

	double megabytes = figure(kits, "bytes") / 1e6;
	double bareTime = figure(bare, "time");
	double kitsTime = figure(kits, "time");
	printf("%ld lines, %.1f MB of text, 64 KiB per lock\n", lines, megabytes);
	printf("peak resident per MB of text, in all and above the empty program:\n");
	// Memory is given per MB of text: with 81 MB of text, a peak of 243 MB is printed as 3.00.
	printf("bare QPlainTextEdit:        %8.2f s   %6.2f MB, %.2f MB above\n",
		bareTime, figure(bare, "resident") / 1e6 / megabytes,
		(figure(bare, "resident") - figure(bare, "empty")) / 1e6 / megabytes);
	printf("kits (BTextView on display): %7.2f s   %6.2f MB, %.2f MB above"
		"   (target <= 2.5)\n", kitsTime, figure(kits, "resident") / 1e6 / megabytes,
		(figure(kits, "resident") - figure(kits, "empty")) / 1e6 / megabytes);
	printf("text the view holds:        %8.1f MB of %.1f MB\n",
		figure(kits, "shown") / 1e6, megabytes);
	printf("time ratio kits / bare:     %8.2f     (target <= 1.5)\n",
		kitsTime / bareTime);
	printf("display's longest stall:    %8.3f s   (target <= 0.100)\n",
		figure(kits, "stall"));
	printf("clicks on another window:   p50 %.4f s, p99 %.4f s of %d"
		"   (target p99 <= 0.100)\n", figure(kits, "click50"),
		figure(kits, "click99"), (int)figure(kits, "clicks"));
	printf("alert 2 s into the flood:   %8.4f s   (target <= 0.200)\n",
		figure(kits, "alert"));
	printf("quit 2 s into the flood:    %8.3f s   (target <= 1)\n",
		figure(quit, "quit"));
	return 0;
}
