/*
 * Gives each thread its own signal handlers, although the system keeps one action per signal for
 * the whole process. vorla_sigaction() installs a common trampoline and stores the handler in a
 * table belonging to the calling thread. The trampoline runs on the thread that receives the
 * signal, looks in that thread's table, and falls back to the action found before the first
 * installation.
 */
#include <KernelSignal.h>

#include <errno.h>
#include <pthread.h>
#include <string.h>

#include <mutex>

namespace {

struct ThreadAction {
	vorla_signal_handler handler;
	void* userData;
	int flags;
	sigset_t mask;
};

struct ThreadActions {
	ThreadAction actions[NSIG];
};

// Read by the trampoline, so a plain pointer in static TLS: nothing to
// construct or look up lazily inside a signal handler.
__attribute__((tls_model("initial-exec"))) thread_local ThreadActions* tActions = nullptr;

// Frees the thread's table when the thread ends; the plain pointer above has no destructor to do
// so.
struct ActionsOwner {
	bool used = false;

	~ActionsOwner()
	{
		sigset_t all, old;
		sigfillset(&all);
		// With signals blocked, the trampoline cannot run on this thread and pick up a table about
		// to be deleted.
		pthread_sigmask(SIG_BLOCK, &all, &old);
		ThreadActions* actions = tActions;
		tActions = nullptr;
		pthread_sigmask(SIG_SETMASK, &old, nullptr);
		delete actions;
	}
};

thread_local ActionsOwner tOwner;

struct ProcessAction {
	bool saved = false;
	bool installed = false;
	struct sigaction original;
};

std::mutex sInstallLock;
ProcessAction sProcessActions[NSIG];

void
chain_to_original(int signal, siginfo_t* info, void* context)
{
	const struct sigaction& original = sProcessActions[signal].original;
	// This flag tells which of the two handler fields is valid. For SIG_DFL and SIG_IGN nothing is
	// called.
	if ((original.sa_flags & SA_SIGINFO) != 0) {
		if (original.sa_sigaction != nullptr)
			original.sa_sigaction(signal, info, context);
	} else if (original.sa_handler != SIG_DFL && original.sa_handler != SIG_IGN)
		original.sa_handler(signal);
}

void
trampoline(int signal, siginfo_t* info, void* context)
{
	// The interrupted code may be about to read errno, so the handler's changes to it are undone.
	int savedErrno = errno;
	ThreadActions* actions = tActions;
	ThreadAction* action = actions != nullptr ? &actions->actions[signal] : nullptr;
	if (action != nullptr && action->handler != nullptr) {
		vorla_signal_handler handler = action->handler;
		void* userData = action->userData;
		// One-shot handling is done per thread here, since the trampoline itself must stay
		// installed for the others.
		if ((action->flags & SA_RESETHAND) != 0)
			action->handler = nullptr;
		handler(signal, userData, static_cast<vregs*>(context));
	} else
		chain_to_original(signal, info, context);
	errno = savedErrno;
}

int
install_trampoline(int signal, const sigset_t& mask)
{
	std::lock_guard<std::mutex> locker(sInstallLock);
	ProcessAction& process = sProcessActions[signal];
	// Saved once only: a later query would return the trampoline, which would then chain to
	// itself.
	if (!process.saved) {
		if (sigaction(signal, nullptr, &process.original) != 0)
			return -1;
		process.saved = true;
	}
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_sigaction = trampoline;
	// No SA_RESTART: the point of these signals is to make a blocking call
	// return.
	action.sa_flags = SA_SIGINFO;
	// The mask belongs to the process-wide action, so the latest installation's mask applies to
	// every thread.
	action.sa_mask = mask;
	if (sigaction(signal, &action, nullptr) != 0)
		return -1;
	process.installed = true;
	return 0;
}

}	// namespace

int
vorla_sigaction(int signal, const struct vorla_sigaction* action,
	struct vorla_sigaction* oldAction)
{
	if (signal <= 0 || signal >= NSIG || signal == SIGKILL || signal == SIGSTOP) {
		errno = EINVAL;
		return -1;
	}

	// Done first, so that a failure leaves the thread's table untouched.
	if (action != nullptr && action->sa_vhandler != nullptr
		&& install_trampoline(signal, action->sa_mask) != 0)
		return -1;

	// The signal must not reach this thread while its action is half written.
	sigset_t block, old;
	sigemptyset(&block);
	sigaddset(&block, signal);
	pthread_sigmask(SIG_BLOCK, &block, &old);

	ThreadActions* actions = tActions;
	if (oldAction != nullptr) {
		memset(oldAction, 0, sizeof(*oldAction));
		sigemptyset(&oldAction->sa_mask);
		if (actions != nullptr) {
			const ThreadAction& current = actions->actions[signal];
			oldAction->sa_vhandler = current.handler;
			oldAction->sa_userdata = current.userData;
			oldAction->sa_flags = current.flags;
			if (current.handler != nullptr)
				oldAction->sa_mask = current.mask;
		}
	}
	if (action != nullptr) {
		// Clearing a handler needs no table if the thread has none.
		if (actions == nullptr && action->sa_vhandler != nullptr) {
			actions = new ThreadActions;
			memset(actions, 0, sizeof(*actions));
			// Touching the owner makes the thread construct it, and so run its destructor at exit.
			tOwner.used = true;
			tActions = actions;
		}
		if (actions != nullptr) {
			ThreadAction& target = actions->actions[signal];
			// A null handler leaves the trampoline in place; this thread's signals then go to the
			// original action.
			target.handler = action->sa_vhandler;
			target.userData = action->sa_userdata;
			target.flags = action->sa_flags;
			target.mask = action->sa_mask;
		}
	}

	// A signal held back meanwhile can arrive now and finds the complete entry.
	pthread_sigmask(SIG_SETMASK, &old, nullptr);
	return 0;
}
