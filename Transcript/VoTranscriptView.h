#ifndef VO_TRANSCRIPT_VIEW_H
#define VO_TRANSCRIPT_VIEW_H

#include <stdio.h>

#include <atomic>

#include <OS.h>
#include <TextView.h>

struct vregs;

// A read-only text view that shows everything arriving on a stream. A reader
// thread of its own reads the stream into a buffer; the window's pulse moves
// the buffered text into the view. The stream is not owned.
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

	void StartMonitor();
	void SuspendMonitor();
	void StopMonitor();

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
	void Keep(const char* text, int32 length);

	BRect fPendingTextRect;
	FILE* fStream;
	sem_id fDoneSem;
	thread_id fReaderThread;
	std::atomic<int32> fReaderState;
	bool fReaderStarted;
	std::atomic<bool> fSignalled;
	Buffer fBuffer;
	sem_id fLockSem;

	// The text being moved into the view, swapped with the buffer under the
	// lock so that the reader never waits while the view takes it.
	Buffer fShowing;
	// Where the reader is in the current piece of at most 1023 characters
	// (a line, or a part of a longer one), and whether a NUL has cut it.
	int32 fPieceLength;
	bool fPieceCut;
};

#endif	// VO_TRANSCRIPT_VIEW_H
