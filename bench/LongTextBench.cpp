// What a transcript of many lines costs the display's widget: one million
// lines of 80 characters appended in 64 KiB pieces, each followed by a
// scroll to the end and a paint, into the read-only text view's widget and
// into a bare QPlainTextEdit. Each runs in a child process of its own, so
// that its peak resident memory is its own.
//
//   bench_long_text [lines] [offscreen is the default platform]
//
// Prints, per widget: the time to take all the text, the longest single
// piece, the time to wrap anew at half the width and paint, and the peak
// resident memory above the empty widget's, per MB of text. Last, the same
// inserts and scrolls into a BTextView outside a window: what the window's
// own thread spends on the text and on converting offsets for the display.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <TextView.h>

#include "LongTextWidget.h"

namespace {

const size_t kPiece = 64 * 1024;
const int kLineLength = 80;

typedef std::chrono::steady_clock Clock;


double
seconds_since(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}


// The peak resident memory of this process, in bytes.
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


size_t
resident()
{
	FILE* status = fopen("/proc/self/status", "re");
	if (status == NULL)
		return 0;
	char line[256];
	size_t kilobytes = 0;
	while (fgets(line, sizeof(line), status) != NULL) {
		if (strncmp(line, "VmRSS:", 6) == 0)
			kilobytes = strtoul(line + 6, NULL, 10);
	}
	fclose(status);
	return kilobytes * 1024;
}


std::string
make_text(int lines)
{
	std::string text;
	text.reserve((size_t)lines * (kLineLength + 1));
	for (int i = 0; i < lines; i++) {
		std::string line = "line " + std::to_string(i) + ": ";
		while (line.size() < (size_t)kLineLength)
			line += "the engine says something ";
		line.resize(kLineLength);
		text += line;
		text += '\n';
	}
	return text;
}


struct Widget {
	virtual ~Widget() {}
	virtual QWidget* Get() = 0;
	virtual void Append(const char* text, size_t length) = 0;
	virtual void ScrollToEnd() = 0;
	virtual void Rewrap(int width) = 0;
};


struct LongText : Widget {
	BPrivate::LongTextWidget widget;

	QWidget* Get() override { return &widget; }
	void Append(const char* text, size_t length) override
	{
		widget.Append(text, length);
	}
	void ScrollToEnd() override { widget.ScrollToOffset(widget.Length()); }
	void Rewrap(int width) override { widget.SetWrapWidth(width); }
};


struct PlainText : Widget {
	QPlainTextEdit widget;

	PlainText() { widget.setReadOnly(true); }
	QWidget* Get() override { return &widget; }
	void Append(const char* text, size_t length) override
	{
		QTextCursor cursor(widget.document());
		cursor.movePosition(QTextCursor::End);
		cursor.insertText(QString::fromUtf8(text, (qsizetype)length));
	}
	void ScrollToEnd() override
	{
		QScrollBar* bar = widget.verticalScrollBar();
		bar->setValue(bar->maximum());
	}
	void Rewrap(int width) override
	{
		widget.resize(width, widget.height());
	}
};


int
run(const char* name, bool longText, int lines)
{
	int argc = 1;
	char program[] = "bench_long_text";
	char* argv[] = {program, NULL};
	QApplication application(argc, argv);
	std::string text = make_text(lines);
	Widget* widget = longText ? (Widget*)new LongText : (Widget*)new PlainText;
	QWidget* qt = widget->Get();
	qt->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
	qt->resize(660, 400);
	qt->show();
	QApplication::processEvents();
	size_t before = resident();

	double longest = 0;
	Clock::time_point start = Clock::now();
	for (size_t at = 0; at < text.size(); at += kPiece) {
		Clock::time_point piece = Clock::now();
		widget->Append(text.data() + at, std::min(kPiece, text.size() - at));
		widget->ScrollToEnd();
		qt->repaint();
		longest = std::max(longest, seconds_since(piece));
	}
	double filled = seconds_since(start);

	start = Clock::now();
	widget->Rewrap(330);
	widget->ScrollToEnd();
	qt->repaint();
	double rewrapped = seconds_since(start);

	double megabytes = text.size() / 1e6;
	size_t peak = peak_resident();
	// The text of the benchmark itself is not the widget's.
	double used = (double)(peak - before) / 1e6;
	printf("%-16s %8.2f s %10.1f ms %12.1f ms %10.2f MB/MB\n", name, filled,
		longest * 1000, rewrapped * 1000, used / megabytes);
	fflush(stdout);
	delete widget;
	return 0;
}

int
run_text_view(int lines)
{
	std::string text = make_text(lines);
	size_t before = resident();
	BTextView* view = new BTextView(BRect(0, 0, 659, 399), "transcript",
		BRect(0, 0, 659, 399), B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
	double longest = 0;
	Clock::time_point start = Clock::now();
	for (size_t at = 0; at < text.size(); at += kPiece) {
		Clock::time_point piece = Clock::now();
		view->Insert(view->TextLength(), text.data() + at,
			(int32)std::min(kPiece, text.size() - at));
		view->ScrollToOffset(view->TextLength());
		longest = std::max(longest, seconds_since(piece));
	}
	double filled = seconds_since(start);
	double used = (double)(peak_resident() - before) / 1e6;
	printf("%-16s %8.2f s %10.1f ms %15s %10.2f MB/MB\n", "BTextView", filled,
		longest * 1000, "-", used / (text.size() / 1e6));
	fflush(stdout);
	delete view;
	return 0;
}

}	// namespace


int
main(int argc, char** argv)
{
	int lines = argc > 1 ? atoi(argv[1]) : 1000000;
	if (lines <= 0) {
		fprintf(stderr, "usage: bench_long_text [lines]\n");
		return 2;
	}
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	printf("%d lines of %d characters (%.1f MB) in %zu KiB pieces,"
		" a scroll to the end and a paint after each\n", lines, kLineLength,
		lines * (kLineLength + 1) / 1e6, kPiece / 1024);
	printf("%-16s %10s %13s %15s %16s\n", "widget", "all text", "longest piece",
		"half width", "peak memory");
	struct {
		const char*	name;
		int			kind;	// the long-text widget, QPlainTextEdit, BTextView
	} widgets[] = {
		{"LongTextWidget", 0},
		{"QPlainTextEdit", 1},
		{"BTextView", 2},
	};
	fflush(stdout);
	for (const auto& widget : widgets) {
		pid_t child = fork();
		if (child < 0)
			return 1;
		if (child == 0) {
			_exit(widget.kind == 2 ? run_text_view(lines)
				: run(widget.name, widget.kind == 0, lines));
		}
		int status = 0;
		if (waitpid(child, &status, 0) != child || !WIFEXITED(status)
			|| WEXITSTATUS(status) != 0)
			fprintf(stderr, "%s: the run failed\n", widget.name);
	}
	return 0;
}
