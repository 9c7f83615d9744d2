#ifndef VORLA_PRIVATE_BUS_H
#define VORLA_PRIVATE_BUS_H

// A session bus of the test's own: a dbus-daemon on a socket in a directory
// of the test's, with nothing on it that the test does not put there.
// Header only, free of Qt.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace harness {

class PrivateBus {
public:
	explicit PrivateBus(const std::string& directory)
	{
		std::string config = directory + "/bus.conf";
		fAddress = "unix:path=" + directory + "/bus";
		std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC"
			" \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
			" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
			"<busconfig><type>session</type><listen>" << fAddress
			<< "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
			"<allow send_destination=\"*\" eavesdrop=\"true\"/>"
			"<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
			"</busconfig>\n";
		std::string configArgument = "--config-file=" + config;
		const char* argv[] = {"dbus-daemon", configArgument.c_str(),
			"--nofork", "--nopidfile", "--print-address=1", NULL};
		int ready[2];
		if (pipe2(ready, O_CLOEXEC) != 0)
			return;
		fDaemon = fork();
		if (fDaemon == 0) {
			dup2(ready[1], 1);
			execvp(argv[0], (char* const*)argv);
			_exit(127);
		}
		close(ready[1]);
		// The daemon prints its address once it listens.
		char c;
		while (fDaemon > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
			;
		close(ready[0]);
	}
	~PrivateBus()
	{
		if (fDaemon <= 0)
			return;
		kill(fDaemon, SIGTERM);
		waitpid(fDaemon, NULL, 0);
	}

	const std::string& Address() const { return fAddress; }

private:
	std::string fAddress;
	pid_t fDaemon = -1;
};

}	// namespace harness

#endif	// VORLA_PRIVATE_BUS_H
