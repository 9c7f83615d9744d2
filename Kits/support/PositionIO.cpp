/*
 * Turns positioned transfers into sequential ones: Read() and Write() take Position(), hand it to
 * ReadAt() or WriteAt(), then seek past the bytes moved, while GetSize() finds the end by seeking
 * there and back.
 */
#include <DataIO.h>

BPositionIO::BPositionIO()
{
}


BPositionIO::~BPositionIO()
{
}


ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t result = ReadAt(position, buffer, size);
	// After 3 of 8 bytes read at position 10 the stream stands at 13; zero or an error moves
	// nothing.
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return (ssize_t)position;
	ssize_t result = WriteAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


status_t
BPositionIO::SetSize(off_t)
{
	return B_UNSUPPORTED;
}


status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	// Seek is not const, but a round trip leaves the object as it was.
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	if (position < 0)
		return (status_t)position;
	off_t end = self->Seek(0, SEEK_END);
	if (end < 0)
		return (status_t)end;
	self->Seek(position, SEEK_SET);
	*size = end;
	return B_OK;
}
