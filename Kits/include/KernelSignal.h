#ifndef _KERNEL_SIGNAL_H
#define _KERNEL_SIGNAL_H

#include <signal.h>

// Signal handlers that receive user data, installed per thread.
//
// vorla_sigaction works like sigaction but the action belongs to the calling
// thread only: two threads may have different handlers and user data for the
// same signal at once. The handler runs in the thread the signal was sent to
// (send_signal) and gets the user data it was installed with. A blocking call
// interrupted by such a signal fails with EINTR and is never restarted.
// A handler of NULL removes the thread's action; a signal that reaches a
// thread without an action goes to whatever handler the process had before
// the first vorla_sigaction for that signal, and is dropped if it had none.
// Of sa_flags only SA_RESETHAND is honoured.

struct vregs;

typedef void (*vorla_signal_handler)(int signal, void* userData,
	struct vregs* registers);

struct vorla_sigaction {
	vorla_signal_handler sa_vhandler;
	sigset_t sa_mask;
	int sa_flags;
	void* sa_userdata;
};

#ifdef __cplusplus
extern "C" {
#endif

// 0 on success; -1 with errno EINVAL for SIGKILL, SIGSTOP or a number out of
// range.
int vorla_sigaction(int signal, const struct vorla_sigaction* action,
	struct vorla_sigaction* oldAction);

#ifdef __cplusplus
}
#endif

#endif	// _KERNEL_SIGNAL_H
