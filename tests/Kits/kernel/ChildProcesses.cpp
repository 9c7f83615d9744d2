/*
 * Starts child teams with chosen standard descriptors, reads what they write, and looks up
 * processes, descriptors and memory in /proc. Load() replaces descriptors 0 to 2 of the whole
 * process while it calls load_image() and then puts them back, so no other thread should use them
 * meanwhile. Engines() builds on Children() and goes one generation further down. The read helpers
 * return what they got when a read fails, whereas failing to open a directory or to create a file
 * or pipe throws std::runtime_error.
 */
#include "ChildProcesses.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ChildProcesses {

std::string
EnginePath()
{
	char self[4096];
	// readlink() does not terminate the string, so one byte is left for the zero added below.
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		throw std::runtime_error("cannot find the test executable");
	self[length] = '\0';
	std::string path(self);
	return path.substr(0, path.rfind('/')) + "/vorla";
}

namespace {

// A negative source means that the target is to be closed. dup2() gives a copy without
// close-on-exec, so the child inherits it.
void
place(int source, int target)
{
	if (source < 0)
		close(target);
	else if (source != target)
		dup2(source, target);
}

}	// namespace

thread_id
Load(const std::vector<std::string>& argv, const std::vector<std::string>* env,
	int in, int out, int err)
{
	std::vector<const char*> arguments;
	for (const std::string& argument : argv)
		arguments.push_back(argument.c_str());
	arguments.push_back(nullptr);
	std::vector<const char*> environment;
	if (env != nullptr) {
		for (const std::string& entry : *env)
			environment.push_back(entry.c_str());
		environment.push_back(nullptr);
	}

	// Text still buffered would otherwise come out on the replaced descriptors.
	fflush(stdout);
	fflush(stderr);
	int saved[3];
	// Copies numbered 10 or higher stay clear of 0 to 2, and close-on-exec keeps them from the
	// child. A descriptor that was closed gives -1, and place() closes it again afterwards.
	for (int fd = 0; fd < 3; fd++)
		saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 10);
	// The sources may sit on 0, 1 or 2 themselves: copy them out of the way
	// before any of those is replaced.
	int sources[3] = {in, out, err};
	int copies[3];
	for (int fd = 0; fd < 3; fd++)
		copies[fd] = sources[fd] < 0 ? -1 : fcntl(sources[fd], F_DUPFD_CLOEXEC, 10);
	for (int fd = 0; fd < 3; fd++)
		place(copies[fd], fd);

	thread_id team = load_image((int32)argv.size(), arguments.data(),
		env != nullptr ? environment.data() : nullptr);

	for (int fd = 0; fd < 3; fd++) {
		place(saved[fd], fd);
		if (saved[fd] >= 0)
			close(saved[fd]);
		if (copies[fd] >= 0)
			close(copies[fd]);
	}
	return team;
}

// Returns once all write ends are closed, so a writer that stays open blocks it.
std::string
ReadAll(int fd)
{
	std::string text;
	char buffer[65536];
	for (;;) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return text;
		text.append(buffer, (size_t)got);
	}
}

// Reads byte by byte, so that what follows the newline stays in the descriptor for the next
// reader. The newline is kept; an empty result means end of file or an error.
std::string
ReadLine(int fd)
{
	std::string line;
	char c;
	for (;;) {
		ssize_t got = read(fd, &c, 1);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return line;
		line += c;
		if (c == '\n')
			return line;
	}
}

std::string
ReadWhole(const std::string& path)
{
	std::string content;
	int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return content;
	char buffer[1024];
	ssize_t bytes;
	while ((bytes = read(fd, buffer, sizeof(buffer))) > 0)
		content.append(buffer, (size_t)bytes);
	close(fd);
	return content;
}


std::vector<pid_t>
Children()
{
	return ChildrenOf(getpid());
}

// The direct children are keepers, and each keeper's children are the engines.
std::vector<pid_t>
Engines()
{
	std::vector<pid_t> engines;
	for (pid_t keeper : Children()) {
		for (pid_t engine : ChildrenOf(keeper))
			engines.push_back(engine);
	}
	return engines;
}

std::vector<pid_t>
ChildrenOf(pid_t self)
{
	std::vector<pid_t> children;
	DIR* proc = opendir("/proc");
	if (proc == nullptr)
		throw std::runtime_error("cannot read /proc");
	while (struct dirent* entry = readdir(proc)) {
		if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
			continue;
		// Other processes come and go while we look: one that has gone
		// fails its read with ESRCH and is simply no child of ours.
		std::string content = ReadWhole(
			std::string("/proc/") + entry->d_name + "/stat");
		// The name in parentheses may itself contain spaces or ")", so the last one counts: "42
		// (a) b) S 7" gives state "S" and parent 7.
		size_t close = content.rfind(')');
		if (close == std::string::npos)
			continue;
		std::istringstream fields(content.substr(close + 2));
		std::string state;
		long parent = 0;
		fields >> state >> parent;
		if (parent == self)
			children.push_back((pid_t)atol(entry->d_name));
	}
	closedir(proc);
	return children;
}

int
CountEntries(const char* directory)
{
	DIR* dir = opendir(directory);
	if (dir == nullptr)
		throw std::runtime_error(std::string("cannot read ") + directory);
	int count = 0;
	while (struct dirent* entry = readdir(dir)) {
		if (entry->d_name[0] != '.')
			count++;
	}
	closedir(dir);
	// The directory's own descriptor is not counted.
	return strcmp(directory, "/proc/self/fd") == 0 ? count - 1 : count;
}

std::vector<std::string>
Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}

// With the write end closed, a read returns 0 at once. The caller closes the descriptor.
int
EndOfFilePipe()
{
	int ends[2];
	if (pipe2(ends, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe");
	close(ends[1]);
	return ends[0];
}

TemporaryDirectory::TemporaryDirectory()
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp")
		+ "/vorla-kernel-XXXXXX";
	// mkdtemp() replaces the X characters in place and needs a writable, terminated buffer.
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back('\0');
	if (mkdtemp(buffer.data()) == nullptr)
		throw std::runtime_error("mkdtemp");
	fPath = buffer.data();
}

// Whatever a test put there goes too: copies of a test binary and an
// engine's output left in /tmp fill a small disk within a few runs.
TemporaryDirectory::~TemporaryDirectory()
{
	// With an error code remove_all() reports a failure there instead of throwing from a
	// destructor.
	std::error_code ignored;
	std::filesystem::remove_all(fPath, ignored);
}

std::string
TemporaryDirectory::Write(const std::string& name, const std::string& content, int mode)
{
	std::string path = fPath + "/" + name;
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		throw std::runtime_error("cannot write " + path);
	if (write(fd, content.data(), content.size()) != (ssize_t)content.size()) {
		close(fd);
		throw std::runtime_error("cannot write " + path);
	}
	close(fd);
	// Set after writing, so that a mode without write permission works and the umask does not
	// alter it.
	chmod(path.c_str(), (mode_t)mode);
	return path;
}

}	// namespace ChildProcesses


// The field must include its colon: after "VmRSS:" atol() skips the blanks and stops before "kB".
// Gives -1 if no line matches.
long
ChildProcesses::StatusKilobytes(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	size_t length = strlen(field);
	while (std::getline(status, line)) {
		if (line.compare(0, length, field) == 0)
			return atol(line.c_str() + length);
	}
	return -1;
}
