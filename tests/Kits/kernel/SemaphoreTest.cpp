/*
 * Checks semaphore counting, timeouts, queueing, deletion and argument checks. Blocking cases run
 * acquire_sem_etc in a second thread and use the semaphore's own count to learn when that thread
 * is queued: a negative count is the number of units still wanted. The test then releases or
 * deletes, joins the thread and reads the result it left in its Waiter.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

int32
CountOf(sem_id sem)
{
	// None of the counts expected in these tests has this value, so a call that succeeds without
	// storing a count is noticed.
	int32 count = 12345;
	EXPECT_EQ(B_OK, get_sem_count(sem, &count));
	return count;
}

// Waits until the semaphore's count shows this many units wanted by waiters.
void
AwaitCount(sem_id sem, int32 count)
{
	// 100000 rounds of 100 microseconds allow at least ten seconds before the wait is given up.
	for (int i = 0; i < 100000; i++) {
		if (CountOf(sem) == count)
			return;
		snooze(100);
	}
	FAIL() << "count never reached " << count;
}

// Shared between a test and its waiting thread, so it must outlive that thread. Only done may be
// read while the thread runs; result is a plain field, written before done and read after
// wait_for_thread.
struct Waiter {
	sem_id sem;
	int32 count;
	std::atomic<bool> done{false};
	status_t result = B_ERROR;
};

int32
Acquire(void* data)
{
	Waiter* waiter = static_cast<Waiter*>(data);
	// No timeout flag is given, so this blocks until the units arrive or the semaphore is deleted.
	waiter->result = acquire_sem_etc(waiter->sem, waiter->count, 0, 0);
	waiter->done = true;
	return B_OK;
}

// On return the thread is running but perhaps not yet queued, so callers follow with AwaitCount
// before they rely on it waiting.
thread_id
StartWaiter(Waiter& waiter)
{
	thread_id thread = spawn_thread(Acquire, "waiter", B_NORMAL_PRIORITY, &waiter);
	EXPECT_EQ(B_OK, resume_thread(thread));
	return thread;
}

class SemaphoreTest : public testing::Test {
protected:
	void SetUp() override { fSem = create_sem(0, "test semaphore"); ASSERT_GT(fSem, 0); }
	void TearDown() override { delete_sem(fSem); }

	sem_id fSem = -1;
};

}	// namespace

TEST_F(SemaphoreTest, CountsWhatIsReleasedAndTaken)
{
	EXPECT_EQ(0, CountOf(fSem));
	ASSERT_EQ(B_OK, release_sem_etc(fSem, 3, 0));
	EXPECT_EQ(3, CountOf(fSem));
	EXPECT_EQ(B_OK, acquire_sem(fSem));
	EXPECT_EQ(B_OK, acquire_sem_etc(fSem, 2, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(0, CountOf(fSem));
	EXPECT_EQ(B_WOULD_BLOCK, acquire_sem_etc(fSem, 1, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(B_OK, release_sem_etc(fSem, 1, B_DO_NOT_RESCHEDULE));
	// One unit is there and two are wanted: the request must fail whole and leave the count at 1.
	EXPECT_EQ(B_WOULD_BLOCK, acquire_sem_etc(fSem, 2, B_TIMEOUT, 0))
		<< "a request larger than the count takes nothing";
	EXPECT_EQ(1, CountOf(fSem));

	sem_info info;
	ASSERT_EQ(B_OK, get_sem_info(fSem, &info));
	EXPECT_STREQ("test semaphore", info.name);
	EXPECT_EQ(1, info.count);
}

TEST_F(SemaphoreTest, TimeoutsExpireWithoutTaking)
{
	EXPECT_EQ(B_TIMED_OUT, acquire_sem_etc(fSem, 1, B_RELATIVE_TIMEOUT, 10000));
	EXPECT_EQ(B_TIMED_OUT, acquire_sem_etc(fSem, 1, B_ABSOLUTE_TIMEOUT, system_time() + 10000));
	// A deadline already past counts as expired, not as a request that would block.
	EXPECT_EQ(B_TIMED_OUT, acquire_sem_etc(fSem, 1, B_ABSOLUTE_TIMEOUT, system_time() - 1));
	EXPECT_EQ(0, CountOf(fSem)) << "an expired waiter leaves no claim behind";

	ASSERT_EQ(B_OK, release_sem(fSem));
	EXPECT_EQ(B_OK, acquire_sem_etc(fSem, 1, B_RELATIVE_TIMEOUT, 10000));
}

TEST_F(SemaphoreTest, WaiterIsReleasedAndCountShowsWaiters)
{
	Waiter waiter{fSem, 2};
	thread_id thread = StartWaiter(waiter);
	AwaitCount(fSem, -2);
	EXPECT_FALSE(waiter.done.load());

	// The waiter wants two units, so the first release only moves the count from -2 to -1 and the
	// thread stays blocked; the second brings it to 0 and wakes it.
	ASSERT_EQ(B_OK, release_sem(fSem));
	EXPECT_EQ(-1, CountOf(fSem));
	ASSERT_EQ(B_OK, release_sem(fSem));
	ASSERT_EQ(B_OK, wait_for_thread(thread, nullptr));
	EXPECT_EQ(B_OK, waiter.result);
	EXPECT_EQ(0, CountOf(fSem));
}

TEST_F(SemaphoreTest, FirstWaiterIsServedFirst)
{
	Waiter large{fSem, 2};
	thread_id first = StartWaiter(large);
	// The large request must be queued before the small one starts, or the order under test would
	// be left to chance. With both queued the count is -(2 + 1) = -3.
	AwaitCount(fSem, -2);
	Waiter small{fSem, 1};
	thread_id second = StartWaiter(small);
	AwaitCount(fSem, -3);

	ASSERT_EQ(B_OK, release_sem_etc(fSem, 2, 0));
	ASSERT_EQ(B_OK, wait_for_thread(first, nullptr));
	EXPECT_EQ(B_OK, large.result);
	EXPECT_FALSE(small.done.load()) << "the small request overtook the large one";
	ASSERT_EQ(B_OK, release_sem(fSem));
	ASSERT_EQ(B_OK, wait_for_thread(second, nullptr));
	EXPECT_EQ(B_OK, small.result);
}

TEST_F(SemaphoreTest, DeletionWakesEveryWaiterWithAnError)
{
	// Sized once and filled in place: each thread holds a pointer to its element, and the atomic
	// member makes a Waiter impossible to copy.
	std::vector<Waiter> waiters(3);
	std::vector<thread_id> threads;
	for (Waiter& waiter : waiters) {
		waiter.sem = fSem;
		waiter.count = 1;
		threads.push_back(StartWaiter(waiter));
	}
	AwaitCount(fSem, -3);
	ASSERT_EQ(B_OK, delete_sem(fSem));
	for (size_t i = 0; i < threads.size(); i++) {
		ASSERT_EQ(B_OK, wait_for_thread(threads[i], nullptr));
		EXPECT_EQ(B_BAD_SEM_ID, waiters[i].result);
	}

	int32 count;
	EXPECT_EQ(B_BAD_SEM_ID, acquire_sem(fSem));
	EXPECT_EQ(B_BAD_SEM_ID, acquire_sem_etc(fSem, 1, B_RELATIVE_TIMEOUT, 0));
	EXPECT_EQ(B_BAD_SEM_ID, release_sem(fSem));
	EXPECT_EQ(B_BAD_SEM_ID, get_sem_count(fSem, &count));
	// TearDown deletes the same id once more and ignores this error.
	EXPECT_EQ(B_BAD_SEM_ID, delete_sem(fSem));
}

TEST(SemaphoreArgumentsTest, BadValuesAreRejected)
{
	EXPECT_EQ(B_BAD_VALUE, create_sem(-1, "negative"));
	sem_id sem = create_sem(1, nullptr);
	ASSERT_GT(sem, 0);
	EXPECT_EQ(B_BAD_VALUE, acquire_sem_etc(sem, 0, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, acquire_sem_etc(sem, -2, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, release_sem_etc(sem, 0, 0));
	EXPECT_EQ(B_BAD_VALUE, release_sem_etc(sem, INT32_MAX, 0)) << "count would overflow";
	EXPECT_EQ(B_BAD_VALUE, get_sem_count(sem, nullptr));
	int32 count;
	// The count is still 1, so none of the refused calls changed it.
	ASSERT_EQ(B_OK, get_sem_count(sem, &count));
	EXPECT_EQ(1, count);
	EXPECT_EQ(B_OK, delete_sem(sem));
}

TEST(SemaphoreArgumentsTest, IdsAreNotConfused)
{
	sem_id first = create_sem(0, "first");
	sem_id second = create_sem(5, "second");
	ASSERT_NE(first, second);
	EXPECT_EQ(B_OK, delete_sem(first));
	int32 count;
	ASSERT_EQ(B_OK, get_sem_count(second, &count));
	EXPECT_EQ(5, count);
	EXPECT_EQ(B_OK, delete_sem(second));
}
