#ifndef VORLA_TESTS_KERNEL_CHILD_PROCESSES_H
#define VORLA_TESTS_KERNEL_CHILD_PROCESSES_H

#include <OS.h>

#include <string>
#include <vector>

// Helpers for tests that start children with load_image the way the
// transcript window does: standard descriptors redirected around the call.
namespace ChildProcesses {

// The dry-run engine built beside the test executable.
std::string EnginePath();

// Loads argv with descriptors 0, 1 and 2 set to in, out and err for the
// call (-1: closed), restoring the test's own afterwards. A null env is
// passed as a null environment.
thread_id Load(const std::vector<std::string>& argv,
	const std::vector<std::string>* env, int in, int out, int err);

// Everything readable from fd until end of file (or, for a terminal
// master, until the slave side is gone).
std::string ReadAll(int fd);

// One line from fd, up to and including its newline; empty at the end.
std::string ReadLine(int fd);

// Children of this process, alive or not yet reaped: the run keepers of
// its teams.
std::vector<pid_t> Children();
// Children of `parent`, alive or not yet reaped.
std::vector<pid_t> ChildrenOf(pid_t parent);
// The programs this process's teams run, each the child of its keeper.
std::vector<pid_t> Engines();

// Entries of a /proc directory such as "/proc/self/fd".
int CountEntries(const char* directory);

// The whole of a file such as one of /proc; empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// A field of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); -1 when
// there is none.
long StatusKilobytes(const char* field);

// Whether resident figures mean what they say here: the address sanitizer
// keeps what is freed in a quarantine of its own, hundreds of megabytes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentFiguresHold = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentFiguresHold = false;
#else
constexpr bool kResidentFiguresHold = true;
#endif
#else
constexpr bool kResidentFiguresHold = true;
#endif

// Lines of text, without their newlines.
std::vector<std::string> Lines(const std::string& text);

// Read end of a pipe whose write end is closed.
int EndOfFilePipe();

// A directory of its own under the temporary directory, removed with its
// files at destruction.
class TemporaryDirectory {
public:
	TemporaryDirectory();
	~TemporaryDirectory();

	const std::string& Path() const { return fPath; }
	std::string Write(const std::string& name, const std::string& content,
		int mode = 0644);

private:
	std::string fPath;
};

}	// namespace ChildProcesses

#endif	// VORLA_TESTS_KERNEL_CHILD_PROCESSES_H
