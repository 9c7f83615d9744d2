#ifndef VO_TRANSCRIPT_WINDOW_H
#define VO_TRANSCRIPT_WINDOW_H

#include <stdio.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <Messenger.h>
#include <OS.h>
#include <Window.h>

class BFilePanel;
class BMenu;
class BMenuBar;
class BMenuItem;
class BScrollView;
class VorlaAbstractJob;
class VorlaFindBar;
class VorlaProblemLines;
class VorlaSoundPanel;
class VorlaSoundSummariser;
class VorlaEngineRun;
class VorlaEnvironmentJob;
class VorlaTranscriptView;

// The messages of a run. The transcript window sends the first two to the
// window that started the run and handles the third.
const uint32 kMsgRunFailed = 'fail';	// no child was started, or none shown
const uint32 kMsgRunFinished = 'jfsh';	// the child has ended; once per child
const uint32 kMsgAbortRun = 'abrt';		// kill the child, keep the transcript
const uint32 kMsgRunOutcome = 'rout';	// the child has ended and been read
const uint32 kMsgRaiseTranscript = 'trai';	// the run's notice was clicked

// The transcript window's own commands, from its menus and find bar.
enum {
	kMsgSaveTranscript		= 'tsav',	// shows the save panel
	kMsgSaveTranscriptTo	= 'tsvt',	// the panel's "directory" and "name"
	kMsgFind				= 'tfnd',
	kMsgFindNext			= 'tfnx',
	kMsgFindPrevious		= 'tfpv',
	kMsgNextProblem			= 'tpnx',
	kMsgPreviousProblem		= 'tppv'
};
// What the application hears of every transcript window, with the window
// in kFieldTranscript: it lives while a window or a run does.
const uint32 kMsgTranscriptOpened = 'tron';		// its run goes on
const uint32 kMsgTranscriptRunEnded = 'tren';
const uint32 kMsgTranscriptClosed = 'trcl';
extern const char* const kFieldTranscript;

// Shows what one engine run writes, as it comes, and owns the run: closing
// the window kills the engine. An editor starts the run itself and opens a
// window only for a run that started (Open); the constructors start their
// own run in the caller's thread and, when it fails, stay hidden for the
// owner to Lock() and Quit().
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

	// Starts `program` (absolute, or named from the application's
	// directory) for `job` in `run`; the end is reported to `owner` as
	// kMsgRunFinished.
	static status_t StartEngine(VorlaEngineRun& run, BLooper& owner,
		const char* program, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment);
	// Shows the started `run` in a new window, which owns it from here on,
	// titled `title` with the run's number (when not 0) and its state.
	// When the window cannot show it, it kills the run, reports
	// kMsgRunFailed to `owner` and quits: the messenger is then invalid.
	static BMessenger Open(BPoint where, const char* title, BLooper& owner,
		std::unique_ptr<VorlaEngineRun> run, int32 runNumber = 0);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void FrameResized(float width, float height);
	virtual void MenusBeginning();

	// Fills `copy` with the environment job as it is now, taking whatever
	// lock guards it (without waiting for ever: the caller holds its own
	// window's lock); false when there is none. Set once by the application
	// before the first run. Without a provider, or when it answers false, a
	// run gets the environment a new environment job takes from the
	// process's own variables.
	typedef bool (*EnvironmentProvider)(VorlaEnvironmentJob& copy);
	static void SetEnvironmentProvider(EnvironmentProvider provider);

	// Fills the Window menu as the editors' is filled (the environment
	// window, Ctrl+E, and the jobs, Ctrl+0 to Ctrl+9); called in the
	// transcript window's thread before its menus open or its shortcuts are
	// matched. Set by whoever hosts the editors; without it the menu is
	// empty.
	typedef void (*WindowMenuBuilder)(BMenu& menu);
	static void SetWindowMenuBuilder(WindowMenuBuilder builder);

	// A run younger than this closes without a question.
	static const bigtime_t kCloseQuestionAge = 3000000;

private:
	VorlaTranscriptWindow(BPoint where, const char* title, BLooper& owner,
		std::unique_ptr<VorlaEngineRun> run, int32 runNumber = 0);

	bool AttachTranscript();
	BMenuBar* CreateMenuBar();
	void AddMenuItem(BMenu* menu, const char* label, uint32 what,
		char shortcut = 0, uint32 modifiers = 0, BHandler* target = NULL);
	bool AskToAbort();
	void ShowSavePanel();
	void SaveTranscript(BMessage* message);
	void FindAgain(bool forward);
	void ScanProblems();
	void AppendOwnLine(const char* text);
	void FollowDrop(int64 start, int64 end, int64 length);
	void GoToProblem(bool forward);
	void SelectAndShow(int64 start, int64 end);
	void Fail();
	void KillChild();
	void AbortRun();
	void ShowOutcome();
	void ShowState(const char* state);
	std::string Outcome(bool forTitle) const;
	void FollowTerminalSize();
	status_t WatchEnd();
	static int32 EndWatcherStub(void* window);
	void WatchForEnd();

	static VorlaEnvironmentJob CurrentEnvironment();
	void NotifyApplication(uint32 code);

	// The file the run left: its summary line, waveform and buttons.
	void ShowResult();
	void NotifyIfAway();
	void ShowSoundSummary(const BMessage* message);
	void AddResultPanel(bool sound);
	void AddResultMenu(bool sound);
	void OpenResult(bool inFolder);

	BMessenger fOwner;
	std::unique_ptr<VorlaEngineRun> fRun;
	FILE* fStream;
	BScrollView* fScroller;
	VorlaTranscriptView* fView;
	BMenuBar* fMenuBar;
	BMenu* fWindowMenu;
	BMenuItem* fAbortItem;
	VorlaFindBar* fFindBar;
	BFilePanel* fSavePanel;
	std::unique_ptr<VorlaProblemLines> fProblems;
	int64 fProblemAt;
	std::string fHighlighted;
	int64 fMatchAt;
	std::string fBaseTitle;
	int32 fRunNumber;
	bool fAborted;
	bool fOutcomeShown;
	bool fRunEndNoted;
	thread_id fEndWatcher;
	std::atomic<bool> fClosing;
	std::unique_ptr<VorlaSoundSummariser> fSummariser;
	VorlaSoundPanel* fResultPanel;

	static std::atomic<EnvironmentProvider> smEnvironmentProvider;
	static std::atomic<WindowMenuBuilder> smWindowMenuBuilder;
};

// The bound of a transcript's text, in bytes: SizeLimit in the group
// [Transcript] of the shell's settings (VorlaEngineProgram::Setting), a
// number of bytes with K, M or G after it for KiB, MiB or GiB; 1 GiB when
// it is missing or no such number, 64 KiB at least.
const char* const kTranscriptGroup = "Transcript";
const char* const kSizeLimitKey = "SizeLimit";
int64 transcriptSizeLimit();

// The argument vector as a person would type it to a POSIX shell: each
// argument that needs it in single quotes, a quote inside as '\''.
std::string shellCommandLine(const std::vector<std::string>& arguments);

// The transcript view's first frame: the margin of the problem marks, then
// 80 columns and 25 lines of the fixed font; the tab width (eight columns)
// through the argument.
BRect initialViewFrame(float& tabWidth);
// The width, in pixels, left of the transcript's text for the marks.
float transcriptMarkMargin();

#endif	// VO_TRANSCRIPT_WINDOW_H
