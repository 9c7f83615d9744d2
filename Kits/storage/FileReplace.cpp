#include <File.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <Node.h>
#include <NodeInfo.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// Temporary files and recoverable copies are named ".LEAF.vo-" and twelve
// hex digits, LEAF cut so that the name stays within a file name's length.
const char kTemporaryMarker[] = ".vo-";
const size_t kTemporaryLeafLength = 200;
const size_t kTemporaryDigits = 12;
const size_t kCopyChunk = 1024 * 1024;


class Descriptor {
public:
	explicit Descriptor(int fd = -1) : fFd(fd) {}
	~Descriptor() { Close(); }
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;

	int Get() const { return fFd; }
	void Reset(int fd) { Close(); fFd = fd; }
	int Release() { int fd = fFd; fFd = -1; return fd; }
	void Close()
	{
		if (fFd >= 0)
			close(fFd);
		fFd = -1;
	}

private:
	int fFd;
};


// A directory that takes no new file, while the file in it may still be
// written.
bool
refuses_new_file(int error)
{
	return error == EACCES || error == EPERM || error == EROFS;
}


bool
disk_full(int error)
{
	return error == ENOSPC || error == EDQUOT;
}


std::string
temporary_prefix(const std::string& leaf)
{
	return "." + leaf.substr(0, kTemporaryLeafLength) + kTemporaryMarker;
}


std::string
temporary_name(const std::string& leaf)
{
	// Windows save from threads of their own.
	thread_local std::mt19937_64 generator(std::random_device{}());
	char suffix[32];
	snprintf(suffix, sizeof(suffix), "%012llx",
		(unsigned long long)(generator() & 0xFFFFFFFFFFFFULL));
	return temporary_prefix(leaf) + suffix;
}


bool
is_temporary_of(const char* name, const std::string& prefix)
{
	size_t length = strlen(name);
	if (length != prefix.size() + kTemporaryDigits
		|| strncmp(name, prefix.c_str(), prefix.size()) != 0)
		return false;
	for (size_t i = prefix.size(); i < length; i++) {
		if (!((name[i] >= '0' && name[i] <= '9')
				|| (name[i] >= 'a' && name[i] <= 'f')))
			return false;
	}
	return true;
}


// A fresh file beside the target, locked for as long as it is open so that
// another save's clean-up leaves it alone. Sets errno on failure.
int
create_temporary(int directory, const std::string& leaf, mode_t mode,
	std::string* name)
{
	for (int attempt = 0; attempt < 64; attempt++) {
		*name = temporary_name(leaf);
		int fd = openat(directory, name->c_str(),
			O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
		if (fd >= 0) {
			flock(fd, LOCK_EX | LOCK_NB);
			return fd;
		}
		if (errno != EEXIST)
			return -1;
	}
	errno = EEXIST;
	return -1;
}


// Temporaries and copies that a killed save left behind: every file of the
// leaf's pattern that no running save holds locked.
void
remove_stale_temporaries(int directory, const std::string& leaf)
{
	int listing = fcntl(directory, F_DUPFD_CLOEXEC, 0);
	if (listing < 0)
		return;
	DIR* entries = fdopendir(listing);
	if (entries == NULL) {
		close(listing);
		return;
	}
	rewinddir(entries);
	const std::string prefix = temporary_prefix(leaf);
	std::vector<std::string> stale;
	while (struct dirent* entry = readdir(entries)) {
		if (is_temporary_of(entry->d_name, prefix))
			stale.push_back(entry->d_name);
	}
	closedir(entries);

	for (const std::string& name : stale) {
		Descriptor fd(openat(directory, name.c_str(),
			O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
		struct stat st;
		if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
			unlinkat(directory, name.c_str(), 0);
	}
}


// Copies the whole of `from` to `to` from offset 0. `faults` false is for
// putting old bytes back into room the file already had.
status_t
copy_contents(int from, int to, off_t size, bool faults)
{
	std::vector<char> buffer(kCopyChunk);
	off_t done = 0;
	while (done < size) {
		size_t want = (size_t)min_c((off_t)buffer.size(), size - done);
		ssize_t got = pread(from, buffer.data(), want, done);
		if (got < 0) {
			if (errno == EINTR)
				continue;
			return errno_status(errno);
		}
		if (got == 0)
			return B_IO_ERROR;
		if (faults) {
			status_t status = write_fully(to, buffer.data(), got, done);
			if (status != B_OK)
				return status;
		} else {
			for (ssize_t written = 0; written < got;) {
				ssize_t result = pwrite(to, buffer.data() + written,
					got - written, done + written);
				if (result < 0 && errno == EINTR)
					continue;
				if (result <= 0)
					return result < 0 ? errno_status(errno) : B_IO_ERROR;
				written += result;
			}
		}
		done += got;
	}
	return B_OK;
}


status_t
sync_descriptor(int fd)
{
	status_t status = fault_sync();
	if (status != B_OK)
		return status;
	if (fsync(fd) != 0)
		return errno_status(errno);
	return B_OK;
}


// Some file systems cannot sync a directory (EINVAL); on them a rename is
// as lasting as it gets.
status_t
sync_directory(int fd)
{
	status_t status = fault_sync();
	if (status != B_OK)
		return status;
	if (fsync(fd) != 0 && errno != EINVAL)
		return errno_status(errno);
	return B_OK;
}


// Every extended attribute the process can see, of every namespace: the
// POSIX access list (system.posix_acl_access), other programs' user
// attributes, security labels. A file system without them has none.
status_t
read_attributes(int fd, std::map<std::string, std::string>* attributes)
{
	attributes->clear();
	std::vector<char> names;
	for (int attempt = 0;; attempt++) {
		ssize_t size = flistxattr(fd, NULL, 0);
		if (size < 0)
			return errno == ENOTSUP ? B_OK : errno_status(errno);
		names.resize(size + 1);
		ssize_t listed = flistxattr(fd, names.data(), names.size());
		if (listed >= 0) {
			names.resize(listed);
			break;
		}
		if (errno != ERANGE || attempt >= 4)
			return errno_status(errno);
	}
	for (size_t i = 0; i < names.size();) {
		std::string name(names.data() + i);
		i += name.size() + 1;
		if (name.empty())
			continue;
		std::vector<char> value;
		for (int attempt = 0;; attempt++) {
			ssize_t size = fgetxattr(fd, name.c_str(), NULL, 0);
			if (size < 0 && errno == ENODATA)
				break;
			if (size < 0)
				return errno_status(errno);
			value.resize(size > 0 ? size : 1);
			ssize_t read = fgetxattr(fd, name.c_str(), value.data(),
				value.size());
			if (read >= 0) {
				(*attributes)[name].assign(value.data(), read);
				break;
			}
			if (errno != ERANGE || attempt >= 4)
				return errno_status(errno);
		}
	}
	return B_OK;
}


enum copy_result {
	kCopied,
	kDiskFull,
	kCannotKeep
};

// Gives `to` exactly the attributes of `from`, byte for byte: what the new
// file was born with (a directory's default access list, say) and `from`
// lacks goes. `error` holds the status of a failure.
copy_result
copy_attributes(const std::map<std::string, std::string>& from, int to,
	status_t* error)
{
	std::map<std::string, std::string> existing;
	*error = read_attributes(to, &existing);
	if (*error != B_OK)
		return kCannotKeep;

	for (const auto& attribute : existing) {
		if (from.count(attribute.first) != 0)
			continue;
		if (fremovexattr(to, attribute.first.c_str()) != 0
			&& errno != ENODATA) {
			*error = errno_status(errno);
			return kCannotKeep;
		}
	}
	for (const auto& attribute : from) {
		auto same = existing.find(attribute.first);
		// A label the file was born with may not be set again by an
		// ordinary user, though it is already right.
		if (same != existing.end() && same->second == attribute.second)
			continue;
		*error = fault_attr_write();
		if (*error != B_OK)
			return *error == B_DEVICE_FULL ? kDiskFull : kCannotKeep;
		if (fsetxattr(to, attribute.first.c_str(), attribute.second.data(),
				attribute.second.size(), 0) != 0) {
			int code = errno;
			*error = errno_status(code);
			return disk_full(code) ? kDiskFull : kCannotKeep;
		}
	}
	*error = B_OK;
	return kCopied;
}


void
set_type(int fd, const char* mimeType)
{
	if (mimeType == NULL)
		return;
	BNode node(("/proc/self/fd/" + std::to_string(fd)).c_str());
	if (node.InitCheck() == B_OK)
		BNodeInfo(&node).SetType(mimeType);
}


// The atomic way: the new content in a temporary file beside the old one,
// which is renamed over it once synced. `inPlace` is set where only writing
// the old file itself would keep what it has.
status_t
write_replacing(int directory, const std::string& leaf, int old,
	const struct stat* oldStat, const char* data, size_t size,
	const char* mimeType, bool* inPlace)
{
	*inPlace = false;
	bool haveOld = oldStat != NULL;

	std::map<std::string, std::string> attributes;
	if (haveOld) {
		status_t status = read_attributes(old, &attributes);
		if (status != B_OK) {
			*inPlace = true;
			return status;
		}
	}

	// Owner-only until the old file's owner and mode are in place, so that
	// the content is never more open than it was.
	std::string name;
	Descriptor temporary(create_temporary(directory, leaf,
		haveOld ? 0600 : 0666, &name));
	if (temporary.Get() < 0) {
		int code = errno;
		*inPlace = haveOld && refuses_new_file(code);
		return errno_status(code);
	}
	auto fail = [&](status_t error) {
		unlinkat(directory, name.c_str(), 0);
		return error;
	};

	if (haveOld) {
		struct stat st;
		if (fstat(temporary.Get(), &st) != 0)
			return fail(errno_status(errno));
		if ((st.st_uid != oldStat->st_uid || st.st_gid != oldStat->st_gid)
			&& fchown(temporary.Get(), oldStat->st_uid, oldStat->st_gid)
				!= 0) {
			*inPlace = true;
			return fail(errno_status(errno));
		}
		status_t status;
		switch (copy_attributes(attributes, temporary.Get(), &status)) {
			case kCopied:
				break;
			case kDiskFull:
				return fail(status);
			case kCannotKeep:
				*inPlace = true;
				return fail(status);
		}
		// After the access list, whose mask follows the group bits. A file
		// system that keeps no modes of its own is written in place.
		if (fchmod(temporary.Get(), oldStat->st_mode & 07777) != 0) {
			*inPlace = true;
			return fail(errno_status(errno));
		}
	}

	status_t status = write_fully(temporary.Get(), data, size, 0);
	if (status != B_OK)
		return fail(status);
	set_type(temporary.Get(), mimeType);
	status = sync_descriptor(temporary.Get());
	if (status != B_OK)
		return fail(status);

	status = fault_rename();
	if (status != B_OK)
		return fail(status);
	if (renameat(directory, name.c_str(), directory, leaf.c_str()) != 0) {
		int code = errno;
		// A file that is a mount point, or a directory that lets no file
		// be replaced by this user.
		*inPlace = haveOld && (refuses_new_file(code) || code == EBUSY);
		return fail(errno_status(code));
	}
	return sync_directory(directory);
}


std::string
program_name()
{
	const char* name = program_invocation_short_name;
	return name != NULL && name[0] != '\0' && name[0] != '.'
		&& strchr(name, '/') == NULL ? name : "vorla";
}


// `path`, made when missing, if it is a directory of ours that no one else
// may enter.
bool
private_folder(const std::string& path)
{
	if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return false;
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
		&& st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}


// Where a copy goes when the file's own directory takes none: a folder of
// the program's own in the user's cache directory, else one under the
// temporary directory (which outlives a killed save all the same).
std::vector<std::string>
copy_folders()
{
	std::vector<std::string> candidates;
	const char* cache = getenv("XDG_CACHE_HOME");
	const char* home = getenv("HOME");
	std::string cacheHome = cache != NULL && cache[0] == '/' ? cache
		: home != NULL && home[0] == '/' ? std::string(home) + "/.cache"
		: std::string();
	if (!cacheHome.empty()) {
		mkdir(cacheHome.c_str(), 0700);
		candidates.push_back(cacheHome + "/" + program_name());
	}
	const char* temp = getenv("TMPDIR");
	candidates.push_back(std::string(temp != NULL && temp[0] == '/' ? temp
		: "/tmp") + "/" + program_name() + "-" + std::to_string(geteuid()));

	std::vector<std::string> folders;
	for (const std::string& candidate : candidates) {
		if (private_folder(candidate))
			folders.push_back(candidate);
	}
	return folders;
}


// Copies of files from many directories share a folder: each is named after
// the file's leaf and its device and inode, which writing in place keeps.
std::string
copy_leaf(const std::string& leaf, const struct stat& st)
{
	char identity[48];
	snprintf(identity, sizeof(identity), ".%llx.%llx",
		(unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
	return leaf.substr(0, 150) + identity;
}


// A fresh file for the copy of the old content, beside the file or else in
// a copy folder; `copyDirectory` is the directory it is in, `copyLeaf` the
// leaf its name is made from. Fails when it can be made nowhere.
status_t
create_copy(int directory, const std::string& leaf, const struct stat& st,
	Descriptor* copyDirectory, std::string* copyLeaf, Descriptor* copy,
	std::string* copyName)
{
	*copyLeaf = leaf;
	copy->Reset(create_temporary(directory, leaf, 0600, copyName));
	if (copy->Get() >= 0) {
		copyDirectory->Reset(fcntl(directory, F_DUPFD_CLOEXEC, 0));
		return copyDirectory->Get() >= 0 ? B_OK : errno_status(errno);
	}
	int besideError = errno;
	if (!refuses_new_file(besideError))
		return errno_status(besideError);
	*copyLeaf = copy_leaf(leaf, st);
	for (const std::string& folder : copy_folders()) {
		Descriptor fd(open(folder.c_str(),
			O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
		if (fd.Get() < 0)
			continue;
		copy->Reset(create_temporary(fd.Get(), *copyLeaf, 0600, copyName));
		if (copy->Get() >= 0) {
			copyDirectory->Reset(fd.Release());
			return B_OK;
		}
	}
	return errno_status(besideError);
}


// Writes the old file itself. The room for the new content is reserved
// first, so that a full disk fails before a byte changes, and a synced copy
// of the old content lies beside it (or, where the directory takes no new
// file, in a copy folder) until the new content is synced, so that a kill
// never leaves only a torn file. A save whose copy can be made nowhere
// fails untouched; only an old content we may not read has none.
status_t
write_in_place(int directory, const std::string& leaf, const char* data,
	size_t size, const char* mimeType)
{
	bool readable = true;
	Descriptor fd(openat(directory, leaf.c_str(),
		O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	if (fd.Get() < 0 && errno == EACCES) {
		readable = false;
		fd.Reset(openat(directory, leaf.c_str(),
			O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
	}
	if (fd.Get() < 0)
		return errno_status(errno);
	struct stat st;
	if (fstat(fd.Get(), &st) != 0)
		return errno_status(errno);
	if (!S_ISREG(st.st_mode))
		return B_NOT_ALLOWED;

	std::string copyName, copyLeaf;
	Descriptor copy, copyDirectory;
	if (readable) {
		status_t status = create_copy(directory, leaf, st, &copyDirectory,
			&copyLeaf, &copy, &copyName);
		if (status != B_OK)
			return status;
	}
	auto drop_copy = [&]() {
		if (copy.Get() >= 0) {
			unlinkat(copyDirectory.Get(), copyName.c_str(), 0);
			copy.Close();
		}
	};
	if (copy.Get() >= 0) {
		status_t status = copy_contents(fd.Get(), copy.Get(), st.st_size,
			true);
		if (status == B_OK)
			status = sync_descriptor(copy.Get());
		if (status == B_OK)
			status = sync_directory(copyDirectory.Get());
		if (status != B_OK) {
			drop_copy();
			return status;
		}
	}

	if (size > 0 && fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0
		&& errno != EOPNOTSUPP && errno != ENOSYS) {
		status_t status = errno_status(errno);
		drop_copy();
		return status;
	}

	status_t status = write_fully(fd.Get(), data, size, 0);
	if (status == B_OK && ftruncate(fd.Get(), size) != 0)
		status = errno_status(errno);
	if (status == B_OK) {
		set_type(fd.Get(), mimeType);
		status = sync_descriptor(fd.Get());
	}
	if (status == B_OK) {
		drop_copy();
		if (copyLeaf != leaf)
			remove_stale_temporaries(copyDirectory.Get(), copyLeaf);
		return B_OK;
	}

	// The old bytes go back into the room they had; if even that fails,
	// the copy stays for the user.
	if (copy.Get() >= 0
		&& copy_contents(copy.Get(), fd.Get(), st.st_size, false) == B_OK
		&& ftruncate(fd.Get(), st.st_size) == 0 && fsync(fd.Get()) == 0)
		drop_copy();
	return status;
}

}	// namespace


status_t
replace_file_contents(const char* path, const void* data, size_t size,
	const char* mimeType)
{
	if (path == NULL || (data == NULL && size > 0))
		return B_BAD_VALUE;
	disarm_file_size_signal();

	std::string absolute;
	status_t status = absolute_path(path, &absolute);
	if (status != B_OK)
		return status;
	std::string directoryPath, leaf;
	split_path(absolute, &directoryPath, &leaf);
	if (leaf.empty() || leaf == "." || leaf == "..")
		return B_BAD_VALUE;

	Descriptor directory(open(directoryPath.empty() ? "/"
		: directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
	if (directory.Get() < 0)
		return errno_status(errno);

	struct stat oldStat;
	bool haveOld = fstatat(directory.Get(), leaf.c_str(), &oldStat,
		AT_SYMLINK_NOFOLLOW) == 0;
	if (!haveOld && errno != ENOENT)
		return errno_status(errno);
	if (haveOld && S_ISDIR(oldStat.st_mode))
		return B_IS_A_DIRECTORY;
	if (haveOld && !S_ISREG(oldStat.st_mode))
		return B_NOT_ALLOWED;

	bool inPlace = false;
	Descriptor old;
	if (haveOld) {
		old.Reset(openat(directory.Get(), leaf.c_str(),
			O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
		if (old.Get() < 0) {
			status = errno_status(errno);
			inPlace = errno == EACCES;
		} else if (fstat(old.Get(), &oldStat) != 0 || !S_ISREG(oldStat.st_mode))
			return B_NOT_ALLOWED;
	}
	if (old.Get() >= 0 || !haveOld) {
		status = write_replacing(directory.Get(), leaf, old.Get(),
			haveOld ? &oldStat : NULL, (const char*)data, size, mimeType,
			&inPlace);
	}
	old.Close();
	if (status != B_OK && inPlace)
		status = write_in_place(directory.Get(), leaf, (const char*)data,
			size, mimeType);
	if (status == B_OK)
		remove_stale_temporaries(directory.Get(), leaf);
	return status;
}
