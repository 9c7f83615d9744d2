#ifndef VORLA_DISPLAY_SERVER_H
#define VORLA_DISPLAY_SERVER_H

// The Qt side of the display. Only the display thread touches anything here
// except what is marked "Any thread"; the harness reaches the widgets
// through it, from the display thread, by Call(). The queue and its life
// are DisplayServer.cpp, the commands DisplayInterpreter.cpp, the questions
// DisplayMetrics.cpp, the text views DisplayTextViews.cpp.

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <functional>
#include <map>
#include <mutex>
#include <condition_variable>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QPointer>
#include <QWidget>

#include <DisplayProtocol.h>

#include "DisplayWarmUp.h"

class QMenu;
class QMenuBar;
class QObject;

namespace BPrivate {

class DisplayWindow;
class DisplayAlertDialog;
class DisplayFilePanel;

class DisplayServer {
public:
	static	DisplayServer&		Get();

	// Any thread.
			void				Submit(DisplayBatch&& batch);
			bool				Call(const std::function<void()>& call);
	// Waits until everything submitted before has been applied, of the
	// text only that of `window` (0: of every window).
			bool				Sync(int32 window);
			size_t				QueuedCommands();
			size_t				WaitingTextBytes();
			bool				Idle();
			bool				IsDisplayThread() const;
			bool				IsRunning();

	// The thread that calls these becomes the display thread.
			void				RunEventLoop();
			void				QuitEventLoop();
	// Creates the QApplication in the calling thread if there is none.
			void				EnsureStarted();

	// Display thread only.
			DisplayWindow*		Window(int32 id) const;
			QWidget*			View(int32 id) const;
			int32				ViewKind(int32 id) const;
			int32				ViewId(const QWidget* widget) const;
			std::vector<int32>	Windows() const;
			std::vector<DisplayAlertDialog*> Alerts() const;
			std::vector<DisplayFilePanel*> Panels() const;
			std::vector<QMenu*>	PopUps() const;

	// Called in the display thread when an alert or a panel is shown, so
	// that the harness can answer it.
			std::function<void(DisplayAlertDialog*)> alertShown;
			std::function<void(DisplayFilePanel*)> panelShown;

	// Waits, at most `timeout` microseconds, for the window's answer to
	// kMsgDisplayMenusBeginning `token`, applying batches as they arrive.
			bool				WaitForMenus(int32 window, int32 token,
									bigtime_t timeout);
			void				ForgetAlert(DisplayAlertDialog* alert);
	// Text still waiting for these views, or for any view of `window`,
	// goes: they are gone.
			void				ForgetPendingText(const std::vector<int32>& views,
									int32 window);
			void				ForgetPopUp(QMenu* menu);

private:
	friend class DisplayInterpreter;

								DisplayServer();
	struct PendingText {
			void				Add(std::string&& text,
									DisplayTextRuns&& runs = {});
		// The view's text is cut at `keep` bytes before what waits is
		// appended; `shown` is its length with what waits.
			void				ReplaceTail(int64 keep, int64 shown);
		// At most `limit` bytes, unless one character is longer, in the
		// appends as they came: taking moves them, it does not join them.
			std::vector<std::string> Take(size_t limit);

		int32				window = 0;
		std::deque<std::string> chunks;
		size_t				offset = 0;		// into chunks.front()
		size_t				bytes = 0;
		// Byte offsets of the view's text: where to cut it before the
		// chunks are appended, and the styles of what they bring.
		std::optional<int64> cut;
		// Applied before the cut and the chunks (DisplayTextDrop).
		std::vector<DisplayTextDrop> drops;
		// Marks given after the text or a drop that waits, which they count
		// from: applied after the drops.
		std::vector<DisplayTextMarks> marks;
		DisplayTextRuns		runs;
		std::optional<DisplayTextScroll> scroll;
		std::optional<DisplayTextSelect> select;
		bool				copy = false;	// the selection, once made
		// Sync() calls waiting for this text.
		std::vector<std::shared_ptr<DisplayReply>> waiters;
	};
	typedef std::map<int32, PendingText> PendingTextMap;

			void				_Enqueue(DisplayCommand&& command,
									std::vector<std::shared_ptr<DisplayReply>>&
										released);
			PendingTextMap::iterator _DropPendingText(
									PendingTextMap::iterator text,
									std::vector<std::shared_ptr<DisplayReply>>&
										released);
			void				_PostWakeLocked();
			void				_Drain();
			bool				_ApplyNext();
			void				_ApplyText(
									std::chrono::steady_clock::time_point deadline);
			void				_Dequeued(int32 view);
			void				_AdaptTextPiece(size_t size,
									std::chrono::steady_clock::duration took);
	// In DisplayInterpreter.cpp.
			void				_Apply(DisplayCommand& command);
			void				_Shutdown();

	struct ViewEntry {
		QPointer<QWidget>	widget;
		int32				kind;
		int32				window;
	};

	mutable	std::mutex			fLock;
			std::condition_variable fArrived;
			std::deque<DisplayCommand> fQueue;
			// Commands in the queue per view: a view's waiting text is
			// applied only when none is left, so that nothing queued
			// before it (a new text, the view's creation) comes after it.
			std::unordered_map<int32, int32> fQueuedForView;
			PendingTextMap		fPendingText;
			bool				fWakePosted;
			bool				fQuitAsked;
			int32				fLastTextView;
			size_t				fTextPiece;
			int32				fApplying;
			std::thread::id		fThread;
			bool				fHasThread;
			bool				fRunning;
			bool				fEnded;
			QObject*			fReceiver;
			DisplayWarmUp		fWarmUp;

			std::map<int32, QPointer<DisplayWindow>> fWindows;
			std::map<int32, ViewEntry> fViews;
			std::map<int32, int32> fMenusReady;
			// Floating windows whose owner the display has not made yet.
			std::multimap<int32, int32> fPendingSubsets;
			std::vector<QPointer<DisplayAlertDialog>> fAlerts;
			std::map<int32, QPointer<DisplayFilePanel>> fPanels;
			// Panels whose BFilePanel has gone, for the next ones: a file
			// dialog that has been shown keeps memory of Qt's after it is
			// deleted, so that a panel made for every editor window's Save
			// As would have the program grow for as long as it runs.
			std::vector<QPointer<DisplayFilePanel>> fSparePanels;
			std::vector<QPointer<QMenu>> fPopUps;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_SERVER_H
