/*
 * Reads the monotonic clock in microseconds and sleeps on that same clock, so a system_time value
 * plus a delay suits snooze_until.
 */
#include <OS.h>

#include <errno.h>
#include <sched.h>
#include <time.h>

namespace {

timespec
to_timespec(bigtime_t microseconds)
{
	timespec interval;
	interval.tv_sec = microseconds / 1000000;
	// 2500000 gives 2 s and 500000000 ns; callers keep negative values out.
	interval.tv_nsec = (microseconds % 1000000) * 1000;
	return interval;
}

}	// namespace

bigtime_t
system_time(void)
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (bigtime_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

status_t
snooze(bigtime_t microseconds)
{
	if (microseconds <= 0) {
		sched_yield();
		return B_OK;
	}
	timespec delay = to_timespec(microseconds);
	// The error is the return value; errno is not set.
	int error = clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, NULL);
	if (error == EINTR)
		return B_INTERRUPTED;
	return error == 0 ? B_OK : B_BAD_VALUE;
}

status_t
snooze_until(bigtime_t time, int timeBase)
{
	if (timeBase != B_SYSTEM_TIMEBASE)
		return B_BAD_VALUE;
	// Clamped, a negative time counts as already past instead of failing.
	if (time < 0)
		time = 0;
	timespec when = to_timespec(time);
	int error = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL);
	if (error == EINTR)
		return B_INTERRUPTED;
	return error == 0 ? B_OK : B_BAD_VALUE;
}
