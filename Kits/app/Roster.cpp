#include <Roster.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <AppLaunch.h>
#include <Application.h>
#include <DesktopOpen.h>
#include <Message.h>
#include <Path.h>

#include "RosterPrivate.h"

using namespace BPrivate;

static BRoster sRoster;
const BRoster* be_roster = &sRoster;


app_info::app_info()
	:
	thread(-1),
	team(-1),
	port(-1),
	flags(0)
{
	signature[0] = '\0';
}


app_info::~app_info()
{
}


namespace BPrivate {

std::vector<std::string>
application_directories()
{
	std::vector<std::string> directories;
	// Order matters: the user's directory comes first, because find_desktop_entry() lets an
	// earlier directory override later ones.
	const char* dataHome = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	if (dataHome != NULL && dataHome[0] == '/')
		directories.push_back(std::string(dataHome) + "/applications");
	else if (home != NULL && home[0] == '/')
		directories.push_back(std::string(home) + "/.local/share/applications");

	const char* dataDirs = getenv("XDG_DATA_DIRS");
	// An empty variable counts as unset. Relative and empty elements of the list are dropped in
	// the loop.
	std::string dirs = dataDirs != NULL && dataDirs[0] != '\0' ? dataDirs
		: "/usr/local/share:/usr/share";
	std::stringstream stream(dirs);
	std::string dir;
	while (std::getline(stream, dir, ':')) {
		if (!dir.empty() && dir[0] == '/')
			directories.push_back(dir + "/applications");
	}
	return directories;
}


read_result
read_regular_file(const std::string& path, size_t limit, std::string* text)
{
	text->clear();
	// Non-blocking, so that a FIFO put in the file's place is never waited
	// on; only a regular file is read.
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	// Only ENOENT counts as missing, since the recent documents code starts a new list on that
	// result.
	if (fd < 0)
		return errno == ENOENT ? kFileMissing : kFileUnreadable;
	struct stat st;
	// The open descriptor is examined, not the path, so the file checked is the file read even if
	// the path is replaced meanwhile.
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
		|| (size_t)st.st_size > limit) {
		close(fd);
		return kFileUnreadable;
	}
	char buffer[65536];
	ssize_t bytes;
	while ((bytes = read(fd, buffer, sizeof(buffer))) != 0) {
		if (bytes < 0 && errno == EINTR)
			continue;
		// Checked again for each block, because the file can grow after its size was taken. On
		// failure the text may hold a partial read.
		if (bytes < 0 || text->size() + bytes > limit) {
			close(fd);
			return kFileUnreadable;
		}
		text->append(buffer, bytes);
	}
	close(fd);
	return kFileRead;
}


bool
parse_desktop_entry(const std::string& text, desktop_entry* entry)
{
	*entry = desktop_entry();
	static const char* const kGroup = "Desktop Entry";
	GKeyFile* file = g_key_file_new();
	bool loaded = g_key_file_load_from_data(file, text.data(), text.size(),
		G_KEY_FILE_NONE, NULL);
	auto string = [file](const char* key) {
		std::string value;
		if (gchar* found = g_key_file_get_string(file, kGroup, key, NULL)) {
			value = found;
			g_free(found);
		}
		return value;
	};
	// When loading fails or the group is absent, the entry keeps its cleared state and the empty
	// signature makes the result false. A missing Hidden key reads as false.
	if (loaded && g_key_file_has_group(file, kGroup)) {
		entry->signature = string("X-Vorla-Signature");
		entry->exec = string("Exec");
		entry->type = string("Type");
		entry->hidden = g_key_file_get_boolean(file, kGroup, "Hidden", NULL);
	}
	g_key_file_free(file);
	return !entry->signature.empty();
}


namespace {

// The desktop entry's field codes in one word: a file code (%f %F %u %U)
// gives the word once for each file (none without files); %% is a percent
// sign; the other codes (icon, name, location, deprecated ones) are dropped.
// False when the word holds no file code.
bool
expand_word(const std::string& word, const std::vector<std::string>& files,
	std::vector<std::string>* arguments)
{
	// Both characters of a code are stepped over, so "%%f" is a percent sign followed by an f and
	// not a file code.
	bool hasFile = false;
	for (size_t i = 0; i + 1 < word.size(); i++) {
		if (word[i] == '%') {
			hasFile = hasFile || strchr("fFuU", word[i + 1]) != NULL;
			i++;
		}
	}
	auto expand = [&word](const std::string* file) {
		std::string result;
		for (size_t i = 0; i < word.size(); i++) {
			// A percent sign at the very end has no code after it and is kept.
			if (word[i] != '%' || i + 1 == word.size()) {
				result += word[i];
				continue;
			}
			char code = word[++i];
			if (code == '%')
				result += '%';
			else if (strchr("fFuU", code) != NULL && file != NULL)
				result += *file;
		}
		return result;
	};
	if (!hasFile) {
		std::string result = expand(NULL);
		// A word that held only dropped codes, such as "%i", disappears, while one written as an
		// empty string stays an argument.
		if (!result.empty() || word.empty())
			arguments->push_back(result);
		return false;
	}
	// "--open=%f" with /a and /b gives "--open=/a" and "--open=/b"; without files it gives
	// nothing.
	for (const std::string& file : files)
		arguments->push_back(expand(&file));
	return true;
}

}	// namespace


bool
split_exec(const std::string& exec, const std::vector<std::string>& files,
	std::vector<std::string>* arguments)
{
	arguments->clear();
	gint count = 0;
	gchar** words = NULL;
	// Also fails for an empty command, which guarantees that parsed[0] exists below.
	if (!g_shell_parse_argv(exec.c_str(), &count, &words, NULL))
		return false;
	std::vector<std::string> parsed(words, words + count);
	g_strfreev(words);

	// The program is the first word as written: a file code there would
	// make the document the program.
	std::vector<std::string> program;
	// Three cases are refused: a file code in the word, a word that vanishes because it held only
	// dropped codes, and an empty name.
	if (expand_word(parsed[0], {}, &program) || program.size() != 1
		|| program[0].empty())
		return false;
	*arguments = program;

	// Remembers whether the files have a place yet. "app %U -x %F" with /a and /b gives app /a /b
	// -x: the second code is dropped.
	bool filesPlaced = false;
	for (size_t i = 1; i < parsed.size(); i++) {
		const std::string& word = parsed[i];
		// A list code alone gives every file once, however often it stands.
		if (word == "%F" || word == "%U" || word == "%f" || word == "%u") {
			if (!filesPlaced)
				arguments->insert(arguments->end(), files.begin(), files.end());
			filesPlaced = true;
			continue;
		}
		if (expand_word(word, files, arguments))
			filesPlaced = true;
	}
	// Without a file code the files go last: "app -n" with /a becomes app -n /a.
	if (!filesPlaced)
		arguments->insert(arguments->end(), files.begin(), files.end());
	return true;
}


bool
find_desktop_entry(const char* signature, desktop_entry* found)
{
	// An entry of the same file name in an earlier directory replaces the
	// later ones, even when it is hidden (the user removed the application)
	// or declares something else.
	std::set<std::string> seen;
	for (const std::string& directory : application_directories()) {
		DIR* dir = opendir(directory.c_str());
		if (dir == NULL)
			continue;
		std::vector<std::string> names;
		while (struct dirent* item = readdir(dir)) {
			std::string name = item->d_name;
			// The length test leaves out a file named just ".desktop".
			if (name.size() > 8 && name.ends_with(".desktop"))
				names.push_back(name);
		}
		closedir(dir);
		// readdir() promises no order; sorting makes the choice between two entries with the same
		// signature in one directory repeatable.
		std::sort(names.begin(), names.end());
		for (const std::string& name : names) {
			// The name is recorded before the file is read, so an unreadable or hidden entry still
			// masks its namesakes in later directories.
			if (!seen.insert(name).second)
				continue;
			std::string text;
			if (read_regular_file(directory + "/" + name, 256 * 1024, &text)
					!= kFileRead)
				continue;
			desktop_entry entry;
			if (parse_desktop_entry(text, &entry) && !entry.hidden
				&& strcasecmp(entry.signature.c_str(), signature) == 0
				&& !entry.exec.empty()) {
				*found = entry;
				return true;
			}
		}
	}
	return false;
}


bool
resolve_program(const std::string& name, std::string* path)
{
	auto executable = [](const std::string& candidate) {
		struct stat st;
		// The type test is needed because access() also grants X_OK for a directory that can be
		// searched.
		return stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)
			&& access(candidate.c_str(), X_OK) == 0;
	};
	if (name.empty())
		return false;
	if (name[0] == '/') {
		*path = name;
		return executable(name);
	}
	const char* searchPath = getenv("PATH");
	std::stringstream stream(searchPath != NULL ? searchPath
		: "/usr/local/bin:/usr/bin:/bin");
	std::string dir;
	while (std::getline(stream, dir, ':')) {
		// Such elements would make the result depend on the current working directory.
		if (dir.empty() || dir[0] != '/')
			continue;
		std::string candidate = dir + "/" + name;
		if (executable(candidate)) {
			*path = candidate;
			return true;
		}
	}
	return false;
}

}	// namespace BPrivate


namespace {

// Reads across short reads and interruptions. End of file before all bytes arrived gives false,
// which spawn_detached() uses to tell whether an errno was sent.
bool
read_exactly(int fd, void* data, size_t size)
{
	char* bytes = static_cast<char*>(data);
	while (size > 0) {
		ssize_t got = read(fd, bytes, size);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		bytes += got;
		size -= got;
	}
	return true;
}


// Starts `path` detached: own session, standard streams on /dev/null,
// reaped at once through an intermediate child. The grandchild reports its
// pid and, if exec fails, its errno on a close-on-exec pipe.
status_t
spawn_detached(const std::string& path, const std::vector<std::string>& args,
	team_id* team)
{
	// Built before the fork, as allocating memory is not async-signal-safe. The pointers refer to
	// the strings in args, which must not change until execv().
	std::vector<char*> argv;
	for (const std::string& arg : args)
		argv.push_back(const_cast<char*>(arg.c_str()));
	argv.push_back(NULL);

	int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
	if (devNull < 0)
		return B_LAUNCH_FAILED;
	int report[2];
	if (pipe2(report, O_CLOEXEC) != 0) {
		close(devNull);
		return B_LAUNCH_FAILED;
	}

	// Signals stay blocked across both forks until the grandchild has put
	// the default handlers back: no handler of ours may run in it.
	sigset_t all, old;
	sigfillset(&all);
	pthread_sigmask(SIG_SETMASK, &all, &old);
	pid_t child = fork();
	if (child != 0)
		pthread_sigmask(SIG_SETMASK, &old, NULL);
	if (child < 0) {
		close(devNull);
		close(report[0]);
		close(report[1]);
		return B_LAUNCH_FAILED;
	}
	if (child == 0) {
		// Only async-signal-safe calls from here on.
		if (fork() != 0)
			_exit(0);
		setsid();
		dup2(devNull, 0);
		dup2(devNull, 1);
		dup2(devNull, 2);
		// An ignored signal stays ignored across exec, so dispositions are reset explicitly. This
		// comes before unblocking, so that a pending signal meets the default action.
		for (int sig = 1; sig < NSIG; sig++)
			signal(sig, SIG_DFL);
		sigset_t none;
		sigemptyset(&none);
		sigprocmask(SIG_SETMASK, &none, NULL);
#ifdef SYS_close_range
		// Descriptors from 3 up are marked rather than closed, since the pipe is still needed to
		// report a failing exec.
		syscall(SYS_close_range, 3, ~0U, 4 /* CLOSE_RANGE_CLOEXEC */);
#endif
		// Sent from here because the fork in the parent returned the pid of the intermediate
		// child, not this one.
		pid_t self = getpid();
		ssize_t ignored = write(report[1], &self, sizeof(self));
		execv(path.c_str(), argv.data());
		int error = errno;
		ignored = write(report[1], &error, sizeof(error));
		(void)ignored;
		_exit(127);
	}

	close(devNull);
	// While the parent held its own write end open, the second read below would never see end of
	// file after a successful exec.
	close(report[1]);
	int status;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		;
	pid_t launched = -1;
	int error = 0;
	status_t result = B_LAUNCH_FAILED;
	// No pid, as when the second fork failed, leaves B_LAUNCH_FAILED. A pid followed by end of
	// file means exec succeeded and closed the pipe; a pid followed by an errno means execv()
	// returned.
	if (read_exactly(report[0], &launched, sizeof(launched)))
		result = read_exactly(report[0], &error, sizeof(error))
			? (status_t)B_LAUNCH_FAILED_EXECUTABLE : (status_t)B_OK;
	close(report[0]);
	// The caller's variable is written on success only.
	if (result == B_OK && team != NULL)
		*team = (team_id)launched;
	return result;
}

}	// namespace


BRoster::BRoster()
{
}


BRoster::~BRoster()
{
}


status_t
BRoster::Launch(const char* signature, BMessage* initialMessage,
	team_id* appTeam) const
{
	if (signature == NULL || signature[0] == '\0')
		return B_BAD_VALUE;

	std::vector<const BMessage*> messages;
	if (initialMessage != NULL)
		messages.push_back(initialMessage);
	// Only when no instance holds the channel is one started: one that is
	// there but did not take the message, even after trying again, is
	// reported, never doubled.
	bool instanceThere;
	status_t handedOver = send_to_running_instance(signature, messages,
		&instanceThere);
	if (handedOver == B_OK)
		return B_ALREADY_RUNNING;
	if (handedOver == B_BAD_VALUE)
		return handedOver;
	if (instanceThere)
		return B_TIMED_OUT;

	desktop_entry entry;
	if (!find_desktop_entry(signature, &entry))
		return B_LAUNCH_FAILED_APP_NOT_FOUND;

	std::vector<std::string> files;
	if (initialMessage != NULL && initialMessage->what == B_REFS_RECEIVED) {
		entry_ref ref;
		for (int32 i = 0; initialMessage->FindRef("refs", i, &ref) == B_OK;
				i++) {
			if (ref.directory_path() != NULL && ref.name != NULL)
				files.push_back(std::string(ref.directory_path()) + "/"
					+ ref.name);
		}
	}
	std::vector<std::string> arguments;
	std::string program;
	if (!split_exec(entry.exec, files, &arguments)
		|| !resolve_program(arguments[0], &program))
		return B_LAUNCH_FAILED_EXECUTABLE;
	return spawn_detached(program, arguments, appTeam);
}


status_t
BRoster::Launch(const entry_ref* ref) const
{
	if (ref == NULL || ref->directory_path() == NULL || ref->name == NULL)
		return B_BAD_VALUE;
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return B_BAD_VALUE;
	return open_with_default_application(path.Path());
}


bool
BRoster::IsRunning(const char* signature) const
{
	return signature != NULL
		&& send_to_running_instance(signature, {}) == B_OK;
}


status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	app_info own;
	// Signatures are compared without regard to case. Any signature but the caller's own gives
	// B_ERROR and leaves info untouched.
	if (be_app == NULL || be_app->GetAppInfo(&own) != B_OK
		|| strcasecmp(own.signature, signature) != 0)
		return B_ERROR;
	*info = own;
	return B_OK;
}


status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	// Only the calling process's own id is known here; other teams give B_BAD_TEAM_ID.
	if (be_app == NULL || team != (team_id)getpid())
		return B_BAD_TEAM_ID;
	return be_app->GetAppInfo(info);
}


status_t
BRoster::GetActiveAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (be_app == NULL)
		return B_ERROR;
	return be_app->GetAppInfo(info);
}
