/*
 * Opens directories, lists and counts their entries, looks names up and creates files and
 * directories in them. A BDirectory pairs the descriptor kept by BNode with fPath, the resolved
 * path that names below it are joined to. The SetTo variants turn their argument into a path and
 * meet in SetTo(const char*), which must succeed before the other calls give more than B_NO_INIT
 * or false. Iteration has a stream of its own, fDir, opened by the first _NextName and closed by
 * Unset, assignment and the destructor.
 */
#include <Directory.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// readdir reports both names, and neither is an entry for the listing or the count.
bool
is_dot_or_dot_dot(const char* name)
{
	return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}


// What is neither a directory nor a symbolic link, such as a socket or a device, counts as a file.
bool
matches_flavor(mode_t mode, int32 nodeFlags)
{
	int32 flavor;
	if (S_ISDIR(mode))
		flavor = B_DIRECTORY_NODE;
	else if (S_ISLNK(mode))
		flavor = B_SYMLINK_NODE;
	else
		flavor = B_FILE_NODE;
	return (nodeFlags & flavor) != 0;
}

}	// namespace


BDirectory::BDirectory()
	:
	fDir(NULL)
{
}


// The stream is not shared: the copy opens one itself and so iterates from the first entry,
// wherever the original stands.
BDirectory::BDirectory(const BDirectory& other)
	:
	BNode(other),
	fPath(other.fPath),
	fDir(NULL)
{
}


// The constructors set fDir to NULL before SetTo, because SetTo reaches _CloseDir, which would
// otherwise close a garbage pointer. Failure is left in fStatus.
BDirectory::BDirectory(const entry_ref* ref)
	:
	fDir(NULL)
{
	SetTo(ref);
}


BDirectory::BDirectory(const BEntry* entry)
	:
	fDir(NULL)
{
	SetTo(entry);
}


BDirectory::BDirectory(const char* path)
	:
	fDir(NULL)
{
	SetTo(path);
}


BDirectory::BDirectory(const BDirectory* dir, const char* path)
	:
	fDir(NULL)
{
	SetTo(dir, path);
}


BDirectory::~BDirectory()
{
	_CloseDir();
}


status_t
BDirectory::SetTo(const entry_ref* ref)
{
	std::string path;
	status_t status = path_for(ref, &path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str());
}


status_t
BDirectory::SetTo(const BEntry* entry)
{
	std::string path;
	status_t status = path_for(entry, &path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str());
}


// O_DIRECTORY makes the open fail on anything but a directory. fPath is filled last, so it stays
// empty after a failure, and it holds the resolved form that Contains needs for comparing
// prefixes.
status_t
BDirectory::SetTo(const char* path)
{
	Unset();
	std::string absolute, resolved;
	status_t status = absolute_path(path, &absolute);
	if (status == B_OK)
		status = resolve_path(absolute, &resolved);
	if (status != B_OK)
		return fStatus = status;

	status = _SetToPath(resolved.c_str(), O_RDONLY | O_DIRECTORY);
	if (status != B_OK)
		return status;
	fPath = resolved;
	return B_OK;
}


status_t
BDirectory::SetTo(const BDirectory* dir, const char* path)
{
	std::string full;
	status_t status = path_for(dir, path, &full);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(full.c_str());
}


void
BDirectory::Unset()
{
	_CloseDir();
	fPath.clear();
	BNode::Unset();
}


status_t
BDirectory::GetEntry(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		entry->Unset();
		return B_NO_INIT;
	}
	return entry->SetTo(fPath.c_str());
}


// True for the root of any mounted volume, not just "/". A parent on another device means a mount
// point; a parent with the same inode means "/", whose ".." is itself.
bool
BDirectory::IsRootDirectory() const
{
	if (fStatus != B_OK)
		return false;
	struct stat self, parent;
	if (fstat(fFd, &self) != 0 || fstatat(fFd, "..", &parent, 0) != 0)
		return false;
	return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}


status_t
BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const
{
	if (path == NULL || entry == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		entry->Unset();
		return B_NO_INIT;
	}
	status_t status = entry->SetTo(this, path, traverse);
	if (status != B_OK)
		return status;
	// An entry can be set to a name that does not exist yet, so existence is asked separately.
	if (!entry->Exists()) {
		entry->Unset();
		return B_ENTRY_NOT_FOUND;
	}
	return B_OK;
}


bool
BDirectory::Contains(const char* path, int32 nodeFlags) const
{
	if (path == NULL || fStatus != B_OK)
		return false;
	BEntry entry(this, path);
	return Contains(&entry, nodeFlags);
}


// Compares paths as text and accepts entries at any depth. With fPath "/a/b" the prefix is
// "/a/b/", so "/a/b/c/d" is inside while "/a/bc" and "/a/b" itself are not. The root needs its own
// case, or its prefix would be "//".
bool
BDirectory::Contains(const BEntry* entry, int32 nodeFlags) const
{
	if (entry == NULL || fStatus != B_OK || entry->InitCheck() != B_OK)
		return false;
	struct stat st;
	if (entry->GetStat(&st) != B_OK || !matches_flavor(st.st_mode, nodeFlags))
		return false;
	BPath path;
	if (entry->GetPath(&path) != B_OK)
		return false;
	std::string prefix = fPath == "/" ? "/" : fPath + "/";
	std::string candidate = path.Path();
	return candidate.size() > prefix.size()
		&& candidate.compare(0, prefix.size(), prefix) == 0;
}


status_t
BDirectory::GetStatFor(const char* path, struct stat* st) const
{
	if (path == NULL || st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	BEntry entry(this, path);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	return entry.GetStat(st);
}


// The name is used up even if setting the entry fails, so the next call moves on to the following
// one. The end of the listing is B_ENTRY_NOT_FOUND.
status_t
BDirectory::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	std::string name;
	status_t status = _NextName(&name);
	if (status != B_OK) {
		entry->Unset();
		return status;
	}
	return entry->SetTo(this, name.c_str(), traverse);
}


status_t
BDirectory::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	std::string name;
	status_t status = _NextName(&name);
	if (status != B_OK)
		return status;
	struct stat st;
	if (fstat(fFd, &st) != 0)
		return errno_status(errno);
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	ref->set_name(name.c_str());
	ref->set_directory_path(fPath.c_str());
	return B_OK;
}


status_t
BDirectory::Rewind()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// Without a stream there is nothing to rewind, as the first read starts at the beginning
	// anyway.
	if (fDir != NULL)
		rewinddir(fDir);
	return B_OK;
}


// Returns the count, or a negative status.
int32
BDirectory::CountEntries() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// A stream of its own, so that counting does not move GetNextEntry.
	int fd = openat(fFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return errno_status(errno);
	// On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
	DIR* dir = fdopendir(fd);
	if (dir == NULL) {
		status_t status = errno_status(errno);
		close(fd);
		return status;
	}
	int32 count = 0;
	while (struct dirent* entry = readdir(dir)) {
		if (!is_dot_or_dot_dot(entry->d_name))
			count++;
	}
	closedir(dir);
	return count;
}


// Without failIfExists an existing file is emptied. With a NULL file a local one does the creating
// and is closed on return.
status_t
BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	BFile local;
	BFile* target = file != NULL ? file : &local;
	uint32 mode = B_READ_WRITE | B_CREATE_FILE
		| (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
	return target->SetTo(this, path, mode);
}


// Makes one level only, with 0777 cut by the umask. A name already taken is an error, unlike in
// create_directory.
status_t
BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string full = _Resolve(path);
	if (mkdir(full.c_str(), 0777) != 0)
		return errno_status(errno);
	if (dir != NULL)
		return dir->SetTo(full.c_str());
	return B_OK;
}


BDirectory&
BDirectory::operator=(const BDirectory& other)
{
	if (this != &other) {
		_CloseDir();
		BNode::operator=(other);
		// The path is taken only if BNode could take over the node, so a failed assignment leaves
		// no stale path.
		fPath = fStatus == B_OK ? other.fPath : std::string();
	}
	return *this;
}


std::string
BDirectory::_Resolve(const char* path) const
{
	if (path[0] == '/')
		return clean_path(path);
	return clean_path(join_path(fPath, path));
}


status_t
BDirectory::_NextName(std::string* name)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// Opening "." anew gives the stream its own read position; a duplicate of fFd would share one
	// with it.
	if (fDir == NULL) {
		int fd = openat(fFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (fd < 0)
			return errno_status(errno);
		fDir = fdopendir(fd);
		if (fDir == NULL) {
			status_t status = errno_status(errno);
			close(fd);
			return status;
		}
	}
	for (;;) {
		// readdir returns NULL both at the end and on an error, and only errno tells them apart,
		// so it must be cleared before each call.
		errno = 0;
		struct dirent* entry = readdir(fDir);
		if (entry == NULL)
			return errno != 0 ? errno_status(errno) : B_ENTRY_NOT_FOUND;
		if (!is_dot_or_dot_dot(entry->d_name)) {
			*name = entry->d_name;
			return B_OK;
		}
	}
}


void
BDirectory::_CloseDir()
{
	if (fDir != NULL)
		closedir(fDir);
	fDir = NULL;
}


status_t
create_directory(const char* path, mode_t mode)
{
	std::string absolute;
	status_t status = absolute_path(path, &absolute);
	if (status != B_OK)
		return status;

	// Each prefix in turn, so that every missing parent is made.
	size_t position = 0;
	// For "/a/b" the search from 1 finds the slash at 2 and makes "/a"; the next finds none, so
	// substr takes the whole "/a/b" and the loop ends. Parents already made stay if a later step
	// fails.
	while (position != std::string::npos) {
		position = absolute.find('/', position + 1);
		std::string prefix = absolute.substr(0, position);
		if (mkdir(prefix.c_str(), mode) == 0)
			continue;
		if (errno != EEXIST)
			return errno_status(errno);
		// Something already has the name. stat follows links, so a link to a directory will do as
		// a parent.
		struct stat st;
		if (stat(prefix.c_str(), &st) != 0)
			return errno_status(errno);
		if (!S_ISDIR(st.st_mode))
			return B_NOT_A_DIRECTORY;
	}
	return B_OK;
}
