#ifndef _APPLICATION_H
#define _APPLICATION_H

#include <AppDefs.h>
#include <Looper.h>
#include <Messenger.h>
#include <Roster.h>

class BWindow;

// The application object: the looper of the application's main thread.
//
// At construction the launch arguments (read from the process's command
// line) are queued as B_ARGV_RECEIVED ("argc" int32, "argv" strings, "cwd"
// string) when there are any beyond the program's name, then
// B_READY_TO_RUN; Run() dispatches them in that order.
//
// With B_SINGLE_LAUNCH in the application's declared identity (see
// AppResources.h), the first instance listens on a channel of the user's
// own; a later launch makes its file arguments absolute against its working
// directory, hands them to the first instance as B_ARGV_RECEIVED and exits
// with status 0 inside the constructor. A first instance that takes the
// connection but does not answer keeps its channel: the later launch then
// runs on its own, after saying so on standard error.
class BApplication : public BLooper {
public:
								BApplication(const char* signature);
								BApplication(const char* signature,
									status_t* error);
	virtual						~BApplication();

			status_t			InitCheck() const;

	// Runs the message loop until Quit(). With a display, the loop runs in a
	// thread of its own and the display's event loop in the calling thread;
	// without one the loop runs in the calling thread. Returns the thread
	// that ran the loop.
	virtual	thread_id			Run();
	// Ends the loop; Run() then returns. The object itself is not deleted.
	virtual	void				Quit();
	// Asks every window in turn (locking it first; a window that has gone is
	// skipped) and closes those that agree; true when all agreed.
	virtual	bool				QuitRequested();

	virtual	void				ReadyToRun();
	virtual	void				ArgvReceived(int32 argc, char** argv);
	virtual	void				RefsReceived(BMessage* message);
	virtual	void				AboutRequested();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);

	// The windows of the application, in the order they were made.
			int32				CountWindows() const;
			BWindow*			WindowAt(int32 index) const;

	// True until ReadyToRun() has returned.
			bool				IsLaunching() const;

	// Signature, flags, thread, team and the running executable itself, as
	// the system resolves it (symbolic links followed).
			status_t			GetAppInfo(app_info* info) const;

private:
			void				_Init(const char* signature, status_t* error);
			void				_QueueLaunchMessages(BMessage* argv);
			status_t			_RunLoop();
	static	int32				_RunLoopStub(void* application);

			char*				fSignature;
			uint32				fFlags;
			status_t			fInitStatus;
			bool				fLaunching;
			void*				fLaunchServer;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

#endif	// _APPLICATION_H
