#ifndef _LOOPER_LIST_H
#define _LOOPER_LIST_H

#include <SupportDefs.h>

class BLooper;
class BWindow;

namespace BPrivate {

// True when every live looper has an empty queue, is not dispatching and is
// not locked by its own thread. Loopers that have not been run yet count as
// idle when their queue is empty.
bool all_loopers_idle();

// Number of live loopers.
int32 count_loopers();

// The token that names a live looper (what BMessenger keeps), or -1.
int32 looper_token(const BLooper* looper);
// Whether the pointer names a looper that has not been deleted.
bool is_looper_alive(const BLooper* looper);

// Locks the looper named by `token`, waiting at most `timeout`. On success
// returns the looper, locked by the calling thread; otherwise NULL, with
// B_BAD_PORT_ID when the looper is gone or B_TIMED_OUT in `result`.
BLooper* lock_looper_by_token(int32 token, bigtime_t timeout,
	status_t* result = NULL);

// Marks a looper as one of the application's windows: the interface kit
// calls it from the window's constructor with the same object seen as both
// types. A window leaves the list when it is deleted.
void register_window(BLooper* looper, BWindow* window);

// The windows, in registration order, with their looper tokens; the pointers
// are a snapshot and may be stale: lock by token before touching them.
int32 count_windows();
BWindow* window_at(int32 index, int32* looperToken = NULL);

// The window the calling thread holds locked (its own window's thread first:
// the one it runs), or NULL. Safe to use while the lock is held.
BWindow* window_locked_by_caller();

}	// namespace BPrivate

#endif	// _LOOPER_LIST_H
