#ifndef VORLA_TESTS_KERNEL_ESCAPING_ENGINES_H
#define VORLA_TESTS_KERNEL_ESCAPING_ENGINES_H

#include <sys/types.h>

#include <string>
#include <vector>

// Stand-in engines that start sleepers which try to outlive the run: in a
// session or process group of their own, orphaned by a double fork, under
// nohup, ignoring every catchable signal, or as a daemon that keeps the
// terminal open. Each sleeper adds its pid to the file "pids" in the
// engine's directory once it has moved; the engine waits for them all,
// adds its own, says "ready" and then exits with status 3 or runs on.
//
// The runs are told apart by a mark in their environment, which every
// process they start inherits, so that tests running at once do not see
// each other's processes.
namespace EscapingEngines {

struct Engine {
	const char* name;
	const char* body;
	int sleepers;
};

const std::vector<Engine>& All();

// The script of `engine`; it exits with status 3 after "ready" when
// `exits`, else runs until it is killed (ignoring what it can).
std::string Script(const Engine& engine, bool exits);

// A new environment entry NAME=VALUE, unique to this process and call.
std::string UniqueMark(const char* name = "VORLA_TEST_MARK");

// The processes, alive and not zombies, whose environment holds `mark`.
std::vector<pid_t> Marked(const std::string& mark);

// True once no process holds `mark` (waits at most ten seconds).
bool NoneMarkedRemain(const std::string& mark);

}	// namespace EscapingEngines

#endif	// VORLA_TESTS_KERNEL_ESCAPING_ENGINES_H
