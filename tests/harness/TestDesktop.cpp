/*
 * Builds a throwaway directory tree and points the XDG variables at it, so it must be constructed
 * before the application that reads them starts. The destructor deletes the tree with whatever the
 * test left there.
 */
#include "TestDesktop.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EnvironmentVariables.h"

namespace harness {

namespace {

void
write_file(const std::string& path, const std::string& content, mode_t mode)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file << content;
	file.close();
	// A stream creates files without execute bits, so the mode is set afterwards; the 0755 script
	// could not be started otherwise.
	chmod(path.c_str(), mode);
}

}	// namespace


TestDesktop::TestDesktop(bool withDisplayServer)
{
	std::string pattern = std::filesystem::temp_directory_path().string()
		+ "/vorla-desktop-XXXXXX";
	char* made = mkdtemp(&pattern[0]);
	fRoot = made != NULL ? made : "";

	// mkdir makes one level at a time, so "/data" must precede "/data/applications".
	for (const char* folder : {"/config", "/common", "/data",
			"/data/applications", "/nodata", "/runtime", "/documents"}) {
		mkdir((fRoot + folder).c_str(), 0700);
	}
	EnvironmentVariables::Set("XDG_CONFIG_HOME", UserSettings());
	EnvironmentVariables::Set("XDG_CONFIG_DIRS", CommonSettings());
	EnvironmentVariables::Set("XDG_DATA_HOME", fRoot + "/data");
	// Nothing is put in this directory, which keeps the system's installed desktop entries out of
	// the search.
	EnvironmentVariables::Set("XDG_DATA_DIRS", fRoot + "/nodata");
	EnvironmentVariables::Set("XDG_RUNTIME_DIR", fRoot + "/runtime");

	if (withDisplayServer) {
		std::string program = fRoot + "/vorla-server";
		write_file(program, "#!/bin/sh\nexit 0\n", 0755);
		write_file(fRoot + "/data/applications/vorla-server.desktop",
			"[Desktop Entry]\n"
			"Type=Application\n"
			"Name=Vorla Server\n"
			"Exec=" + program + "\n"
			"X-Vorla-Signature=application/x-kel-vorlaserver.1.0\n", 0644);
	}
}


TestDesktop::~TestDesktop()
{
	// With an error_code, remove_all reports failures instead of throwing out of the destructor.
	std::error_code ignored;
	if (!fRoot.empty())
		std::filesystem::remove_all(fRoot, ignored);
}


std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream content;
	content << file.rdbuf();
	return content.str();
}


bool
Exists(const std::string& path)
{
	// lstat does not follow links, so a dangling symbolic link counts as existing.
	struct stat info;
	return lstat(path.c_str(), &info) == 0;
}

}	// namespace harness
