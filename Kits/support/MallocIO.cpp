/*
 * Provides a stream over a heap buffer that grows as it is written to. fLength counts the valid
 * bytes and fMallocSize the allocated ones, which are never fewer; _Reserve() raises only the
 * latter, so its callers set the length once the new bytes are in order. ReadAt() and WriteAt()
 * leave fPosition alone.
 */
#include <DataIO.h>

#include "SeekPosition.h"

#include <stdlib.h>
#include <string.h>

#include <limits>

namespace {

// A stream that is read through ssize_t and off_t cannot usefully be larger.
const size_t kMaxLength = std::numeric_limits<ssize_t>::max() / 2;

}	// namespace


BMallocIO::BMallocIO()
	:
	fBlockSize(256),
	fMallocSize(0),
	fLength(0),
	fData(NULL),
	fPosition(0)
{
}


BMallocIO::~BMallocIO()
{
	free(fData);
}


ssize_t
BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fData + position, count);
	return (ssize_t)count;
}


ssize_t
BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if (size == 0)
		return 0;
	// Subtracting instead of adding keeps the check itself from overflowing.
	if ((size_t)position > kMaxLength || size > kMaxLength - (size_t)position)
		return B_NO_MEMORY;
	size_t end = (size_t)position + size;
	if (end > fLength) {
		status_t status = _Reserve(end);
		if (status != B_OK)
			return status;
		// A write past the end zeroes the gap: with length 4, two bytes at position 10 clear bytes
		// 4 to 9 and make the length 12.
		if ((size_t)position > fLength)
			memset(fData + fLength, 0, position - fLength);
		fLength = end;
	}
	memcpy(fData + position, buffer, size);
	return (ssize_t)size;
}


off_t
BMallocIO::Seek(off_t position, uint32 seekMode)
{
	off_t target = BPrivate::resolve_seek(position, seekMode, fPosition,
		(off_t)fLength, (off_t)kMaxLength);
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}


off_t
BMallocIO::Position() const
{
	return fPosition;
}


status_t
BMallocIO::SetSize(off_t size)
{
	if (size < 0 || (uint64)size > kMaxLength)
		return B_BAD_VALUE;
	// Only size 0 gives the memory back; other cuts just lower fLength. The position is kept in
	// both cases.
	if (size == 0) {
		free(fData);
		fData = NULL;
		fMallocSize = 0;
		fLength = 0;
		return B_OK;
	}
	if ((size_t)size > fLength) {
		status_t status = _Reserve(size);
		if (status != B_OK)
			return status;
		memset(fData + fLength, 0, size - fLength);
	}
	fLength = size;
	return B_OK;
}


status_t
BMallocIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	*size = (off_t)fLength;
	return B_OK;
}


void
BMallocIO::SetBlockSize(size_t blockSize)
{
	fBlockSize = blockSize > 0 ? blockSize : 1;
}


const void*
BMallocIO::Buffer() const
{
	// The pointer is good only until the buffer is next reallocated or freed, and is NULL while
	// nothing is allocated.
	return fData;
}


size_t
BMallocIO::BufferLength() const
{
	return fLength;
}


status_t
BMallocIO::_Reserve(size_t size)
{
	if (size <= fMallocSize)
		return B_OK;
	// With blocks of 256, 300 bytes round up to 512. Going from 1024 to 1025 would give 1280,
	// which the step below raises to 1536.
	size_t newSize = (size + fBlockSize - 1) / fBlockSize * fBlockSize;
	// Grow geometrically so that many small writes stay linear.
	if (newSize < fMallocSize + fMallocSize / 2 && fMallocSize < kMaxLength / 2)
		newSize = fMallocSize + fMallocSize / 2;
	char* data = (char*)realloc(fData, newSize);
	if (data == NULL)
		return B_NO_MEMORY;
	fData = data;
	fMallocSize = newSize;
	return B_OK;
}
