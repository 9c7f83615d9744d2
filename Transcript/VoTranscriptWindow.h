#ifndef VO_TRANSCRIPT_WINDOW_H
#define VO_TRANSCRIPT_WINDOW_H

#include <stdio.h>

#include <atomic>

#include <Messenger.h>
#include <OS.h>
#include <Window.h>

class BScrollView;
class VorlaAbstractJob;
class VorlaEnvironmentJob;

// The messages of a run. The transcript window sends the first two to the
// window that started the run and handles the third.
const uint32 kMsgRunFailed = 'fail';	// no child was started
const uint32 kMsgRunFinished = 'jfsh';	// the child has ended; once per child
const uint32 kMsgAbortRun = 'abrt';		// kill the child, keep the transcript

// Runs the engine for one job on a pseudo-terminal and shows what it writes.
// All of the starting happens in the constructor, in the caller's thread;
// the window shows itself when the child runs and stays hidden after a
// failure, for the owner to Lock() and Quit().
class VorlaTranscriptWindow : public BWindow {
public:
	// The environment is the one the provider gives (see below).
	VorlaTranscriptWindow(BPoint where, const char* title, BLooper& owner,
		const char* program, const VorlaAbstractJob& job);
	// The environment is `environment`, a copy the caller took under the
	// lock of whoever owns the environment job.
	VorlaTranscriptWindow(BPoint where, const char* title, BLooper& owner,
		const char* program, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment);
	virtual ~VorlaTranscriptWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	// Fills `copy` with the environment job as it is now, taking whatever
	// lock guards it (without waiting for ever: the caller holds its own
	// window's lock); false when there is none. Set once by the application
	// before the first run. Without a provider, or when it answers false, a
	// run gets the environment a new environment job takes from the
	// process's own variables.
	typedef bool (*EnvironmentProvider)(VorlaEnvironmentJob& copy);
	static void SetEnvironmentProvider(EnvironmentProvider provider);

private:
	void Start(const char* program, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment);
	bool Load(char** arguments, long count, char** environment,
		const char* directory);
	void ShowTranscript();
	void Fail();
	void KillChild();
	void ReapUnmonitoredChild();
	bool OpenPTY(int& master, int& slave);
	static int32 MonitorStub(void* window);
	int32 Monitor();

	static VorlaEnvironmentJob CurrentEnvironment();
	static int BadStdin();

	BMessenger fOwner;
	std::atomic<thread_id> fChild;
	sem_id fEndSem;
	thread_id fMonitorThread;
	int fMaster;
	FILE* fStream;
	BScrollView* fScroller;

	static int smBadStdin;
	static std::atomic<EnvironmentProvider> smEnvironmentProvider;
};

// The transcript view's first frame: 80 columns and 25 lines of the fixed
// font; the tab width (eight columns) through the argument.
BRect initialViewFrame(float& tabWidth);

#endif	// VO_TRANSCRIPT_WINDOW_H
