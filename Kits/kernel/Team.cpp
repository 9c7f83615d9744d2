#include <OS.h>

#include <ErrnoStatus.h>
#include <KernelPrivate.h>
#include <RunKeeperProtocol.h>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// A team is a child process forked by load_image. Until it is released it
// waits in the kit's code, already in its own session, on one end of a
// socket pair; the other end, in the parent, carries the byte that lets it
// exec. A socket rather than a pipe because the parent's write must not
// raise SIGPIPE when the child has been killed meanwhile.
//
// It then execs the run keeper (RunKeeperProtocol.h), which starts the
// team's program as its own child and, as the subreaper of everything below
// it, ends all of that when the program ends or the team is killed. The
// kernel has no other way to keep a process that moved to another session
// and lost its parent: it would go to init, out of reach. (A cgroup per run
// would also hold it, but needs a cgroup tree delegated to the user, which
// many sessions, containers among them, do not have.) The keeper is a
// program of its own because this process has threads, and a forked copy
// of it may do nothing but exec. The socket stays open as the keeper's
// line: signals for the team go down it, and its end ends the run.

namespace {

struct Team {
	thread_id id = 0;
	pid_t pid = 0;
	int channel = -1;
	bool released = false;
	bool stopped = false;
	bool reaped = false;
	status_t exitValue = B_OK;
	char name[B_OS_NAME_LENGTH] = {};
};

typedef std::shared_ptr<Team> TeamRef;

struct Teams {
	std::mutex lock;
	std::unordered_map<thread_id, TeamRef> teams;
};

Teams&
teams()
{
	static Teams* sTeams = new Teams;
	return *sTeams;
}

TeamRef
find_team(Teams& all, thread_id id)
{
	auto found = all.teams.find(id);
	return found == all.teams.end() ? nullptr : found->second;
}

// Called with the lock held.
void
release(Team& team)
{
	if (team.released)
		return;
	team.released = true;
	char go = 'g';
	send(team.channel, &go, 1, MSG_NOSIGNAL);
}

// Called with the lock held, for a released team: the keeper passes the
// signal to the program's process group, or ends the run for SIGKILL.
status_t
tell_keeper(Team& team, int signal)
{
	unsigned char command = (unsigned char)signal;
	if (send(team.channel, &command, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
		return B_OK;
	// A keeper that has left is ending the run already.
	return errno == EPIPE || errno == ECONNRESET
		? B_OK : BPrivate::status_from_errno(errno);
}

// Called with the lock held. Before its release the child waits in the
// kit, alone in its process group.
status_t
signal_team(Team& team, int signal)
{
	if (team.released)
		return tell_keeper(team, signal);
	return kill(-team.pid, signal) == 0 ? B_OK : BPrivate::status_from_errno(errno);
}

// Called with the lock held, once the child has been reaped.
void
forget(Teams& all, Team& team)
{
	team.reaped = true;
	if (team.channel >= 0)
		close(team.channel);
	team.channel = -1;
	all.teams.erase(team.id);
}

// Only async-signal-safe calls from here to exec: the parent may have other
// threads, whose locks the child inherits in whatever state they were.

const char*
exec_failure_reason(int error)
{
	switch (error) {
		case ENOENT:
			return "No such file or directory";
		case EACCES:
			return "Permission denied";
		case ENOEXEC:
			return "Exec format error";
		case ENOTDIR:
			return "Not a directory";
		case EISDIR:
			return "Is a directory";
		case ENOMEM:
			return "Not enough memory";
		case E2BIG:
			return "Argument list too long";
		case ETXTBSY:
			return "Text file busy";
		case ELOOP:
			return "Too many levels of symbolic links";
		case ENAMETOOLONG:
			return "File name too long";
		case ELIBBAD:
			return "Accessing a corrupted shared library";
		default:
			return "Cannot execute";
	}
}

void
write_all(int fd, const char* text, size_t length)
{
	while (length > 0) {
		ssize_t written = write(fd, text, length);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return;
		text += written;
		length -= written;
	}
}

void
close_from(unsigned int first, unsigned int last)
{
	if (first > last)
		return;
	if (syscall(SYS_close_range, first, last, 0) == 0)
		return;
	struct rlimit limit;
	unsigned int end = 65536;
	if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
		&& limit.rlim_cur < end)
		end = (unsigned int)limit.rlim_cur;
	if (last >= end)
		last = end - 1;
	for (unsigned int fd = first; fd <= last; fd++)
		close((int)fd);
}

// Puts the given descriptors on 0, 1 and 2. One that already sits on
// another standard number is moved up first, so that no dup2 overwrites a
// descriptor still to be placed.
bool
place_standard_descriptors(const int* descriptors)
{
	int source[3];
	for (int fd = 0; fd <= 2; fd++) {
		source[fd] = descriptors[fd];
		if (source[fd] >= 0 && source[fd] <= STDERR_FILENO && source[fd] != fd) {
			source[fd] = fcntl(source[fd], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
			if (source[fd] < 0)
				return false;
		}
	}
	for (int fd = 0; fd <= 2; fd++) {
		if (source[fd] >= 0 && source[fd] != fd && dup2(source[fd], fd) < 0)
			return false;
	}
	return true;
}

// What a fork needs, and what it gave.
struct ForkRequest {
	int channel;
	const char* path;
	char* const* argv;
	char* const* envp;
	const int* descriptors;
	const char* directory;
	// The process the child is to die with; 0 when it is not to. The
	// keeper's vector holds it as text, written before the fork.
	pid_t parent;
	char* parentText;
	pid_t pid = -1;
	int error = 0;
	bool done = false;
};

[[noreturn]] void
run_child(const ForkRequest& request)
{
	// Dies with the shell, by whatever signal: the death signal comes when
	// the forking thread ends, and the forker lives as long as the process.
	// A parent that died before the call would never send it.
	if (request.parent != 0
		&& (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != request.parent))
		_exit(127);
	int channel = request.channel;
	const int* descriptors = request.descriptors;
	struct sigaction defaultAction;
	memset(&defaultAction, 0, sizeof(defaultAction));
	defaultAction.sa_handler = SIG_DFL;
	for (int signal = 1; signal < NSIG; signal++) {
		if (signal != SIGKILL && signal != SIGSTOP)
			sigaction(signal, &defaultAction, nullptr);
	}
	sigset_t none;
	sigemptyset(&none);
	sigprocmask(SIG_SETMASK, &none, nullptr);

	if (descriptors != nullptr && !place_standard_descriptors(descriptors))
		_exit(127);
	// The terminal becomes the program's, in the session the keeper makes
	// for it: the keeper's own session has none.
	setsid();
	if (channel != BPrivate::kControlDescriptor) {
		if (dup2(channel, BPrivate::kControlDescriptor) < 0)
			_exit(127);
		channel = BPrivate::kControlDescriptor;
	}

	for (int fd = 0; fd <= channel; fd++) {
		int flags = fcntl(fd, F_GETFD);
		if (flags >= 0 && (flags & FD_CLOEXEC) != 0)
			fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
	}
	close_from((unsigned int)channel + 1, ~0U);

	char byte = 'r';
	write_all(channel, &byte, 1);
	ssize_t got;
	do
		got = read(channel, &byte, 1);
	while (got < 0 && errno == EINTR);
	if (got != 1)
		_exit(127);

	if (request.directory != nullptr)
		(void)chdir(request.directory);
	execve(request.path, request.argv, request.envp);

	int error = errno;
	write_all(STDERR_FILENO, request.path, strlen(request.path));
	write_all(STDERR_FILENO, ": ", 2);
	const char* reason = exec_failure_reason(error);
	write_all(STDERR_FILENO, reason, strlen(reason));
	write_all(STDERR_FILENO, "\n", 1);
	_exit(127);
}

// Until the child has put every handler back to the default, a signal
// must not run one of the parent's handlers in it.
void
fork_child(ForkRequest& request)
{
	sigset_t blocked, old;
	sigfillset(&blocked);
	pthread_sigmask(SIG_SETMASK, &blocked, &old);
	request.pid = fork();
	if (request.pid == 0)
		run_child(request);
	request.error = errno;
	pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Forks every team, so that a team's death signal follows the process, not
// the window thread that started it and ends long before. Started on first
// use, and again in a forked copy of the process, which has none of its
// parent's threads; never ends.
struct Forker {
	std::mutex lock;
	std::condition_variable changed;
	ForkRequest* pending = nullptr;
	pid_t process = 0;
};

Forker&
forker()
{
	static Forker* sForker = new Forker;
	return *sForker;
}

void*
serve_forks(void* data)
{
	Forker& served = *static_cast<Forker*>(data);
	std::unique_lock<std::mutex> locker(served.lock);
	for (;;) {
		served.changed.wait(locker, [&] {
			return served.pending != nullptr && !served.pending->done;
		});
		fork_child(*served.pending);
		served.pending->done = true;
		served.changed.notify_all();
	}
	return nullptr;
}

// Called with the forker's lock held.
bool
start_forker(Forker& served)
{
	if (served.process == getpid())
		return true;
	pthread_attr_t attributes;
	if (pthread_attr_init(&attributes) != 0)
		return false;
	pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	pthread_attr_setstacksize(&attributes, 256 * 1024);
	// Signals meant for the application go to its own threads.
	sigset_t blocked, old;
	sigfillset(&blocked);
	pthread_sigmask(SIG_SETMASK, &blocked, &old);
	pthread_t thread;
	bool started = pthread_create(&thread, &attributes, serve_forks, &served) == 0;
	pthread_sigmask(SIG_SETMASK, &old, nullptr);
	pthread_attr_destroy(&attributes);
	if (started)
		served.process = getpid();
	return started;
}

// A process that cannot start the forker still starts its team, in the
// calling thread, which may end before it: that child does not die with it.
void
fork_team(ForkRequest& request)
{
	Forker& served = forker();
	std::unique_lock<std::mutex> locker(served.lock);
	if (!start_forker(served)) {
		request.parent = 0;
		strcpy(request.parentText, "0");
		fork_child(request);
		return;
	}
	served.changed.wait(locker, [&] { return served.pending == nullptr; });
	request.parent = getpid();
	snprintf(request.parentText, 16, "%d", (int)request.parent);
	served.pending = &request;
	served.changed.notify_all();
	served.changed.wait(locker, [&] { return request.done; });
	served.pending = nullptr;
	served.changed.notify_all();
}

// A descriptor of ours must not take the place of a closed 0, 1 or 2, which
// the child is to inherit as it is.
bool
move_above_standard(int& fd)
{
	if (fd > STDERR_FILENO)
		return true;
	int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
	if (moved < 0)
		return false;
	fd = moved;
	return true;
}

status_t
check_executable(const char* path)
{
	struct stat info;
	if (stat(path, &info) != 0) {
		if (errno == ENOENT || errno == ENOTDIR)
			return B_ENTRY_NOT_FOUND;
		return BPrivate::status_from_errno(errno);
	}
	if (!S_ISREG(info.st_mode))
		return B_NOT_AN_EXECUTABLE;
	if (faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) != 0)
		return B_PERMISSION_DENIED;
	return B_OK;
}

status_t
exit_value_of(const siginfo_t& info)
{
	if (info.si_code == CLD_EXITED)
		return info.si_status;
	return 128 + info.si_status;
}


// The run keeper beside the running program, as it will be executed.
std::string
keeper_path()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return std::string();
	self[length] = '\0';
	char* slash = strrchr(self, '/');
	if (slash == nullptr)
		return std::string();
	slash[1] = '\0';
	return std::string(self) + BPrivate::kRunKeeperName;
}

}	// namespace

thread_id
load_image(int32 argc, const char** argv, const char** envp)
{
	return load_image_etc(argc, argv, envp, nullptr, nullptr);
}


thread_id
load_image_etc(int32 argc, const char** argv, const char** envp,
	const int descriptors[3], const char* directory)
{
	if (argc < 1 || argv == nullptr || argv[0] == nullptr)
		return B_BAD_VALUE;
	// The keeper's vector: itself, the parent, the path, then the team's.
	char parentText[16] = "0";
	std::vector<char*> arguments = {nullptr, parentText, nullptr};
	for (int32 i = 0; i < argc; i++) {
		if (argv[i] == nullptr)
			return B_BAD_VALUE;
		arguments.push_back(const_cast<char*>(argv[i]));
	}
	arguments.push_back(nullptr);
	std::vector<char*> environment;
	for (const char** entry = envp; entry != nullptr && *entry != nullptr; entry++)
		environment.push_back(const_cast<char*>(*entry));
	environment.push_back(nullptr);

	// The child changes its directory before it execs: a relative path must
	// still name the file checked here.
	std::string absolute;
	const char* path = argv[0];
	if (directory != nullptr && path[0] != '/' && path[0] != '\0') {
		char here[PATH_MAX];
		if (getcwd(here, sizeof(here)) == nullptr)
			return BPrivate::status_from_errno(errno);
		absolute = std::string(here) + "/" + path;
		path = absolute.c_str();
	}
	status_t status = check_executable(path);
	if (status != B_OK)
		return status;
	const std::string keeper = keeper_path();
	status = check_executable(keeper.c_str());
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot start a team without %s: %s\n", argv[0],
			keeper.c_str(), strerror(errno));
		return status;
	}
	arguments[0] = const_cast<char*>(keeper.c_str());
	arguments[2] = const_cast<char*>(path);

	TeamRef team = std::make_shared<Team>();
	const char* leaf = strrchr(path, '/');
	leaf = leaf != nullptr ? leaf + 1 : path;
	memcpy(team->name, leaf, strnlen(leaf, B_OS_NAME_LENGTH - 1));

	int ends[2];
	if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
		return BPrivate::status_from_errno(errno);
	int low[2] = {ends[0], ends[1]};
	bool moved = move_above_standard(ends[0]) && move_above_standard(ends[1]);
	for (int i = 0; i < 2; i++) {
		if (low[i] <= STDERR_FILENO && low[i] != ends[i])
			close(low[i]);
	}
	if (!moved) {
		for (int i = 0; i < 2; i++) {
			if (ends[i] > STDERR_FILENO)
				close(ends[i]);
		}
		return B_NO_MORE_FDS;
	}

	ForkRequest request{ends[1], keeper.c_str(), arguments.data(),
		environment.data(), descriptors, directory, 0, parentText};
	fork_team(request);
	pid_t pid = request.pid;
	if (pid < 0) {
		int error = request.error;
		close(ends[0]);
		close(ends[1]);
		return error == EAGAIN ? B_NO_MORE_TEAMS : BPrivate::status_from_errno(error);
	}

	close(ends[1]);
	// Once the child has answered, its session exists and a signal to its
	// group reaches it, until it is released to the keeper.
	char ready = 0;
	ssize_t got;
	do
		got = read(ends[0], &ready, 1);
	while (got < 0 && errno == EINTR);
	if (got != 1) {
		close(ends[0]);
		int ignored;
		while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
		}
		return B_ERROR;
	}

	team->pid = pid;
	team->channel = ends[0];
	Teams& all = teams();
	std::lock_guard<std::mutex> locker(all.lock);
	do
		team->id = BPrivate::next_kernel_id();
	while (all.teams.count(team->id) != 0);
	all.teams[team->id] = team;
	return team->id;
}

status_t
kill_team(team_id team)
{
	status_t result;
	if (BPrivate::team_signal(team, SIGKILL, &result))
		return result;
	return B_BAD_TEAM_ID;
}

namespace BPrivate {

bool
team_resume(thread_id id, status_t* result)
{
	Teams& all = teams();
	std::lock_guard<std::mutex> locker(all.lock);
	TeamRef team = find_team(all, id);
	if (!team)
		return false;
	if (!team->released) {
		release(*team);
		*result = B_OK;
	} else if (team->stopped) {
		team->stopped = false;
		*result = signal_team(*team, SIGCONT);
	} else
		*result = B_BAD_THREAD_STATE;
	return true;
}

bool
team_suspend(thread_id id, status_t* result)
{
	Teams& all = teams();
	std::lock_guard<std::mutex> locker(all.lock);
	TeamRef team = find_team(all, id);
	if (!team)
		return false;
	*result = B_OK;
	if (team->released && !team->stopped) {
		*result = signal_team(*team, SIGSTOP);
		team->stopped = *result == B_OK;
	}
	return true;
}

bool
team_wait(thread_id id, status_t* exitValue, status_t* result)
{
	Teams& all = teams();
	TeamRef team;
	{
		std::lock_guard<std::mutex> locker(all.lock);
		team = find_team(all, id);
		if (!team)
			return false;
		release(*team);
		if (team->stopped) {
			team->stopped = false;
			signal_team(*team, SIGCONT);
		}
	}

	// Wait without reaping: until the lock below is taken the pid stays
	// ours, so a signal sent meanwhile cannot reach a stranger that got the
	// number after us.
	siginfo_t info;
	memset(&info, 0, sizeof(info));
	if (waitid(P_PID, team->pid, &info, WEXITED | WNOWAIT) != 0) {
		if (errno == EINTR) {
			*result = B_INTERRUPTED;
			return true;
		}
		// Someone else reaped it.
		std::lock_guard<std::mutex> locker(all.lock);
		if (!team->reaped) {
			team->exitValue = B_ERROR;
			forget(all, *team);
		}
	}

	std::lock_guard<std::mutex> locker(all.lock);
	if (!team->reaped) {
		// The keeper leaves once nothing it kept is left.
		team->exitValue = exit_value_of(info);
		int ignored;
		while (waitpid(team->pid, &ignored, 0) < 0 && errno == EINTR) {
		}
		forget(all, *team);
	}
	if (exitValue != nullptr)
		*exitValue = team->exitValue;
	*result = B_OK;
	return true;
}

bool
team_signal(thread_id id, int signal, status_t* result)
{
	Teams& all = teams();
	std::lock_guard<std::mutex> locker(all.lock);
	TeamRef team = find_team(all, id);
	if (!team)
		return false;
	*result = signal_team(*team, signal);
	if (*result == B_OK && signal == SIGCONT)
		team->stopped = false;
	return true;
}

bool
team_info(thread_id id, thread_info* info, status_t* result)
{
	Teams& all = teams();
	std::lock_guard<std::mutex> locker(all.lock);
	TeamRef team = find_team(all, id);
	if (!team)
		return false;
	memset(info, 0, sizeof(*info));
	info->thread = team->id;
	info->team = team->id;
	memcpy(info->name, team->name, B_OS_NAME_LENGTH);
	info->state = !team->released || team->stopped ? B_THREAD_SUSPENDED : B_THREAD_RUNNING;
	info->priority = B_NORMAL_PRIORITY;
	info->sem = -1;
	*result = B_OK;
	return true;
}

}	// namespace BPrivate
