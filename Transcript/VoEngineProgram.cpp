#include "VoEngineProgram.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include <glib.h>

#include <File.h>
#include <FindDirectory.h>
#include <LinkPolicy.h>

namespace {

const size_t kMaxSettingsSize = 1024 * 1024;
const char* const kSettingsFolder = "vorla-shell";
const char* const kSettingsName = "settings.ini";

// Why `path` cannot run as a program, as the system says it; "" when it
// can.
std::string
unusable(const std::string& path)
{
	struct stat st;
	if (stat(path.c_str(), &st) != 0)
		return errno == ENOENT || errno == ENOTDIR
			? "no such file or directory" : strerror(errno);
	if (!S_ISREG(st.st_mode))
		return "not a file";
	if (access(path.c_str(), X_OK) != 0)
		return "not executable";
	return "";
}


std::string
own_directory()
{
	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return "";
	path[length] = '\0';
	char* slash = strrchr(path, '/');
	if (slash == NULL)
		return "";
	*slash = '\0';
	return path;
}


// The file the settings are read from and written to: a link only when it
// is the user's own leading to a file of the user's, as for every other
// setting of the shell.
bool
settings_target(BPath& target)
{
	BPath path;
	if (VorlaEngineProgram::SettingsFile(path) != B_OK)
		return false;
	if (follow_own_link(path.Path(), &target) != B_LINK_REFUSED)
		return true;
	fprintf(stderr, "Not following %s: the link, or the file it leads to, "
		"belongs to another user\n", path.Path());
	return false;
}


// Never waits on a FIFO put in the file's place; a missing file is an
// empty one.
bool
read_settings(const char* path, GKeyFile* settings)
{
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return errno == ENOENT;
	struct stat st;
	std::string text;
	bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
		&& (size_t)st.st_size <= kMaxSettingsSize;
	char buffer[4096];
	while (read) {
		ssize_t got = ::read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0 || text.size() + got > kMaxSettingsSize) {
			read = got == 0;
			break;
		}
		text.append(buffer, got);
	}
	close(fd);
	return read && (text.empty() || g_key_file_load_from_data(settings,
		text.data(), text.size(),
		(GKeyFileFlags)(G_KEY_FILE_KEEP_COMMENTS
			| G_KEY_FILE_KEEP_TRANSLATIONS), NULL));
}

}	// namespace


status_t
VorlaEngineProgram::Find(BPath& program, std::string& reason)
{
	const char* path = getenv("PATH");
	return Find(own_directory().c_str(), path != NULL ? path : "", program,
		reason);
}


status_t
VorlaEngineProgram::Find(const char* beside, const char* path,
	BPath& program, std::string& reason)
{
	reason.clear();
	std::string chosen = Chosen();
	if (!chosen.empty()) {
		std::string why = chosen[0] == '/' ? unusable(chosen)
			: "not an absolute path";
		if (why.empty())
			return program.SetTo(chosen.c_str());
		reason = "The chosen engine " + chosen + ": " + why + ".";
		return B_ENTRY_NOT_FOUND;
	}
	std::string besideWhy = "no directory";
	std::string besideFile;
	if (beside != NULL && beside[0] == '/') {
		besideFile = std::string(beside) + "/" + kEngineName;
		besideWhy = unusable(besideFile);
		if (besideWhy.empty())
			return program.SetTo(besideFile.c_str());
	}
	// Only absolute directories: a relative one would let the folder a
	// run happens to start in choose the engine.
	std::stringstream list(path != NULL ? path : "");
	std::string directory;
	while (std::getline(list, directory, ':')) {
		std::string file = directory + "/" + kEngineName;
		if (directory[0] == '/' && unusable(file).empty())
			return program.SetTo(file.c_str());
	}
	reason = "No engine: " + (besideFile.empty() ? std::string("no ")
		+ kEngineName + " beside this program" : besideFile + ": "
		+ besideWhy) + ", and no " + kEngineName + " on the PATH.";
	return B_ENTRY_NOT_FOUND;
}


std::string
VorlaEngineProgram::Chosen()
{
	return Setting(kGroup, kProgramKey);
}


std::string
VorlaEngineProgram::Setting(const char* group, const char* key)
{
	BPath target;
	if (!settings_target(target))
		return "";
	std::string found;
	GKeyFile* settings = g_key_file_new();
	if (read_settings(target.Path(), settings)) {
		if (gchar* value = g_key_file_get_string(settings, group, key, NULL)) {
			found = value;
			g_free(value);
		}
	}
	g_key_file_free(settings);
	return found;
}


status_t
VorlaEngineProgram::Choose(const char* program)
{
	if (program == NULL || program[0] != '/')
		return B_BAD_VALUE;
	BPath folder;
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &folder, true);
	if (status == B_OK)
		status = folder.Append(kSettingsFolder);
	if (status != B_OK)
		return status;
	if (mkdir(folder.Path(), 0700) != 0 && errno != EEXIST)
		return B_ERROR;
	BPath target;
	if (!settings_target(target))
		return B_NOT_ALLOWED;
	GKeyFile* settings = g_key_file_new();
	// A file that cannot be read is not replaced: what else it holds would
	// be lost.
	if (!read_settings(target.Path(), settings)) {
		g_key_file_free(settings);
		return B_IO_ERROR;
	}
	g_key_file_set_string(settings, kGroup, kProgramKey, program);
	gsize size = 0;
	gchar* text = g_key_file_to_data(settings, &size, NULL);
	g_key_file_free(settings);
	status = replace_file_contents(target.Path(), text, size, NULL);
	g_free(text);
	return status;
}


status_t
VorlaEngineProgram::SettingsFile(BPath& path)
{
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &path, false);
	if (status == B_OK)
		status = path.Append(kSettingsFolder);
	if (status == B_OK)
		status = path.Append(kSettingsName);
	return status;
}
