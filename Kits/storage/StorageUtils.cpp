/*
 * Turns strings, refs, entries and directories into absolute paths, maps errno values to status
 * codes and writes buffers out in full. clean_path() tidies text alone, whereas resolve_path()
 * asks the file system and follows links. The path functions that can fail return a status and
 * hand the path back through a pointer, which is to be read only after B_OK.
 */
#include "StorageUtils.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <Errors.h>
#include <Path.h>
#include <StorageDefs.h>

#include <ErrnoStatus.h>

namespace BPrivate {
namespace Storage {

status_t
errno_status(int error)
{
	return status_from_errno(error);
}


std::string
clean_path(const std::string& path)
{
	std::string result;
	result.reserve(path.size());
	for (char c : path) {
		if (c == '/' && !result.empty() && result.back() == '/')
			continue;
		result += c;
	}
	while (result.size() > 1 && result.back() == '/')
		result.pop_back();
	return result;
}


status_t
absolute_path(const char* path, std::string* result)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (path[0] == '/') {
		*result = clean_path(path);
		return B_OK;
	}

	std::vector<char> buffer(PATH_MAX);
	// ERANGE means the buffer is too small for the working directory, so it is doubled until it is
	// larger than 1 MiB; other errors end the search at once.
	while (getcwd(buffer.data(), buffer.size()) == NULL) {
		if (errno != ERANGE || buffer.size() > 1024 * 1024)
			return errno_status(errno);
		buffer.resize(buffer.size() * 2);
	}
	*result = clean_path(std::string(buffer.data()) + "/" + path);
	return B_OK;
}


void
split_path(const std::string& path, std::string* directory, std::string* leaf)
{
	// "/a/b" gives "/a" and "b", "/a" gives "/" and "a", and a name without a slash gets an empty
	// directory.
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) {
		*directory = "";
		*leaf = path;
	} else if (slash == 0) {
		*directory = "/";
		*leaf = path.substr(1);
	} else {
		*directory = path.substr(0, slash);
		*leaf = path.substr(slash + 1);
	}
}


std::string
join_path(const std::string& directory, const std::string& leaf)
{
	if (leaf.empty())
		return directory;
	// A directory that ends in a slash, as the root does, gets no second one: "/" and "a" give
	// "/a".
	if (directory.empty() || directory.back() == '/')
		return directory + leaf;
	return directory + "/" + leaf;
}


namespace {

status_t
real_path(const std::string& path, std::string* result)
{
	char* resolved = realpath(path.c_str(), NULL);
	if (resolved == NULL)
		return errno_status(errno);
	*result = resolved;
	// Given NULL as its buffer, realpath() allocates the result, which must be freed here.
	free(resolved);
	return B_OK;
}

}	// namespace


status_t
resolve_path(const std::string& start, std::string* result)
{
	std::string path = clean_path(start);
	// Each pass follows at most one dangling link by hand. The extra pass lets the path reached
	// through the last allowed link still be resolved.
	for (int links = 0; links <= B_MAX_SYMLINKS; links++) {
		if (real_path(path, result) == B_OK)
			return B_OK;
		// This reads the errno left by realpath() inside real_path(), so no call that may change
		// it can go between the two. Only a missing component is worth another look.
		if (errno != ENOENT)
			return errno_status(errno);

		std::string directory, leaf, realDirectory;
		split_path(path, &directory, &leaf);
		// These cannot name an entry that is yet to be created.
		if (leaf.empty() || leaf == "." || leaf == "..")
			return B_ENTRY_NOT_FOUND;
		status_t status = real_path(directory, &realDirectory);
		if (status != B_OK)
			return status;

		// The directory must exist, and its links are now resolved; only the leaf remains open.
		std::string candidate = join_path(realDirectory, leaf);
		struct stat st;
		if (lstat(candidate.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
			*result = candidate;
			return B_OK;
		}

		// A dangling link: go on with what it names.
		std::vector<char> target(st.st_size > 0 ? st.st_size + 1 : PATH_MAX);
		ssize_t length = readlink(candidate.c_str(), target.data(),
			target.size());
		if (length < 0)
			return errno_status(errno);
		// readlink() cuts a long target without an error, so a completely filled buffer may hold
		// only part of it. The spare byte allowed for above tells an exact fit from a cut one.
		if ((size_t)length >= target.size())
			return B_NAME_TOO_LONG;
		std::string next(target.data(), length);
		if (next.empty())
			return B_ENTRY_NOT_FOUND;
		// A relative target counts from the directory that holds the link: "/a/link" naming "b"
		// goes on as "/a/b".
		path = clean_path(next[0] == '/' ? next : realDirectory + "/" + next);
	}
	return B_LINK_LIMIT;
}


status_t
path_for(const entry_ref* ref, std::string* result)
{
	if (ref == NULL || ref->name == NULL || ref->name[0] == '\0')
		return B_BAD_VALUE;
	// A ref names one entry within its directory, so a name with a slash is refused.
	if (strchr(ref->name, '/') != NULL)
		return B_BAD_VALUE;
	const char* directory = ref->directory_path();
	if (directory == NULL || directory[0] != '/')
		return B_ENTRY_NOT_FOUND;
	*result = join_path(clean_path(directory), ref->name);
	return B_OK;
}


status_t
path_for(const BEntry* entry, std::string* result)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	BPath path;
	status_t status = entry->GetPath(&path);
	if (status != B_OK)
		return status;
	*result = path.Path();
	return B_OK;
}


status_t
path_for(const BDirectory* directory, const char* path, std::string* result)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	// An absolute path needs no directory, which may then even be NULL.
	if (path[0] == '/') {
		*result = clean_path(path);
		return B_OK;
	}
	if (directory == NULL)
		return B_BAD_VALUE;
	status_t status = directory->InitCheck();
	if (status != B_OK)
		return status;
	BEntry entry;
	status = directory->GetEntry(&entry);
	if (status == B_OK)
		status = path_for(&entry, result);
	if (status == B_OK)
		*result = clean_path(join_path(*result, path));
	return status;
}


namespace {

void
ignore_signal(int)
{
}

}	// namespace


void
disarm_file_size_signal()
{
	static std::once_flag once;
	std::call_once(once, [] {
		struct sigaction current;
		// A handler the program has installed, or SIG_IGN, is left alone; only the default action,
		// which ends the process, is replaced. Writes past the size limit then fail with EFBIG.
		if (sigaction(SIGXFSZ, NULL, &current) != 0
			|| current.sa_handler != SIG_DFL
			|| (current.sa_flags & SA_SIGINFO) != 0) {
			return;
		}
		struct sigaction action = {};
		action.sa_handler = ignore_signal;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_RESTART;
		sigaction(SIGXFSZ, &action, NULL);
	});
}



status_t
write_fully(int fd, const void* buffer, size_t size, off_t offset)
{
	const char* data = (const char*)buffer;
	size_t done = 0;
	while (done < size) {
		size_t chunk = size - done;
		status_t status = fault_write_budget(&chunk);
		if (status != B_OK)
			return status;
		// The chunk may be shorter than the rest, and the system may write less still; done
		// advances by what was really written, and the next round takes up from there.
		ssize_t result = offset == kAtFilePosition
			? write(fd, data + done, chunk)
			: pwrite(fd, data + done, chunk, offset + done);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			return errno_status(errno);
		}
		// Without this, a write that makes no progress would loop forever.
		if (result == 0)
			return B_IO_ERROR;
		fault_wrote(result);
		done += result;
	}
	return B_OK;
}

}	// namespace Storage
}	// namespace BPrivate
