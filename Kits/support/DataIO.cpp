/*
 * Supplies defaults for streams that leave out reading or writing, and builds the exact transfers
 * on the virtual Read() and Write(), which may move fewer bytes than asked.
 */
#include <DataIO.h>

BDataIO::BDataIO()
{
}


BDataIO::~BDataIO()
{
}


ssize_t
BDataIO::Read(void*, size_t)
{
	return B_UNSUPPORTED;
}


ssize_t
BDataIO::Write(const void*, size_t)
{
	return B_UNSUPPORTED;
}


status_t
BDataIO::Flush()
{
	return B_OK;
}


status_t
BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
	char* out = (char*)buffer;
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t result = Read(out + done, size - done);
		if (result < 0) {
			status = (status_t)result;
			break;
		}
		// End of data before size bytes is an error here.
		if (result == 0) {
			status = B_IO_ERROR;
			break;
		}
		done += result;
	}
	// Reported on failure too, so the caller knows how much of the buffer is filled.
	if (bytesRead != NULL)
		*bytesRead = done;
	return status;
}


status_t
BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
	const char* in = (const char*)buffer;
	size_t done = 0;
	status_t status = B_OK;
	while (done < size) {
		ssize_t result = Write(in + done, size - done);
		if (result < 0) {
			status = (status_t)result;
			break;
		}
		if (result == 0) {
			status = B_IO_ERROR;
			break;
		}
		done += result;
	}
	if (bytesWritten != NULL)
		*bytesWritten = done;
	return status;
}
