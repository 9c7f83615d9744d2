/*
 * Drives the kernel kit's thread calls from spawn to exit value, then its clock and snoozing.
 * Small thread functions get a Probe, or an integer packed into the data pointer, and report
 * through it while the test body resumes, suspends, kills or waits for them. A spawned thread
 * stays suspended until it is resumed or waited for, and its exit value is kept after it ends
 * until a wait collects it. Probes live on the test's stack, so a test waits for its thread before
 * the Probe goes out of scope.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a test thread did, filled in by the thread itself.
struct Probe {
	// Atomic because tests poll it while the thread is still running.
	std::atomic<int> runs{0};
	std::atomic<thread_id> ownId{0};
	// Stays -1 unless a test needs a gate; such a test creates the semaphore before spawning and
	// deletes it after the wait.
	sem_id gate = -1;
	// Set before the thread starts; CountRun hands it back as the exit value.
	status_t result = B_OK;
	// Needs no atomic: it is read only after wait_for_thread has returned.
	int nice = 0;
};

int32
CountRun(void* data)
{
	Probe* probe = static_cast<Probe*>(data);
	// Stored before runs goes up, so whoever sees a nonzero count also sees the id.
	probe->ownId = find_thread(nullptr);
	probe->runs++;
	return probe->result;
}

// Waits for the gate, then parks itself; counts each return from the park.
int32
ParkAfterGate(void* data)
{
	Probe* probe = static_cast<Probe*>(data);
	acquire_sem(probe->gate);
	// A resume that came while the thread was still at the gate has to cancel this suspension,
	// since no second one follows.
	suspend_thread(find_thread(nullptr));
	probe->runs++;
	return B_OK;
}

// The count tells which park the thread is in: 0 in the first, 1 in the second, 2 once it has left
// both.
int32
ParkTwice(void* data)
{
	Probe* probe = static_cast<Probe*>(data);
	suspend_thread(find_thread(nullptr));
	probe->runs++;
	suspend_thread(find_thread(nullptr));
	probe->runs++;
	return B_OK;
}

int32
ReturnGiven(void* data)
{
	// The pointer is the value itself, so no storage has to outlive the spawning call. The step
	// through intptr_t is needed because a 64-bit pointer cannot be cast straight to int32.
	return (int32)(intptr_t)data;
}

// Starts a thread that returns `value` and lets it end with nobody waiting.
thread_id
EndUnwaited(int32 value)
{
	thread_id thread = spawn_thread(ReturnGiven, "ends alone", B_NORMAL_PRIORITY,
		(void*)(intptr_t)value);
	if (thread < 0 || resume_thread(thread) != B_OK)
		return -1;
	thread_info info;
	// get_thread_info fails once the thread has ended, which shows the end without collecting the
	// exit value as wait_for_thread would.
	while (get_thread_info(thread, &info) == B_OK)
		snooze(100);
	return thread;
}

// Waits until the thread has reached a suspension of its own.
void
AwaitSuspended(thread_id thread)
{
	thread_info info;
	// Sleeps 100 microseconds per try, so it gives up after 10 seconds or more. The function
	// returns void because ASSERT_EQ and FAIL leave it with a bare return.
	for (int i = 0; i < 100000; i++) {
		ASSERT_EQ(B_OK, get_thread_info(thread, &info));
		// A thread that was never started reports this state too, so callers resume it first and,
		// for a second park, wait until runs shows that the first is over.
		if (info.state == B_THREAD_SUSPENDED)
			return;
		snooze(100);
	}
	FAIL() << "thread never suspended itself";
}

}	// namespace

TEST(SpawnThreadTest, ThreadWaitsUntilResumed)
{
	Probe probe;
	probe.result = 42;
	thread_id thread = spawn_thread(CountRun, "probe", B_NORMAL_PRIORITY, &probe);
	ASSERT_GT(thread, 0);

	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(thread, &info));
	EXPECT_EQ(B_THREAD_SUSPENDED, info.state);
	EXPECT_STREQ("probe", info.name);
	EXPECT_EQ(B_NORMAL_PRIORITY, info.priority);
	// Gives a thread that wrongly started on its own 50 ms to show up in runs.
	snooze(50000);
	EXPECT_EQ(0, probe.runs.load()) << "ran before resume_thread";

	ASSERT_EQ(B_OK, resume_thread(thread));
	// Starts out different from the expected 42, so a wait that leaves it unwritten fails the
	// test.
	status_t exitValue = B_ERROR;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(42, exitValue);
	EXPECT_EQ(1, probe.runs.load());
	EXPECT_EQ(thread, probe.ownId.load()) << "find_thread(NULL) in the thread";
}

TEST(SpawnThreadTest, WaitingResumesAThreadNeverResumed)
{
	Probe probe;
	probe.result = -7;
	thread_id thread = spawn_thread(CountRun, "never resumed", B_LOW_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	status_t exitValue = 0;
	// No resume_thread comes before this: the wait itself has to start the thread, or it would
	// block for good.
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(-7, exitValue);
	EXPECT_EQ(1, probe.runs.load());
}

TEST(SpawnThreadTest, ExitValueKeptForALateWait)
{
	Probe probe;
	probe.result = 5;
	thread_id thread = spawn_thread(CountRun, "ends alone", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	while (probe.runs.load() == 0)
		snooze(1000);
	// Let it end with nobody waiting.
	thread_info info;
	// Bounded to 10000 sleeps of 1 ms; the wait below still works if the thread is slow to end.
	for (int i = 0; i < 10000 && get_thread_info(thread, &info) == B_OK; i++)
		snooze(1000);

	status_t exitValue = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(5, exitValue);
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &exitValue))
		<< "the record goes once it has been waited for";
}

// A session ends a thread with every window it closes, and nobody waits for
// those: what is kept of them must not grow with the session, yet a late
// wait for one of the latest still gets its exit value.
TEST(SpawnThreadTest, OnlyTheLatestEndedThreadsAreKept)
{
	const int32 kEnded = 2048;	// twice what the kit keeps
	std::vector<thread_id> threads;
	for (int32 i = 0; i < kEnded; i++) {
		// The index doubles as the exit value, so a record can later be matched to its thread.
		threads.push_back(EndUnwaited(i));
		ASSERT_GT(threads.back(), 0) << "thread " << i;
	}

	status_t exitValue = -1;
	// The first thread's record has been pushed out by later ones, so its id is now as unknown as
	// one never given out.
	EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(threads.front(), &exitValue))
		<< "the oldest record stayed";
	EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(threads.front()));
	EXPECT_EQ(B_BAD_THREAD_ID, set_thread_priority(threads.front(), B_LOW_PRIORITY));

	// Checks the last eight, 2040 to 2047, which must still have their records.
	for (int32 i = kEnded - 8; i < kEnded; i++) {
		SCOPED_TRACE("thread " + std::to_string(i));
		thread_id thread = threads[i];
		thread_info info;
		EXPECT_EQ(B_BAD_THREAD_ID, get_thread_info(thread, &info));
		// A kept record answers B_BAD_THREAD_STATE, known but ended, where a dropped one answers
		// B_BAD_THREAD_ID. Information and signals need a live thread and report a bad id in both
		// cases.
		EXPECT_EQ(B_BAD_THREAD_STATE, resume_thread(thread));
		EXPECT_EQ(B_BAD_THREAD_STATE, suspend_thread(thread));
		EXPECT_EQ(B_BAD_THREAD_STATE, kill_thread(thread));
		EXPECT_EQ(B_BAD_THREAD_ID, send_signal(thread, SIGUSR1));
		// The call returns the previous priority: first the one given at spawn, then the low one
		// set just before.
		EXPECT_EQ(B_NORMAL_PRIORITY, set_thread_priority(thread, B_LOW_PRIORITY));
		EXPECT_EQ(B_LOW_PRIORITY, set_thread_priority(thread, B_NORMAL_PRIORITY));
		ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
		EXPECT_EQ(i, exitValue);
		EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(thread, &exitValue))
			<< "the record goes once it has been waited for";
		// The wait above used up the record, so the answer changes from bad state to bad id.
		EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(thread));
	}
}

TEST(SpawnThreadTest, NamesAreFoundAndChanged)
{
	Probe probe;
	thread_id thread = spawn_thread(CountRun, "findable worker", B_NORMAL_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	// The thread has not been resumed, so it cannot end while its name is being looked up.
	EXPECT_EQ(thread, find_thread("findable worker"));
	ASSERT_EQ(B_OK, rename_thread(thread, "renamed worker"));
	EXPECT_EQ(B_NAME_NOT_FOUND, find_thread("findable worker"));
	EXPECT_EQ(thread, find_thread("renamed worker"));

	std::string longName(100, 'x');
	ASSERT_EQ(B_OK, rename_thread(thread, longName.c_str()));
	thread_info info;
	ASSERT_EQ(B_OK, get_thread_info(thread, &info));
	// B_OS_NAME_LENGTH counts the terminating null, so the 100 characters are cut to one less than
	// that.
	EXPECT_EQ(std::string(B_OS_NAME_LENGTH - 1, 'x'), info.name);
	// Starts the thread as well as waiting for it, so it is done with probe before the test
	// returns.
	EXPECT_EQ(B_OK, wait_for_thread(thread, nullptr));
}

TEST(SpawnThreadTest, LowPriorityLowersTheThread)
{
	Probe probe;
	thread_id thread = spawn_thread(
		[](void* data) -> int32 {
			Probe* probe = static_cast<Probe*>(data);
			errno = 0;
			// Linux keeps a nice value per thread, so PRIO_PROCESS with gettid() reads this
			// thread's own and not that of the whole process.
			probe->nice = getpriority(PRIO_PROCESS, gettid());
			return B_OK;
		},
		"low", B_LOW_PRIORITY, &probe);
	ASSERT_GT(thread, 0);
	ASSERT_EQ(B_OK, wait_for_thread(thread, nullptr));
	// A higher nice value means a lower priority. A failed getpriority returns -1 and fails here
	// too.
	EXPECT_GE(probe.nice, 5);
}

TEST(SpawnThreadTest, RejectsANullFunction)
{
	EXPECT_EQ(B_BAD_VALUE, spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, nullptr));
}

TEST(FindThreadTest, EveryThreadHasItsOwnLastingId)
{
	thread_id main = find_thread(nullptr);
	EXPECT_GT(main, 0);
	EXPECT_EQ(main, find_thread(nullptr));

	thread_id first = 0, again = 0;
	std::thread other([&] {
		first = find_thread(nullptr);
		again = find_thread(nullptr);
	});
	// The join must come before the checks: first and again are plain variables written by the
	// other thread.
	other.join();
	EXPECT_GT(first, 0);
	EXPECT_EQ(first, again);
	EXPECT_NE(main, first);
	EXPECT_EQ(B_BAD_THREAD_ID, send_signal(first, SIGUSR1))
		<< "a thread the kit did not make is forgotten when it ends";
}

TEST(SuspendThreadTest, SelfSuspensionLastsUntilResumed)
{
	Probe probe;
	thread_id thread = spawn_thread(ParkTwice, "parks twice", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	AwaitSuspended(thread);
	EXPECT_EQ(0, probe.runs.load());

	ASSERT_EQ(B_OK, resume_thread(thread));
	// Without this wait AwaitSuspended could still see the first park and return before the thread
	// has moved on.
	while (probe.runs.load() == 0)
		snooze(1000);
	AwaitSuspended(thread);
	EXPECT_EQ(1, probe.runs.load());

	status_t exitValue = B_ERROR;
	// No resume is sent for the second park; the wait ends it, which takes runs from 1 to 2.
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue)) << "waiting resumes it";
	EXPECT_EQ(2, probe.runs.load());
	EXPECT_EQ(B_OK, exitValue);
}

TEST(SuspendThreadTest, ResumeJustBeforeTheSuspensionIsNotLost)
{
	Probe probe;
	probe.gate = create_sem(0, "gate");
	thread_id thread = spawn_thread(ParkAfterGate, "parks late", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	// The thread is running (blocked on the gate) when the resume arrives.
	ASSERT_EQ(B_OK, resume_thread(thread));
	// Only now can the thread get to its suspension. The second resume is already in, and if it
	// were forgotten the loop below would never end.
	ASSERT_EQ(B_OK, release_sem(probe.gate));
	while (probe.runs.load() == 0)
		snooze(1000);
	EXPECT_EQ(B_OK, wait_for_thread(thread, nullptr));
	delete_sem(probe.gate);
}

TEST(SuspendThreadTest, OtherRunningThreadsCannotBeSuspended)
{
	Probe probe;
	probe.gate = create_sem(0, "gate");
	thread_id thread = spawn_thread(
		[](void* data) -> int32 {
			return acquire_sem(static_cast<Probe*>(data)->gate);
		},
		"blocked", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	// Suspending works on oneself; another thread that is running, even if blocked on a semaphore,
	// is refused.
	EXPECT_EQ(B_NOT_ALLOWED, suspend_thread(thread));
	release_sem(probe.gate);
	status_t exitValue = B_ERROR;
	EXPECT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	// The exit value is what acquire_sem returned, so B_OK shows that the refused suspension did
	// not disturb the thread's wait.
	EXPECT_EQ(B_OK, exitValue);
	delete_sem(probe.gate);
}

TEST(KillThreadTest, ThreadKilledBeforeItStartsNeverRuns)
{
	Probe probe;
	thread_id thread = spawn_thread(CountRun, "killed early", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, kill_thread(thread));
	status_t exitValue = B_OK;
	// Waiting normally starts a thread that was never resumed; after the kill it must only collect
	// B_INTERRUPTED, leaving runs at 0.
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(B_INTERRUPTED, exitValue);
	EXPECT_EQ(0, probe.runs.load());
}

namespace {

// Raises the flag when it goes out of scope, which makes the unwinding of a killed thread's stack
// visible to the test.
struct Flag {
	std::atomic<bool>* flag;
	~Flag() { *flag = true; }
};

// Global because ParkWithCleanup takes no data; the test clears it before it spawns the thread.
std::atomic<bool> sUnwound{false};

int32
ParkWithCleanup(void*)
{
	Flag cleanup{&sUnwound};
	// The kill has to end the thread inside this call. If the call returned instead, the exit
	// value would be 1.
	suspend_thread(find_thread(nullptr));
	return 1;
}

}	// namespace

TEST(KillThreadTest, SuspendedThreadEndsWithItsDestructorsRun)
{
	sUnwound = false;
	thread_id thread = spawn_thread(ParkWithCleanup, "killed parked", B_NORMAL_PRIORITY,
		nullptr);
	ASSERT_EQ(B_OK, resume_thread(thread));
	// The park comes after cleanup is constructed. A kill sent earlier could end the thread with
	// no destructor to run.
	AwaitSuspended(thread);
	ASSERT_EQ(B_OK, kill_thread(thread));
	status_t exitValue = B_OK;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(B_INTERRUPTED, exitValue);
	EXPECT_TRUE(sUnwound.load());
}

TEST(ExitThreadTest, ExitValueAndExitCallbacks)
{
	static std::atomic<int> sCalls{0};
	// The static outlives the test body, so it is cleared in case the test is repeated in the same
	// process.
	sCalls = 0;
	thread_id thread = spawn_thread(
		[](void*) -> int32 {
			// The callback owns the int and frees it. A total of 3 shows that it ran, and just
			// once.
			on_exit_thread([](void* data) {
					int* value = static_cast<int*>(data);
					sCalls += *value;
					delete value;
				},
				new int(3));
			// Leaves the thread here: the 0 below would replace 77 if this call returned.
			exit_thread(77);
			return 0;
		},
		"exits", B_NORMAL_PRIORITY, nullptr);
	status_t exitValue = 0;
	ASSERT_EQ(B_OK, wait_for_thread(thread, &exitValue));
	EXPECT_EQ(77, exitValue);
	EXPECT_EQ(3, sCalls.load());
}

TEST(ThreadIdTest, UnknownIdsAreRejected)
{
	const thread_id ids[] = {-1, 0, 999999999};
	for (thread_id id : ids) {
		SCOPED_TRACE(id);
		thread_info info;
		EXPECT_EQ(B_BAD_THREAD_ID, resume_thread(id));
		EXPECT_EQ(B_BAD_THREAD_ID, suspend_thread(id));
		EXPECT_EQ(B_BAD_THREAD_ID, wait_for_thread(id, nullptr));
		EXPECT_EQ(B_BAD_THREAD_ID, kill_thread(id));
		EXPECT_EQ(B_BAD_THREAD_ID, send_signal(id, SIGUSR1));
		EXPECT_EQ(B_BAD_THREAD_ID, rename_thread(id, "x"));
		EXPECT_EQ(B_BAD_THREAD_ID, get_thread_info(id, &info));
	}
}

TEST(ThreadIdTest, WaitingForOneselfIsRefused)
{
	// A thread waiting for its own end would never wake, so the call has to fail at once.
	EXPECT_EQ(B_NOT_ALLOWED, wait_for_thread(find_thread(nullptr), nullptr));
}

TEST(ThreadIdTest, EndedThreadCannotBeResumedOrSignalled)
{
	Probe probe;
	thread_id thread = spawn_thread(CountRun, "done", B_NORMAL_PRIORITY, &probe);
	ASSERT_EQ(B_OK, resume_thread(thread));
	thread_info info;
	while (get_thread_info(thread, &info) == B_OK)
		snooze(1000);
	// The thread has ended but nobody has waited for it, so its record still exists and the error
	// concerns its state, not its id.
	EXPECT_EQ(B_BAD_THREAD_STATE, resume_thread(thread));
	EXPECT_EQ(B_BAD_THREAD_ID, send_signal(thread, SIGUSR1));
	EXPECT_EQ(B_OK, wait_for_thread(thread, nullptr));
}

TEST(SnoozeTest, SystemTimeAdvancesAcrossASnooze)
{
	bigtime_t before = system_time();
	EXPECT_EQ(B_OK, snooze(2000));
	EXPECT_GE(system_time() - before, 2000);
	EXPECT_EQ(B_OK, snooze_until(system_time() + 1000, B_SYSTEM_TIMEBASE));
	// The second argument is a timebase other than B_SYSTEM_TIMEBASE and is refused, even though
	// the time asked for has long passed.
	EXPECT_EQ(B_BAD_VALUE, snooze_until(0, 1));
}
