/*
 * Checks the threading rules of BLooper, BHandler and BMessenger: message order, nested locks,
 * quitting, handlers, idleness and pulses. Loopers are created with new and go away through Quit,
 * called with the lock held, so no test deletes one itself. The recording classes collect arrivals
 * under a mutex of their own, separate from the looper's lock, and the tests read them from
 * outside. Flag, WaitFor and wait_until follow another thread's progress and give up after
 * kSafety, which turns a hang there into a failed check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <LooperList.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

namespace {

const uint32 kMsgNote = 'note';
const uint32 kMsgBlock = 'blck';
// An upper bound for waits that should end almost at once; a passing test does not use it up.
const auto kSafety = std::chrono::seconds(20);

// Signals once, for waiting on another thread's progress.
class Flag {
public:
	// The flag changes under the mutex, so a waiter cannot miss it between testing the condition
	// and going to sleep. It is never reset: a Wait that begins after Set returns at once.
	void Set()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fSet = true;
		fChanged.notify_all();
	}
	bool Wait()
	{
		std::unique_lock<std::mutex> lock(fMutex);
		// Returns false if the time ran out. The predicate covers both wakeups without cause and a
		// flag that was set before the wait began.
		return fChanged.wait_for(lock, kSafety, [this] { return fSet; });
	}
	bool IsSet()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fSet;
	}
private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	bool fSet = false;
};


struct Received {
	uint32 what;
	int32 sender;
	int32 sequence;
	thread_id thread;
};


// Records what it handles; optionally blocks in a message until released.
class RecordingLooper : public BLooper {
public:
	RecordingLooper(const char* name, Flag* deleted = NULL)
		: BLooper(name), fDeleted(deleted) {}
	~RecordingLooper() override
	{
		// This body runs before the BLooper destructor, so the flag by itself says that deletion
		// has begun, not that it is complete. The Flag must outlive the looper.
		if (fDeleted != NULL)
			fDeleted->Set();
	}

	void MessageReceived(BMessage* message) override
	{
		// Holds up the looper's thread in the middle of a dispatch. fBlocked tells the test it has
		// got this far, and the message is recorded only after fRelease is set. Since flags stay
		// set, a looper can be blocked this way only once.
		if (message->what == kMsgBlock) {
			fBlocked.Set();
			fRelease.Wait();
		}
		Received r = {message->what, -1, -1, find_thread(NULL)};
		message->FindInt32("sender", &r.sender);
		message->FindInt32("sequence", &r.sequence);
		// Taken after the blocking wait, so Snapshot and WaitFor remain usable while the looper is
		// held up.
		std::lock_guard<std::mutex> lock(fMutex);
		fReceived.push_back(r);
		fChanged.notify_all();
	}

	// Runs in the looper's thread while a test may change the answer from its own, hence the
	// atomic.
	bool QuitRequested() override { return fAgreeToQuit.load(); }

	bool WaitFor(size_t count)
	{
		std::unique_lock<std::mutex> lock(fMutex);
		// Satisfied by count or more, so a test that needs an exact number has to check it
		// separately. The looper may still be inside the dispatch of the last message when this
		// returns.
		return fChanged.wait_for(lock, kSafety,
			[&] { return fReceived.size() >= count; });
	}
	std::vector<Received> Snapshot()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fReceived;
	}

	std::atomic<bool> fAgreeToQuit{true};
	Flag fBlocked;
	Flag fRelease;

private:
	Flag* fDeleted;
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Received> fReceived;
};


class RecordingHandler : public BHandler {
public:
	RecordingHandler() : BHandler("recorder") {}
	void MessageReceived(BMessage* message) override
	{
		// There is no signal here. A test queues a later message for the looper itself and waits
		// for that, which shows the handler's earlier ones are done.
		std::lock_guard<std::mutex> lock(fMutex);
		fWhats.push_back(message->what);
		fThreads.push_back(find_thread(NULL));
	}
	std::vector<uint32> Whats()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fWhats;
	}
	std::vector<thread_id> Threads()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fThreads;
	}
private:
	std::mutex fMutex;
	std::vector<uint32> fWhats;
	std::vector<thread_id> fThreads;
};


// Locks, runs in another thread, and reports the result.
status_t
LockInOtherThread(BLooper* looper, bigtime_t timeout, bool unlockAfter = true)
{
	status_t result = B_ERROR;
	// A separate thread is needed because the owner's own lock calls nest and would succeed. The
	// join makes the plain result variable readable afterwards.
	std::thread([&] {
		result = looper->LockWithTimeout(timeout);
		if (result == B_OK && unlockAfter)
			looper->Unlock();
	}).join();
	return result;
}


void
QuitLooper(BLooper* looper)
{
	// Quit deletes the looper, so no Unlock follows. If Lock fails there is nothing left to quit.
	if (looper->Lock())
		looper->Quit();
}

}	// namespace


TEST(LooperTest, MessagesFromSeveralThreadsArriveInOrderInTheLoopersThread)
{
	// Each looper is sent 4 times 150, or 600 messages.
	const int kLoopers = 3;
	const int kSenders = 4;
	const int kPerSender = 150;

	std::vector<RecordingLooper*> loopers;
	for (int i = 0; i < kLoopers; i++) {
		loopers.push_back(new RecordingLooper("recorder"));
		loopers.back()->Run();
	}

	std::vector<std::thread> senders;
	for (int s = 0; s < kSenders; s++) {
		// The sender number is captured by value because the loop goes on changing s. The looper
		// list may be captured by reference, since the threads are joined before it goes away.
		senders.emplace_back([&loopers, s] {
			for (int i = 0; i < kPerSender; i++) {
				for (RecordingLooper* looper : loopers) {
					BMessage message(kMsgNote);
					message.AddInt32("sender", s);
					message.AddInt32("sequence", i);
					// Half by posting, half through a messenger.
					if (s % 2 == 0)
						ASSERT_EQ(B_OK, looper->PostMessage(&message));
					else
						ASSERT_EQ(B_OK, BMessenger(looper).SendMessage(&message));
				}
			}
		});
	}
	for (std::thread& sender : senders)
		sender.join();

	std::vector<thread_id> threads;
	for (RecordingLooper* looper : loopers) {
		ASSERT_TRUE(looper->WaitFor(kSenders * kPerSender));
		std::vector<Received> received = looper->Snapshot();
		EXPECT_EQ((size_t)(kSenders * kPerSender), received.size());
		// Order is promised per sender, not between senders. A new entry starts at 0, so each
		// sender's first message must carry 0, the next 1 and so on; a lost, repeated or swapped
		// one breaks the chain.
		std::map<int32, int32> next;
		for (const Received& r : received) {
			EXPECT_EQ(next[r.sender], r.sequence) << "sender " << r.sender;
			next[r.sender] = r.sequence + 1;
			EXPECT_EQ(looper->Thread(), r.thread);
		}
		threads.push_back(looper->Thread());
	}
	EXPECT_NE(threads[0], threads[1]);
	EXPECT_NE(threads[1], threads[2]);
	EXPECT_NE(find_thread(NULL), threads[0]);

	for (RecordingLooper* looper : loopers)
		QuitLooper(looper);
}


TEST(LooperTest, NewLooperIsLockedByItsMakerUntilRun)
{
	RecordingLooper* looper = new RecordingLooper("fresh");
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(1, looper->CountLocks());
	EXPECT_EQ(find_thread(NULL), looper->LockingThread());
	// The timeout is in microseconds, so the other thread tries for 20 ms.
	EXPECT_EQ(B_TIMED_OUT, LockInOtherThread(looper, 20000));

	// Posted before Run, handled after it.
	looper->PostMessage(kMsgNote);
	// Run gives up the lock the constructor took for the maker, which is why the looper is
	// unlocked right after.
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());
	ASSERT_TRUE(looper->WaitFor(1));
	EXPECT_EQ(B_OK, LockInOtherThread(looper, B_INFINITE_TIMEOUT));
	QuitLooper(looper);
}


TEST(LooperTest, NestedLockingByTheOwnerKeepsOthersOutUntilTheLastUnlock)
{
	RecordingLooper* looper = new RecordingLooper("nested");
	looper->Run();
	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(2, looper->CountLocks());

	// The count drops from 2 to 1, so the looper is still owned and the other thread must time
	// out.
	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	EXPECT_EQ(B_TIMED_OUT, LockInOtherThread(looper, 20000));

	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());
	// A timeout of 0 does not wait, so this succeeds only because the lock is already free.
	EXPECT_EQ(B_OK, LockInOtherThread(looper, 0));
	QuitLooper(looper);
}


TEST(LooperTest, LockFromAnotherThreadWaitsUntilTheHolderUnlocks)
{
	RecordingLooper* looper = new RecordingLooper("contended");
	looper->Run();
	ASSERT_TRUE(looper->Lock());

	std::atomic<bool> released{false};
	std::atomic<bool> sawRelease{false};
	Flag waiting;
	std::thread other([&] {
		waiting.Set();
		if (looper->Lock()) {
			sawRelease = released.load();
			looper->Unlock();
		}
	});
	ASSERT_TRUE(waiting.Wait());
	// The flag shows only that the thread has started. Two lock requests, ours and its own, show
	// that it has really entered Lock.
	while (looper->CountLockRequests() < 2)
		snooze(1000);
	// Set before the unlock: the other thread reads true only if its Lock really waited for ours
	// to end.
	released = true;
	looper->Unlock();
	other.join();
	EXPECT_TRUE(sawRelease);
	QuitLooper(looper);
}


TEST(LooperTest, LockWithTimeoutTimesOutWhileTheLooperIsBusy)
{
	RecordingLooper* looper = new RecordingLooper("busy");
	looper->Run();
	looper->PostMessage(kMsgBlock);
	ASSERT_TRUE(looper->fBlocked.Wait());

	// The looper holds its own lock while it handles a message.
	EXPECT_EQ(B_TIMED_OUT, looper->LockWithTimeout(10000));
	// With no time to wait, a busy looper gives the same B_TIMED_OUT as one that outlasts the
	// timeout.
	EXPECT_EQ(B_TIMED_OUT, looper->LockWithTimeout(0));
	EXPECT_FALSE(BPrivate::all_loopers_idle());

	looper->fRelease.Set();
	// Succeeds once the looper's thread has finished the message and let go of its lock.
	EXPECT_EQ(B_OK, looper->LockWithTimeout(B_INFINITE_TIMEOUT));
	looper->Unlock();
	QuitLooper(looper);
}


TEST(LooperTest, QuitFromAnotherThreadDeletesTheLooperAndItsMessengersFail)
{
	Flag deleted;
	RecordingLooper* looper = new RecordingLooper("doomed", &deleted);
	looper->Run();
	// Made while the looper is alive, so the checks below show a once valid messenger turning
	// invalid.
	BMessenger messenger(looper);
	ASSERT_TRUE(messenger.IsValid());

	std::thread([looper] {
		ASSERT_TRUE(looper->Lock());
		looper->Quit();
	}).join();
	// Quit from another thread returns once the looper is gone.
	EXPECT_TRUE(deleted.IsSet());

	EXPECT_FALSE(messenger.IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(kMsgNote));
	BMessage message(kMsgNote);
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(&message));
	EXPECT_FALSE(messenger.LockTarget());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.LockTargetWithTimeout(1000));
	// Starts as a non-null value to prove that Target writes NULL when there is no looper, instead
	// of leaving the variable as it was.
	BLooper* target = reinterpret_cast<BLooper*>(1);
	EXPECT_EQ(NULL, messenger.Target(&target));
	EXPECT_EQ(NULL, target);
	// The pointer is stale: the list says so before anything is touched.
	EXPECT_FALSE(looper->Lock());
	EXPECT_EQ(B_BAD_VALUE, looper->LockWithTimeout(1000));
}


TEST(LooperTest, PostedQuitRequestQuitsOnlyWhenTheLooperAgrees)
{
	Flag deleted;
	RecordingLooper* looper = new RecordingLooper("asked", &deleted);
	looper->fAgreeToQuit = false;
	looper->Run();
	BMessenger messenger(looper);

	ASSERT_EQ(B_OK, messenger.SendMessage(B_QUIT_REQUESTED));
	// Queued behind the quit request, so its arrival proves that the request has been dealt with
	// and turned down.
	ASSERT_EQ(B_OK, messenger.SendMessage(kMsgNote));
	ASSERT_TRUE(looper->WaitFor(1));
	EXPECT_FALSE(deleted.IsSet());
	EXPECT_TRUE(messenger.IsValid());

	looper->fAgreeToQuit = true;
	ASSERT_EQ(B_OK, messenger.SendMessage(B_QUIT_REQUESTED));
	// This quit happens in the looper's own thread, so the test has to wait for the deletion.
	ASSERT_TRUE(deleted.Wait());
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(kMsgNote));
}


TEST(LooperTest, AWaitingLockFailsWhenTheLooperIsDeletedMeanwhile)
{
	Flag deleted;
	RecordingLooper* looper = new RecordingLooper("vanishing", &deleted);
	looper->Run();
	ASSERT_TRUE(looper->Lock());

	// Three outcomes: -1 if the thread never got an answer, 0 if Lock failed, 1 if it got the
	// lock.
	std::atomic<int> result{-1};
	std::thread waiter([&] {
		bool locked = looper->Lock();
		result = locked ? 1 : 0;
		if (locked)
			looper->Unlock();
	});
	// Waits for our lock plus the waiter's request, so that Quit finds a thread already waiting
	// inside Lock.
	while (looper->CountLockRequests() < 2)
		snooze(1000);
	looper->Quit();
	waiter.join();
	EXPECT_TRUE(deleted.IsSet());
	EXPECT_EQ(0, result.load());
}


TEST(LooperTest, QuitBeforeRunDeletesAtOnce)
{
	Flag deleted;
	RecordingLooper* looper = new RecordingLooper("never run", &deleted);
	looper->PostMessage(kMsgNote);
	// No Lock is needed, as the maker still holds the one from construction. The looper has no
	// thread yet, so the queued message is not waited for.
	looper->Quit();
	EXPECT_TRUE(deleted.IsSet());
	EXPECT_FALSE(BPrivate::is_looper_alive(looper));
}


TEST(LooperTest, HandlersGetTheirMessagesInTheLoopersThread)
{
	RecordingLooper* looper = new RecordingLooper("host");
	RecordingHandler* handler = new RecordingHandler;
	// Added under the maker's lock. The looper is its own first handler, which makes the count 2
	// and puts this one at index 1.
	looper->AddHandler(handler);
	EXPECT_EQ(looper, handler->Looper());
	EXPECT_EQ(2, looper->CountHandlers());
	EXPECT_EQ(1, looper->IndexOf(handler));
	looper->Run();

	BMessenger messenger(handler);
	ASSERT_TRUE(messenger.IsValid());
	BLooper* found = NULL;
	EXPECT_EQ(handler, messenger.Target(&found));
	EXPECT_EQ(looper, found);

	EXPECT_EQ(B_OK, looper->PostMessage('one_', handler));
	EXPECT_EQ(B_OK, messenger.SendMessage('two_'));
	// Without a handler the looper itself gets it.
	EXPECT_EQ(B_OK, looper->PostMessage(kMsgNote));
	// The looper's message was queued after the two for the handler, so once it has arrived both
	// of those have been handled.
	ASSERT_TRUE(looper->WaitFor(1));
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ((std::vector<uint32>{'one_', 'two_'}), handler->Whats());
	for (thread_id thread : handler->Threads())
		EXPECT_EQ(looper->Thread(), thread);

	// A handler that has left the looper no longer receives anything.
	EXPECT_TRUE(looper->RemoveHandler(handler));
	EXPECT_EQ(NULL, handler->Looper());
	// A looper cannot be removed from itself.
	EXPECT_FALSE(looper->RemoveHandler(looper));
	looper->Unlock();
	EXPECT_FALSE(messenger.IsValid());
	// The looper is still alive, so the error names the handler; a looper that is gone gives
	// B_BAD_PORT_ID instead.
	EXPECT_EQ(B_BAD_HANDLER, messenger.SendMessage('thr_'));
	EXPECT_EQ(B_MISMATCHED_VALUES, looper->PostMessage('fou_', handler));

	// After removal the handler is the test's own to delete.
	delete handler;
	QuitLooper(looper);
}


TEST(LooperTest, AMessageForAHandlerRemovedWhileQueuedIsDropped)
{
	RecordingLooper* looper = new RecordingLooper("dropper");
	RecordingHandler* handler = new RecordingHandler;
	looper->AddHandler(handler);
	// Still locked by us: the message waits in the queue.
	looper->PostMessage('gone', handler);
	looper->RemoveHandler(handler);
	// Queued behind 'gone', so when it arrives the message for the removed handler has already
	// been passed over.
	looper->PostMessage(kMsgNote);
	looper->Run();
	ASSERT_TRUE(looper->WaitFor(1));
	EXPECT_TRUE(handler->Whats().empty());
	delete handler;
	QuitLooper(looper);
}


TEST(LooperTest, MessengersCompareByTarget)
{
	RecordingLooper* a = new RecordingLooper("a");
	RecordingLooper* b = new RecordingLooper("b");
	RecordingHandler* handler = new RecordingHandler;
	a->AddHandler(handler);

	status_t result;
	EXPECT_EQ(BMessenger(a), BMessenger(a));
	EXPECT_NE(BMessenger(a), BMessenger(b));
	// Both lead to the same looper, but a messenger for one of its handlers is a different target
	// from the looper itself.
	EXPECT_NE(BMessenger(a), BMessenger(handler));
	EXPECT_EQ(BMessenger(handler), BMessenger(handler, a, &result));
	EXPECT_EQ(B_OK, result);
	// The handler belongs to a, so naming b is refused and leaves an invalid messenger. Naming a,
	// as above, gives the same target as naming no looper.
	BMessenger mismatched(handler, b, &result);
	EXPECT_EQ(B_MISMATCHED_VALUES, result);
	EXPECT_FALSE(mismatched.IsValid());
	// Belongs to no looper, so there is no queue a messenger could deliver to.
	RecordingHandler loose;
	BMessenger toLoose(&loose, NULL, &result);
	EXPECT_EQ(B_BAD_HANDLER, result);
	EXPECT_FALSE(BMessenger().IsValid());
	EXPECT_EQ(B_BAD_PORT_ID, BMessenger().SendMessage(kMsgNote));

	BMessenger copy = BMessenger(b);
	EXPECT_EQ(BMessenger(b), copy);

	a->RemoveHandler(handler);
	delete handler;
	// Neither looper was run, so both are still locked by their maker and can quit without another
	// Lock.
	a->Quit();
	b->Quit();
}


namespace {

// Counts its outermost unlocks and checks the lock is still held then.
class OutboxLooper : public RecordingLooper {
public:
	OutboxLooper() : RecordingLooper("outbox") {}
	void _OutermostUnlock() override
	{
		fCalls++;
		// The hook must run before the last level is given up, so exactly one lock is expected
		// here. Seeing 0 or 2 would mean it came too late or for an inner unlock.
		if (!IsLocked() || CountLocks() != 1)
			fHeldWrongly++;
	}
	// Atomic because the hook runs in whichever thread unlocks, the test's or the looper's.
	std::atomic<int> fCalls{0};
	std::atomic<int> fHeldWrongly{0};
};

}	// namespace


TEST(LooperTest, OutermostUnlockHookRunsOncePerOutermostUnlockWithTheLockHeld)
{
	OutboxLooper* looper = new OutboxLooper;
	// Run gives up the maker's lock: one outermost unlock.
	looper->Run();
	EXPECT_EQ(1, looper->fCalls.load());

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	// Goes from 2 locks to 1, which is no outermost unlock, so the count stays at 1 until the next
	// one.
	looper->Unlock();
	EXPECT_EQ(1, looper->fCalls.load());
	looper->Unlock();
	EXPECT_EQ(2, looper->fCalls.load());

	// And after each message the looper handled.
	looper->PostMessage(kMsgNote);
	looper->PostMessage(kMsgNote);
	ASSERT_TRUE(looper->WaitFor(2));
	// WaitFor can return before the looper has unlocked after the second message. Getting the lock
	// means that unlock and its hook are over.
	ASSERT_TRUE(looper->Lock());
	int calls = looper->fCalls.load();
	// Two calls came before and each message adds one, so at least 4.
	EXPECT_GE(calls, 4);
	EXPECT_EQ(0, looper->fHeldWrongly.load());
	looper->Quit();
}


namespace {

class DetachingLooper : public RecordingLooper {
public:
	DetachingLooper() : RecordingLooper("detacher") {}
	void MessageReceived(BMessage* message) override
	{
		if (message->what == 'keep') {
			EXPECT_EQ(message, CurrentMessage());
			// Detaching hands the message over to the caller, so it stays valid for the base class
			// below and after the dispatch, and must be deleted by whoever keeps it.
			fKept = DetachCurrentMessage();
			EXPECT_EQ(NULL, CurrentMessage());
		}
		RecordingLooper::MessageReceived(message);
	}
	BMessage* fKept = NULL;
};

}	// namespace


TEST(LooperTest, DetachedCurrentMessageOutlivesItsDispatch)
{
	DetachingLooper* looper = new DetachingLooper;
	looper->Run();
	BMessage message('keep');
	message.AddString("text", "still here");
	looper->PostMessage(&message);
	ASSERT_TRUE(looper->WaitFor(1));
	// fKept is a plain pointer written in the looper's thread, so it is read with the lock held.
	ASSERT_TRUE(looper->Lock());
	ASSERT_NE(nullptr, looper->fKept);
	const char* text = NULL;
	EXPECT_EQ(B_OK, looper->fKept->FindString("text", &text));
	EXPECT_STREQ("still here", text);
	delete looper->fKept;
	looper->Quit();
}


TEST(LooperTest, IdleWhenEveryQueueIsEmptyAndNobodyDispatches)
{
	RecordingLooper* looper = new RecordingLooper("idler");
	looper->Run();
	looper->PostMessage(kMsgBlock);
	ASSERT_TRUE(looper->fBlocked.Wait());
	// Now one message is being dispatched and another is queued; either is enough to make the
	// looper not idle.
	looper->PostMessage(kMsgNote);
	EXPECT_FALSE(BPrivate::all_loopers_idle());

	looper->fRelease.Set();
	ASSERT_TRUE(looper->WaitFor(2));
	bool idle = false;
	// The last message is recorded from inside its dispatch, so the looper may turn idle slightly
	// later. Up to 2000 tries with 1 ms naps allow at least two seconds.
	for (int i = 0; i < 2000 && !idle; i++) {
		idle = BPrivate::all_loopers_idle();
		if (!idle)
			snooze(1000);
	}
	EXPECT_TRUE(idle);
	EXPECT_EQ(looper, BLooper::LooperForThread(looper->Thread()));
	QuitLooper(looper);
}


TEST(LooperTest, HandlerLocksItsLooper)
{
	RecordingLooper* looper = new RecordingLooper("handler host");
	RecordingHandler* handler = new RecordingHandler;
	looper->AddHandler(handler);
	looper->Run();

	EXPECT_TRUE(handler->LockLooper());
	EXPECT_TRUE(looper->IsLocked());
	// Tried from another thread because this one owns the lock and would merely nest it.
	std::thread([handler] {
		EXPECT_EQ(B_TIMED_OUT, handler->LockLooperWithTimeout(5000));
	}).join();
	handler->UnlockLooper();
	EXPECT_FALSE(looper->IsLocked());

	RecordingHandler loose;
	// Without a looper there is nothing to lock, so the call fails instead of waiting.
	EXPECT_FALSE(loose.LockLooper());

	ASSERT_TRUE(looper->Lock());
	// The handler leaves the looper before it is deleted, so the looper is not left with a
	// dangling pointer.
	looper->RemoveHandler(handler);
	delete handler;
	looper->Quit();
}


TEST(LooperTest, QuitFromAnotherThreadHandlesWhatWasQueuedFirstAndTakesNothingAfter)
{
	Flag deleted;
	RecordingLooper* looper = new RecordingLooper("draining", &deleted);
	// Outlives the looper, which only forgets it.
	RecordingHandler handler;
	looper->AddHandler(&handler);
	looper->Run();
	BMessenger messenger(&handler);
	// While this thread holds the lock the looper cannot finish dispatching, so the messages are
	// still outstanding when Quit is called.
	ASSERT_TRUE(looper->Lock());
	std::vector<uint32> sent;
	for (uint32 i = 0; i < 5; i++) {
		// The codes run from kMsgNote to kMsgNote + 4, all different, so the comparison below
		// checks the order as well as the number.
		sent.push_back(kMsgNote + i);
		ASSERT_EQ(B_OK, messenger.SendMessage(kMsgNote + i));
	}
	// Returns only after the looper has worked through its queue and been deleted, so the handler
	// can be checked without waiting.
	looper->Quit();
	EXPECT_TRUE(deleted.IsSet());
	EXPECT_EQ(handler.Whats(), sent);
	// The handler still exists but its looper does not, so the error is the one for a missing
	// looper.
	EXPECT_EQ(B_BAD_PORT_ID, messenger.SendMessage(kMsgNote));
}


namespace {

class PulsingLooper : public BLooper {
public:
	PulsingLooper() : BLooper("pulsing") {}

	// Makes the base class call reachable for tests. The interval is in microseconds and 0
	// switches pulses off; the tests call it with the looper locked.
	void SetPulse(bigtime_t interval) { _SetPulseInterval(interval); }

	void MessageReceived(BMessage* message) override
	{
		// Counted and finished here, so a pulse does not reach the base class.
		if (message->what == B_PULSE) {
			fPulses++;
			return;
		}
		if (message->what == kMsgBlock) {
			fBlocked.Set();
			fRelease.Wait();
		}
		BLooper::MessageReceived(message);
	}

	std::atomic<int32> fPulses{0};
	Flag fBlocked;
	Flag fRelease;
};


bool
wait_until(const std::function<bool()>& condition)
{
	// The steady clock is not moved by changes to the system time. The condition is tested before
	// the deadline, so one that already holds succeeds without a sleep.
	auto deadline = std::chrono::steady_clock::now() + kSafety;
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return true;
}

}	// namespace


TEST(LooperTest, PulsesComeFromTheLoopersOwnThreadAndNeverPileUp)
{
	PulsingLooper* looper = new PulsingLooper;
	// A pulse every 5 ms, set before Run while the maker's lock is still held.
	looper->SetPulse(5000);
	looper->Run();
	EXPECT_TRUE(wait_until([looper] { return looper->fPulses >= 3; }));

	// While the looper is busy, the pulses that fall due wait as one.
	looper->PostMessage(kMsgBlock);
	ASSERT_TRUE(looper->fBlocked.Wait());
	int32 before = looper->fPulses;
	// 200 ms at 5 ms each make 40 pulses fall due while the looper cannot handle them.
	std::this_thread::sleep_for(std::chrono::milliseconds(200));
	looper->fRelease.Set();
	EXPECT_TRUE(wait_until([looper, before] { return looper->fPulses > before; }));
	ASSERT_TRUE(looper->Lock());
	// Reading the count and switching off under one lock lets no pulse be handled in between.
	int32 after = looper->fPulses;
	looper->SetPulse(0);
	looper->Unlock();
	// The margin of 10 leaves room for the merged pulse and a few regular ones between the release
	// and the lock, yet is far below 40.
	EXPECT_LT(after, before + 10) << "the 40 pulses due while busy piled up";

	// Switched off, no more come.
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	// Read after a first pause, which lets a pulse that was already on its way arrive. The second
	// pause spans six old intervals, so pulses still running would show up.
	int32 stopped = looper->fPulses;
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_EQ(looper->fPulses, stopped);
	QuitLooper(looper);
}
