#include "VoTranscriptView.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include <InterfaceDefs.h>
#include <KernelSignal.h>
#include <Message.h>

#include "ReadableColor.h"

namespace {

typedef VorlaTerminalStream::Run TextRun;
typedef VorlaTerminalStream::Style TextStyle;
typedef VorlaTerminalStream::Color TextColor;

// An engine's colour as it can be read on `background`: one too close to it
// (dark blue on a dark palette, yellow on white) is moved towards black or
// white, whichever lies farther from the background, until it reads.
rgb_color
readable(rgb_color color, rgb_color background)
{
	const float kLeast = 3.0f;
	if (ReadableColor::Contrast(color, background) >= kLeast)
		return color;
	const rgb_color black = { 0, 0, 0, 255 };
	const rgb_color white = { 255, 255, 255, 255 };
	const rgb_color away = ReadableColor::Luminance(background) > 0.4f ? black : white;
	for (int step = 1; step <= 10; step++) {
		rgb_color moved = ReadableColor::Mixed(color, away, step / 10.0f);
		if (ReadableColor::Contrast(moved, background) >= kLeast)
			return moved;
	}
	return away;
}


rgb_color
rgb_of(const TextColor& color)
{
	return { color.red, color.green, color.blue, 255 };
}


uint64
color_key(rgb_color color)
{
	return ((uint64)color.red << 16) | ((uint64)color.green << 8) | color.blue;
}


// The colours made readable so far, by the colour, the background and
// whether it was faint: an engine uses a few colours for millions of runs.
// Bounded, for one that paints a gradient of 24-bit colours.
rgb_color
readable_cached(rgb_color color, rgb_color background, bool faint,
	std::unordered_map<uint64, rgb_color>& cache)
{
	const size_t kMostKept = 4096;
	uint64 key = ((uint64)faint << 48) | (color_key(background) << 24)
		| color_key(color);
	auto found = cache.find(key);
	if (found != cache.end())
		return found->second;
	if (cache.size() >= kMostKept)
		cache.clear();
	rgb_color shown = color;
	if (faint)
		shown = ReadableColor::Mixed(shown, background, 0.45f);
	shown = readable(shown, background);
	cache.emplace(key, shown);
	return shown;
}


// What a run of the engine's style looks like in the view: the view's own
// font and colour for the default, the engine's colour made readable on
// the palette's background otherwise. The view draws no background of a
// run, so inverse text takes the background colour as its colour.
text_run
text_run_of(const TextStyle& style, int32 offset, const BFont& font,
	rgb_color text, std::unordered_map<uint64, rgb_color>& readableColors)
{
	text_run run = { offset, font, text };
	uint16 face = 0;
	if ((style.attributes & VorlaTerminalStream::kBold) != 0)
		face |= B_BOLD_FACE;
	if ((style.attributes & VorlaTerminalStream::kItalic) != 0)
		face |= B_ITALIC_FACE;
	if ((style.attributes & VorlaTerminalStream::kUnderline) != 0)
		face |= B_UNDERSCORE_FACE;
	if (face != 0)
		run.font.SetFace(face);

	const TextColor& chosen
		= (style.attributes & VorlaTerminalStream::kInverse) != 0
			&& !style.background.IsDefault()
		? style.background : style.foreground;
	const bool faint = (style.attributes & VorlaTerminalStream::kFaint) != 0;
	if (chosen.IsDefault() && !faint)
		return run;
	const rgb_color background = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
	rgb_color color = chosen.IsDefault() ? ui_color(B_DOCUMENT_TEXT_COLOR)
		: rgb_of(chosen);
	run.color = readable_cached(color, background, faint, readableColors);
	return run;
}


// 1234567 as "1,234,567".
std::string
grouped(int64 number)
{
	std::string digits = std::to_string(number);
	std::string text;
	for (size_t i = 0; i < digits.size(); i++) {
		if (i > 0 && (digits.size() - i) % 3 == 0)
			text += ',';
		text += digits[i];
	}
	return text;
}


const int32 kInitialCapacity = 1024;
const int32 kSpareAfterGrowing = 1024;
const size_t kChunkSize = 16384;
const int32 kKeptCapacity = 1024 * 1024;
// A signal that lands just before the reader blocks in its read is lost;
// it is sent again at this interval until the reader answers.
const bigtime_t kResignalInterval = 20000;
// Text is moved into the view at most this often: about a display frame.
const bigtime_t kFrameInterval = 16000;

}	// namespace


// #pragma mark - Buffer


VorlaTranscriptView::Buffer::Buffer()
	:
	fData(new char[kInitialCapacity]),
	fLength(0),
	fFree(kInitialCapacity)
{
}


VorlaTranscriptView::Buffer::~Buffer()
{
	delete[] fData;
}


VorlaTranscriptView::Buffer&
VorlaTranscriptView::Buffer::operator+=(const char* text)
{
	if (text != NULL)
		Append(text, (int32)strnlen(text, INT32_MAX));
	return *this;
}


void
VorlaTranscriptView::Buffer::Append(const char* text, int32 length)
{
	if (length <= 0)
		return;
	if (length > fFree) {
		// Growing by at least double keeps a flood between two pulses from
		// copying the whole buffer every few lines.
		int64 needed = (int64)fLength + length + kSpareAfterGrowing;
		int64 doubled = 2 * ((int64)fLength + fFree);
		int64 capacity = needed > doubled ? needed : doubled;
		if (capacity > INT32_MAX)
			capacity = INT32_MAX;
		if ((int64)fLength + length > capacity)
			return;
		char* data = new char[capacity];
		memcpy(data, fData, (size_t)fLength);
		delete[] fData;
		fData = data;
		fFree = (int32)(capacity - fLength);
	}
	memcpy(fData + fLength, text, (size_t)length);
	fLength += length;
	fFree -= length;
}


void
VorlaTranscriptView::Buffer::Clear()
{
	fFree += fLength;
	fLength = 0;
}


void
VorlaTranscriptView::Buffer::Swap(Buffer& other)
{
	char* data = fData;
	int32 length = fLength;
	int32 free = fFree;
	fData = other.fData;
	fLength = other.fLength;
	fFree = other.fFree;
	other.fData = data;
	other.fLength = length;
	other.fFree = free;
}


// #pragma mark - VorlaTranscriptView


VorlaTranscriptView::VorlaTranscriptView(BRect frame, const char* name,
		FILE* stream, uint32 resizingMode, uint32 flags)
	:
	BTextView(frame, name, frame.OffsetToCopy(B_ORIGIN), resizingMode,
		flags | B_WILL_DRAW | B_PULSE_NEEDED | B_FRAME_EVENTS),
	fStream(stream),
	fDoneSem(B_BAD_SEM_ID),
	fReaderThread(B_BAD_THREAD_ID),
	fReaderState(kReaderStopped),
	fReaderStarted(false),
	fSignalled(false),
	fLockSem(B_BAD_SEM_ID),
	fArrivalPosted(false),
	fUndelivered(false),
	fLastDelivery(0),
	fLineChanged(false),
	fSizeLimit(0),
	fDropStart(-1),
	fDropEnd(-1),
	fDroppedLines(0),
	fDroppedBytes(0)
{
	fPendingTextRect = TextRect();
	if (fStream == NULL)
		return;
	fLockSem = create_sem(1, name);
	if (fLockSem < 0)
		return;
	fDoneSem = create_sem(0, name);
	if (fDoneSem < 0)
		return;
	fReaderThread = spawn_thread(MonitorFileStub, name, B_NORMAL_PRIORITY,
		this);
	if (fReaderThread >= 0)
		fReaderState = kReaderSuspended;
}


VorlaTranscriptView::~VorlaTranscriptView()
{
	StopMonitor();
	if (fDoneSem >= 0)
		delete_sem(fDoneSem);
	if (fLockSem >= 0)
		delete_sem(fLockSem);
}


void
VorlaTranscriptView::AttachedToWindow()
{
	BTextView::AttachedToWindow();
	// Set before the reader runs, and not changed while it does.
	fArrivalTarget = BMessenger(this);
	StartMonitor();
}


void
VorlaTranscriptView::DetachedFromWindow()
{
	SuspendMonitor();
	BTextView::DetachedFromWindow();
}


void
VorlaTranscriptView::Pulse()
{
	BTextView::Pulse();
	if (fPendingTextRect != TextRect()) {
		SetTextRect(fPendingTextRect);
		fPendingTextRect = TextRect();
	}
	TakeText();
}


void
VorlaTranscriptView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgTranscriptArrived:
			// Cleared first: text that comes while this one is taken is
			// told again.
			fArrivalPosted = false;
			TakeText();
			break;
		default:
			BTextView::MessageReceived(message);
			break;
	}
}


// Moves what the reader has kept into the view.
void
VorlaTranscriptView::TakeText()
{
	if (fLockSem < 0 || acquire_sem(fLockSem) != B_OK)
		return;
	fBuffer.Swap(fShowing);
	fBufferRuns.swap(fShowingRuns);
	bool lineChanged = fLineChanged;
	if (lineChanged) {
		fPendingLine.swap(fShowingLine);
		fPendingLineRuns.swap(fShowingLineRuns);
		fLineChanged = false;
	}
	release_sem(fLockSem);
	if (fShowing.Length() == 0 && !lineChanged)
		return;
	ShowText(fShowing, fShowingRuns,
		lineChanged ? &fShowingLine : NULL,
		lineChanged ? &fShowingLineRuns : NULL);
	fShowing.Clear();
	fShowingRuns.clear();
	KeepWithinLimit();
	// After a flood the storage that carried it goes: the text is in the
	// view now, and keeping two buffers of a flood's size doubles the
	// memory the transcript needs at its peak.
	if (fShowing.Free() > kKeptCapacity) {
		Buffer small;
		fShowing.Swap(small);
	}
	// No scroll to the end here: the display follows the end only while
	// it is in sight, so that a person reading above keeps the place.
}


void
VorlaTranscriptView::FrameResized(float width, float height)
{
	// The text keeps the margin left of it.
	fPendingTextRect.Set(TextRect().left, 0, width - 1, height - 1);
}


// What the engine writes after this follows on a line of its own.
int64
VorlaTranscriptView::AppendOwnLine(const char* text)
{
	std::string line;
	if (!fShownLine.empty())
		line += '\n';
	int64 start = TextLength64() + (int64)line.size();
	line += text;
	line += '\n';
	text_run_array* array = OwnLineRuns();
	Insert(TextLength(), line.data(), (int32)line.size(), array);
	FreeRunArray(array);
	fShownLine.clear();
	return start;
}


void
VorlaTranscriptView::SetSizeLimit(int64 bytes)
{
	fSizeLimit = std::max(bytes, (int64)0);
	KeepWithinLimit();
}


void
VorlaTranscriptView::SetDropFollower(DropFollower follower)
{
	fDropFollower = std::move(follower);
}


// The style of the transcript's own lines: between the document's text
// colour and its background.
text_run_array*
VorlaTranscriptView::OwnLineRuns() const
{
	const rgb_color ink = HighColor();
	const rgb_color paper = ViewColor();
	rgb_color dim = ink;
	dim.red = (uint8)((ink.red + paper.red) / 2);
	dim.green = (uint8)((ink.green + paper.green) / 2);
	dim.blue = (uint8)((ink.blue + paper.blue) / 2);
	text_run_array* array = AllocRunArray(1);
	BFont font;
	GetFont(&font);
	array->runs[0].offset = 0;
	array->runs[0].font = font;
	array->runs[0].color = dim;
	return array;
}


// A runaway engine's transcript keeps its first quarter of the bound and
// its latest half; what lay between gives way to one line, which later
// drops join. Each drop makes room for a quarter of the bound, so that the
// latest part moves once for that much text.
void
VorlaTranscriptView::KeepWithinLimit()
{
	const int64 total = TextLength64();
	if (fSizeLimit <= 0 || total <= fSizeLimit)
		return;
	int64 start = fDropStart >= 0 ? fDropStart : LineStartAfter(fSizeLimit / 4);
	int64 from = fDropEnd >= 0 ? fDropEnd : start;
	// Never into the line still being written.
	int64 end = std::min(LineStartAfter(total - fSizeLimit / 2),
		total - (int64)fShownLine.size());
	if (start < 0 || end <= from)
		return;
	fDroppedLines += CountLines(from, end);
	fDroppedBytes += end - from;
	char size[64];
	snprintf(size, sizeof(size), "%.1f MB", fDroppedBytes / (1024.0 * 1024.0));
	std::string line = "\u2026 " + grouped(fDroppedLines)
		+ (fDroppedLines == 1 ? " line (" : " lines (") + size
		+ ") dropped \u2026\n";
	text_run_array* array = OwnLineRuns();
	ReplaceRange(start, end, line.data(), (int64)line.size(), array);
	FreeRunArray(array);
	fDropStart = start;
	fDropEnd = start + (int64)line.size();
	if (fDropFollower)
		fDropFollower(start, end, (int64)line.size());
}


// The offset just after the first newline at or after `offset`; -1 when
// there is none.
int64
VorlaTranscriptView::LineStartAfter(int64 offset) const
{
	const int64 total = TextLength64();
	char chunk[65536];
	for (int64 at = std::max(offset, (int64)0); at < total;
			at += (int64)sizeof(chunk) - 1) {
		GetText(at, (int64)sizeof(chunk) - 1, chunk);
		int64 length = std::min((int64)sizeof(chunk) - 1, total - at);
		if (const void* newline = memchr(chunk, '\n', (size_t)length))
			return at + ((const char*)newline - chunk) + 1;
	}
	return -1;
}


int64
VorlaTranscriptView::CountLines(int64 start, int64 end) const
{
	std::vector<char> chunk(1 << 20);
	int64 lines = 0;
	for (int64 at = start; at < end; at += (int64)chunk.size() - 1) {
		int64 length = std::min((int64)chunk.size() - 1, end - at);
		GetText(at, length, chunk.data());
		lines += std::count(chunk.data(), chunk.data() + length, '\n');
	}
	return lines;
}


// #pragma mark - the reader's transitions


void
VorlaTranscriptView::StartMonitor()
{
	int32 expected = kReaderSuspended;
	if (!fReaderState.compare_exchange_strong(expected, kReaderRunning))
		return;
	if (resume_thread(fReaderThread) != B_OK) {
		fReaderState = kReaderStopped;
		return;
	}
	// Until its handler is in place a signal would end the whole program.
	if (!fReaderStarted) {
		fReaderStarted = true;
		acquire_sem(fDoneSem);
	}
}


void
VorlaTranscriptView::SuspendMonitor()
{
	// An exchange, not a plain store: the reader that reaches the end of the
	// stream at this moment either sees the request and parks, or has
	// stopped already and the request is dropped; it never leaves this
	// thread waiting for an answer it will not give.
	int32 expected = kReaderRunning;
	if (fReaderState.compare_exchange_strong(expected, kReaderSuspended))
		WaitForReader(true);
}


void
VorlaTranscriptView::StopMonitor()
{
	int32 previous = fReaderState.exchange(kReaderStopped);
	if (previous == kReaderRunning)
		WaitForReader(true);
	else if (previous == kReaderSuspended) {
		resume_thread(fReaderThread);
		if (!fReaderStarted) {
			fReaderStarted = true;
			WaitForReader(false);
		}
		WaitForReader(false);
	}
	// Also after a stop at the end of the stream: the thread is collected,
	// and nothing of the view is used by it any more.
	if (fReaderThread >= 0) {
		while (wait_for_thread(fReaderThread, NULL) == B_INTERRUPTED) {
		}
		fReaderThread = B_BAD_THREAD_ID;
	}
}


void
VorlaTranscriptView::WaitForReader(bool interrupt)
{
	status_t status;
	do {
		if (interrupt)
			send_signal(fReaderThread, SIGUSR1);
		status = acquire_sem_etc(fDoneSem, 1, B_RELATIVE_TIMEOUT,
			kResignalInterval);
	} while (status == B_TIMED_OUT);
}


// #pragma mark - the reader


int32
VorlaTranscriptView::MonitorFileStub(void* view)
{
	return static_cast<VorlaTranscriptView*>(view)->MonitorFile();
}


void
VorlaTranscriptView::SigHandler(int signal, void* view, vregs*)
{
	if (signal == SIGUSR1)
		static_cast<VorlaTranscriptView*>(view)->fSignalled = true;
}


int32
VorlaTranscriptView::MonitorFile()
{
	struct vorla_sigaction action;
	struct vorla_sigaction previous;
	memset(&action, 0, sizeof(action));
	action.sa_vhandler = SigHandler;
	sigemptyset(&action.sa_mask);
	sigaddset(&action.sa_mask, SIGUSR1);
	action.sa_flags = 0;
	action.sa_userdata = this;
	vorla_sigaction(SIGUSR1, &action, &previous);
	release_sem(fDoneSem);

	// The descriptor is read directly rather than line by line through the
	// stream: a signal that interrupts the stream's read in the middle of a
	// line makes it drop what it had read of that line.
	int descriptor = fileno(fStream);
	char chunk[kChunkSize];
	int32 result = 0;
	for (;;) {
		int32 state = fReaderState.load();
		if (state == kReaderStopped)
			break;
		if (state == kReaderSuspended) {
			release_sem(fDoneSem);
			suspend_thread(find_thread(NULL));
			continue;
		}
		if (fUndelivered && !WaitForFrameOrText(descriptor)) {
			if (fSignalled.exchange(false))
				vorla_sigaction(SIGUSR1, &action, NULL);
			continue;
		}
		ssize_t count = read(descriptor, chunk, sizeof(chunk));
		if (count > 0) {
			if (Keep(chunk, (int32)count))
				fUndelivered = true;
			if (fUndelivered && system_time() - fLastDelivery >= kFrameInterval)
				Deliver();
		} else if (count == 0 || errno != EINTR) {
			int32 expected = kReaderRunning;
			if (fReaderState.compare_exchange_strong(expected,
					kReaderStopped)) {
				Deliver();
				result = -1;
				break;
			}
		}
		if (fSignalled.exchange(false))
			vorla_sigaction(SIGUSR1, &action, NULL);
	}

	vorla_sigaction(SIGUSR1, &previous, NULL);
	release_sem(fDoneSem);
	return result;
}


// Text that waits goes to the view when its frame is over; more text to
// read comes first. False when a signal interrupted the wait.
bool
VorlaTranscriptView::WaitForFrameOrText(int descriptor)
{
	bigtime_t left = fLastDelivery + kFrameInterval - system_time();
	if (left > 0) {
		struct pollfd readable = { descriptor, POLLIN, 0 };
		int ready = poll(&readable, 1, (int)((left + 999) / 1000));
		if (ready > 0)
			return true;
		if (ready < 0)
			return errno != EINTR;
	}
	Deliver();
	return true;
}


void
VorlaTranscriptView::Deliver()
{
	fUndelivered = false;
	fLastDelivery = system_time();
	if (!fArrivalPosted.exchange(true)
		&& fArrivalTarget.SendMessage(kMsgTranscriptArrived) != B_OK)
		fArrivalPosted = false;
}


// Interprets what was read, then hands the lines it finished and the last
// line as it stands to the view; whether there was anything to hand.
bool
VorlaTranscriptView::Keep(const char* text, int32 length)
{
	fTerminal.Write(text, (size_t)length);
	fTaken.clear();
	fTakenRuns.clear();
	fTerminal.TakeFinished(fTaken, fTakenRuns);
	bool lineChanged = fTerminal.LineChanged();
	if (lineChanged)
		fTerminal.GetLine(fReaderLine, fReaderLineRuns);
	if ((fTaken.empty() && !lineChanged) || acquire_sem(fLockSem) != B_OK)
		return false;
	int32 base = fBuffer.Length();
	fBuffer.Append(fTaken.data(), (int32)fTaken.size());
	for (const TextRun& run : fTakenRuns)
		fBufferRuns.push_back(TextRun{base + run.offset, run.style});
	if (lineChanged) {
		fPendingLine.swap(fReaderLine);
		fPendingLineRuns.swap(fReaderLineRuns);
		fLineChanged = true;
	}
	release_sem(fLockSem);
	return true;
}


// #pragma mark - the text


// Appends the finished lines in place of the last line shown, then the last
// line as it now stands (`line`, or the one shown when it has not changed).
// When the new text only extends what the last line showed, it is appended;
// otherwise the last line, and only it, is replaced.
void
VorlaTranscriptView::ShowText(const Buffer& finished,
	const std::vector<TextRun>& runs, const std::string* line,
	const std::vector<TextRun>* lineRuns)
{
	std::string kept;
	if (line == NULL) {
		kept = fShownLine;
		line = &kept;
	}
	static const std::vector<TextRun> kNoRuns;
	if (lineRuns == NULL)
		lineRuns = &kNoRuns;
	int32 shown = (int32)fShownLine.size();
	int32 finishedLength = finished.Length();
	if (ExtendsShownLine(finished, *line)) {
		// Runs of the part already shown are those it has.
		int32 skip = shown;
		if (skip < finishedLength) {
			InsertStyled(TextLength(), finished.Data() + skip,
				finishedLength - skip, runs, skip);
			skip = 0;
		} else
			skip -= finishedLength;
		InsertStyled(TextLength(), line->data() + skip,
			(int32)line->size() - skip, *lineRuns, skip);
	} else
		ReplaceShownLine(finished, runs, *line, *lineRuns);
	fShownLine.assign(*line);
}


// The last line shown gives way to the finished lines and the new last line:
// what stands before it is not sent again.
void
VorlaTranscriptView::ReplaceShownLine(const Buffer& finished,
	const std::vector<TextRun>& runs, const std::string& line,
	const std::vector<TextRun>& lineRuns)
{
	const int32 finishedLength = finished.Length();
	std::string text(finished.Data(), finishedLength);
	text += line;
	std::vector<TextRun> joined(runs);
	if (finishedLength == 0 || lineRuns.empty()
		|| lineRuns.front().offset > 0) {
		// The line's own style from its start, not the finished lines' last.
		joined.push_back(TextRun{ finishedLength, TextStyle() });
	}
	for (const TextRun& run : lineRuns)
		joined.push_back(TextRun{ finishedLength + run.offset, run.style });
	text_run_array* array = StyledRuns(joined, 0, (int32)text.size());
	ReplaceLastLine(text.data(), (int32)text.size(), array);
	FreeRunArray(array);
}


// Whether the finished lines followed by `line` begin with the last line
// shown. Its text only: a line whose runs alone changed needs replacing
// once the view shows runs.
bool
VorlaTranscriptView::ExtendsShownLine(const Buffer& finished,
	const std::string& line) const
{
	size_t shown = fShownLine.size();
	size_t inFinished = shown < (size_t)finished.Length() ? shown
		: (size_t)finished.Length();
	if (memcmp(fShownLine.data(), finished.Data(), inFinished) != 0)
		return false;
	size_t rest = shown - inFinished;
	return rest <= line.size()
		&& memcmp(fShownLine.data() + inFinished, line.data(), rest) == 0;
}


// Inserts `length` bytes whose runs are `runs`, counted from `runsBase`
// bytes before `text`.
void
VorlaTranscriptView::InsertStyled(int32 offset, const char* text,
	int32 length, const std::vector<TextRun>& runs, int32 runsBase)
{
	if (length <= 0)
		return;
	text_run_array* array = StyledRuns(runs, runsBase, length);
	Insert(offset, text, length, array);
	FreeRunArray(array);
}


// The runs of `length` bytes that begin `runsBase` bytes into `runs`' text,
// counted from their start; always at least one, so that text never takes
// the style of what stands before it.
text_run_array*
VorlaTranscriptView::StyledRuns(const std::vector<TextRun>& runs,
	int32 runsBase, int32 length) const
{
	auto first = std::upper_bound(runs.begin(), runs.end(), runsBase,
		[](int32 offset, const TextRun& run) { return offset < run.offset; });
	if (first != runs.begin())
		--first;
	auto last = std::lower_bound(first, runs.end(), runsBase + length,
		[](const TextRun& run, int32 end) { return run.offset < end; });
	int32 count = std::max((int32)(last - first), (int32)1);
	text_run_array* array = AllocRunArray(count);
	BFont font;
	GetFont(&font);
	const rgb_color text = HighColor();
	if (first == last) {
		array->runs[0] = text_run_of(TextStyle(), 0, font, text,
			fReadableColors);
		return array;
	}
	int32 i = 0;
	for (auto run = first; run != last; ++run, ++i) {
		array->runs[i] = text_run_of(run->style,
			std::max(run->offset - runsBase, (int32)0), font, text,
			fReadableColors);
	}
	return array;
}
