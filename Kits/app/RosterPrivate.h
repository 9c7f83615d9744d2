#ifndef _ROSTER_PRIVATE_H
#define _ROSTER_PRIVATE_H

// Internal to the application kit, and seen by its tests.

#include <string>
#include <vector>

#include <SupportDefs.h>

struct entry_ref;

namespace BPrivate {

struct desktop_entry {
	std::string	signature;
	std::string	exec;
	std::string	type;
	bool		hidden = false;
};

enum read_result {
	kFileRead,
	kFileMissing,
	kFileUnreadable		// not a regular file, too large, or a read failed
};

// Reads a regular file of at most `limit` bytes, never waiting on a FIFO or
// a device put in its place.
read_result read_regular_file(const std::string& path, size_t limit,
	std::string* text);

std::vector<std::string> application_directories();
// The [Desktop Entry] group of a key file, its strings unescaped; false when
// it declares no signature.
bool parse_desktop_entry(const std::string& text, desktop_entry* entry);
// Splits an Exec value into words without a shell, following the quoting
// rules of desktop entries, and puts `files` in place of the file codes
// (after the words when there is none). False for a bad quote, an empty
// command, or a file code in the program's place.
bool split_exec(const std::string& exec, const std::vector<std::string>& files,
	std::vector<std::string>* arguments);
bool find_desktop_entry(const char* signature, desktop_entry* entry);
// An absolute program as it is; any other name looked up on PATH's absolute
// directories only.
bool resolve_program(const std::string& name, std::string* path);

// The recently-used list. A larger one is neither read nor written: GLib
// itself reads any size, but the list is read whole at each use.
const size_t kMaxRecentListSize = 16 * 1024 * 1024;
std::string recent_documents_path();
std::string file_uri(const char* path);
// The path of a file:// URI, or an empty string.
std::string path_from_file_uri(const std::string& uri);

}	// namespace BPrivate

#endif	// _ROSTER_PRIVATE_H
