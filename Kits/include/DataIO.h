#ifndef _DATA_IO_H
#define _DATA_IO_H

#include <stdio.h>

#include <SupportDefs.h>

// A stream of bytes. Read and Write return the number of bytes moved or a
// negative status; the base class supports neither (B_UNSUPPORTED).
class BDataIO {
public:
	BDataIO();
	virtual ~BDataIO();

	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);
	virtual status_t Flush();

	// Repeat Read/Write until every byte is moved. A stream that ends first
	// gives B_IO_ERROR; the count moved is stored either way.
	status_t ReadExactly(void* buffer, size_t size, size_t* bytesRead = NULL);
	status_t WriteExactly(const void* buffer, size_t size, size_t* bytesWritten = NULL);

private:
	BDataIO(const BDataIO&) = delete;
	BDataIO& operator=(const BDataIO&) = delete;
};

// A stream with a position (seekMode is SEEK_SET, SEEK_CUR or SEEK_END).
// Read and Write work at the current position and advance it.
class BPositionIO : public BDataIO {
public:
	BPositionIO();
	virtual ~BPositionIO();

	virtual ssize_t Read(void* buffer, size_t size);
	virtual ssize_t Write(const void* buffer, size_t size);

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;

	virtual off_t Seek(off_t position, uint32 seekMode) = 0;
	virtual off_t Position() const = 0;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;
};

// Growable memory: writing beyond the end extends it (a gap reads as zeros).
class BMallocIO : public BPositionIO {
public:
	BMallocIO();
	virtual ~BMallocIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;

	void SetBlockSize(size_t blockSize);

	const void* Buffer() const;
	size_t BufferLength() const;

private:
	BMallocIO(const BMallocIO&) = delete;
	BMallocIO& operator=(const BMallocIO&) = delete;

	status_t _Reserve(size_t size);

	size_t fBlockSize;
	size_t fMallocSize;
	size_t fLength;
	char* fData;
	off_t fPosition;
};

// A stream over a buffer the caller owns. Over const memory it is read-only
// (writes fail with B_NOT_ALLOWED); otherwise it may grow up to the buffer's
// length given at construction, never beyond.
class BMemoryIO : public BPositionIO {
public:
	BMemoryIO(void* data, size_t length);
	BMemoryIO(const void* data, size_t length);
	virtual ~BMemoryIO();

	virtual ssize_t ReadAt(off_t position, void* buffer, size_t size);
	virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size);

	virtual off_t Seek(off_t position, uint32 seekMode);
	virtual off_t Position() const;

	virtual status_t SetSize(off_t size);
	virtual status_t GetSize(off_t* size) const;

private:
	BMemoryIO(const BMemoryIO&) = delete;
	BMemoryIO& operator=(const BMemoryIO&) = delete;

	bool fReadOnly;
	char* fBuffer;
	size_t fLength;
	size_t fBufferSize;
	off_t fPosition;
};

#endif	// _DATA_IO_H
