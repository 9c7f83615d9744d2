/*
 * Names a place in the file system as a resolved directory path and a leaf, without holding
 * anything open. The SetTo variants build an absolute path and hand it to _SetToAbsolute, which
 * checks the directory but lets the leaf be missing. Later calls join the two parts again in
 * _FullPath and ask the file system afresh, so their answers follow changes made by others. Rename
 * and MoveTo both end in _MoveToPath, which sets the entry to its new place.
 */
#include <Entry.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Directory.h>
#include <Path.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// The root's ref names "." in the root itself, as on the platform.
const char* const kSelf = ".";

}	// namespace


BEntry::BEntry()
	:
	fStatus(B_NO_INIT)
{
}


BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(directory, path, traverse);
}


BEntry::BEntry(const entry_ref* ref, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(ref, traverse);
}


BEntry::BEntry(const char* path, bool traverse)
	:
	fStatus(B_NO_INIT)
{
	SetTo(path, traverse);
}


BEntry::BEntry(const BEntry& other)
	:
	BStatable(),
	fStatus(other.fStatus),
	fDirectory(other.fDirectory),
	fName(other.fName)
{
}


BEntry::~BEntry()
{
}


status_t
BEntry::InitCheck() const
{
	return fStatus;
}


// lstat looks at the link itself, so a symbolic link whose target is gone still exists.
bool
BEntry::Exists() const
{
	struct stat st;
	return fStatus == B_OK && lstat(_FullPath().c_str(), &st) == 0;
}


status_t
BEntry::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (lstat(_FullPath().c_str(), st) != 0)
		return errno_status(errno);
	return B_OK;
}


status_t
BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse)
{
	std::string full;
	status_t status = path_for(directory, path, &full);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return _SetToAbsolute(full, traverse);
}


status_t
BEntry::SetTo(const entry_ref* ref, bool traverse)
{
	std::string full;
	status_t status = path_for(ref, &full);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return _SetToAbsolute(full, traverse);
}


status_t
BEntry::SetTo(const char* path, bool traverse)
{
	std::string full;
	status_t status = absolute_path(path, &full);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return _SetToAbsolute(full, traverse);
}


void
BEntry::Unset()
{
	fStatus = B_NO_INIT;
	fDirectory.clear();
	fName.clear();
}


status_t
BEntry::GetRef(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	// The numbers are those of the directory, not of the leaf, so an entry that does not exist yet
	// has a ref too.
	struct stat st;
	if (stat(fDirectory.c_str(), &st) != 0)
		return errno_status(errno);
	ref->device = st.st_dev;
	ref->directory = st.st_ino;
	ref->set_name(fName.c_str());
	ref->set_directory_path(fDirectory.c_str());
	return B_OK;
}


status_t
BEntry::GetPath(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		path->Unset();
		return B_NO_INIT;
	}
	return path->SetTo(_FullPath().c_str());
}


status_t
BEntry::GetParent(BEntry* entry) const
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fName == kSelf)
		return B_ENTRY_NOT_FOUND;
	// The caller may pass this very entry, whose fDirectory is overwritten while the path is still
	// in use, hence the copy.
	std::string directory = fDirectory;
	return entry->_SetToAbsolute(directory, false);
}


status_t
BEntry::GetParent(BDirectory* directory) const
{
	if (directory == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fName == kSelf)
		return B_ENTRY_NOT_FOUND;
	return directory->SetTo(fDirectory.c_str());
}


// The buffer must hold B_FILE_NAME_LENGTH bytes, the NUL included.
status_t
BEntry::GetName(char* buffer) const
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK) {
		buffer[0] = '\0';
		return B_NO_INIT;
	}
	// Leaves are checked to fit when the entry is set.
	memcpy(buffer, fName.c_str(), fName.size() + 1);
	return B_OK;
}


const char*
BEntry::Name() const
{
	return fStatus == B_OK ? fName.c_str() : NULL;
}


// A relative path starts at the entry's own directory, not at the working directory: "c" renames
// "/a/b" to "/a/c".
status_t
BEntry::Rename(const char* path, bool clobber)
{
	if (path == NULL || path[0] == '\0')
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string target = path[0] == '/'
		? clean_path(path) : clean_path(join_path(fDirectory, path));
	return _MoveToPath(target, clobber);
}


// A NULL path keeps the present name in the new directory; an empty one is refused.
status_t
BEntry::MoveTo(BDirectory* directory, const char* path, bool clobber)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (directory == NULL)
		return B_BAD_VALUE;
	status_t status = directory->InitCheck();
	if (status != B_OK)
		return status;
	if (path != NULL && path[0] == '\0')
		return B_BAD_VALUE;
	std::string target;
	status = path_for(directory, path != NULL ? path : fName.c_str(), &target);
	if (status != B_OK)
		return status;
	return _MoveToPath(target, clobber);
}


// A link to a directory is unlinked like a file, since lstat does not follow it; rmdir refuses a
// directory that still has entries. The entry keeps its path afterwards, and Exists() then says
// false.
status_t
BEntry::Remove()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string path = _FullPath();
	struct stat st;
	if (lstat(path.c_str(), &st) != 0)
		return errno_status(errno);
	int result = S_ISDIR(st.st_mode) ? rmdir(path.c_str()) : unlink(path.c_str());
	return result == 0 ? B_OK : errno_status(errno);
}


// Two entries without a place are equal whatever their errors. Otherwise the paths decide, so two
// hard links to one file differ.
bool
BEntry::operator==(const BEntry& other) const
{
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fDirectory == other.fDirectory && fName == other.fName;
}


bool
BEntry::operator!=(const BEntry& other) const
{
	return !(*this == other);
}


BEntry&
BEntry::operator=(const BEntry& other)
{
	fStatus = other.fStatus;
	fDirectory = other.fDirectory;
	fName = other.fName;
	return *this;
}


// Applies mode, owner and times in turn and stops at the first failure; what was changed before it
// stays changed.
status_t
BEntry::SetStat(const struct stat& st, uint32 which)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string path = _FullPath();
	struct stat current;
	if (lstat(path.c_str(), &current) != 0)
		return errno_status(errno);

	if ((which & kStatMode) != 0) {
		// Linux has no modes of its own for links; changing the target
		// instead would be a surprise.
		if (S_ISLNK(current.st_mode))
			return B_UNSUPPORTED;
		// Drops the file type bits and keeps the permission, set-id and sticky bits: 0100644
		// becomes 0644.
		if (chmod(path.c_str(), st.st_mode & 07777) != 0)
			return errno_status(errno);
	}
	if ((which & (kStatOwner | kStatGroup)) != 0) {
		// An id of -1 tells lchown to leave that one alone, so owner and group can be set
		// separately.
		uid_t owner = (which & kStatOwner) != 0 ? st.st_uid : (uid_t)-1;
		gid_t group = (which & kStatGroup) != 0 ? st.st_gid : (gid_t)-1;
		if (lchown(path.c_str(), owner, group) != 0)
			return errno_status(errno);
	}
	if ((which & (kStatModificationTime | kStatAccessTime)) != 0) {
		struct timespec times[2];
		// UTIME_OMIT keeps a time as it is unless its flag replaces the slot below. Slot 0 is the
		// access time, slot 1 the modification time.
		times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
		times[0].tv_sec = times[1].tv_sec = 0;
		if ((which & kStatAccessTime) != 0)
			times[0] = st.st_atim;
		if ((which & kStatModificationTime) != 0)
			times[1] = st.st_mtim;
		if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
			return errno_status(errno);
	}
	return B_OK;
}


std::string
BEntry::_FullPath() const
{
	if (fName == kSelf)
		return fDirectory;
	return join_path(fDirectory, fName);
}


// Without traverse only the directory part is resolved, so a link "/a/l" to "/b/f" stays "l" in
// "/a"; with it the entry becomes "f" in "/b". An empty, "." or ".." leaf names no entry in its
// directory, so such a path is resolved whole in either case.
status_t
BEntry::_SetToAbsolute(const std::string& path, bool traverse)
{
	std::string resolved;
	std::string directory, leaf;
	status_t status = B_OK;

	split_path(path, &directory, &leaf);
	if (traverse || leaf.empty() || leaf == "." || leaf == "..") {
		status = resolve_path(path, &resolved);
		if (status == B_OK)
			split_path(resolved, &directory, &leaf);
	} else {
		status = resolve_path(directory, &resolved);
		directory = resolved;
	}

	if (status == B_OK) {
		struct stat st;
		if (stat(directory.c_str(), &st) != 0)
			status = errno_status(errno);
		else if (!S_ISDIR(st.st_mode))
			status = B_NOT_A_DIRECTORY;
	}
	// A name as long as the limit is refused too, because GetName needs one more byte for the NUL.
	if (status == B_OK && leaf.size() >= B_FILE_NAME_LENGTH)
		status = B_NAME_TOO_LONG;

	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	fDirectory = directory;
	// A path that leaves no leaf is the root; _FullPath and GetParent recognize it by this name.
	fName = leaf.empty() ? kSelf : leaf;
	return fStatus = B_OK;
}


status_t
BEntry::_MoveToPath(const std::string& target, bool clobber)
{
	status_t status = fault_rename();
	if (status != B_OK)
		return status;

	std::string source = _FullPath();
	// RENAME_NOREPLACE lets the kernel check and move in one step, failing if the target exists. A
	// move to another file system fails as well; nothing is copied.
	int result = renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
		clobber ? 0 : RENAME_NOREPLACE);
	if (result != 0 && !clobber && (errno == EINVAL || errno == ENOSYS)) {
		// A file system without no-replace renames: check, then rename.
		struct stat st;
		// lstat makes a dangling link count as an existing target, as the kernel's own check does.
		if (lstat(target.c_str(), &st) == 0)
			return B_FILE_EXISTS;
		result = rename(source.c_str(), target.c_str());
	}
	if (result != 0)
		return errno_status(errno);
	// Follows the moved node. A moved link must stay the entry itself, so it is not traversed.
	return _SetToAbsolute(target, false);
}
