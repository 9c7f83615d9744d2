#ifndef _LOOPER_STATE_H
#define _LOOPER_STATE_H

// Internal to the application kit: the part of a looper that outlives the
// object, so that a thread waiting for its lock, or sending to it, never
// touches a looper that has been deleted.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <Messenger.h>
#include <OS.h>

class BHandler;
class BLooper;
class BMessage;
class BWindow;

namespace BPrivate {

// The handler token of a message meant for the target's preferred handler.
const int32 kPreferredHandlerToken = -1;

// A null message marks where a quit asked from another thread takes effect:
// what was queued before it is handled first.
struct QueueEntry {
	BMessage*	message = nullptr;
	int32		handlerToken = 0;
	bool		pulse = false;
};

struct LooperState {
	std::mutex					mutex;
	std::condition_variable		lockFree;
	std::condition_variable		queueChanged;

	// All below under `mutex`.
	thread_id					owner = -1;
	int32						count = 0;
	int32						waiting = 0;
	std::deque<thread_id>		lockQueue;		// waiting for the lock, in turn
	bool						alive = true;
	bool						dispatching = false;
	bool						quitRequested = false;
	// A quit marker is queued: nothing more is accepted.
	bool						quitQueued = false;
	// Pulses come from the looper's own thread, one queued at a time.
	bigtime_t					pulseInterval = 0;
	bigtime_t					nextPulse = 0;
	bool						pulseQueued = false;
	thread_id					thread = -1;
	std::deque<QueueEntry>		queue;

	// Fixed at construction.
	int32						token = -1;
	BLooper*					looper = nullptr;
	int32						looperHandlerToken = 0;

	// Under the looper's own lock.
	std::vector<BHandler*>		handlers;
};

// Takes the lock of a looper by its state: B_OK, B_TIMED_OUT, or
// B_BAD_VALUE when the looper has gone or is quitting. Only the looper's own
// loop and its destructor pass `evenWhenQuitting`: a quitting looper is
// about to be deleted, so waiters must not get it first.
status_t lock_state(LooperState& state, bigtime_t timeout,
	bool evenWhenQuitting = false);

// Queues a message (taking ownership of it): B_OK or B_BAD_PORT_ID.
status_t enqueue(LooperState& state, BMessage* message, int32 handlerToken);

// Queues the looper's quit behind what is queued; false when it has quit or
// a quit is queued already.
bool queue_quit(LooperState& state);

// The looper list.
int32 add_looper(const std::shared_ptr<LooperState>& state);
void remove_looper(LooperState& state);
std::shared_ptr<LooperState> find_looper(const BLooper* looper);
std::shared_ptr<LooperState> find_looper(int32 token);
BLooper* looper_for_thread(thread_id thread);

int32 new_handler_token();
// Records which looper a handler belongs to (-1: none), for messengers.
void set_handler_looper(int32 handlerToken, BHandler* handler,
	int32 looperToken);
void forget_handler(int32 handlerToken);
// The handler and its looper's token; false when the handler is unknown.
bool find_handler(int32 handlerToken, BHandler** handler, int32* looperToken);

}	// namespace BPrivate

#endif	// _LOOPER_STATE_H
