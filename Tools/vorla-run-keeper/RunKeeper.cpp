#include "RunKeeper.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <RunKeeperProtocol.h>

extern char** environ;

namespace {

// Each of these, and the end of the kit's stream, ends the run. SIGTERM is
// also the keeper's parent-death signal: the keeper must outlive the shell
// long enough to end what the shell's run started.
const int kEndingSignals[] = { SIGTERM, SIGHUP, SIGINT, SIGQUIT };

// How long the processes killed may take to be reaped before the keeper
// looks again for one that slipped past the sweep.
const int kReapPatience = 100;

struct ProcessLink {
	pid_t pid;
	pid_t parent;
};

// Every process /proc shows now with its parent. They come and go while it
// is read: one that has gone is simply not listed.
std::vector<ProcessLink>
process_links()
{
	std::vector<ProcessLink> links;
	DIR* proc = opendir("/proc");
	if (proc == NULL)
		return links;
	while (struct dirent* entry = readdir(proc)) {
		if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
			continue;
		char path[sizeof(entry->d_name) + 16];
		snprintf(path, sizeof(path), "/proc/%s/stat", entry->d_name);
		int fd = open(path, O_RDONLY | O_CLOEXEC);
		if (fd < 0)
			continue;
		char stat[512];
		ssize_t length = read(fd, stat, sizeof(stat) - 1);
		close(fd);
		if (length <= 0)
			continue;
		stat[length] = '\0';
		// The name in parentheses may itself hold parentheses and spaces.
		const char* end = strrchr(stat, ')');
		char state;
		int parent;
		if (end == NULL || sscanf(end + 1, " %c %d", &state, &parent) != 2)
			continue;
		links.push_back({ (pid_t)atoi(entry->d_name), (pid_t)parent });
	}
	closedir(proc);
	return links;
}

// Every process below `root` as the links show them, parents first.
std::vector<pid_t>
descendants(pid_t root, const std::vector<ProcessLink>& links)
{
	std::unordered_multimap<pid_t, pid_t> children;
	for (const ProcessLink& link : links)
		children.emplace(link.parent, link.pid);
	std::vector<pid_t> found;
	std::vector<pid_t> pending = { root };
	while (!pending.empty()) {
		pid_t parent = pending.back();
		pending.pop_back();
		auto range = children.equal_range(parent);
		for (auto child = range.first; child != range.second; ++child) {
			found.push_back(child->second);
			pending.push_back(child->second);
		}
	}
	return found;
}

// Stops, as it is found, each process below the keeper not yet in
// `stopped`. True when one was.
bool
stop_more(std::unordered_set<pid_t>& stopped, std::vector<pid_t>& order)
{
	bool grew = false;
	for (pid_t pid : descendants(getpid(), process_links())) {
		if (!stopped.insert(pid).second)
			continue;
		kill(pid, SIGSTOP);
		order.push_back(pid);
		grew = true;
	}
	return grew;
}

// Without a child the keeper has no descendant either: every one is a child
// or below one. A child that has ended but is not reaped counts.
bool
has_children()
{
	siginfo_t info;
	return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0
		|| errno != ECHILD;
}

}	// namespace


RunKeeper::RunKeeper(int control, pid_t parent)
	:
	fControl(control),
	fParent(parent),
	fSignals(-1),
	fProgram(0),
	fStatus(SIGKILL),
	fEnding(false)
{
}


int
RunKeeper::Run(const char* path, char* const* argv)
{
	if (Prepare() && Start(path, argv))
		Follow();
	EndDescendants();
	return fStatus;
}


void
RunKeeper::ExitAs(int status)
{
	if (WIFEXITED(status))
		_exit(WEXITSTATUS(status));
	const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
	// The program left its core already, if it was to.
	struct rlimit noCore = { 0, 0 };
	setrlimit(RLIMIT_CORE, &noCore);
	struct sigaction standard;
	memset(&standard, 0, sizeof(standard));
	standard.sa_handler = SIG_DFL;
	sigaction(signal, &standard, NULL);
	sigset_t only;
	sigemptyset(&only);
	sigaddset(&only, signal);
	sigprocmask(SIG_UNBLOCK, &only, NULL);
	raise(signal);
	_exit(128 + signal);
}


// Signals come through a descriptor from here on, so that none is lost
// between two looks; the parent-death signal is asked for before the parent
// is checked, or a parent that died in between would never send it.
bool
RunKeeper::Prepare()
{
	sigset_t all;
	sigfillset(&all);
	sigprocmask(SIG_SETMASK, &all, NULL);
	sigset_t watched;
	sigemptyset(&watched);
	sigaddset(&watched, SIGCHLD);
	for (int signal : kEndingSignals)
		sigaddset(&watched, signal);
	fSignals = signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
	if (fSignals < 0 || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
		perror(BPrivate::kRunKeeperName);
		fStatus = W_EXITCODE(127, 0);
		return false;
	}
	fcntl(fControl, F_SETFD, FD_CLOEXEC);
	fcntl(fControl, F_SETFL, fcntl(fControl, F_GETFL) | O_NONBLOCK);
	if (fParent != 0
		&& (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != fParent))
		return false;
	// Ended before it began: the program is not started at all.
	ReadCommands();
	ReadSignals();
	return !fEnding;
}


// The program gets what the keeper got, in a session of its own with the
// terminal on its standard output as controlling terminal, and dies with
// the keeper, which nothing but the kit is to kill.
bool
RunKeeper::Start(const char* path, char* const* argv)
{
	const pid_t keeper = getpid();
	pid_t pid = fork();
	if (pid == 0) {
		sigset_t none;
		sigemptyset(&none);
		sigprocmask(SIG_SETMASK, &none, NULL);
		if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != keeper)
			_exit(127);
		setsid();
		ioctl(STDOUT_FILENO, TIOCSCTTY, 0);
		execve(path, argv, environ);
		fprintf(stderr, "%s: %s\n", path, strerror(errno));
		_exit(127);
	}
	if (pid < 0) {
		fprintf(stderr, "%s: cannot start %s: %s\n", BPrivate::kRunKeeperName,
			path, strerror(errno));
		fStatus = W_EXITCODE(127, 0);
		return false;
	}
	fProgram = pid;
	return true;
}


void
RunKeeper::Follow()
{
	while (fProgram != 0 && !fEnding) {
		struct pollfd watched[2] = {
			{ fSignals, POLLIN, 0 },
			{ fControl, POLLIN, 0 }
		};
		if (poll(watched, 2, -1) < 0 && errno != EINTR)
			return;
		if (watched[0].revents != 0)
			ReadSignals();
		if (watched[1].revents != 0)
			ReadCommands();
	}
}


void
RunKeeper::ReadSignals()
{
	struct signalfd_siginfo info;
	while (read(fSignals, &info, sizeof(info)) == (ssize_t)sizeof(info)) {
		if (info.ssi_signo == SIGCHLD)
			ReapChildren();
		else
			fEnding = true;
	}
}


void
RunKeeper::ReadCommands()
{
	if (fControl < 0)
		return;
	unsigned char commands[64];
	ssize_t got = read(fControl, commands, sizeof(commands));
	if (got < 0 && (errno == EAGAIN || errno == EINTR))
		return;
	if (got <= 0) {
		close(fControl);
		fControl = -1;
		fEnding = true;
		return;
	}
	for (ssize_t i = 0; i < got; i++) {
		if (commands[i] == SIGKILL)
			fEnding = true;
		else if (fProgram != 0)
			kill(-fProgram, commands[i]);
	}
}


// The program, and every orphan that came to the keeper.
void
RunKeeper::ReapChildren()
{
	int status;
	pid_t pid;
	while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
		if (pid == fProgram) {
			fStatus = status;
			fProgram = 0;
		}
	}
}


// Each process is stopped as it is found, so that none starts another
// unseen before the whole tree is known; then all are killed. One forked
// while its parent was being stopped may still slip past: as the keeper is
// the subreaper it comes to the keeper once its parent dies, and the next
// round finds it. A process the keeper may not signal (one that became
// another user's, such as a set-user-ID program) is left to end by itself:
// waiting for it could keep the run from ever ending.
void
RunKeeper::EndDescendants()
{
	while (has_children()) {
		std::unordered_set<pid_t> stopped;
		std::vector<pid_t> order;
		while (stop_more(stopped, order)) {
		}
		bool killed = false;
		for (pid_t pid : order)
			killed |= kill(pid, SIGKILL) == 0;
		if (ReapAfterKilling() || !killed)
			return;
	}
}


// True once the keeper has no child left; false when one outlived the
// patience, and so may have been missed.
bool
RunKeeper::ReapAfterKilling()
{
	for (;;) {
		ReapChildren();
		if (!has_children())
			return true;
		struct pollfd watched = { fSignals, POLLIN, 0 };
		int ready = poll(&watched, 1, kReapPatience);
		if (ready == 0)
			return false;
		if (ready > 0)
			ReadSignals();
	}
}
