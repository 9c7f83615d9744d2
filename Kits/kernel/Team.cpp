#include <OS.h>

#include <ErrnoStatus.h>
#include <KernelPrivate.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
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
#include <unordered_set>
#include <vector>

// A team is a child process forked by load_image. Until it is released it
// waits in the kit's code, already in its own session, on one end of a
// socket pair; the other end, in the parent, carries the byte that lets it
// exec. A socket rather than a pipe because the parent's write must not
// raise SIGPIPE when the child has been killed meanwhile.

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
	close(team.channel);
	team.channel = -1;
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
	// The process the child is to die with; 0 when it is not to.
	pid_t parent;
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
	const int channel = request.channel;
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
	setsid();
	ioctl(STDOUT_FILENO, TIOCSCTTY, 0);

	for (int fd = 0; fd <= 2; fd++) {
		int flags = fcntl(fd, F_GETFD);
		if (flags >= 0 && (flags & FD_CLOEXEC) != 0)
			fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
	}
	close_from(3, (unsigned int)channel - 1);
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
		fork_child(request);
		return;
	}
	served.changed.wait(locker, [&] { return served.pending == nullptr; });
	request.parent = getpid();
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


struct ProcessEntry {
	pid_t pid;
	pid_t parent;
	pid_t session;
};

// The processes /proc shows now. They come and go while it is read: one
// that has gone is simply not listed.
std::vector<ProcessEntry>
processes()
{
	std::vector<ProcessEntry> entries;
	DIR* proc = opendir("/proc");
	if (proc == nullptr)
		return entries;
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
		int parent, group, session;
		if (end == nullptr || sscanf(end + 1, " %c %d %d %d", &state, &parent,
				&group, &session) != 4)
			continue;
		entries.push_back({(pid_t)atoi(entry->d_name), (pid_t)parent,
			(pid_t)session});
	}
	closedir(proc);
	return entries;
}

// Adds to `tree`, stopping each, the processes of the team's session and
// every process below the team's child or below one already in `tree`.
// True when one was added.
bool
stop_more(pid_t root, std::unordered_set<pid_t>& tree, std::vector<pid_t>& order)
{
	std::vector<ProcessEntry> entries = processes();
	bool grew = false;
	for (bool found = true; found;) {
		found = false;
		for (const ProcessEntry& entry : entries) {
			if (entry.pid == root || tree.count(entry.pid) != 0)
				continue;
			if (entry.session != root && entry.parent != root
				&& tree.count(entry.parent) == 0)
				continue;
			kill(entry.pid, SIGSTOP);
			tree.insert(entry.pid);
			order.push_back(entry.pid);
			grew = found = true;
		}
	}
	return grew;
}

// Kills every process the team started, whatever session or group it
// moved to: the team's session (which a process leaving behind keeps) and
// every process below the team's child. Each is stopped as it is found, so
// that none starts another unseen and none is orphaned, and so lost to the
// search, before the whole tree is known; then all are killed. The session
// id cannot go to a stranger while the child, even as a zombie, holds it.
void
end_tree(pid_t root)
{
	kill(-root, SIGSTOP);
	std::unordered_set<pid_t> tree;
	std::vector<pid_t> order;
	while (stop_more(root, tree, order)) {
	}
	for (pid_t pid : order)
		kill(pid, SIGKILL);
	kill(-root, SIGKILL);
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
	std::vector<char*> arguments;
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

	ForkRequest request{ends[1], path, arguments.data(), environment.data(),
		descriptors, directory, 0};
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
	// group reaches it.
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
		*result = kill(-team->pid, SIGCONT) == 0 ? B_OK : status_from_errno(errno);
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
		if (kill(-team->pid, SIGSTOP) == 0)
			team->stopped = true;
		else
			*result = status_from_errno(errno);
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
			kill(-team->pid, SIGCONT);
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
			team->reaped = true;
			team->exitValue = B_ERROR;
			all.teams.erase(id);
		}
	}

	std::lock_guard<std::mutex> locker(all.lock);
	if (!team->reaped) {
		team->exitValue = exit_value_of(info);
		// What the child left behind ends with it, as a hang-up of its
		// terminal would end it.
		end_tree(team->pid);
		int ignored;
		while (waitpid(team->pid, &ignored, 0) < 0 && errno == EINTR) {
		}
		team->reaped = true;
		all.teams.erase(id);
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
	// A session leader cannot leave its group, so the group's id is the
	// child's pid for as long as the child is not reaped.
	// The tree is sought before the child dies, while its children are
	// still below it.
	if (signal == SIGKILL)
		end_tree(team->pid);
	*result = kill(-team->pid, signal) == 0 ? B_OK : status_from_errno(errno);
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
