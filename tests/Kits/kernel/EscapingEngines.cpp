/*
 * Builds shell scripts whose background processes try to get out of reach of their run, and finds
 * such processes again by a mark in their environment. Script puts a body from All before a loop
 * that waits until as many pids as the body has sleepers stand in the file "pids", so "ready"
 * means they have moved. Marked scans /proc for a mark from UniqueMark, and NoneMarkedRemain
 * repeats that scan until it comes back empty.
 */
#include "EscapingEngines.h"

#include "ChildProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace EscapingEngines {

namespace {

const char kSleep[] = "exec /bin/sleep 600";

}	// namespace

const std::vector<Engine>&
All()
{
	static const std::string sSleeper
		= std::string("/bin/sh -c 'echo $$ >> pids; ") + kSleep + "'";
	static const std::string sSetsid = "/usr/bin/setsid " + sSleeper + " &\n";
	static const std::string sSetpgid
		= "/usr/bin/perl -e 'setpgrp; open(F, \">>pids\"); print F \"$$\\n\";"
		" close F; exec \"/bin/sleep\", \"600\"' &\n";
	static const std::string sDoubleFork
		= "( /usr/bin/setsid " + sSleeper + " & ) &\n";
	static const std::string sOrphan = "( " + sSleeper + " & ) &\n";
	static const std::string sNohup
		= "/usr/bin/nohup " + sSleeper + " > /dev/null 2>&1 &\n";
	// Starts two sleepers, hence the count of 2 in the table below. A signal ignored by a process
	// stays ignored after exec, so the final sleep ignores them too.
	static const std::string sIgnoring
		= "trap '' HUP INT TERM QUIT USR1 USR2\n"
		"( /usr/bin/setsid /bin/sh -c "
		"'trap \"\" HUP INT TERM QUIT USR1 USR2; echo $$ >> pids; "
		+ std::string(kSleep) + "' & ) &\n"
		"/usr/bin/perl -e '$SIG{$_} = \"IGNORE\" for keys %SIG; setpgrp;"
		" open(F, \">>pids\"); print F \"$$\\n\"; close F;"
		" exec \"/bin/sleep\", \"600\"' &\n";
	// Standard output stays the terminal: the daemon keeps it open.
	static const std::string sDaemon
		= "/usr/bin/perl -e 'use POSIX q(setsid); exit if fork; setsid;"
		" exit if fork; $SIG{HUP} = q(IGNORE); $| = 1;"
		" open(F, q(>>pids)); print F qq($$\\n); close F;"
		" while (1) { sleep 1 }' &\n";
	// The entries point into the static strings above, which must therefore live as long as this
	// list and stay unchanged.
	static const std::vector<Engine> sEngines = {
		{ "setsid", sSetsid.c_str(), 1 },
		{ "setpgid", sSetpgid.c_str(), 1 },
		{ "double fork", sOrphan.c_str(), 1 },
		{ "double fork into a session of its own", sDoubleFork.c_str(), 1 },
		{ "nohup", sNohup.c_str(), 1 },
		{ "ignores every catchable signal", sIgnoring.c_str(), 2 },
		{ "daemon keeping the terminal open", sDaemon.c_str(), 1 },
	};
	return sEngines;
}

std::string
Script(const Engine& engine, bool exits)
{
	// The inner loop reads the whole file again on each pass, so n restarts at 0. With two
	// sleepers and one pid written, n ends at 1 and the script waits another 0.05 seconds.
	return std::string("#!/bin/sh\n") + engine.body
		+ "n=0\nwhile [ $n -lt " + std::to_string(engine.sleepers) + " ]; do\n"
		"\t/bin/sleep 0.05\n\tn=0\n"
		"\twhile read pid; do n=$((n + 1)); done < pids\ndone\n"
		"echo $$ >> pids\necho ready\n"
		+ (exits ? "exit 3\n"
			: "trap '' HUP INT TERM QUIT USR1 USR2\n"
				"while :; do /bin/sleep 1; done\n");
}

std::string
UniqueMark(const char* name)
{
	static std::atomic<int> sCount(0);
	return std::string(name) + "=/vorla-test-mark/" + std::to_string(getpid())
		+ "-" + std::to_string(++sCount);
}

std::vector<pid_t>
Marked(const std::string& mark)
{
	std::vector<pid_t> marked;
	DIR* proc = opendir("/proc");
	if (proc == nullptr)
		return marked;
	// The zero bytes on both sides make the match a whole entry: a mark ending in "-1" is not
	// found in one ending in "-12". The environment gets a leading zero byte below so that its
	// first entry can match as well.
	const std::string entry = std::string("\0", 1) + mark + std::string("\0", 1);
	while (struct dirent* item = readdir(proc)) {
		if (item->d_name[0] < '1' || item->d_name[0] > '9')
			continue;
		// A zombie's environment reads empty.
		std::string environment = std::string("\0", 1)
			+ ChildProcesses::ReadWhole(std::string("/proc/") + item->d_name + "/environ");
		if (environment.find(entry) != std::string::npos)
			marked.push_back((pid_t)atoi(item->d_name));
	}
	closedir(proc);
	return marked;
}

bool
NoneMarkedRemain(const std::string& mark)
{
	for (int i = 0; i < 1000; i++) {
		if (Marked(mark).empty())
			return true;
		usleep(10000);
	}
	return false;
}

}	// namespace EscapingEngines
