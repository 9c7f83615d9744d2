#ifndef _OS_H
#define _OS_H

#include <signal.h>

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32
#define B_INFINITE_TIMEOUT ((bigtime_t)9223372036854775807LL)

typedef int32 thread_id;
typedef int32 sem_id;
typedef int32 team_id;

#define B_CURRENT_TEAM 0
#define B_SYSTEM_TIMEBASE 0

// Thread priorities. Below B_NORMAL_PRIORITY they become higher nice values of
// the thread; above it the system is asked for lower ones, which an
// unprivileged process is usually refused (the call still succeeds).
enum {
	B_IDLE_PRIORITY = 0,
	B_LOWEST_ACTIVE_PRIORITY = 1,
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120
};

// Flags of acquire_sem_etc and release_sem_etc.
enum {
	B_CAN_INTERRUPT = 0x01,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_CHECK_PERMISSION = 0x04,
	B_TIMEOUT = 0x08,
	B_RELATIVE_TIMEOUT = 0x08,
	B_ABSOLUTE_TIMEOUT = 0x10
};

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

typedef struct {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

typedef struct {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
} sem_info;

typedef int32 (*thread_func)(void* data);

#ifdef __cplusplus
extern "C" {
#endif

// Threads. A spawned thread waits until resume_thread (or wait_for_thread)
// starts it. Every thread that asks gets an id, also threads the kit did not
// make. The exit value of a spawned thread is kept until it is waited for.
thread_id spawn_thread(thread_func function, const char* name, int32 priority,
	void* data);
status_t resume_thread(thread_id thread);
status_t suspend_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* exitValue);
status_t kill_thread(thread_id thread);
status_t rename_thread(thread_id thread, const char* newName);
status_t set_thread_priority(thread_id thread, int32 newPriority);
thread_id find_thread(const char* name);
status_t get_thread_info(thread_id thread, thread_info* info);
void exit_thread(status_t exitValue);
status_t on_exit_thread(void (*callback)(void*), void* data);

status_t snooze(bigtime_t microseconds);
status_t snooze_until(bigtime_t time, int timeBase);
bigtime_t system_time(void);

// Semaphores.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id sem);
status_t acquire_sem(sem_id sem);
status_t acquire_sem_etc(sem_id sem, int32 count, uint32 flags,
	bigtime_t timeout);
status_t release_sem(sem_id sem);
status_t release_sem_etc(sem_id sem, int32 count, uint32 flags);
status_t get_sem_count(sem_id sem, int32* threadCount);
status_t get_sem_info(sem_id sem, sem_info* info);

// Signals. To one of our threads: the signal is delivered to that thread and
// interrupts its blocking call (see <KernelSignal.h> for handlers). To the
// main thread of a team made by load_image: the process group of the team's
// program; SIGKILL there ends the team, killing its program and every
// process below it, whatever group or session it moved to.
// SIGKILL to a thread of our own is kill_thread.
status_t send_signal(thread_id thread, uint32 signal);

// Teams. load_image checks argv[0] at once and fails without a child when it
// is missing (B_ENTRY_NOT_FOUND), a directory or not a regular file
// (B_NOT_AN_EXECUTABLE) or not executable (B_PERMISSION_DENIED); so too when
// the run keeper, "vorla-run-keeper" beside the calling program, is. The
// team's program gets descriptors 0, 1 and 2 as they are at the call and no
// other, exactly envp as its environment (NULL: an empty one), its own
// session with the terminal on its standard output as controlling terminal.
// It runs as the child of the keeper, a child of the caller's, which waits
// until resume_thread or wait_for_thread releases it. Its owner must
// wait_for_thread it, also after killing it, or it stays a zombie.
// wait_for_thread gives the program's exit status, or 128 plus the signal
// that ended it, once every process the program started has ended too: the
// keeper ends them when the program ends. The team ends the same way when
// the calling process ends, by whatever signal.
thread_id load_image(int32 argc, const char** argv, const char** envp);
// load_image with the child's standard input, output and error given in
// `descriptors` (an entry of -1: that one as the caller has it) and, when
// `directory` is not NULL, a working directory the child changes to before
// it execs (one it cannot enter leaves it in the caller's). The caller's own
// descriptors and working directory are left alone, so runs started from
// several threads at once cannot take each other's. A relative argv[0] is
// checked and executed relative to the caller's working directory.
thread_id load_image_etc(int32 argc, const char** argv, const char** envp,
	const int descriptors[3], const char* directory);
status_t kill_team(team_id team);

// A free pseudo-terminal pair, both close-on-exec and not the caller's
// controlling terminal; output on the slave side passes through unchanged
// (no newline translation) and is not echoed.
status_t open_pseudo_terminal(int* master, int* slave);

#ifdef __cplusplus
}
#endif

#endif	// _OS_H
