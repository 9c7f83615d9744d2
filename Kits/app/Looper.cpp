/*
 * Gives each looper a message loop in a thread of its own and a lock that one thread can take
 * several times. Posting copies a message into the queue in LooperState; the loop waits for that
 * queue, takes the looper's lock, dispatches one entry to a handler and unlocks before it waits
 * again. The state is shared by pointer, so code that may outlast the looper copies the pointer
 * first and then works on the state alone. Quitting from the loop's own thread sets a flag,
 * quitting from another thread queues a marker, and in both cases the loop deletes the looper.
 */
#include <Looper.h>

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <DispatchConverter.h>

#include "LooperState.h"

using namespace BPrivate;


namespace {

// Set once a code and never changed, so that loopers read them without a lock.
const int32 kMaxDispatchConverters = 4;

struct DispatchConversion {
	uint32 what;
	dispatch_converter convert;
};

DispatchConversion sConversions[kMaxDispatchConverters];
// Only slots below this count may be read.
std::atomic<int32> sConversionCount(0);
std::mutex sConversionLock;

}	// namespace


status_t
BPrivate::set_dispatch_converter(uint32 what, dispatch_converter converter)
{
	if (converter == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(sConversionLock);
	// Relaxed is enough here, since the count is only written under the lock just taken.
	int32 count = sConversionCount.load(std::memory_order_relaxed);
	if (find_dispatch_converter(what) != NULL)
		return B_NAME_IN_USE;
	if (count == kMaxDispatchConverters)
		return B_NO_MEMORY;
	sConversions[count] = DispatchConversion{what, converter};
	// Pairs with the acquire load in find_dispatch_converter: a looper that reads a count of 3
	// also sees slot 2 filled in.
	sConversionCount.store(count + 1, std::memory_order_release);
	return B_OK;
}


dispatch_converter
BPrivate::find_dispatch_converter(uint32 what)
{
	int32 count = sConversionCount.load(std::memory_order_acquire);
	for (int32 i = 0; i < count; i++) {
		if (sConversions[i].what == what)
			return sConversions[i].convert;
	}
	return NULL;
}


BLooper::BLooper(const char* name, int32 priority, int32 /*portCapacity*/)
	:
	BHandler(name),
	fState(std::make_shared<LooperState>()),
	fCurrentMessage(NULL),
	fPreferred(NULL),
	fPriority(priority),
	fThread(-1),
	fRunCalled(false),
	fQuitting(false)
{
	fState->looper = this;
	// _QueueDuePulse addresses its pulses to this token, working from the state alone.
	fState->looperHandlerToken = fToken;
	// Locked by its maker until Run().
	fState->owner = find_thread(NULL);
	fState->count = 1;
	// Needs state->looper set, which becomes a key of the list. Other threads can find the looper
	// from here on, but must wait for the lock set above.
	add_looper(fState);
	AddHandler(this);
}


BLooper::~BLooper()
{
	std::shared_ptr<LooperState> state = fState;
	// By now quitRequested is usually set, which turns ordinary lock requests away, hence the
	// third argument.
	if (LockingThread() != find_thread(NULL))
		lock_state(*state, B_INFINITE_TIMEOUT, true);

	// Unlisted first, so that nobody new finds the state. Threads that already hold a pointer to
	// it are turned away once alive is false.
	remove_looper(*state);
	std::deque<QueueEntry> pending;
	{
		std::lock_guard<std::mutex> lock(state->mutex);
		state->alive = false;
		// Swapped out so that the messages are deleted without the mutex held.
		pending.swap(state->queue);
		state->owner = -1;
		state->count = 0;
		state->lockFree.notify_all();
		state->queueChanged.notify_all();
	}
	for (QueueEntry& entry : pending)
		delete entry.message;
	delete fCurrentMessage;
	fCurrentMessage = NULL;

	// The handlers, the looper itself among them, are detached but not deleted.
	for (BHandler* handler : state->handlers)
		handler->_SetLooper(NULL);
	state->handlers.clear();
}


status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return _PostMessage(&message, fToken);
}


status_t
BLooper::PostMessage(BMessage* message)
{
	return _PostMessage(message, fToken);
}


status_t
BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo)
{
	BMessage message(command);
	return PostMessage(&message, handler, replyTo);
}


// A null handler means the preferred one, chosen at dispatch, whereas the overloads without a
// handler address the looper itself.
status_t
BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo)
{
	int32 token = kPreferredHandlerToken;
	if (handler != NULL) {
		if (handler->Looper() != this)
			return B_MISMATCHED_VALUES;
		// The message carries a token and not the pointer, so a handler that leaves before
		// dispatch is simply not found.
		token = handler->fToken;
	}
	// Replies are not carried: the reply target is accepted and ignored.
	(void)replyTo;
	return _PostMessage(message, token);
}


// The queue gets a copy and the caller keeps its message. Only B_OK passes the copy on, so a
// refused one is deleted here.
status_t
BLooper::_PostMessage(BMessage* message, int32 handlerToken)
{
	if (message == NULL)
		return B_BAD_VALUE;
	BMessage* copy = new BMessage(*message);
	status_t status = enqueue(*fState, copy, handlerToken);
	if (status != B_OK)
		delete copy;
	return status;
}


// A quit request addressed to the looper itself ends here, and QuitRequested() may refuse it. Sent
// to another handler it is an ordinary message.
void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (message->what == B_QUIT_REQUESTED && handler == this) {
		if (QuitRequested())
			Quit();
		return;
	}
	handler->MessageReceived(message);
}


void
BLooper::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


BMessage*
BLooper::CurrentMessage() const
{
	return fCurrentMessage;
}


// Clearing the field leaves _DispatchNext nothing to delete, so the caller now owns the message.
BMessage*
BLooper::DetachCurrentMessage()
{
	BMessage* message = fCurrentMessage;
	fCurrentMessage = NULL;
	return message;
}


// A handler that already has a looper, this one included, is ignored, so the list holds no
// duplicates.
void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler->fLooper != NULL)
		return;
	fState->handlers.push_back(handler);
	handler->_SetLooper(this);
}


bool
BLooper::RemoveHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->fLooper != this)
		return false;
	std::erase(fState->handlers, handler);
	handler->_SetLooper(NULL);
	if (fPreferred == handler)
		fPreferred = NULL;
	return true;
}


int32
BLooper::CountHandlers() const
{
	return (int32)fState->handlers.size();
}


BHandler*
BLooper::HandlerAt(int32 index) const
{
	if (index < 0 || index >= CountHandlers())
		return NULL;
	return fState->handlers[index];
}


int32
BLooper::IndexOf(BHandler* handler) const
{
	auto& handlers = fState->handlers;
	auto found = std::find(handlers.begin(), handlers.end(), handler);
	return found == handlers.end() ? -1 : (int32)(found - handlers.begin());
}


BHandler*
BLooper::PreferredHandler() const
{
	return fPreferred;
}


void
BLooper::SetPreferredHandler(BHandler* handler)
{
	if (handler != NULL && handler->Looper() != this)
		return;
	fPreferred = handler;
}


thread_id
BLooper::Run()
{
	// A failed spawn counts as a call too: the looper cannot be run again, and Quit() then deletes
	// it directly.
	if (fRunCalled)
		return B_ERROR;
	fRunCalled = true;

	thread_id thread = spawn_thread(_LoopStub, Name() != NULL ? Name()
		: "looper", fPriority, this);
	if (thread < 0)
		return thread;
	// Stored before the thread is resumed, so that the loop never runs with fThread still -1.
	fThread = thread;
	{
		std::lock_guard<std::mutex> lock(fState->mutex);
		fState->thread = thread;
	}
	resume_thread(thread);
	// Gives up the constructor's lock, without which the new thread cannot dispatch anything.
	if (IsLocked())
		Unlock();
	return thread;
}


void
BLooper::Quit()
{
	thread_id self = find_thread(NULL);
	// Without a thread there is no loop to delete the looper, so it is done here.
	if (!fRunCalled || fThread < 0) {
		{
			std::lock_guard<std::mutex> lock(fState->mutex);
			fState->quitRequested = true;
		}
		delete this;
		return;
	}
	if (self == fThread) {
		// The loop deletes the looper once the message being handled is done.
		fQuitting = true;
		return;
	}
	_QuitFromOtherThread();
}


void
BLooper::_QuitFromOtherThread()
{
	// The loop may delete the looper as soon as the marker is queued, so only these locals are
	// used after that.
	std::shared_ptr<LooperState> state = fState;
	thread_id self = find_thread(NULL);
	thread_id thread = fThread;
	if (!queue_quit(*state))
		return;
	{
		std::unique_lock<std::mutex> lock(state->mutex);
		bool locked = state->owner == self;
		// Drops every nesting level at once. Were the caller to keep the lock, the loop could
		// never take it and the wait below would not end.
		if (locked) {
			state->owner = -1;
			state->count = 0;
			state->lockFree.notify_all();
		}
	}
	wait_for_thread(thread, NULL);
}


void
BLooper::_SetPulseInterval(bigtime_t interval)
{
	std::lock_guard<std::mutex> lock(fState->mutex);
	if (interval == fState->pulseInterval)
		return;
	fState->pulseInterval = interval > 0 ? interval : 0;
	fState->nextPulse = system_time() + fState->pulseInterval;
	// The loop may be asleep on the old interval, or without a limit, and must work out its wait
	// again.
	fState->queueChanged.notify_all();
}


bool
BLooper::QuitRequested()
{
	return true;
}


bool
BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	// `this` may be stale: only the live-looper list is consulted until the
	// lock is ours.
	std::shared_ptr<LooperState> state = find_looper(this);
	if (!state)
		return B_BAD_VALUE;
	return lock_state(*state, timeout);
}


// Skips the list of live loopers, so the caller must know that the looper still exists.
status_t
BLooper::_Lock(bigtime_t timeout)
{
	return lock_state(*fState, timeout);
}


void
BLooper::Unlock()
{
	std::shared_ptr<LooperState> state = fState;
	thread_id self = find_thread(NULL);
	{
		std::lock_guard<std::mutex> lock(state->mutex);
		if (state->owner != self) {
			fprintf(stderr, "BLooper::Unlock: looper '%s' is not locked by "
				"the calling thread\n", Name() != NULL ? Name() : "");
			return;
		}
		if (state->count > 1) {
			state->count--;
			return;
		}
	}

	// Called with the lock still held but the mutex free, so an override may lock and unlock the
	// looper. That is why owner and count are checked again below.
	_OutermostUnlock();

	std::lock_guard<std::mutex> lock(state->mutex);
	if (state->owner != self)
		return;
	if (state->count > 1) {
		state->count--;
		return;
	}
	state->owner = -1;
	state->count = 0;
	state->lockFree.notify_all();
}


void
BLooper::_OutermostUnlock()
{
}


thread_id
BLooper::Thread() const
{
	return fThread;
}


team_id
BLooper::Team() const
{
	return (team_id)getpid();
}


BLooper*
BLooper::LooperForThread(thread_id thread)
{
	if (thread < 0)
		return NULL;
	return looper_for_thread(thread);
}


thread_id
BLooper::LockingThread() const
{
	std::lock_guard<std::mutex> lock(fState->mutex);
	return fState->owner;
}


bool
BLooper::IsLocked() const
{
	std::shared_ptr<LooperState> state = find_looper(this);
	if (!state)
		return false;
	std::lock_guard<std::mutex> lock(state->mutex);
	return state->owner == find_thread(NULL);
}


int32
BLooper::CountLocks() const
{
	std::lock_guard<std::mutex> lock(fState->mutex);
	return fState->count;
}


// Counts the holder once however deeply it nests: two waiting threads and an owner with three
// levels give 3.
int32
BLooper::CountLockRequests() const
{
	std::lock_guard<std::mutex> lock(fState->mutex);
	return fState->waiting + (fState->owner >= 0 ? 1 : 0);
}


int32
BLooper::_LoopStub(void* looper)
{
	static_cast<BLooper*>(looper)->_Loop();
	return B_OK;
}


void
BLooper::_Loop()
{
	if (_MessageLoop())
		delete this;
}


// Dispatches until the looper quits; then returns true with the lock still
// held and nothing more accepted.
bool
BLooper::_MessageLoop()
{
	std::shared_ptr<LooperState> state = fState;
	while (true) {
		{
			// Waiting uses the mutex, not the looper's lock, so other threads can lock an idle
			// looper.
			std::unique_lock<std::mutex> lock(state->mutex);
			while (true) {
				// Due pulses are queued even while messages keep coming.
				bigtime_t wait = _QueueDuePulse(*state);
				if (!state->queue.empty() || state->quitRequested)
					break;
				if (wait == B_INFINITE_TIMEOUT)
					state->queueChanged.wait(lock);
				else {
					state->queueChanged.wait_for(lock,
						std::chrono::microseconds(wait));
				}
			}
		}
		if (lock_state(*state, B_INFINITE_TIMEOUT, true) != B_OK)
			return false;
		bool quit;
		{
			// Another thread may have asked for the quit between the wake-up and getting the lock.
			std::lock_guard<std::mutex> lock(state->mutex);
			quit = state->quitRequested;
		}
		if (!quit) {
			// One message per turn with the lock, so that waiting threads get in between messages.
			_DispatchNext();
			quit = fQuitting;
		}
		if (quit) {
			std::lock_guard<std::mutex> lock(state->mutex);
			state->quitRequested = true;
			return true;
		}
		Unlock();
	}
}


bool
BLooper::_DispatchNext()
{
	QueueEntry entry;
	{
		std::lock_guard<std::mutex> lock(fState->mutex);
		if (fState->queue.empty())
			return false;
		entry = std::move(fState->queue.front());
		fState->queue.pop_front();
		if (entry.message == NULL) {
			fQuitting = true;
			return false;
		}
		if (entry.pulse)
			fState->pulseQueued = false;
		// Tells all_loopers_idle that work goes on although the queue may be empty.
		fState->dispatching = true;
	}

	BHandler* handler = NULL;
	if (entry.handlerToken == kPreferredHandlerToken) {
		handler = fPreferred != NULL ? fPreferred : this;
	} else {
		for (BHandler* candidate : fState->handlers) {
			if (candidate->fToken == entry.handlerToken) {
				handler = candidate;
				break;
			}
		}
	}

	// The handler was chosen from the token before this, and the converted message is not
	// converted a second time.
	if (dispatch_converter convert = find_dispatch_converter(entry.message->what))
		*entry.message = convert(*entry.message);

	fCurrentMessage = entry.message;
	// A message for a handler that has left the looper is dropped.
	if (handler != NULL)
		DispatchMessage(entry.message, handler);
	// Not entry.message: a handler may have detached the message, and then this is NULL.
	delete fCurrentMessage;
	fCurrentMessage = NULL;

	std::lock_guard<std::mutex> lock(fState->mutex);
	fState->dispatching = false;
	return true;
}


// Under the state's mutex: queues a pulse when one is due and none waits;
// returns how long until the next one.
bigtime_t
BLooper::_QueueDuePulse(LooperState& state)
{
	if (state.pulseInterval <= 0 || state.quitQueued)
		return B_INFINITE_TIMEOUT;
	bigtime_t now = system_time();
	if (now >= state.nextPulse) {
		if (!state.pulseQueued) {
			state.queue.push_back(QueueEntry{new BMessage(B_PULSE),
				state.looperHandlerToken, true});
			state.pulseQueued = true;
		}
		// Missed pulses are skipped, not made up. With an interval of 100 and a pulse due at 1000,
		// now = 1030 gives 1100 and a wait of 70, while now = 1350 gives 1450.
		state.nextPulse += state.pulseInterval;
		if (state.nextPulse <= now)
			state.nextPulse = now + state.pulseInterval;
	}
	return state.nextPulse - now;
}


namespace BPrivate {

// Only the first quit gets true. From then on enqueue refuses messages and lock_state refuses new
// owners.
bool
queue_quit(LooperState& state)
{
	std::lock_guard<std::mutex> lock(state.mutex);
	if (!state.alive || state.quitRequested || state.quitQueued)
		return false;
	state.queue.push_back(QueueEntry{});
	state.quitQueued = true;
	state.queueChanged.notify_all();
	return true;
}

}	// namespace BPrivate
