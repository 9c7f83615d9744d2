#ifndef _LOOPER_H
#define _LOOPER_H

#include <memory>

#include <Handler.h>
#include <OS.h>

class BMessage;
class BMessenger;

namespace BPrivate {
struct LooperState;
class LooperAccess;
}

#define B_LOOPER_PORT_DEFAULT_CAPACITY	200

// The queue has no capacity: `portCapacity` is accepted and ignored, a
// message is always queued at once, and the timeouts of BMessenger's
// SendMessage() are never reached (B_WOULD_BLOCK and B_TIMED_OUT do not
// occur). What bounds the traffic is the sender: the display joins text
// per view and sends one message per user action, so nothing grows without
// a person or a program making it grow.
// A thread with a message queue and a lock. The thread that constructs a
// looper holds its lock until Run(); from then on the looper's own thread
// locks it around each message it dispatches.
//
// Locking a looper that has been deleted fails (false, or B_BAD_VALUE): the
// kit checks its list of live loopers before it touches the object, so
// Lock() may be called on a pointer that has gone stale.
class BLooper : public BHandler {
public:
								BLooper(const char* name = NULL,
									int32 priority = B_NORMAL_PRIORITY,
									int32 portCapacity
										= B_LOOPER_PORT_DEFAULT_CAPACITY);
	virtual						~BLooper();

	// The message is copied; the caller keeps its own.
			status_t			PostMessage(uint32 command);
			status_t			PostMessage(BMessage* message);
			status_t			PostMessage(uint32 command, BHandler* handler,
									BHandler* replyTo = NULL);
			status_t			PostMessage(BMessage* message,
									BHandler* handler,
									BHandler* replyTo = NULL);

	// B_QUIT_REQUESTED for the looper itself asks QuitRequested() and quits
	// when it agrees; everything else goes to the handler's MessageReceived.
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	void				MessageReceived(BMessage* message);

	// The message being dispatched, owned by the looper unless detached.
			BMessage*			CurrentMessage() const;
			BMessage*			DetachCurrentMessage();

			void				AddHandler(BHandler* handler);
			bool				RemoveHandler(BHandler* handler);
			int32				CountHandlers() const;
			BHandler*			HandlerAt(int32 index) const;
			int32				IndexOf(BHandler* handler) const;

			BHandler*			PreferredHandler() const;
			void				SetPreferredHandler(BHandler* handler);

	// Starts the looper's thread and gives up the constructing thread's lock.
	virtual	thread_id			Run();
	// From the looper's own thread, or from another thread that holds the
	// lock: stops the thread and deletes the looper. A looper that never ran
	// is deleted at once.
	virtual	void				Quit();
	virtual	bool				QuitRequested();

			bool				Lock();
			void				Unlock();
			status_t			LockWithTimeout(bigtime_t timeout);

			thread_id			Thread() const;
			team_id				Team() const;
	static	BLooper*			LooperForThread(thread_id thread);

			thread_id			LockingThread() const;
	// True when the calling thread holds the lock.
			bool				IsLocked() const;
			int32				CountLocks() const;
			int32				CountLockRequests() const;

protected:
	// Called in the locking thread by Unlock() when it is about to give up
	// its outermost lock level; the lock is still held during the call.
	virtual	void				_OutermostUnlock();
	// B_PULSE to the looper itself every `interval` microseconds (0: none),
	// from the looper's own thread; a pulse not yet handled is not doubled.
			void				_SetPulseInterval(bigtime_t interval);

private:
	friend class BHandler;
	friend class BMessenger;
	friend class BApplication;
	friend class BPrivate::LooperAccess;

			status_t			_PostMessage(BMessage* message,
									int32 handlerToken);
			bigtime_t			_QueueDuePulse(BPrivate::LooperState& state);
			status_t			_Lock(bigtime_t timeout);
	static	int32				_LoopStub(void* looper);
			void				_Loop();
			bool				_MessageLoop();
			bool				_DispatchNext();
			void				_QuitFromOtherThread();

			std::shared_ptr<BPrivate::LooperState> fState;
			BMessage*			fCurrentMessage;
			BHandler*			fPreferred;
			int32				fPriority;
			thread_id			fThread;
			bool				fRunCalled;
			bool				fQuitting;
};

#endif	// _LOOPER_H
