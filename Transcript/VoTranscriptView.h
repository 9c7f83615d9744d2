#ifndef VO_TRANSCRIPT_VIEW_H
#define VO_TRANSCRIPT_VIEW_H

#include <stdio.h>

#include <atomic>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <Messenger.h>
#include <OS.h>
#include <TextView.h>

#include "VoTerminalStream.h"

struct vregs;

// The reader tells the view that text waits for it; at most one is queued.
const uint32 kMsgTranscriptArrived = 'tArv';

// A read-only text view that shows everything arriving on a stream as a
// terminal's log would. A reader thread of its own reads the stream through a
// terminal stream into a buffer of finished lines and the line still being
// written, and tells the view so, at most once a display frame however fast
// the text comes; the view then appends the finished lines and replaces only
// its last line. The window's pulse takes what waits as well. The stream is
// not owned.
class VorlaTranscriptView : public BTextView {
public:
	// Text read but not yet shown. Not NUL-terminated; the storage only
	// grows, and Clear keeps it for the next text.
	class Buffer {
	public:
		Buffer();
		~Buffer();

		Buffer& operator+=(const char* text);
		void Append(const char* text, int32 length);
		void Clear();
		void Swap(Buffer& other);

		const char* Data() const { return fData; }
		int32 Length() const { return fLength; }
		int32 Free() const { return fFree; }

	private:
		Buffer(const Buffer&) = delete;
		Buffer& operator=(const Buffer&) = delete;

		char* fData;
		int32 fLength;
		int32 fFree;
	};

	typedef VorlaTerminalStream::Run TextRun;

	enum ReaderState {
		kReaderRunning = 0,
		kReaderSuspended = 1,
		kReaderStopped = 2
	};

	VorlaTranscriptView(BRect frame, const char* name, FILE* stream,
		uint32 resizingMode, uint32 flags);
	virtual ~VorlaTranscriptView();

	virtual void AttachedToWindow();
	virtual void DetachedFromWindow();
	virtual void Pulse();
	virtual void FrameResized(float width, float height);
	virtual void MessageReceived(BMessage* message);

	void StartMonitor();
	void SuspendMonitor();
	void StopMonitor();

	// Appends a line of the transcript's own, such as the command line or
	// the outcome, on a line by itself and in a dim colour: between the
	// document's text colour and its background. Answers where it starts.
	int64 AppendOwnLine(const char* text);

	// Keeps the text within `bytes` (0: no bound): once it is longer, a
	// middle part goes, the start and the latest part stay, and a line in
	// the dropped part's place says how many lines and bytes went.
	void SetSizeLimit(int64 bytes);
	// Called, in the view's thread, each time the bytes [start, end) gave
	// way to the `length` bytes of the line that says what was dropped, so
	// that whoever keeps offsets into the text moves them with it.
	typedef std::function<void(int64 start, int64 end, int64 length)>
		DropFollower;
	void SetDropFollower(DropFollower follower);

	int32 State() const { return fReaderState.load(); }
	// Whether the reader has been resumed: a view whose reader never ran
	// shows nothing of its stream.
	bool ReaderStarted() const { return fReaderStarted; }

	static int32 MonitorFileStub(void* view);
	int32 MonitorFile();
	static void SigHandler(int signal, void* view, vregs* registers);

private:
	void WaitForReader(bool interrupt);
	bool ParkIfAsked();
	bool Keep(const char* text, int32 length);
	bool WaitForFrameOrText(int descriptor);
	void Deliver();
	void TakeText();
	void ShowText(const Buffer& finished, const std::vector<TextRun>& runs,
		const std::string* line, const std::vector<TextRun>* lineRuns);
	bool ExtendsShownLine(const Buffer& finished,
		const std::string& line) const;
	void InsertStyled(int32 offset, const char* text, int32 length,
		const std::vector<TextRun>& runs, int32 runsBase);
	void ReplaceShownLine(const Buffer& finished,
		const std::vector<TextRun>& runs, const std::string& line,
		const std::vector<TextRun>& lineRuns);
	text_run_array* StyledRuns(const std::vector<TextRun>& runs,
		int32 runsBase, int32 length) const;
	text_run_array* OwnLineRuns() const;
	void KeepWithinLimit();
	int64 LineStartAfter(int64 offset) const;
	int64 CountLines(int64 start, int64 end) const;

	BRect fPendingTextRect;
	FILE* fStream;
	sem_id fDoneSem;
	thread_id fReaderThread;
	std::atomic<int32> fReaderState;
	bool fReaderStarted;
	std::atomic<bool> fSignalled;
	Buffer fBuffer;
	sem_id fLockSem;

	// Where the reader says that text waits, and whether it has said so
	// since the view last took it.
	BMessenger fArrivalTarget;
	std::atomic<bool> fArrivalPosted;

	// The reader's own: what it interprets and takes from it outside the
	// lock.
	VorlaTerminalStream fTerminal;
	std::string fTaken;
	std::vector<TextRun> fTakenRuns;
	std::string fReaderLine;
	std::vector<TextRun> fReaderLineRuns;
	bool fUndelivered;
	bigtime_t fLastDelivery;

	// Under the lock: the runs of the buffer's finished lines and the last
	// line as it now stands.
	std::vector<TextRun> fBufferRuns;
	std::string fPendingLine;
	std::vector<TextRun> fPendingLineRuns;
	bool fLineChanged;

	// The text being moved into the view, swapped with the buffer under the
	// lock so that the reader never waits while the view takes it.
	Buffer fShowing;
	std::vector<TextRun> fShowingRuns;
	std::string fShowingLine;
	std::vector<TextRun> fShowingLineRuns;

	// What the last, unfinished line shows.
	std::string fShownLine;
	// The engine's colours as they are shown (StyledRuns).
	mutable std::unordered_map<uint64, rgb_color> fReadableColors;

	// Past this many bytes (0: none) the middle of the text gives way to a
	// line that says what was dropped; where that line stands, and what it
	// counts.
	int64 fSizeLimit;
	int64 fDropStart;
	int64 fDropEnd;
	int64 fDroppedLines;
	int64 fDroppedBytes;
	DropFollower fDropFollower;
};

#endif	// VO_TRANSCRIPT_VIEW_H
