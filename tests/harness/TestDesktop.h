#ifndef VORLA_TEST_DESKTOP_H
#define VORLA_TEST_DESKTOP_H

// A desktop of the test's own: the XDG directories (settings, data,
// applications, recent documents, the single-launch channel) under a fresh
// directory, set in the process environment before the application starts.
// With a display server, a desktop entry declares the engine's display
// server ("application/x-kel-vorlaserver.1.0") and starts a tiny program
// that exits at once, so that a start shows no "Server Failure".

#include <string>

namespace harness {

class TestDesktop {
public:
	explicit TestDesktop(bool withDisplayServer = true);
	~TestDesktop();

	const std::string& Root() const { return fRoot; }
	// $XDG_CONFIG_HOME, the user settings directory.
	std::string UserSettings() const { return fRoot + "/config"; }
	// The first of $XDG_CONFIG_DIRS, the common settings directory.
	std::string CommonSettings() const { return fRoot + "/common"; }
	// A directory for the test's own files.
	std::string Documents() const { return fRoot + "/documents"; }
	std::string Document(const std::string& name) const
		{ return Documents() + "/" + name; }

private:
	TestDesktop(const TestDesktop&) = delete;
	TestDesktop& operator=(const TestDesktop&) = delete;

	std::string fRoot;
};

// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

}	// namespace harness

#endif	// VORLA_TEST_DESKTOP_H
