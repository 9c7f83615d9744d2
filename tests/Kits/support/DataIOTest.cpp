/*
 * Tests the byte stream classes, from the base interfaces to the two memory streams. TrickleIO
 * moves one byte at a time, to show that ReadExactly and WriteExactly keep calling until they are
 * done or the stream stops. ArrayIO overrides only positioned access and seeking, to show what
 * BPositionIO builds on top. BMallocIO grows as it is written, while BMemoryIO must stay inside
 * the memory it was given.
 */
#include <DataIO.h>

#include <string.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string
contents(const BMallocIO& io)
{
	// Built with a length, so zeros inside the buffer are kept and compared.
	return std::string((const char*)io.Buffer(), io.BufferLength());
}


// Hands out or takes at most one byte per call, as a pipe may.
class TrickleIO : public BDataIO {
public:
	TrickleIO(const char* data) : fData(data) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		// The terminating NUL marks the end of the data and is never handed out.
		if (size == 0 || fData[fOffset] == '\0')
			return 0;
		*(char*)buffer = fData[fOffset++];
		return 1;
	}

	ssize_t Write(const void* buffer, size_t size) override
	{
		// Takes three bytes in all and then reports a full device. An empty write still returns 0.
		if (size == 0 || fWritten.size() >= 3)
			return size == 0 ? 0 : B_DEVICE_FULL;
		fWritten += *(const char*)buffer;
		return 1;
	}

	std::string fWritten;

private:
	const char* fData;
	size_t fOffset = 0;
};


// Only positioned access: Read, Write and GetSize come from BPositionIO.
class ArrayIO : public BPositionIO {
public:
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		// Must precede the subtraction below, which would wrap around for a position past the end.
		if (position >= (off_t)sizeof(fData))
			return 0;
		// Shortens the request to what is left: 4 bytes at position 4 of 6 become 2.
		size = min_c(size, sizeof(fData) - position);
		memcpy(buffer, fData + position, size);
		return size;
	}

	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		if (position >= (off_t)sizeof(fData))
			return B_DEVICE_FULL;
		size = min_c(size, sizeof(fData) - position);
		memcpy(fData + position, buffer, size);
		return size;
	}

	off_t Seek(off_t position, uint32 mode) override
	{
		fPosition = (mode == SEEK_END ? sizeof(fData) : mode == SEEK_CUR ? fPosition : 0)
			+ position;
		return fPosition;
	}

	off_t Position() const override { return fPosition; }

	char fData[6] = {'a', 'b', 'c', 'd', 'e', 'f'};

private:
	off_t fPosition = 0;
};

}	// namespace


TEST(DataIOTest, BaseStreamSupportsNothing)
{
	BDataIO io;
	char byte;
	EXPECT_EQ(B_UNSUPPORTED, io.Read(&byte, 1));
	EXPECT_EQ(B_UNSUPPORTED, io.Write(&byte, 1));
}


TEST(DataIOTest, ReadExactlyCollectsShortReadsAndReportsTheEnd)
{
	TrickleIO io("hello");
	char buffer[8] = {};
	size_t done = 0;
	EXPECT_EQ(B_OK, io.ReadExactly(buffer, 3, &done));
	EXPECT_EQ(3u, done);
	EXPECT_STREQ("hel", buffer);
	// Only "lo" is left. The stream's 0 becomes an error, and done still tells how many bytes
	// arrived.
	EXPECT_EQ(B_IO_ERROR, io.ReadExactly(buffer, 5, &done));
	EXPECT_EQ(2u, done);
}


TEST(DataIOTest, WriteExactlyPassesOnTheStreamsError)
{
	TrickleIO io("");
	size_t done = 0;
	EXPECT_EQ(B_DEVICE_FULL, io.WriteExactly("abcdef", 6, &done));
	EXPECT_EQ(3u, done);
	EXPECT_EQ("abc", io.fWritten);
}


TEST(PositionIOTest, ReadAndWriteFollowThePosition)
{
	ArrayIO io;
	char buffer[4] = {};
	EXPECT_EQ(2, io.Read(buffer, 2));
	EXPECT_EQ(2, io.Position());
	EXPECT_EQ(2, io.Write("XY", 2));
	EXPECT_EQ(4, io.Position());
	// The position is 4, so just 2 of the 4 requested bytes remain.
	EXPECT_EQ(2, io.Read(buffer, 4));
	EXPECT_EQ(0, memcmp(buffer, "ef", 2));
	EXPECT_EQ(0, memcmp(io.fData, "abXYef", 6));

	off_t size = 0;
	io.Seek(1, SEEK_SET);
	EXPECT_EQ(B_OK, io.GetSize(&size));
	EXPECT_EQ(6, size);
	// Asking for the size must leave the position where it was.
	EXPECT_EQ(1, io.Position());
	EXPECT_EQ(B_UNSUPPORTED, io.SetSize(2));
}


TEST(MallocIOTest, WritesGrowTheBufferAndGapsReadAsZeros)
{
	BMallocIO io;
	io.SetBlockSize(4);
	EXPECT_EQ(3, io.Write("abc", 3));
	// Starts beyond the 3 bytes written and ends at 8, past the first block of 4. WriteAt leaves
	// the position at 3.
	EXPECT_EQ(2, io.WriteAt(6, "xy", 2));
	EXPECT_EQ(std::string("abc\0\0\0xy", 8), contents(io));
	EXPECT_EQ(3, io.Position());

	off_t size;
	EXPECT_EQ(B_OK, io.GetSize(&size));
	EXPECT_EQ(8, size);
}


TEST(MallocIOTest, ManySmallWritesKeepEveryByte)
{
	BMallocIO io;
	// The smallest block size makes the buffer grow as often as possible, so a byte lost in a
	// reallocation would show.
	io.SetBlockSize(1);
	std::string expected;
	for (int i = 0; i < 5000; i++) {
		char c = (char)('a' + i % 26);
		ASSERT_EQ(1, io.Write(&c, 1));
		expected += c;
	}
	EXPECT_EQ(expected, contents(io));
}


TEST(MallocIOTest, ReadsStopAtTheEnd)
{
	BMallocIO io;
	io.Write("abcdef", 6);
	char buffer[8] = {};
	EXPECT_EQ(4, io.ReadAt(2, buffer, 8));
	EXPECT_STREQ("cdef", buffer);
	EXPECT_EQ(0, io.ReadAt(6, buffer, 8));
	EXPECT_EQ(0, io.ReadAt(100, buffer, 8));
	EXPECT_EQ(B_BAD_VALUE, io.ReadAt(-1, buffer, 8));
	// The position is still 6 after the write, since ReadAt doesn't move it.
	EXPECT_EQ(0, io.Read(buffer, 8));
}


TEST(MallocIOTest, SeekModesAndRefusedPositions)
{
	BMallocIO io;
	io.Write("abcdef", 6);
	EXPECT_EQ(2, io.Seek(2, SEEK_SET));
	EXPECT_EQ(5, io.Seek(3, SEEK_CUR));
	EXPECT_EQ(4, io.Seek(-2, SEEK_END));
	// 4 - 5 would be -1. The refused seek keeps the position at 4.
	EXPECT_EQ(B_BAD_VALUE, io.Seek(-5, SEEK_CUR));
	EXPECT_EQ(4, io.Position());
	EXPECT_EQ(B_BAD_VALUE, io.Seek(0, 99));
	// Seeking past the end is allowed and adds nothing by itself. The write at 10 then makes the
	// length 11.
	EXPECT_EQ(10, io.Seek(10, SEEK_SET));
	EXPECT_EQ(1, io.Write("z", 1));
	EXPECT_EQ(11u, io.BufferLength());
}


TEST(MallocIOTest, SetSizeTruncatesAndExtendsWithZeros)
{
	BMallocIO io;
	io.Write("abcdef", 6);
	EXPECT_EQ(B_OK, io.SetSize(2));
	EXPECT_EQ("ab", contents(io));
	// The regained bytes must be zeros and not the old "cd".
	EXPECT_EQ(B_OK, io.SetSize(4));
	EXPECT_EQ(std::string("ab\0\0", 4), contents(io));
	EXPECT_EQ(B_BAD_VALUE, io.SetSize(-1));
	EXPECT_EQ(B_OK, io.SetSize(0));
	EXPECT_EQ(0u, io.BufferLength());
	EXPECT_EQ(2, io.WriteAt(0, "hi", 2));
	EXPECT_EQ("hi", contents(io));
}


TEST(MemoryIOTest, ConstMemoryIsReadOnly)
{
	const char data[] = "abcd";
	// The const void* cast picks the read-only constructor.
	BMemoryIO io((const void*)data, 4);
	char buffer[5] = {};
	EXPECT_EQ(4, io.Read(buffer, 8));
	EXPECT_STREQ("abcd", buffer);
	EXPECT_EQ(B_NOT_ALLOWED, io.WriteAt(0, "x", 1));
	EXPECT_EQ(B_NOT_ALLOWED, io.SetSize(2));
	EXPECT_STREQ("abcd", data);
}


TEST(MemoryIOTest, WritableMemoryNeverGrowsBeyondItsBuffer)
{
	char data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
	// Only 4 of the 6 bytes are handed over; "ef" behind them shows any write that runs over.
	BMemoryIO io((void*)data, 4);
	// Only 2 of the 3 bytes fit between offset 2 and the end at 4.
	EXPECT_EQ(2, io.WriteAt(2, "XYZ", 3));
	EXPECT_EQ(0, memcmp(data, "abXYef", 6));
	EXPECT_EQ(B_NOT_ALLOWED, io.WriteAt(4, "Q", 1));
	EXPECT_EQ(0, memcmp(data, "abXYef", 6));

	EXPECT_EQ(B_OK, io.SetSize(1));
	off_t size;
	io.GetSize(&size);
	EXPECT_EQ(1, size);
	char buffer[4] = {};
	EXPECT_EQ(1, io.ReadAt(0, buffer, 4));
	// Writing past the shortened end fills the gap with zeros, inside the buffer.
	EXPECT_EQ(1, io.WriteAt(3, "W", 1));
	// Offsets 1 and 2 still held "bX" from before the size was cut, so the zeros prove that the
	// gap was cleared.
	EXPECT_EQ(0, memcmp(data, "a\0\0W", 4));
	EXPECT_EQ(B_BAD_VALUE, io.SetSize(5));
}


TEST(MemoryIOTest, SeekBeyondTheEndReadsNothing)
{
	const char data[] = "abcd";
	BMemoryIO io((const void*)data, 4);
	EXPECT_EQ(100, io.Seek(100, SEEK_SET));
	char buffer[2];
	EXPECT_EQ(0, io.Read(buffer, 2));
	// 100 - 101 would be -1. The next seek counts from the given length of 4, not from the
	// position.
	EXPECT_EQ(B_BAD_VALUE, io.Seek(-101, SEEK_CUR));
	EXPECT_EQ(3, io.Seek(-1, SEEK_END));
}
