#ifndef VORLA_KERNEL_PRIVATE_H
#define VORLA_KERNEL_PRIVATE_H

#include <OS.h>

// What the thread and team halves of the kit need from each other. Threads
// and teams draw their ids from one counter, so an id names one or the other.

namespace BPrivate {

static const team_id kOwnTeam = 1;

thread_id next_kernel_id();

// Each returns false when the id is not that of a team made by load_image;
// otherwise the call was for the team and *result holds its status.
bool team_resume(thread_id id, status_t* result);
bool team_suspend(thread_id id, status_t* result);
bool team_wait(thread_id id, status_t* exitValue, status_t* result);
bool team_signal(thread_id id, int signal, status_t* result);
bool team_info(thread_id id, thread_info* info, status_t* result);

// The nice value a platform priority stands for.
int nice_for_priority(int32 priority);

}	// namespace BPrivate

#endif	// VORLA_KERNEL_PRIVATE_H
