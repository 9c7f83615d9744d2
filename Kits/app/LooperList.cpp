/*
 * Keeps the process-wide tables of loopers, handlers and windows, and the functions that lock a
 * looper or queue to it through its state. A lookup by pointer or token returns a shared
 * LooperState, which stays valid after the list's mutex is released even if the looper is deleted.
 * Where a state's mutex is needed together with the list's, the list's is taken first; taking them
 * the other way round could deadlock.
 */
#include <LooperList.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>
#include <utility>

#include <Looper.h>

#include "LooperState.h"

namespace BPrivate {

namespace {

struct HandlerRecord {
	BHandler*	handler;
	int32		looperToken;
};

struct LooperList {
	std::mutex mutex;
	std::map<int32, std::shared_ptr<LooperState>> byToken;
	// Keyed by address for callers whose pointer may be stale; it is compared, never followed.
	std::unordered_map<const BLooper*, std::shared_ptr<LooperState>> byPointer;
	std::unordered_map<int32, HandlerRecord> handlers;
	std::vector<std::pair<int32, BWindow*>> windows;
	int32 nextLooperToken = 1;
	int32 nextHandlerToken = 1;
};

// Never destroyed: loopers may still be deleted by static destructors.
LooperList& list()
{
	static LooperList* sList = new LooperList;
	return *sList;
}

}	// namespace


status_t
lock_state(LooperState& state, bigtime_t timeout, bool evenWhenQuitting)
{
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> lock(state.mutex);
	if (!state.alive)
		return B_BAD_VALUE;
	// Comes before the check for quitting, so the thread that holds the lock can still nest it
	// while the looper quits.
	if (state.owner == self) {
		state.count++;
		return B_OK;
	}

	auto gone = [&] {
		return !state.alive || ((state.quitRequested || state.quitQueued)
			&& !evenWhenQuitting);
	};
	if (gone())
		return B_BAD_VALUE;
	// Waiters are served in turn: a thread that unlocks and locks again at
	// once (a window flooding its text view) queues behind those waiting.
	if (state.owner < 0 && state.lockQueue.empty()) {
		state.owner = self;
		state.count = 1;
		return B_OK;
	}
	// A zero or negative timeout only tries the lock and never joins the queue.
	if (timeout <= 0 && timeout != B_INFINITE_TIMEOUT)
		return B_TIMED_OUT;
	// Also true once the looper is gone, so that waiters leave without their turn having come.
	auto turn = [&] {
		return gone() || (state.owner < 0 && state.lockQueue.front() == self);
	};
	state.lockQueue.push_back(self);
	state.waiting++;
	bool served = true;
	if (timeout == B_INFINITE_TIMEOUT)
		state.lockFree.wait(lock, turn);
	else {
		served = state.lockFree.wait_for(lock, std::chrono::microseconds(timeout),
			turn);
	}
	state.waiting--;
	// Done on a timeout as well: an entry left at the front would block all those behind it.
	state.lockQueue.erase(std::find(state.lockQueue.begin(),
		state.lockQueue.end(), self));
	// The next in turn may be free to go now.
	state.lockFree.notify_all();
	if (!served)
		return B_TIMED_OUT;
	// Being woken does not mean the lock is free: the looper may have died or begun to quit during
	// the wait.
	if (gone())
		return B_BAD_VALUE;
	state.owner = self;
	state.count = 1;
	return B_OK;
}


status_t
enqueue(LooperState& state, BMessage* message, int32 handlerToken)
{
	std::lock_guard<std::mutex> lock(state.mutex);
	if (!state.alive || state.quitRequested || state.quitQueued)
		return B_BAD_PORT_ID;
	state.queue.push_back(QueueEntry{message, handlerToken});
	state.queueChanged.notify_all();
	return B_OK;
}


int32
add_looper(const std::shared_ptr<LooperState>& state)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	int32 token = l.nextLooperToken++;
	state->token = token;
	l.byToken[token] = state;
	l.byPointer[state->looper] = state;
	return token;
}


void
remove_looper(LooperState& state)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	l.byToken.erase(state.token);
	auto found = l.byPointer.find(state.looper);
	// The address may meanwhile stand for another looper, whose entry must stay.
	if (found != l.byPointer.end() && found->second.get() == &state)
		l.byPointer.erase(found);
	// A looper's window leaves the list with it, so window_at does not offer it any more.
	std::erase_if(l.windows,
		[&state](const auto& window) { return window.first == state.token; });
}


std::shared_ptr<LooperState>
find_looper(const BLooper* looper)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	auto found = l.byPointer.find(looper);
	return found != l.byPointer.end() ? found->second : nullptr;
}


std::shared_ptr<LooperState>
find_looper(int32 token)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	auto found = l.byToken.find(token);
	return found != l.byToken.end() ? found->second : nullptr;
}


// The result is a bare pointer and the looper is not locked, so the caller must know by other
// means that it is not being deleted.
BLooper*
looper_for_thread(thread_id thread)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	for (const auto& entry : l.byToken) {
		std::lock_guard<std::mutex> stateLock(entry.second->mutex);
		if (entry.second->alive && entry.second->thread == thread)
			return entry.second->looper;
	}
	return NULL;
}


int32
new_handler_token()
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	return l.nextHandlerToken++;
}


void
set_handler_looper(int32 handlerToken, BHandler* handler, int32 looperToken)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	l.handlers[handlerToken] = HandlerRecord{handler, looperToken};
}


void
forget_handler(int32 handlerToken)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	l.handlers.erase(handlerToken);
}


bool
find_handler(int32 handlerToken, BHandler** handler, int32* looperToken)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	auto found = l.handlers.find(handlerToken);
	if (found == l.handlers.end())
		return false;
	*handler = found->second.handler;
	*looperToken = found->second.looperToken;
	return true;
}


bool
all_loopers_idle()
{
	// The states are copied so that the list's mutex is free while each one is examined. The
	// answer is put together one looper at a time, and one already examined may have new work by
	// the end.
	std::vector<std::shared_ptr<LooperState>> states;
	{
		LooperList& l = list();
		std::lock_guard<std::mutex> lock(l.mutex);
		for (const auto& entry : l.byToken)
			states.push_back(entry.second);
	}
	for (const auto& state : states) {
		std::lock_guard<std::mutex> lock(state->mutex);
		if (!state->alive)
			continue;
		if (!state->queue.empty() || state->dispatching)
			return false;
		// A looper's thread that holds its own lock is still in a turn of its loop, even with the
		// queue empty and dispatching false again.
		if (state->thread >= 0 && state->owner == state->thread)
			return false;
	}
	return true;
}


int32
count_loopers()
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	return (int32)l.byToken.size();
}


int32
looper_token(const BLooper* looper)
{
	std::shared_ptr<LooperState> state = find_looper(looper);
	return state ? state->token : -1;
}


bool
is_looper_alive(const BLooper* looper)
{
	return find_looper(looper) != nullptr;
}


// On success the caller holds the lock and has to release it, and holding it keeps the looper from
// being deleted. An unknown token and a looper that is gone or quitting both give B_BAD_PORT_ID.
BLooper*
lock_looper_by_token(int32 token, bigtime_t timeout, status_t* result)
{
	std::shared_ptr<LooperState> state = find_looper(token);
	status_t status = state ? lock_state(*state, timeout) : B_BAD_PORT_ID;
	if (status == B_BAD_VALUE)
		status = B_BAD_PORT_ID;
	if (result != NULL)
		*result = status;
	return status == B_OK ? state->looper : NULL;
}


// The looper must be in the list already; otherwise the call does nothing.
void
register_window(BLooper* looper, BWindow* window)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	auto found = l.byPointer.find(looper);
	if (found == l.byPointer.end())
		return;
	int32 token = found->second->token;
	for (auto& entry : l.windows) {
		if (entry.first == token) {
			// Registering again for the same looper replaces the window in place, so the other
			// indices do not shift.
			entry.second = window;
			return;
		}
	}
	l.windows.emplace_back(token, window);
}


int32
count_windows()
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	return (int32)l.windows.size();
}


BWindow*
window_at(int32 index, int32* looperToken)
{
	LooperList& l = list();
	std::lock_guard<std::mutex> lock(l.mutex);
	if (index < 0 || index >= (int32)l.windows.size())
		return NULL;
	if (looperToken != NULL)
		*looperToken = l.windows[index].first;
	return l.windows[index].second;
}


BWindow*
window_locked_by_caller()
{
	thread_id self = find_thread(NULL);
	std::vector<std::pair<int32, BWindow*>> windows;
	{
		LooperList& l = list();
		std::lock_guard<std::mutex> lock(l.mutex);
		// Copied because find_looper takes the list's mutex again, and a std::mutex cannot be
		// locked twice by one thread.
		windows = l.windows;
	}
	BWindow* locked = NULL;
	for (const auto& [token, window] : windows) {
		std::shared_ptr<LooperState> state = find_looper(token);
		if (!state)
			continue;
		std::lock_guard<std::mutex> lock(state->mutex);
		if (!state->alive || state->owner != self)
			continue;
		// A window whose own thread is calling wins at once. Otherwise the first window registered
		// among those the caller has locked is returned.
		if (state->thread == self)
			return window;
		if (locked == NULL)
			locked = window;
	}
	return locked;
}

}	// namespace BPrivate
