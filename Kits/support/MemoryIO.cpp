/*
 * Provides a stream over a buffer that belongs to the caller and is never resized or freed here.
 * fBufferSize is its fixed capacity, while fLength is the part that counts as content; they start
 * out equal, and SetSize() or a write can move fLength within the capacity.
 */
#include <DataIO.h>

#include "SeekPosition.h"

#include <string.h>

BMemoryIO::BMemoryIO(void* data, size_t length)
	:
	fReadOnly(false),
	fBuffer((char*)data),
	fLength(data != NULL ? length : 0),
	fBufferSize(data != NULL ? length : 0),
	fPosition(0)
{
}


// The cast drops const, so fReadOnly is what keeps WriteAt() and SetSize() from touching the data.
BMemoryIO::BMemoryIO(const void* data, size_t length)
	:
	fReadOnly(true),
	fBuffer((char*)data),
	fLength(data != NULL ? length : 0),
	fBufferSize(data != NULL ? length : 0),
	fPosition(0)
{
}


BMemoryIO::~BMemoryIO()
{
}


ssize_t
BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fLength)
		return 0;
	size_t count = min_c(size, fLength - (size_t)position);
	memcpy(buffer, fBuffer + position, count);
	return (ssize_t)count;
}


ssize_t
BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (buffer == NULL || position < 0)
		return B_BAD_VALUE;
	if ((size_t)position >= fBufferSize)
		return size == 0 ? 0 : B_NOT_ALLOWED;
	// A write that does not fit is cut short: 4 bytes at position 6 of an 8-byte buffer store 2.
	size_t count = min_c(size, fBufferSize - (size_t)position);
	// After SetSize() has shortened the content, old bytes between its end and position are zeroed
	// so that they do not reappear.
	if ((size_t)position > fLength)
		memset(fBuffer + fLength, 0, position - fLength);
	memcpy(fBuffer + position, buffer, count);
	if ((size_t)position + count > fLength)
		fLength = (size_t)position + count;
	return (ssize_t)count;
}


off_t
BMemoryIO::Seek(off_t position, uint32 seekMode)
{
	// Positions beyond the buffer are allowed; reads there find nothing.
	off_t target = BPrivate::resolve_seek(position, seekMode, fPosition,
		(off_t)fLength, INT64_MAX);
	if (target < 0)
		return target;
	fPosition = target;
	return fPosition;
}


off_t
BMemoryIO::Position() const
{
	return fPosition;
}


status_t
BMemoryIO::SetSize(off_t size)
{
	if (fReadOnly)
		return B_NOT_ALLOWED;
	if (size < 0 || (uint64)size > fBufferSize)
		return B_BAD_VALUE;
	if ((size_t)size > fLength)
		memset(fBuffer + fLength, 0, size - fLength);
	fLength = size;
	return B_OK;
}


status_t
BMemoryIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	*size = (off_t)fLength;
	return B_OK;
}
