/*
 * Reads, writes, seeks and resizes a file through the descriptor BNode holds. The SetTo variants
 * meet in SetTo(const char*), which translates the open mode, opens the node and turns away what
 * cannot serve as a file. The mode is remembered in fMode, and the transfer calls check it before
 * touching the descriptor. Results are byte counts or positions, with failures returned as
 * negative status codes in the same value.
 */
#include <File.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Directory.h>
#include <Entry.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// The two low bits hold the access mode; the other flags lie above them.
const uint32 kAccessMask = 0x0003;


// B_FAIL_IF_EXISTS counts only together with B_CREATE_FILE, and an access value that is none of
// the three is refused.
status_t
open_flags(uint32 openMode, int* flags)
{
	switch (openMode & kAccessMask) {
		case B_READ_ONLY:
			*flags = O_RDONLY;
			break;
		case B_WRITE_ONLY:
			*flags = O_WRONLY;
			break;
		case B_READ_WRITE:
			*flags = O_RDWR;
			break;
		default:
			return B_BAD_VALUE;
	}
	if ((openMode & B_CREATE_FILE) != 0) {
		*flags |= O_CREAT;
		if ((openMode & B_FAIL_IF_EXISTS) != 0)
			*flags |= O_EXCL;
	}
	// Linux would empty a file opened only for reading; nobody asks for that.
	if ((openMode & B_ERASE_FILE) != 0 && (openMode & kAccessMask) != B_READ_ONLY)
		*flags |= O_TRUNC;
	// O_APPEND moves to the end before each write, not just once at opening, so Seek does not
	// change where Write puts its bytes.
	if ((openMode & B_OPEN_AT_END) != 0)
		*flags |= O_APPEND;
	*flags |= O_NOCTTY;
	return B_OK;
}

}	// namespace


BFile::BFile()
	:
	fMode(0)
{
}


BFile::BFile(const entry_ref* ref, uint32 openMode)
	:
	fMode(0)
{
	SetTo(ref, openMode);
}


BFile::BFile(const BEntry* entry, uint32 openMode)
	:
	fMode(0)
{
	SetTo(entry, openMode);
}


BFile::BFile(const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(path, openMode);
}


BFile::BFile(const BDirectory* dir, const char* path, uint32 openMode)
	:
	fMode(0)
{
	SetTo(dir, path, openMode);
}


BFile::BFile(const BFile& other)
	:
	BNode(other),
	BPositionIO(),
	fMode(other.fMode)
{
}


BFile::~BFile()
{
}


status_t
BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
	std::string path;
	status_t status = path_for(ref, &path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str(), openMode);
}


status_t
BFile::SetTo(const BEntry* entry, uint32 openMode)
{
	std::string path;
	status_t status = path_for(entry, &path);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(path.c_str(), openMode);
}


// A failure after the open must Unset first, to let go of the descriptor, and then store the
// error. fMode is set last, so it stays 0 unless all checks pass.
status_t
BFile::SetTo(const char* path, uint32 openMode)
{
	Unset();
	int flags;
	status_t status = open_flags(openMode, &flags);
	if (status != B_OK)
		return fStatus = status;
	disarm_file_size_signal();

	status = _SetToPath(path, flags, 0666);
	if (status != B_OK)
		return status;
	struct stat st;
	if (fstat(fFd, &st) != 0) {
		// Read before Unset, whose own system calls may change errno.
		status = errno_status(errno);
		Unset();
		return fStatus = status;
	}
	// A directory can be opened for reading like a file, so the type has to be checked afterwards.
	if (S_ISDIR(st.st_mode)) {
		Unset();
		return fStatus = B_IS_A_DIRECTORY;
	}
	// BNode reaches a node it may not read through a path-only descriptor;
	// a file opened to be read must be readable.
	if ((fcntl(fFd, F_GETFL) & O_PATH) != 0) {
		Unset();
		return fStatus = B_PERMISSION_DENIED;
	}
	fMode = openMode;
	return B_OK;
}


status_t
BFile::SetTo(const BDirectory* dir, const char* path, uint32 openMode)
{
	std::string full;
	status_t status = path_for(dir, path, &full);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	return SetTo(full.c_str(), openMode);
}


void
BFile::Unset()
{
	BNode::Unset();
	fMode = 0;
}


// An unset file has an fMode of 0, which alone does not show that nothing is open, so fStatus is
// asked too.
bool
BFile::IsReadable() const
{
	uint32 access = fMode & kAccessMask;
	return fStatus == B_OK && (access == B_READ_ONLY || access == B_READ_WRITE);
}


bool
BFile::IsWritable() const
{
	uint32 access = fMode & kAccessMask;
	return fStatus == B_OK && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}


// May return fewer bytes than asked for, and 0 at the end of the file; only an interrupted call is
// repeated.
ssize_t
BFile::Read(void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!IsReadable())
		return B_NOT_ALLOWED;
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	ssize_t result;
	do {
		result = read(fFd, buffer, size);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? errno_status(errno) : result;
}


ssize_t
BFile::ReadAt(off_t location, void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!IsReadable())
		return B_NOT_ALLOWED;
	if (location < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	ssize_t result;
	do {
		// pread takes its own offset and leaves the file position where it was.
		result = pread(fFd, buffer, size, location);
	} while (result < 0 && errno == EINTR);
	return result < 0 ? errno_status(errno) : result;
}


// Returns the full size or an error, never a partial count, though bytes may have been written
// before the failure.
ssize_t
BFile::Write(const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!IsWritable())
		return B_NOT_ALLOWED;
	if (buffer == NULL && size > 0)
		return B_BAD_VALUE;
	status_t status = write_fully(fFd, buffer, size, kAtFilePosition);
	return status != B_OK ? status : (ssize_t)size;
}


ssize_t
BFile::WriteAt(off_t location, const void* buffer, size_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!IsWritable())
		return B_NOT_ALLOWED;
	if (location < 0 || (buffer == NULL && size > 0))
		return B_BAD_VALUE;
	status_t status = write_fully(fFd, buffer, size, location);
	return status != B_OK ? status : (ssize_t)size;
}


// Seeking past the end is allowed and does not grow the file; a later write there leaves a gap
// that reads as zeros.
off_t
BFile::Seek(off_t offset, uint32 seekMode)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
		return B_BAD_VALUE;
	off_t result = lseek(fFd, offset, (int)seekMode);
	return result < 0 ? errno_status(errno) : result;
}


off_t
BFile::Position() const
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	// Moving by 0 from the current place reports it without changing it.
	off_t result = lseek(fFd, 0, SEEK_CUR);
	return result < 0 ? errno_status(errno) : result;
}


// Growing fills the new part with zeros. The file position stays put, even if it is now past the
// end.
status_t
BFile::SetSize(off_t size)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	if (!IsWritable())
		return B_NOT_ALLOWED;
	if (size < 0)
		return B_BAD_VALUE;
	int result;
	do {
		result = ftruncate(fFd, size);
	} while (result != 0 && errno == EINTR);
	return result != 0 ? errno_status(errno) : B_OK;
}


status_t
BFile::GetSize(off_t* size) const
{
	return BNode::GetSize(size);
}


BFile&
BFile::operator=(const BFile& other)
{
	if (this != &other) {
		BNode::operator=(other);
		// The mode goes with the descriptor: if BNode could not take it over, no access is left.
		fMode = fStatus == B_OK ? other.fMode : 0;
	}
	return *this;
}
