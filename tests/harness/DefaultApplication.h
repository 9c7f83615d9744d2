#ifndef VORLA_DEFAULT_APPLICATION_H
#define VORLA_DEFAULT_APPLICATION_H

// A desktop application of the test's own, registered in the test's own
// XDG directories as the default one for some content types (its
// mimeapps.list), that records the URIs it was started with. Only the
// test's directories are searched: nothing of the machine's own desktop is
// seen. Header only, free of Qt, for the kits' tests and the windows' alike.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/EnvironmentVariables.h"

namespace harness {

class DefaultApplication {
public:
	// Sets XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME and XDG_CONFIG_DIRS
	// under `root`, which must exist.
	DefaultApplication(const std::string& root,
		const std::vector<std::string>& types)
		:
		fRoot(root + "/desktop-defaults")
	{
		mkdir(fRoot.c_str(), 0700);
		mkdir((fRoot + "/data").c_str(), 0700);
		mkdir((fRoot + "/data/applications").c_str(), 0700);
		mkdir((fRoot + "/config").c_str(), 0700);
		EnvironmentVariables::Set("XDG_DATA_HOME", fRoot + "/data");
		EnvironmentVariables::Set("XDG_DATA_DIRS", fRoot + "/none");
		EnvironmentVariables::Set("XDG_CONFIG_HOME", fRoot + "/config");
		EnvironmentVariables::Set("XDG_CONFIG_DIRS", fRoot + "/none");

		std::string script = fRoot + "/probe.sh";
		Write(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Record()
			+ ".part'\nmv '" + Record() + ".part' '" + Record() + "'\n");
		chmod(script.c_str(), 0755);
		std::string mimeTypes, defaults;
		for (const std::string& type : types) {
			mimeTypes += type + ";";
			defaults += type + "=vorla-test-probe.desktop\n";
		}
		Write(fRoot + "/data/applications/vorla-test-probe.desktop",
			"[Desktop Entry]\nType=Application\nName=Probe\nExec=" + script
			+ " %U\nMimeType=" + mimeTypes + "\n");
		Write(fRoot + "/config/mimeapps.list",
			"[Default Applications]\n" + defaults);
	}

	// What the application was started with, one argument a line, once it
	// has been started; "" when it was not within a generous wait, which is
	// there for a test that went wrong, not to time anything. Local files come as
	// paths.
	std::string Started(int seconds = 30) const
	{
		auto deadline = std::chrono::steady_clock::now()
			+ std::chrono::seconds(seconds);
		while (std::chrono::steady_clock::now() < deadline) {
			std::ifstream file(Record());
			if (file) {
				std::stringstream text;
				text << file.rdbuf();
				return text.str();
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		}
		return "";
	}

	std::string Record() const { return fRoot + "/started"; }

	// Teaches the test's own MIME database that files matching `glob` are
	// of `type`, as a desktop's knows them; false when that failed.
	bool KnowType(const std::string& type, const std::string& glob) const
	{
		const std::string mime = fRoot + "/data/mime";
		mkdir(mime.c_str(), 0700);
		mkdir((mime + "/packages").c_str(), 0700);
		Write(mime + "/packages/vorla-test.xml",
			"<?xml version=\"1.0\"?>\n"
			"<mime-info xmlns=\"http://www.freedesktop.org/standards/"
			"shared-mime-info\">\n"
			"  <mime-type type=\"" + type + "\"><glob pattern=\"" + glob
			+ "\"/></mime-type>\n</mime-info>\n");
		return system(("update-mime-database '" + mime + "'").c_str()) == 0;
	}

private:
	static void Write(const std::string& path, const std::string& text)
	{
		std::ofstream file(path);
		file << text;
	}

	std::string fRoot;
};

}	// namespace harness

#endif	// VORLA_DEFAULT_APPLICATION_H
