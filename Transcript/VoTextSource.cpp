/*
 * Repeats a source's short reads until the buffer is full or a read gives 0.
 */
#include "VoTextSource.h"


VorlaTextSource::~VorlaTextSource()
{
}


size_t
VorlaTextSource::ReadFully(int64 offset, char* buffer, size_t size) const
{
	size_t done = 0;
	while (done < size) {
		size_t count = Read(offset + (int64)done, buffer + done, size - done);
		if (count == 0)
			break;
		done += count;
	}
	return done;
}
