#ifndef VORLA_DISPLAY_SERVER_H
#define VORLA_DISPLAY_SERVER_H

// The Qt side of the display. Only the display thread touches anything here
// except Submit(), Call() and Idle(); the harness reaches the widgets through
// it, from the display thread, by Call().

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <condition_variable>
#include <thread>
#include <vector>

#include <QPointer>
#include <QWidget>

#include <DisplayProtocol.h>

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
			void				ForgetPopUp(QMenu* menu);

private:
	friend class DisplayInterpreter;

								DisplayServer();
			void				_Drain();
			bool				_ApplyNext();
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
			std::deque<DisplayBatch> fQueue;
			bool				fWakePosted;
			int32				fApplying;
			std::thread::id		fThread;
			bool				fHasThread;
			bool				fRunning;
			bool				fEnded;
			QObject*			fReceiver;

			std::map<int32, QPointer<DisplayWindow>> fWindows;
			std::map<int32, ViewEntry> fViews;
			std::map<int32, int32> fMenusReady;
			// Floating windows whose owner the display has not made yet.
			std::multimap<int32, int32> fPendingSubsets;
			std::vector<QPointer<DisplayAlertDialog>> fAlerts;
			std::map<int32, QPointer<DisplayFilePanel>> fPanels;
			std::vector<QPointer<QMenu>> fPopUps;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_SERVER_H
