/*
 * Turns a directory constant into a path, taken from the XDG variables, HOME or the user database.
 * find_directory picks the resolver, creates the directory if asked, and sets the caller's BPath
 * last, so any failure past the null check leaves that path unset. Nothing is cached: the
 * environment is read again on each call.
 */
#include <FindDirectory.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Directory.h>
#include <Path.h>

namespace {

// An XDG variable counts only when it holds an absolute path; relative
// values are to be ignored.
bool
usable(const char* value)
{
	return value != NULL && value[0] == '/';
}


status_t
home_directory(std::string* result)
{
	const char* home = getenv("HOME");
	if (usable(home)) {
		*result = home;
		return B_OK;
	}
	long size = sysconf(_SC_GETPW_R_SIZE_MAX);
	// sysconf gives -1 where there is no fixed limit, hence the fallback size. The strings of
	// `entry` live in this buffer, so pw_dir has to be copied out before it goes.
	std::vector<char> buffer(size > 0 ? size : 16384);
	struct passwd entry;
	struct passwd* found = NULL;
	// A user without an entry gives a return of 0 with `found` NULL, so both are tested.
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0
		|| found == NULL || !usable(found->pw_dir)) {
		return B_ENTRY_NOT_FOUND;
	}
	*result = found->pw_dir;
	return B_OK;
}


status_t
user_settings_directory(std::string* result)
{
	const char* config = getenv("XDG_CONFIG_HOME");
	if (usable(config)) {
		*result = config;
		return B_OK;
	}
	status_t status = home_directory(result);
	if (status == B_OK)
		*result += "/.config";
	return status;
}


std::string
common_settings_directory()
{
	const char* dirs = getenv("XDG_CONFIG_DIRS");
	if (dirs != NULL) {
		std::string list = dirs;
		size_t start = 0;
		// Takes the first absolute entry: for "rel:/opt/xdg", "rel" is passed over, `start`
		// becomes 4 and "/opt/xdg" is returned.
		while (start <= list.size()) {
			size_t end = list.find(':', start);
			if (end == std::string::npos)
				end = list.size();
			std::string entry = list.substr(start, end - start);
			if (usable(entry.c_str()))
				return entry;
			start = end + 1;
		}
	}
	return "/etc/xdg";
}

}	// namespace


status_t
find_directory(directory_which which, BPath* path, bool create, BVolume*)
{
	if (path == NULL)
		return B_BAD_VALUE;

	std::string directory;
	mode_t mode = 0700;
	status_t status = B_OK;
	switch (which) {
		case B_USER_SETTINGS_DIRECTORY:
			status = user_settings_directory(&directory);
			break;
		case B_COMMON_SETTINGS_DIRECTORY:
			directory = common_settings_directory();
			mode = 0755;
			break;
		case B_USER_DIRECTORY:
			status = home_directory(&directory);
			break;
		default:
			status = B_BAD_VALUE;
			break;
	}
	if (status == B_OK && create)
		status = create_directory(directory.c_str(), mode);
	if (status == B_OK)
		status = path->SetTo(directory.c_str());
	if (status != B_OK)
		path->Unset();
	return status;
}
