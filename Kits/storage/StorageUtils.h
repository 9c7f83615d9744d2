#ifndef VORLA_STORAGE_UTILS_H
#define VORLA_STORAGE_UTILS_H

#include <sys/types.h>

#include <string>

#include <SupportDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

namespace BPrivate {
namespace Storage {

// The status for a failed call's errno (a missing attribute, ENODATA, is a
// missing entry).
status_t errno_status(int error);

// Repeated slashes folded, trailing slashes dropped ("/" stays "/").
std::string clean_path(const std::string& path);

// `path` made absolute against the working directory, then cleaned.
status_t absolute_path(const char* path, std::string* result);

// Splits a clean absolute path into its directory and leaf; the root has
// the leaf "".
void split_path(const std::string& path, std::string* directory,
	std::string* leaf);

std::string join_path(const std::string& directory, const std::string& leaf);

// realpath(3), except that the last component need not exist; a dangling
// link is followed to the path it names (with the platform's link limit).
status_t resolve_path(const std::string& path, std::string* result);

// The path a ref, an entry or a path relative to a directory name.
status_t path_for(const entry_ref* ref, std::string* result);
status_t path_for(const BEntry* entry, std::string* result);
status_t path_for(const BDirectory* directory, const char* path,
	std::string* result);

// Installs, once, a handler that makes SIGXFSZ harmless. A handler rather
// than SIG_IGN so that programs the process starts get the default back.
void disarm_file_size_signal();

// Fault injection (see Kits/private/StorageFaults.h). Each returns B_OK, or
// the armed error; write_budget shortens `size` to what may be written.
status_t fault_write_budget(size_t* size);
void fault_wrote(size_t size);
status_t fault_sync();
status_t fault_rename();
status_t fault_attr_write();

// Writes all of `data` through the fault seam, at `offset` or, given
// kAtFilePosition, where the descriptor stands. Partial writes are carried
// on; an error after some bytes is still an error, so that a disk that
// fills mid-write is never taken for success.
const off_t kAtFilePosition = -1;
status_t write_fully(int fd, const void* data, size_t size, off_t offset);

}	// namespace Storage
}	// namespace BPrivate

#endif	// VORLA_STORAGE_UTILS_H
