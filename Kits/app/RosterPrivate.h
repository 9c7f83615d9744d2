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

std::vector<std::string> application_directories();
// The [Desktop Entry] group; false when it declares no signature.
bool parse_desktop_entry(const std::string& text, desktop_entry* entry);
// Splits an Exec value without a shell; false for an unterminated quote or
// an empty command.
bool split_exec(const std::string& exec, const std::vector<std::string>& files,
	std::vector<std::string>* arguments);
bool find_desktop_entry(const char* signature, desktop_entry* entry);
bool resolve_program(const std::string& name, std::string* path);

// The recently-used list.
std::string recent_documents_path();
std::string file_uri(const char* path);
// The path of a file:// URI, or an empty string.
std::string path_from_file_uri(const std::string& uri);
std::string xml_escape(const std::string& text);

}	// namespace BPrivate

#endif	// _ROSTER_PRIVATE_H
