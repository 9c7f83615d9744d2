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

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <AppDefs.h>
#include <AppLaunch.h>
#include <Application.h>
#include <Message.h>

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
	const char* dataHome = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	if (dataHome != NULL && dataHome[0] == '/')
		directories.push_back(std::string(dataHome) + "/applications");
	else if (home != NULL && home[0] == '/')
		directories.push_back(std::string(home) + "/.local/share/applications");

	const char* dataDirs = getenv("XDG_DATA_DIRS");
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


bool
parse_desktop_entry(const std::string& text, desktop_entry* entry)
{
	*entry = desktop_entry();
	std::stringstream stream(text);
	std::string line;
	bool inMainGroup = false;
	while (std::getline(stream, line)) {
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (line.empty() || line[0] == '#')
			continue;
		if (line[0] == '[') {
			inMainGroup = line == "[Desktop Entry]";
			continue;
		}
		if (!inMainGroup)
			continue;
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(0, equals);
		std::string value = line.substr(equals + 1);
		while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
			key.pop_back();
		size_t start = value.find_first_not_of(" \t");
		value = start == std::string::npos ? "" : value.substr(start);
		if (key == "X-Vorla-Signature")
			entry->signature = value;
		else if (key == "Exec")
			entry->exec = value;
		else if (key == "Hidden")
			entry->hidden = value == "true";
		else if (key == "Type")
			entry->type = value;
	}
	return !entry->signature.empty();
}


bool
split_exec(const std::string& exec, const std::vector<std::string>& files,
	std::vector<std::string>* arguments)
{
	arguments->clear();
	std::vector<std::string> words;
	std::string word;
	bool inWord = false;
	bool quoted = false;
	for (size_t i = 0; i < exec.size(); i++) {
		char c = exec[i];
		if (quoted) {
			if (c == '\\' && i + 1 < exec.size()
				&& strchr("\"`$\\", exec[i + 1]) != NULL)
				word += exec[++i];
			else if (c == '"')
				quoted = false;
			else
				word += c;
		} else if (c == '"') {
			quoted = true;
			inWord = true;
		} else if (c == ' ' || c == '\t') {
			if (inWord)
				words.push_back(word);
			word.clear();
			inWord = false;
		} else {
			word += c;
			inWord = true;
		}
	}
	if (quoted)
		return false;
	if (inWord)
		words.push_back(word);

	bool filesPlaced = false;
	for (const std::string& w : words) {
		if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
			if (!filesPlaced)
				arguments->insert(arguments->end(), files.begin(), files.end());
			filesPlaced = true;
			continue;
		}
		// Other field codes inside a word are dropped; %% is a percent sign.
		std::string result;
		for (size_t i = 0; i < w.size(); i++) {
			if (w[i] == '%' && i + 1 < w.size()) {
				if (w[i + 1] == '%')
					result += '%';
				i++;
				continue;
			}
			result += w[i];
		}
		if (!result.empty() || w.empty())
			arguments->push_back(result);
	}
	if (!filesPlaced)
		arguments->insert(arguments->end(), files.begin(), files.end());
	return !arguments->empty();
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
			if (name.size() > 8 && name.ends_with(".desktop"))
				names.push_back(name);
		}
		closedir(dir);
		std::sort(names.begin(), names.end());
		for (const std::string& name : names) {
			if (!seen.insert(name).second)
				continue;
			std::string path = directory + "/" + name;
			struct stat st;
			if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
				|| st.st_size > 256 * 1024)
				continue;
			std::ifstream file(path);
			std::stringstream text;
			text << file.rdbuf();
			desktop_entry entry;
			if (parse_desktop_entry(text.str(), &entry) && !entry.hidden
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
		return stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)
			&& access(candidate.c_str(), X_OK) == 0;
	};
	if (name.find('/') != std::string::npos) {
		*path = name;
		return executable(name);
	}
	const char* searchPath = getenv("PATH");
	std::stringstream stream(searchPath != NULL ? searchPath
		: "/usr/local/bin:/usr/bin:/bin");
	std::string dir;
	while (std::getline(stream, dir, ':')) {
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
		for (int sig = 1; sig < NSIG; sig++)
			signal(sig, SIG_DFL);
		sigset_t none;
		sigemptyset(&none);
		sigprocmask(SIG_SETMASK, &none, NULL);
#ifdef SYS_close_range
		syscall(SYS_close_range, 3, ~0U, 4 /* CLOSE_RANGE_CLOEXEC */);
#endif
		pid_t self = getpid();
		ssize_t ignored = write(report[1], &self, sizeof(self));
		execv(path.c_str(), argv.data());
		int error = errno;
		ignored = write(report[1], &error, sizeof(error));
		(void)ignored;
		_exit(127);
	}

	close(devNull);
	close(report[1]);
	int status;
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		;
	pid_t launched = -1;
	int error = 0;
	status_t result = B_LAUNCH_FAILED;
	if (read_exactly(report[0], &launched, sizeof(launched)))
		result = read_exactly(report[0], &error, sizeof(error))
			? (status_t)B_LAUNCH_FAILED_EXECUTABLE : (status_t)B_OK;
	close(report[0]);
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
	if (send_to_running_instance(signature, messages) == B_OK)
		return B_ALREADY_RUNNING;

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
