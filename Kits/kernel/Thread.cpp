#include <OS.h>

#include <ErrnoStatus.h>
#include <KernelPrivate.h>

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Records of threads that ended without anyone waiting for them are kept for
// a later wait_for_thread, but only this many: beyond it the oldest go.
const size_t kMaxEndedRecords = 1024;
const size_t kMaxThreads = 8192;

enum class State { kSuspended, kRunning, kExited };

struct ThreadEntry {
	thread_id id = 0;
	char name[B_OS_NAME_LENGTH] = {};
	int32 priority = B_NORMAL_PRIORITY;
	bool spawned = false;
	pthread_t thread = {};
	pid_t tid = 0;
	State state = State::kRunning;
	bool started = false;
	bool killed = false;
	int32 pendingResumes = 0;
	// True while the thread can still be signalled: its pthread exists.
	bool alive = true;
	bool joinable = false;
	int waiters = 0;
	status_t exitValue = B_OK;
	thread_func function = nullptr;
	void* data = nullptr;
	std::vector<std::pair<void (*)(void*), void*>> exitCallbacks;
	std::condition_variable changed;
};

typedef std::shared_ptr<ThreadEntry> EntryRef;

// What is left of a thread that ended with nobody waiting for it: what a
// later wait_for_thread or set_thread_priority can still ask. A session
// ends a thread with every window it closes, so the full entry goes at the
// end and these stay, in one block, the oldest overwritten first.
struct EndedThread {
	thread_id id = 0;
	status_t exitValue = B_OK;
	int32 priority = B_NORMAL_PRIORITY;
};

struct Registry {
	std::mutex lock;
	std::unordered_map<thread_id, EntryRef> threads;
	EndedThread ended[kMaxEndedRecords];
	size_t nextEnded = 0;
};

// Never destroyed: threads may still end while the program exits.
Registry&
registry()
{
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

void finish_thread(const EntryRef& entry);

// Gives threads the kit did not make an entry of their own, removed again
// when the thread ends.
struct SelfRecord {
	EntryRef entry;

	~SelfRecord()
	{
		if (entry && !entry->spawned)
			finish_thread(entry);
	}
};

thread_local SelfRecord tSelf;

void
copy_name(char* target, const char* name)
{
	if (name == nullptr)
		name = "unnamed thread";
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	memcpy(target, name, length);
	target[length] = '\0';
}

void
set_system_name(pthread_t thread, const char* name)
{
	// The system allows 15 characters.
	char shortName[16];
	size_t length = strnlen(name, sizeof(shortName) - 1);
	memcpy(shortName, name, length);
	shortName[length] = '\0';
	pthread_setname_np(thread, shortName);
}

void
apply_priority(pid_t tid, int32 priority)
{
	if (tid > 0)
		setpriority(PRIO_PROCESS, tid, BPrivate::nice_for_priority(priority));
}

EntryRef
find_entry(Registry& reg, thread_id id)
{
	auto found = reg.threads.find(id);
	if (found == reg.threads.end())
		return nullptr;
	return found->second;
}

EndedThread*
find_ended(Registry& reg, thread_id id)
{
	if (id <= 0)
		return nullptr;
	for (EndedThread& ended : reg.ended) {
		if (ended.id == id)
			return &ended;
	}
	return nullptr;
}

// What a call that needs a live thread answers for one without an entry:
// an ended thread is there, but past what the call can do.
status_t
missing_thread_status(Registry& reg, thread_id id)
{
	return find_ended(reg, id) != nullptr
		? B_BAD_THREAD_STATE : B_BAD_THREAD_ID;
}

thread_id
unused_id(Registry& reg)
{
	thread_id id;
	do
		id = BPrivate::next_kernel_id();
	while (reg.threads.count(id) != 0 || find_ended(reg, id) != nullptr);
	return id;
}

EntryRef
self_entry()
{
	if (tSelf.entry)
		return tSelf.entry;

	EntryRef entry = std::make_shared<ThreadEntry>();
	entry->thread = pthread_self();
	entry->tid = gettid();
	char systemName[B_OS_NAME_LENGTH];
	if (pthread_getname_np(entry->thread, systemName, sizeof(systemName)) != 0)
		strcpy(systemName, "thread");
	copy_name(entry->name, systemName);
	errno = 0;
	int nice = getpriority(PRIO_PROCESS, entry->tid);
	if (errno == 0 && nice > 0)
		entry->priority = nice >= 10 ? B_LOWEST_ACTIVE_PRIORITY : B_NORMAL_PRIORITY - nice;

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	entry->id = unused_id(reg);
	reg.threads[entry->id] = entry;
	tSelf.entry = entry;
	return entry;
}

// Drops the registry's entry for the thread, unless its id has already gone
// to another one.
void
forget_entry(Registry& reg, const EntryRef& entry)
{
	auto found = reg.threads.find(entry->id);
	if (found != reg.threads.end() && found->second == entry)
		reg.threads.erase(found);
}

void
finish_thread(const EntryRef& entry)
{
	std::vector<std::pair<void (*)(void*), void*>> callbacks;
	{
		std::lock_guard<std::mutex> locker(registry().lock);
		callbacks.swap(entry->exitCallbacks);
	}
	for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
		it->first(it->second);

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	entry->state = State::kExited;
	entry->alive = false;
	if (!entry->spawned) {
		forget_entry(reg, entry);
	} else if (entry->waiters == 0) {
		// Nobody is waiting to join: let the system free the thread now and
		// keep only the small record for a later wait.
		entry->joinable = false;
		pthread_detach(pthread_self());
		EndedThread& ended = reg.ended[reg.nextEnded];
		reg.nextEnded = (reg.nextEnded + 1) % kMaxEndedRecords;
		ended.id = entry->id;
		ended.exitValue = entry->exitValue;
		ended.priority = entry->priority;
		forget_entry(reg, entry);
	}
	entry->changed.notify_all();
}

struct Finisher {
	EntryRef entry;
	~Finisher() { finish_thread(entry); }
};

void*
thread_start(void* argument)
{
	EntryRef* passed = static_cast<EntryRef*>(argument);
	EntryRef entry = std::move(*passed);
	delete passed;
	tSelf.entry = entry;
	set_system_name(pthread_self(), entry->name);

	Finisher finisher{entry};
	{
		std::unique_lock<std::mutex> locker(registry().lock);
		entry->tid = gettid();
		apply_priority(entry->tid, entry->priority);
		entry->changed.wait(locker, [&] {
			return entry->state != State::kSuspended || entry->killed;
		});
		if (entry->killed) {
			entry->exitValue = B_INTERRUPTED;
			return nullptr;
		}
		entry->started = true;
	}
	status_t result = entry->function(entry->data);
	std::lock_guard<std::mutex> locker(registry().lock);
	entry->exitValue = result;
	return nullptr;
}

bool
is_self(const EntryRef& entry)
{
	return tSelf.entry == entry;
}

}	// namespace

namespace BPrivate {

thread_id
next_kernel_id()
{
	// Unsigned, so that the count wraps without overflow; ids that come round
	// again are checked against the ones still in use by the callers.
	static std::atomic<uint32> sCount{0};
	const uint32 range = (uint32)INT32_MAX - (uint32)kOwnTeam;
	return kOwnTeam + 1 + (thread_id)(sCount.fetch_add(1) % range);
}

int
nice_for_priority(int32 priority)
{
	if (priority <= B_IDLE_PRIORITY)
		return 19;
	if (priority <= B_NORMAL_PRIORITY)
		return B_NORMAL_PRIORITY - priority;
	if (priority >= B_REAL_TIME_DISPLAY_PRIORITY)
		return -20;
	int nice = -(priority - B_NORMAL_PRIORITY);
	return nice < -19 ? -19 : nice;
}

}	// namespace BPrivate

thread_id
spawn_thread(thread_func function, const char* name, int32 priority, void* data)
{
	if (function == nullptr)
		return B_BAD_VALUE;

	EntryRef entry = std::make_shared<ThreadEntry>();
	copy_name(entry->name, name);
	if (priority < B_IDLE_PRIORITY)
		priority = B_IDLE_PRIORITY;
	if (priority > B_REAL_TIME_PRIORITY)
		priority = B_REAL_TIME_PRIORITY;
	entry->priority = priority;
	entry->spawned = true;
	entry->state = State::kSuspended;
	entry->joinable = true;
	entry->function = function;
	entry->data = data;

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	if (reg.threads.size() >= kMaxThreads)
		return B_NO_MORE_THREADS;
	entry->id = unused_id(reg);

	// The new thread takes the registry lock before it looks at its entry,
	// so it sees the entry complete.
	EntryRef* passed = new EntryRef(entry);
	pthread_t thread;
	int error = pthread_create(&thread, nullptr, thread_start, passed);
	if (error != 0) {
		delete passed;
		return error == EAGAIN ? B_NO_MORE_THREADS : BPrivate::status_from_errno(error);
	}
	entry->thread = thread;
	reg.threads[entry->id] = entry;
	return entry->id;
}

status_t
resume_thread(thread_id id)
{
	status_t result;
	if (BPrivate::team_resume(id, &result))
		return result;

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry)
		return missing_thread_status(reg, id);
	switch (entry->state) {
		case State::kExited:
			return B_BAD_THREAD_STATE;
		case State::kSuspended:
			entry->state = State::kRunning;
			entry->changed.notify_all();
			return B_OK;
		case State::kRunning:
			// Kept for a suspend_thread that is about to come.
			entry->pendingResumes++;
			return B_OK;
	}
	return B_OK;
}

status_t
suspend_thread(thread_id id)
{
	status_t result;
	if (BPrivate::team_suspend(id, &result))
		return result;

	EntryRef self = self_entry();
	Registry& reg = registry();
	std::unique_lock<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry)
		return missing_thread_status(reg, id);
	if (entry != self) {
		if (entry->state == State::kSuspended)
			return B_OK;
		if (entry->state == State::kExited)
			return B_BAD_THREAD_STATE;
		// Another running thread cannot be stopped safely from outside.
		return B_NOT_ALLOWED;
	}

	if (entry->pendingResumes > 0) {
		entry->pendingResumes--;
		return B_OK;
	}
	entry->state = State::kSuspended;
	entry->changed.wait(locker, [&] {
		return entry->state != State::kSuspended || entry->killed;
	});
	if (entry->killed) {
		locker.unlock();
		exit_thread(B_INTERRUPTED);
	}
	return B_OK;
}

status_t
wait_for_thread(thread_id id, status_t* exitValue)
{
	status_t result;
	if (BPrivate::team_wait(id, exitValue, &result))
		return result;

	Registry& reg = registry();
	std::unique_lock<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry) {
		EndedThread* ended = find_ended(reg, id);
		if (ended == nullptr)
			return B_BAD_THREAD_ID;
		if (exitValue != nullptr)
			*exitValue = ended->exitValue;
		*ended = EndedThread();
		return B_OK;
	}
	if (is_self(entry))
		return B_NOT_ALLOWED;

	if (entry->state == State::kSuspended) {
		entry->state = State::kRunning;
		entry->changed.notify_all();
	}
	entry->waiters++;
	entry->changed.wait(locker, [&] { return entry->state == State::kExited; });
	entry->waiters--;

	status_t value = entry->exitValue;
	bool join = entry->joinable;
	entry->joinable = false;
	if (entry->spawned) {
		forget_entry(reg, entry);
	}
	locker.unlock();

	if (join)
		pthread_join(entry->thread, nullptr);
	if (exitValue != nullptr)
		*exitValue = value;
	return B_OK;
}

status_t
kill_thread(thread_id id)
{
	status_t result;
	if (BPrivate::team_signal(id, SIGKILL, &result))
		return result;

	Registry& reg = registry();
	std::unique_lock<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry)
		return missing_thread_status(reg, id);
	if (entry->state == State::kExited)
		return B_BAD_THREAD_STATE;
	if (is_self(entry)) {
		if (!entry->spawned)
			return B_NOT_ALLOWED;
		locker.unlock();
		exit_thread(B_INTERRUPTED);
	}
	// A thread can only be ended where it waits for the kit: before it has
	// started, or while it is suspended. Ending it elsewhere would skip its
	// destructors and leave its locks held.
	if (!entry->spawned || entry->state != State::kSuspended)
		return B_NOT_ALLOWED;
	entry->killed = true;
	entry->changed.notify_all();
	return B_OK;
}

status_t
rename_thread(thread_id id, const char* newName)
{
	if (newName == nullptr)
		return B_BAD_VALUE;
	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry) {
		// An ended thread's name can no longer be seen.
		if (find_ended(reg, id) != nullptr)
			return B_OK;
		return B_BAD_THREAD_ID;
	}
	copy_name(entry->name, newName);
	if (entry->alive && entry->tid != 0)
		set_system_name(entry->thread, entry->name);
	return B_OK;
}

status_t
set_thread_priority(thread_id id, int32 newPriority)
{
	if (newPriority < B_IDLE_PRIORITY)
		newPriority = B_IDLE_PRIORITY;
	if (newPriority > B_REAL_TIME_PRIORITY)
		newPriority = B_REAL_TIME_PRIORITY;
	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry) {
		EndedThread* ended = find_ended(reg, id);
		if (ended == nullptr)
			return B_BAD_THREAD_ID;
		int32 old = ended->priority;
		ended->priority = newPriority;
		return old;
	}
	int32 old = entry->priority;
	entry->priority = newPriority;
	if (entry->alive)
		apply_priority(entry->tid, newPriority);
	return old;
}

thread_id
find_thread(const char* name)
{
	if (name == nullptr)
		return self_entry()->id;

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	thread_id best = B_NAME_NOT_FOUND;
	for (const auto& pair : reg.threads) {
		const EntryRef& entry = pair.second;
		if (entry->state != State::kExited
			&& strncmp(entry->name, name, B_OS_NAME_LENGTH - 1) == 0
			&& (best < 0 || entry->id < best))
			best = entry->id;
	}
	return best;
}

status_t
get_thread_info(thread_id id, thread_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	status_t result;
	if (BPrivate::team_info(id, info, &result))
		return result;

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry || entry->state == State::kExited)
		return B_BAD_THREAD_ID;
	memset(info, 0, sizeof(*info));
	info->thread = entry->id;
	info->team = BPrivate::kOwnTeam;
	memcpy(info->name, entry->name, B_OS_NAME_LENGTH);
	info->state = entry->state == State::kSuspended ? B_THREAD_SUSPENDED : B_THREAD_RUNNING;
	info->priority = entry->priority;
	info->sem = -1;
	return B_OK;
}

void
exit_thread(status_t exitValue)
{
	EntryRef entry = self_entry();
	{
		std::lock_guard<std::mutex> locker(registry().lock);
		entry->exitValue = exitValue;
	}
	entry.reset();
	// Unwinds the thread's stack, so its destructors run and thread_start
	// records the end.
	pthread_exit(nullptr);
}

status_t
on_exit_thread(void (*callback)(void*), void* data)
{
	if (callback == nullptr)
		return B_BAD_VALUE;
	EntryRef entry = self_entry();
	std::lock_guard<std::mutex> locker(registry().lock);
	entry->exitCallbacks.emplace_back(callback, data);
	return B_OK;
}

status_t
send_signal(thread_id id, uint32 signal)
{
	if (signal >= (uint32)NSIG)
		return B_BAD_VALUE;
	status_t result;
	if (BPrivate::team_signal(id, (int)signal, &result))
		return result;
	if (signal == SIGKILL)
		return kill_thread(id);

	Registry& reg = registry();
	std::lock_guard<std::mutex> locker(reg.lock);
	EntryRef entry = find_entry(reg, id);
	if (!entry || !entry->alive)
		return B_BAD_THREAD_ID;
	// Sent to one thread these would stop the whole process.
	if (signal == SIGSTOP)
		return B_NOT_ALLOWED;
	if (signal == 0)
		return B_OK;
	// Under the lock: the thread cannot end and free its pthread meanwhile.
	return BPrivate::status_from_errno(pthread_kill(entry->thread, (int)signal));
}
