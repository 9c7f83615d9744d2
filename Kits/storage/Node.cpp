/*
 * Holds one open descriptor on a file system node and gives access to its stat data and to its
 * attributes, which are stored as Linux extended attributes in the "user." namespace. An
 * attribute's value begins with a four-byte type code, added and stripped by the public calls; the
 * raw helpers at the end pass the stored bytes as they are. The SetTo variants lead to _SetToPath,
 * which must succeed before the other calls do any work. Where a descriptor call fails with EBADF,
 * as on an O_PATH descriptor, the attribute and SetStat code tries again through the node's /proc
 * path.
 */
#include <Node.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <TypeConstants.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

const char kUserPrefix[] = "user.";
const size_t kUserPrefixLength = sizeof(kUserPrefix) - 1;
const size_t kTypeSize = 4;
// Linux's limits for one extended attribute's name and value.
const size_t kMaxXattrName = 255;
const size_t kMaxXattrValue = 65536;


// A descriptor opened with O_PATH (a node the process may not read) has no
// attribute calls of its own; its /proc name reaches the node instead.
std::string
proc_path(int fd)
{
	return "/proc/self/fd/" + std::to_string(fd);
}


status_t
attr_name(const char* name, std::string* result)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	size_t length = strlen(name);
	// The prefix takes 5 of the 255 bytes, so a caller's name may have at most 250.
	if (length + kUserPrefixLength > kMaxXattrName)
		return B_NAME_TOO_LONG;
	*result = std::string(kUserPrefix) + name;
	return B_OK;
}


void
put_type(type_code type, std::string* value)
{
	// Highest byte first whatever the machine's own order: 0x41424344 is stored as 41 42 43 44,
	// and get_type reads it back the same way.
	char bytes[kTypeSize] = {
		(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type
	};
	value->replace(0, kTypeSize, bytes, kTypeSize);
}


type_code
get_type(const std::string& value)
{
	// Unsigned, so that a byte of 0x80 or more is not sign-extended over the others. The value
	// must hold at least four bytes; GetAttrInfo checks that first.
	const unsigned char* bytes = (const unsigned char*)value.data();
	return ((type_code)bytes[0] << 24) | ((type_code)bytes[1] << 16)
		| ((type_code)bytes[2] << 8) | (type_code)bytes[3];
}

}	// namespace


node_ref::node_ref()
	:
	device(-1),
	node(-1)
{
}


node_ref::node_ref(dev_t device, ino_t node)
	:
	device(device),
	node(node)
{
}


bool
node_ref::operator==(const node_ref& other) const
{
	return device == other.device && node == other.node;
}


bool
node_ref::operator!=(const node_ref& other) const
{
	return !(*this == other);
}


bool
node_ref::operator<(const node_ref& other) const
{
	// The inode counts only within one device, which gives a consistent order for sorted
	// containers.
	if (device != other.device)
		return device < other.device;
	return node < other.node;
}


BNode::BNode()
	:
	fFd(-1),
	fStatus(B_NO_INIT),
	fAttrCursor(0),
	fAttrsListed(false)
{
}


BNode::BNode(const entry_ref* ref)
	:
	BNode()
{
	SetTo(ref);
}


BNode::BNode(const BEntry* entry)
	:
	BNode()
{
	SetTo(entry);
}


BNode::BNode(const char* path)
	:
	BNode()
{
	SetTo(path);
}


BNode::BNode(const BDirectory* dir, const char* path)
	:
	BNode()
{
	SetTo(dir, path);
}


// The members get their empty values before the assignment, because operator= calls Unset, which
// would otherwise close whatever number fFd happened to hold.
BNode::BNode(const BNode& other)
	:
	BStatable(),
	fFd(-1),
	fStatus(B_NO_INIT),
	fAttrCursor(0),
	fAttrsListed(false)
{
	*this = other;
}


BNode::~BNode()
{
	Unset();
}


status_t
BNode::InitCheck() const
{
	return fStatus;
}


status_t
BNode::GetStat(struct stat* st) const
{
	if (st == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (fstat(fFd, st) != 0)
		return errno_status(errno);
	return B_OK;
}


status_t
BNode::SetTo(const entry_ref* ref)
{
	// The `true` asks the entry to follow a symbolic link, so that the node is the link's target.
	BEntry entry(ref, true);
	return SetTo(&entry);
}


status_t
BNode::SetTo(const BEntry* entry)
{
	std::string path;
	status_t status = path_for(entry, &path);
	if (status != B_OK) {
		// Unset comes first, since it sets fStatus to B_NO_INIT and would wipe out the error.
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str());
}


status_t
BNode::SetTo(const char* path)
{
	// Non-blocking, so that opening a FIFO only to read its attributes
	// does not wait for a writer.
	return _SetToPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}


status_t
BNode::SetTo(const BDirectory* dir, const char* path)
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
BNode::Unset()
{
	if (fFd >= 0)
		close(fFd);
	fFd = -1;
	fStatus = B_NO_INIT;
	RewindAttrs();
}


// Reports only whether the node is set; no lock on the file is taken here, nor released in Unlock.
status_t
BNode::Lock()
{
	return fStatus == B_OK ? B_OK : B_NO_INIT;
}


status_t
BNode::Unlock()
{
	return fStatus == B_OK ? B_OK : B_NO_INIT;
}


status_t
BNode::Sync()
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	status_t status = fault_sync();
	if (status != B_OK)
		return status;
	if (fsync(fFd) != 0)
		return errno_status(errno);
	return B_OK;
}


ssize_t
BNode::WriteAttr(const char* name, type_code type, off_t offset,
	const void* buffer, size_t length)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string xattr;
	status_t status = attr_name(name, &xattr);
	if (status != B_OK)
		return status;
	if (offset < 0 || (buffer == NULL && length > 0))
		return B_BAD_VALUE;
	// Type code and data share the 65536 bytes, which leaves 65532 for offset plus length: 532
	// bytes at offset 65000 still fit, 533 do not.
	if ((uint64)offset + length > kMaxXattrValue - kTypeSize)
		return B_BAD_VALUE;

	// At offset 0 the old value is not read but replaced whole, so a shorter write also shortens
	// the attribute. At a later offset the old bytes are merged in and a gap is filled with zeros:
	// with 3 data bytes present, writing 2 at offset 5 makes 4 + 5 + 2 = 11 bytes, data bytes 3
	// and 4 being zero.
	std::string value(kTypeSize, '\0');
	if (offset > 0) {
		ssize_t size = _GetRawAttr(xattr, &value);
		if (size == B_ENTRY_NOT_FOUND || (size >= 0 && size < (ssize_t)kTypeSize))
			value.assign(kTypeSize, '\0');
		else if (size < 0)
			return size;
		// Grows only, so that data beyond the written range is kept.
		if (value.size() < kTypeSize + offset + length)
			value.resize(kTypeSize + offset + length, '\0');
	} else {
		value.resize(kTypeSize + length);
	}
	put_type(type, &value);
	if (length > 0)
		value.replace(kTypeSize + offset, length, (const char*)buffer, length);

	// Extended attributes have no partial write, so the merged value is set in one call.
	status = _SetRawAttr(xattr, value.data(), value.size());
	if (status != B_OK)
		return status;
	return (ssize_t)length;
}


// The type argument is ignored: the bytes are returned whatever type is stored. Offsets count from
// the data, after the type code.
ssize_t
BNode::ReadAttr(const char* name, type_code, off_t offset, void* buffer,
	size_t length) const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string xattr;
	status_t status = attr_name(name, &xattr);
	if (status != B_OK)
		return status;
	if (offset < 0 || (buffer == NULL && length > 0))
		return B_BAD_VALUE;

	std::string value;
	ssize_t size = _GetRawAttr(xattr, &value);
	if (size < 0)
		return size;
	// A value too short for a type was not written by this kit: its bytes
	// are the data.
	size_t start = value.size() >= kTypeSize ? kTypeSize : 0;
	size_t dataSize = value.size() - start;
	// This test also keeps the subtraction below from wrapping. For a stored value of 10 bytes
	// there are 6 of data, so a read of 8 at offset 4 copies the last 2.
	if ((uint64)offset >= dataSize)
		return 0;
	size_t count = std::min(length, dataSize - (size_t)offset);
	memcpy(buffer, value.data() + start + offset, count);
	return (ssize_t)count;
}


status_t
BNode::RemoveAttr(const char* name)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string xattr;
	status_t status = attr_name(name, &xattr);
	if (status != B_OK)
		return status;
	return _RemoveRawAttr(xattr);
}


status_t
BNode::RenameAttr(const char* oldName, const char* newName)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string from, to, value;
	status_t status = attr_name(oldName, &from);
	if (status == B_OK)
		status = attr_name(newName, &to);
	if (status != B_OK)
		return status;
	// Without this, the removal at the end would delete the attribute just written.
	if (from == to)
		return B_OK;
	ssize_t size = _GetRawAttr(from, &value);
	if (size < 0)
		return size;
	// The raw value carries its type code along, so the type survives the renaming. The new name
	// is written, over any attribute already there, before the old one is removed; a failure
	// between the two leaves both rather than neither.
	status = _SetRawAttr(to, value.data(), value.size());
	if (status != B_OK)
		return status;
	return _RemoveRawAttr(from);
}


status_t
BNode::GetAttrInfo(const char* name, attr_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string xattr, value;
	status_t status = attr_name(name, &xattr);
	if (status != B_OK)
		return status;
	ssize_t size = _GetRawAttr(xattr, &value);
	if (size < 0)
		return size;
	if (value.size() < kTypeSize) {
		info->type = B_RAW_TYPE;
		info->size = value.size();
	} else {
		info->type = get_type(value);
		info->size = value.size() - kTypeSize;
	}
	return B_OK;
}


// The buffer must have room for B_ATTR_NAME_LENGTH bytes. The first call takes a snapshot of the
// names and later calls walk through it, so attributes added or removed meanwhile show up only
// after RewindAttrs.
status_t
BNode::GetNextAttrName(char* buffer)
{
	if (buffer == NULL)
		return B_BAD_VALUE;
	buffer[0] = '\0';
	if (fStatus != B_OK)
		return B_NO_INIT;

	if (!fAttrsListed) {
		std::vector<char> names;
		for (int attempt = 0;; attempt++) {
			ssize_t size = flistxattr(fFd, NULL, 0);
			if (size < 0 && errno == EBADF)
				size = listxattr(proc_path(fFd).c_str(), NULL, 0);
			if (size < 0)
				return errno_status(errno);
			// One byte extra keeps the buffer from being empty, as a size of 0 would only ask for
			// the length again.
			names.resize(size + 1);
			ssize_t listed = flistxattr(fFd, names.data(), names.size());
			if (listed < 0 && errno == EBADF)
				listed = listxattr(proc_path(fFd).c_str(), names.data(), names.size());
			if (listed >= 0) {
				fAttrNames.assign(names.data(), listed);
				break;
			}
			// ERANGE means the list grew between the two calls; after five tries the error is
			// returned.
			if (errno != ERANGE || attempt >= 4)
				return errno_status(errno);
		}
		fAttrCursor = 0;
		fAttrsListed = true;
	}

	while (fAttrCursor < fAttrNames.size()) {
		size_t end = fAttrNames.find('\0', fAttrCursor);
		if (end == std::string::npos)
			end = fAttrNames.size();
		std::string name = fAttrNames.substr(fAttrCursor, end - fAttrCursor);
		// Moved on before the name is judged, so that a skipped name is not met again. From
		// "security.x", "user.a" the first is passed over and "a" is returned.
		fAttrCursor = end + 1;
		if (name.size() > kUserPrefixLength
			&& name.compare(0, kUserPrefixLength, kUserPrefix) == 0) {
			std::string leaf = name.substr(kUserPrefixLength);
			// A name that would not fit with its terminator is skipped, not cut, since a cut name
			// would match no attribute.
			if (leaf.size() >= B_ATTR_NAME_LENGTH)
				continue;
			memcpy(buffer, leaf.c_str(), leaf.size() + 1);
			return B_OK;
		}
	}
	return B_ENTRY_NOT_FOUND;
}


status_t
BNode::RewindAttrs()
{
	fAttrNames.clear();
	fAttrCursor = 0;
	fAttrsListed = false;
	return fStatus == B_OK ? B_OK : B_NO_INIT;
}


// The caller owns the returned descriptor and must close it; it stays valid after Unset.
int
BNode::Dup()
{
	if (fStatus != B_OK)
		return -1;
	return fcntl(fFd, F_DUPFD_CLOEXEC, 0);
}


bool
BNode::operator==(const BNode& other) const
{
	// Two unset nodes are equal; a set and an unset one are not.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	struct stat a, b;
	if (fstat(fFd, &a) != 0 || fstat(other.fFd, &b) != 0)
		return false;
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}


bool
BNode::operator!=(const BNode& other) const
{
	return !(*this == other);
}


BNode&
BNode::operator=(const BNode& other)
{
	if (this == &other)
		return *this;
	Unset();
	if (other.fStatus == B_OK) {
		// Each node gets a descriptor of its own, so that both can close theirs. The copy lists
		// attributes from the start.
		int fd = fcntl(other.fFd, F_DUPFD_CLOEXEC, 0);
		_SetFd(fd, fd >= 0 ? B_OK : errno_status(errno));
	}
	return *this;
}


// Changes are applied in turn, mode, owner, times, and the first failure returns at once, leaving
// the earlier ones in effect.
status_t
BNode::SetStat(const struct stat& st, uint32 which)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string path = proc_path(fFd);
	if ((which & kStatMode) != 0) {
		if (fchmod(fFd, st.st_mode & 07777) != 0
			&& (errno != EBADF || chmod(path.c_str(), st.st_mode & 07777) != 0))
			return errno_status(errno);
	}
	if ((which & (kStatOwner | kStatGroup)) != 0) {
		// An id of -1 tells the system to leave that one as it is.
		uid_t owner = (which & kStatOwner) != 0 ? st.st_uid : (uid_t)-1;
		gid_t group = (which & kStatGroup) != 0 ? st.st_gid : (gid_t)-1;
		if (fchown(fFd, owner, group) != 0
			&& (errno != EBADF || chown(path.c_str(), owner, group) != 0))
			return errno_status(errno);
	}
	if ((which & (kStatModificationTime | kStatAccessTime)) != 0) {
		struct timespec times[2];
		// Index 0 is the access time and 1 the modification time; UTIME_OMIT keeps whichever was
		// not asked for.
		times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
		times[0].tv_sec = times[1].tv_sec = 0;
		if ((which & kStatAccessTime) != 0)
			times[0] = st.st_atim;
		if ((which & kStatModificationTime) != 0)
			times[1] = st.st_mtim;
		if (futimens(fFd, times) != 0
			&& (errno != EBADF || utimensat(AT_FDCWD, path.c_str(), times, 0) != 0))
			return errno_status(errno);
	}
	return B_OK;
}


status_t
BNode::_SetToPath(const char* path, int flags, mode_t mode)
{
	Unset();
	if (path == NULL || path[0] == '\0')
		return fStatus = B_BAD_VALUE;
	int fd = open(path, flags | O_CLOEXEC, mode);
	// Only a plain read-only open falls back to O_PATH. An open for writing or creating must
	// report the refusal, since such a descriptor can do neither.
	if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDONLY
		&& (flags & O_CREAT) == 0) {
		fd = open(path, O_PATH | O_CLOEXEC);
	}
	if (fd < 0)
		return fStatus = errno_status(errno);
	_SetFd(fd, B_OK);
	return fStatus;
}


void
BNode::_SetFd(int fd, status_t status)
{
	// Takes ownership of the descriptor without closing an earlier one, so callers run Unset
	// first.
	fFd = fd;
	// B_OK never goes with a negative descriptor; that pair becomes B_NO_INIT.
	fStatus = fd >= 0 ? status : (status != B_OK ? status : B_NO_INIT);
	fAttrNames.clear();
	fAttrCursor = 0;
	fAttrsListed = false;
}


// Returns the stored length, type code included, or a negative error, in which case `value` is
// left untouched.
ssize_t
BNode::_GetRawAttr(const std::string& xattr, std::string* value) const
{
	std::vector<char> buffer;
	for (int attempt = 0;; attempt++) {
		ssize_t size = fgetxattr(fFd, xattr.c_str(), NULL, 0);
		if (size < 0 && errno == EBADF)
			size = getxattr(proc_path(fFd).c_str(), xattr.c_str(), NULL, 0);
		if (size < 0)
			return errno_status(errno);
		buffer.resize(size > 0 ? size : 1);
		ssize_t read = fgetxattr(fFd, xattr.c_str(), buffer.data(), buffer.size());
		if (read < 0 && errno == EBADF) {
			read = getxattr(proc_path(fFd).c_str(), xattr.c_str(),
				buffer.data(), buffer.size());
		}
		if (read >= 0) {
			value->assign(buffer.data(), read);
			return read;
		}
		// The value grew between the two calls.
		if (errno != ERANGE || attempt >= 4)
			return errno_status(errno);
	}
}


status_t
BNode::_SetRawAttr(const std::string& xattr, const void* data, size_t size)
{
	status_t status = fault_attr_write();
	if (status != B_OK)
		return status;
	if (fsetxattr(fFd, xattr.c_str(), data, size, 0) != 0
		&& (errno != EBADF || setxattr(proc_path(fFd).c_str(), xattr.c_str(),
			data, size, 0) != 0)) {
		return errno_status(errno);
	}
	return B_OK;
}


status_t
BNode::_RemoveRawAttr(const std::string& xattr)
{
	status_t status = fault_attr_write();
	if (status != B_OK)
		return status;
	if (fremovexattr(fFd, xattr.c_str()) != 0
		&& (errno != EBADF || removexattr(proc_path(fFd).c_str(),
			xattr.c_str()) != 0)) {
		return errno_status(errno);
	}
	return B_OK;
}
