#include <TextStorage.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace BPrivate {

namespace {

// The file's mapping is reserved this large at least, and then doubles, so
// that Data() rarely moves.
const size_t kLeastMapping = (size_t)1 << 32;
const size_t kCopyChunk = 1 << 20;
// Reading near the end through Data() (the last line, the rows on screen)
// makes its pages resident one after the other; every so often those
// behind the end are let go again.
const size_t kReleaseInterval = (size_t)16 << 20;
const size_t kKeptResident = (size_t)1 << 20;


size_t
page_size()
{
	static const size_t size = (size_t)sysconf(_SC_PAGESIZE);
	return size;
}


// A folder of the user's own, made if missing: never one another user owns
// or a link to one.
bool
own_folder(const std::string& path)
{
	if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
		return false;
	struct stat status;
	return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)
		&& status.st_uid == geteuid();
}


// The folder the transcripts' files go in: $XDG_CACHE_HOME, else ~/.cache,
// then vorla-shell/transcripts; empty when it cannot be had.
std::string
transcript_folder()
{
	const char* cache = getenv("XDG_CACHE_HOME");
	std::string base;
	if (cache != NULL && cache[0] == '/')
		base = cache;
	else if (const char* home = getenv("HOME"); home != NULL && home[0] == '/')
		base = std::string(home) + "/.cache";
	else
		return std::string();
	if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
		return std::string();
	std::string folder = base + "/vorla-shell";
	if (!own_folder(folder))
		return std::string();
	folder += "/transcripts";
	return own_folder(folder) ? folder : std::string();
}


// A new file in `folder` that no name leads to, readable by its owner only.
int
unnamed_file(const std::string& folder)
{
	int file = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
	if (file >= 0)
		return file;
	std::string name = folder + "/transcript-XXXXXX";
	file = mkostemp(&name[0], O_CLOEXEC);
	if (file < 0)
		return -1;
	unlink(name.c_str());
	fchmod(file, 0600);
	return file;
}

}	// namespace


char TextStorage::sEmpty = '\0';


TextStorage::TextStorage()
	:
	fData(&sEmpty),
	fLength(0),
	fCapacity(0),
	fSpillLength(0),
	fReleasedAt(0),
	fFile(-1)
{
}


TextStorage::~TextStorage()
{
	_Clear();
}


std::string
TextStorage::Substring(size_t offset, size_t length) const
{
	offset = std::min(offset, fLength);
	length = std::min(length, fLength - offset);
	std::string text(length, '\0');
	text.resize(Read(offset, &text[0], length));
	return text;
}


size_t
TextStorage::Read(size_t offset, char* buffer, size_t length) const
{
	if (offset >= fLength)
		return 0;
	length = std::min(length, fLength - offset);
	if (fFile < 0) {
		memcpy(buffer, fData + offset, length);
		return length;
	}
	size_t done = 0;
	while (done < length) {
		ssize_t count = pread(fFile, buffer + done, length - done,
			(off_t)(offset + done));
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			break;
		done += (size_t)count;
	}
	return done;
}


void
TextStorage::Assign(const char* text, size_t length)
{
	if (_Holds(text)) {
		std::string copy(text, length);
		Assign(copy.data(), copy.size());
		return;
	}
	_Clear();
	Insert(0, text, length);
}


void
TextStorage::Insert(size_t offset, const char* text, size_t length)
{
	if (length == 0)
		return;
	if (_Holds(text)) {
		// Growing may move the bytes given.
		std::string copy(text, length);
		Insert(offset, copy.data(), copy.size());
		return;
	}
	offset = std::min(offset, fLength);
	if (fFile >= 0) {
		_InsertInFile(offset, text, length);
		return;
	}
	_InsertInMemory(offset, text, length);
	if (fSpillLength > 0 && fLength > fSpillLength)
		_Spill();
}


void
TextStorage::Erase(size_t offset, size_t length)
{
	if (offset >= fLength)
		return;
	length = std::min(length, fLength - offset);
	if (fFile >= 0) {
		_EraseInFile(offset, length);
		return;
	}
	memmove(fData + offset, fData + offset + length,
		fLength - offset - length);
	fLength -= length;
	fData[fLength] = '\0';
}


void
TextStorage::Replace(size_t offset, size_t length, const char* text,
	size_t textLength)
{
	if (_Holds(text)) {
		std::string copy(text, textLength);
		Replace(offset, length, copy.data(), copy.size());
		return;
	}
	offset = std::min(offset, fLength);
	length = std::min(length, fLength - offset);
	if (fFile < 0 || textLength == length) {
		if (textLength > length)
			Insert(offset + length, text + length, textLength - length);
		else
			Erase(offset + textLength, length - textLength);
		// The part both have in common is overwritten in place.
		size_t common = std::min(length, textLength);
		if (fFile < 0)
			memcpy(fData + offset, text, common);
		else
			_WriteAt(offset, text, common);
		return;
	}
	size_t after = fLength - offset - length;
	size_t newLength = fLength - length + textLength;
	if (!_MapFile(newLength + 1)
		|| !_MoveInFile(offset + length, offset + textLength, after)
		|| !_WriteAt(offset, text, textLength))
		return;
	fLength = newLength;
	_WriteAt(fLength, "", 1);
	if (ftruncate(fFile, (off_t)fLength + 1) != 0) {
	}
}


void
TextStorage::SetSpillLength(size_t length)
{
	fSpillLength = length;
	if (fFile < 0 && fSpillLength > 0 && fLength > fSpillLength)
		_Spill();
}


void
TextStorage::ReleaseResident(size_t keep) const
{
	if (fFile < 0 || fLength <= keep)
		return;
	size_t end = (fLength - keep) / page_size() * page_size();
	if (end > 0)
		madvise(fData, end, MADV_DONTNEED);
}


void
TextStorage::_InsertInMemory(size_t offset, const char* text, size_t length)
{
	_Reserve(fLength + length);
	memmove(fData + offset + length, fData + offset, fLength - offset);
	memcpy(fData + offset, text, length);
	fLength += length;
	fData[fLength] = '\0';
}


// What could not be written is not there: the text keeps its length.
void
TextStorage::_InsertInFile(size_t offset, const char* text, size_t length)
{
	if (!_MapFile(fLength + length + 1))
		return;
	if (offset < fLength
		&& !_MoveInFile(offset, offset + length, fLength - offset)) {
		_WriteAt(fLength, "", 1);
		return;
	}
	if (!_WriteAt(offset, text, length) || !_WriteAt(fLength + length, "", 1)) {
		_WriteAt(fLength, "", 1);
		return;
	}
	fLength += length;
	if (fLength > fReleasedAt + kReleaseInterval) {
		ReleaseResident(kKeptResident);
		fReleasedAt = fLength;
	}
}


void
TextStorage::_EraseInFile(size_t offset, size_t length)
{
	size_t after = fLength - offset - length;
	if (after > 0 && !_MoveInFile(offset + length, offset, after))
		return;
	fLength -= length;
	_WriteAt(fLength, "", 1);
	// The blocks past the end go back to the file system.
	if (ftruncate(fFile, (off_t)fLength + 1) != 0) {
	}
}


bool
TextStorage::_Spill()
{
	std::string folder = transcript_folder();
	if (folder.empty())
		return false;
	int file = unnamed_file(folder);
	if (file < 0)
		return false;
	fFile = file;
	size_t capacity = fCapacity;
	char* memory = fData;
	fCapacity = 0;
	fData = &sEmpty;
	if (!_WriteAt(0, memory, fLength + 1) || !_MapFile(fLength + 1)) {
		if (fData != &sEmpty)
			munmap(fData, fCapacity);
		close(fFile);
		fFile = -1;
		fData = memory;
		fCapacity = capacity;
		return false;
	}
	free(memory);
	fReleasedAt = fLength;
	return true;
}


// Maps the file so that `length` bytes of it can be read through Data().
bool
TextStorage::_MapFile(size_t length)
{
	if (fData != &sEmpty && length <= fCapacity)
		return true;
	size_t capacity = std::max({kLeastMapping, fCapacity * 2, length});
	capacity = (capacity + page_size() - 1) / page_size() * page_size();
	void* mapped = mmap(NULL, capacity, PROT_READ, MAP_SHARED | MAP_NORESERVE,
		fFile, 0);
	if (mapped == MAP_FAILED)
		return false;
	if (fData != &sEmpty)
		munmap(fData, fCapacity);
	fData = (char*)mapped;
	fCapacity = capacity;
	return true;
}


void
TextStorage::_EndFile()
{
	if (fFile < 0)
		return;
	if (fData != &sEmpty)
		munmap(fData, fCapacity);
	close(fFile);
	fFile = -1;
	fData = &sEmpty;
	fCapacity = 0;
}


void
TextStorage::_Clear()
{
	if (fFile >= 0)
		_EndFile();
	else if (fData != &sEmpty)
		free(fData);
	fData = &sEmpty;
	fLength = fCapacity = 0;
}


bool
TextStorage::_WriteAt(size_t offset, const char* bytes, size_t length)
{
	size_t done = 0;
	while (done < length) {
		ssize_t count = pwrite(fFile, bytes + done, length - done,
			(off_t)(offset + done));
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			return false;
		done += (size_t)count;
	}
	return true;
}


// Moves `length` bytes of the file from `from` to `to`, in pieces, from the
// end first when they move up, so that none is overwritten before it moved.
bool
TextStorage::_MoveInFile(size_t from, size_t to, size_t length)
{
	std::string chunk(std::min(length, kCopyChunk), '\0');
	size_t moved = 0;
	while (moved < length) {
		size_t piece = std::min(chunk.size(), length - moved);
		size_t at = to > from ? length - moved - piece : moved;
		if (Read(from + at, &chunk[0], piece) != piece
			|| !_WriteAt(to + at, chunk.data(), piece))
			return false;
		moved += piece;
	}
	return true;
}


void
TextStorage::_Reserve(size_t length)
{
	if (length <= fCapacity)
		return;
	size_t capacity = std::max({length, fCapacity + fCapacity / 2,
		(size_t)64});
	char* old = fData != &sEmpty ? fData : NULL;
	char* data = (char*)realloc(old, capacity + 1);
	if (data == NULL)
		throw std::bad_alloc();
	if (old == NULL)
		data[0] = '\0';
	fData = data;
	fCapacity = capacity;
}

}	// namespace BPrivate
