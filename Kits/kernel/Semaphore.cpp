/*
 * Provides counting semaphores, known by id, on top of a mutex and a condition variable each. An
 * operation finds the semaphore under the table's lock, lets go of that lock and then takes the
 * semaphore's own, so a blocked thread never holds up the table. Shared references keep a
 * semaphore alive for threads still using it after delete_sem() has taken it out of the table.
 * Requests that must wait are served strictly in order of arrival.
 */
#include <OS.h>

#include <KernelPrivate.h>

#include <string.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

const size_t kMaxSemaphores = 65536;

struct Semaphore {
	sem_id id = 0;
	char name[B_OS_NAME_LENGTH] = {};
	std::mutex lock;
	std::condition_variable changed;
	// Wider than the 32 bits callers see, so release_sem_etc() can test a sum against the limit
	// without overflowing.
	int64 count = 0;
	// Waiting requests in arrival order; only the first may take, so that a
	// large request is not starved by small ones behind it.
	std::list<int32> waiting;
	// The sum of all entries in the waiting list.
	int64 requested = 0;
	bool deleted = false;
	thread_id latestHolder = -1;
};

typedef std::shared_ptr<Semaphore> SemaphoreRef;

struct Table {
	std::mutex lock;
	std::unordered_map<sem_id, SemaphoreRef> semaphores;
	sem_id next = 1;
};

Table&
table()
{
	// Never freed, so threads still running during process exit can go on using it.
	static Table* sTable = new Table;
	return *sTable;
}

SemaphoreRef
find_semaphore(sem_id id)
{
	Table& t = table();
	std::lock_guard<std::mutex> locker(t.lock);
	auto found = t.semaphores.find(id);
	return found == t.semaphores.end() ? nullptr : found->second;
}

}	// namespace

sem_id
create_sem(int32 count, const char* name)
{
	if (count < 0)
		return B_BAD_VALUE;
	SemaphoreRef semaphore = std::make_shared<Semaphore>();
	semaphore->count = count;
	if (name == nullptr)
		name = "unnamed semaphore";
	// The array starts zeroed and at most its length less one is copied, so the name stays
	// terminated.
	memcpy(semaphore->name, name, strnlen(name, B_OS_NAME_LENGTH - 1));

	Table& t = table();
	std::lock_guard<std::mutex> locker(t.lock);
	if (t.semaphores.size() >= kMaxSemaphores)
		return B_NO_MORE_SEMS;
	// Ids wrap from INT32_MAX to 1 and skip those in use. The size limit above guarantees a free
	// one, so the loop ends.
	do {
		semaphore->id = t.next;
		t.next = t.next == INT32_MAX ? 1 : t.next + 1;
	} while (t.semaphores.count(semaphore->id) != 0);
	t.semaphores[semaphore->id] = semaphore;
	return semaphore->id;
}

status_t
delete_sem(sem_id id)
{
	SemaphoreRef semaphore;
	{
		Table& t = table();
		std::lock_guard<std::mutex> locker(t.lock);
		auto found = t.semaphores.find(id);
		if (found == t.semaphores.end())
			return B_BAD_SEM_ID;
		semaphore = found->second;
		t.semaphores.erase(found);
	}
	std::lock_guard<std::mutex> locker(semaphore->lock);
	// Waiters wake, see this flag and return B_BAD_SEM_ID.
	semaphore->deleted = true;
	semaphore->changed.notify_all();
	return B_OK;
}

status_t
acquire_sem(sem_id id)
{
	return acquire_sem_etc(id, 1, 0, 0);
}

status_t
acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout)
{
	if (count < 1)
		return B_BAD_VALUE;
	SemaphoreRef semaphore = find_semaphore(id);
	if (!semaphore)
		return B_BAD_SEM_ID;

	std::unique_lock<std::mutex> locker(semaphore->lock);
	// The semaphore may have been deleted between the lookup and the lock.
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	// A sufficient count is not enough: a newcomer must not overtake requests already queued.
	if (semaphore->waiting.empty() && semaphore->count >= count) {
		semaphore->count -= count;
		semaphore->latestHolder = find_thread(nullptr);
		return B_OK;
	}

	bool timed = false;
	std::chrono::steady_clock::time_point deadline;
	if ((flags & B_ABSOLUTE_TIMEOUT) != 0) {
		if (timeout != B_INFINITE_TIMEOUT) {
			timed = true;
			timeout -= system_time();
		}
	} else if ((flags & B_RELATIVE_TIMEOUT) != 0 && timeout != B_INFINITE_TIMEOUT) {
		// A relative timeout of zero or less gives B_WOULD_BLOCK, whereas an absolute one already
		// past gives B_TIMED_OUT.
		if (timeout <= 0)
			return B_WOULD_BLOCK;
		timed = true;
	}
	if (timed) {
		if (timeout <= 0)
			return B_TIMED_OUT;
		// Beyond a few centuries a deadline is as good as none.
		if (timeout > (bigtime_t)1 << 52)
			timed = false;
		else
			deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
	}

	auto ticket = semaphore->waiting.insert(semaphore->waiting.end(), count);
	semaphore->requested += count;
	auto mayTake = [&] {
		return semaphore->deleted
			|| (semaphore->waiting.begin() == ticket && semaphore->count >= count);
	};
	bool ready;
	if (timed)
		ready = semaphore->changed.wait_until(locker, deadline, mayTake);
	else {
		semaphore->changed.wait(locker, mayTake);
		ready = true;
	}
	// With a count of 2 and requests for 3 and then 1, the second waits behind the first. If the
	// first times out, removing it lets the second take its 1.
	semaphore->waiting.erase(ticket);
	semaphore->requested -= count;
	// Whoever is first now may be able to take what this request did not.
	semaphore->changed.notify_all();
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (!ready)
		return B_TIMED_OUT;
	semaphore->count -= count;
	semaphore->latestHolder = find_thread(nullptr);
	return B_OK;
}

status_t
release_sem(sem_id id)
{
	return release_sem_etc(id, 1, 0);
}

status_t
release_sem_etc(sem_id id, int32 count, uint32 /*flags*/)
{
	if (count < 1)
		return B_BAD_VALUE;
	SemaphoreRef semaphore = find_semaphore(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> locker(semaphore->lock);
	if (semaphore->deleted)
		return B_BAD_SEM_ID;
	if (semaphore->count + count > INT32_MAX)
		return B_BAD_VALUE;
	semaphore->count += count;
	// All are woken because the condition variable cannot single out the first in line; the others
	// go back to waiting.
	if (!semaphore->waiting.empty())
		semaphore->changed.notify_all();
	return B_OK;
}

// For a count of 2 with requests for 3 and 1 waiting, the result is 2 - 4 = -2.
status_t
get_sem_count(sem_id id, int32* threadCount)
{
	if (threadCount == nullptr)
		return B_BAD_VALUE;
	SemaphoreRef semaphore = find_semaphore(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	std::lock_guard<std::mutex> locker(semaphore->lock);
	// As on the platform: negative by what the waiters still want.
	int64 count = semaphore->count - semaphore->requested;
	if (count > INT32_MAX)
		count = INT32_MAX;
	if (count < INT32_MIN)
		count = INT32_MIN;
	*threadCount = (int32)count;
	return B_OK;
}

status_t
get_sem_info(sem_id id, sem_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	SemaphoreRef semaphore = find_semaphore(id);
	if (!semaphore)
		return B_BAD_SEM_ID;
	int32 count;
	// Must precede the locking below: get_sem_count() takes the same mutex, which is not
	// recursive.
	status_t status = get_sem_count(id, &count);
	if (status != B_OK)
		return status;
	std::lock_guard<std::mutex> locker(semaphore->lock);
	memset(info, 0, sizeof(*info));
	info->sem = semaphore->id;
	info->team = BPrivate::kOwnTeam;
	memcpy(info->name, semaphore->name, B_OS_NAME_LENGTH);
	info->count = count;
	info->latest_holder = semaphore->latestHolder;
	return B_OK;
}
