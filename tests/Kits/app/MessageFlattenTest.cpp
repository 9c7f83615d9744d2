/*
 * Tests how BMessage is flattened to bytes and read back, from memory buffers and from BDataIO
 * streams. Hand-written byte tables pin the exact format in both byte orders, so a reader and
 * writer that share the same mistake cannot pass by agreeing with each other. ByteWriter and
 * framed() build further messages, mostly malformed ones, while unflatten() and flatten() wrap the
 * buffer calls under test. The later tests feed truncated, damaged and oversized input and expect
 * either a refusal or a message that can be flattened again.
 */
#include <Message.h>

#include <math.h>
#include <string.h>

#include <DataIO.h>
#include <Entry.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8> Bytes;


// Framing for hand-written fields: numbers in a chosen byte order, so that the
// malformed cases below read as the fields they contain.
class ByteWriter {
public:
	// Only u32() depends on the byte order chosen here; the other append methods copy bytes as
	// given. Nothing is computed or checked for the caller, so counts and sizes can be made to
	// disagree with the data on purpose.
	ByteWriter(bool bigEndian = false) : fBigEndian(bigEndian) {}

	ByteWriter& u8(uint8 value)
	{
		fBytes.push_back(value);
		return *this;
	}

	ByteWriter& u32(uint32 value)
	{
		for (int i = 0; i < 4; i++) {
			// Little-endian takes the lowest byte first (shifts 0, 8, 16, 24), big-endian the
			// highest (24, 16, 8, 0). So u32('FOB1') gives 31 42 4F 46 in the first case and 46 4F
			// 42 31 in the second.
			int shift = fBigEndian ? 24 - 8 * i : 8 * i;
			fBytes.push_back((uint8)(value >> shift));
		}
		return *this;
	}

	ByteWriter& text(const char* text)
	{
		// Neither a length nor the closing NUL is written; a field that needs them adds u32()
		// before and u8(0) after, and the malformed cases depend on being able to leave them out.
		fBytes.insert(fBytes.end(), text, text + strlen(text));
		return *this;
	}

	ByteWriter& raw(std::initializer_list<uint8> bytes)
	{
		fBytes.insert(fBytes.end(), bytes);
		return *this;
	}

	ByteWriter& zeros(size_t count)
	{
		fBytes.insert(fBytes.end(), count, 0);
		return *this;
	}

	// The reference points into this writer, so it must not outlive it; a chain on a temporary
	// writer has to be used within the same expression.
	const Bytes& bytes() const { return fBytes; }

private:
	bool fBigEndian;
	Bytes fBytes;
};


// A little-endian message of the given field bytes (terminator included by
// the caller), with a header whose size is right and whose checksum is 0.
Bytes
framed(const Bytes& fields, uint32 what = 'test', uint8 headerFlags = 0x01)
{
	ByteWriter header;
	// The fixed header is 17 bytes: four 32-bit numbers and the flags byte. The announced size
	// covers the header too, so fields holding nothing but the terminator give 18.
	header.u32('FOB1').u32(0).u32((uint32)(17 + fields.size())).u32(what).u8(headerFlags);
	Bytes result = header.bytes();
	result.insert(result.end(), fields.begin(), fields.end());
	return result;
}


status_t
unflatten(BMessage& message, const Bytes& bytes)
{
	// The overload with a length is the one that can notice a header announcing more bytes than
	// the buffer holds.
	return message.Unflatten((const char*)bytes.data(), (ssize_t)bytes.size());
}


Bytes
flatten(const BMessage& message)
{
	Bytes bytes(message.FlattenedSize());
	// EXPECT is needed here because gtest's ASSERT macros return without a value and so do not
	// compile in a function that returns Bytes.
	EXPECT_EQ(B_OK, message.Flatten((char*)bytes.data(), (ssize_t)bytes.size()));
	return bytes;
}


// A message with one field of every type the format test covers.
BMessage
smallMessage()
{
	// The order of the Add calls is part of the expected result: kSmallMessage lists its fields in
	// this order, so a field added or moved here must be changed there as well, together with the
	// size in its header.
	BMessage message('test');
	message.AddString("s", "ab");
	message.AddDouble("d", 1.5);
	message.AddInt32("i", 7);
	// A second value under the same name joins the existing field, which is why the table holds
	// one "i" record with a count of 2.
	message.AddInt32("i", -1);
	message.AddBool("b", true);
	message.AddPoint("p", BPoint(1, 2));
	message.AddRect("r", BRect(0, 0, 9, 4));
	BMessage nested('nest');
	message.AddMessage("m", &nested);
	entry_ref ref(3, 42, "x");
	// With the path the ref takes 4 + 8 + 2 + 3 = 17 bytes: device, directory, "x" with NUL and
	// "/d" with NUL. Its length prefix makes that 21, padded to 24.
	ref.set_directory_path("/d");
	message.AddRef("f", &ref);
	return message;
}


// The flattened form of smallMessage(), written out by hand.
const Bytes kSmallMessage = {
	// header: magic "1BOF", checksum, size 207, what 'test', flags
	0x31, 0x42, 0x4F, 0x46, 0x75, 0x65, 0x73, 0x43, 0xCF, 0x00, 0x00, 0x00,
	0x74, 0x73, 0x65, 0x74, 0x01,
	// "s": one string, item size 3, "ab" and NUL, padded to 8
	0x09, 0x52, 0x54, 0x53, 0x43, 0x08, 0x00, 0x00, 0x00, 0x01, 's',
	0x03, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00,
	// "d": one fixed double, 1.5
	0x0D, 0x45, 0x4C, 0x42, 0x44, 0x08, 0x00, 0x00, 0x00, 0x01, 'd',
	0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,
	// "i": two fixed int32, 7 and -1, with a count
	0x05, 0x47, 0x4E, 0x4F, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,
	0x01, 'i', 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
	// "b": one bool
	0x0D, 0x4C, 0x4F, 0x4F, 0x42, 0x01, 0x00, 0x00, 0x00, 0x01, 'b', 0x01,
	// "p": point (1, 2)
	0x0D, 0x54, 0x4E, 0x50, 0x42, 0x08, 0x00, 0x00, 0x00, 0x01, 'p',
	0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,
	// "r": rect (0, 0, 9, 4)
	0x0D, 0x54, 0x43, 0x45, 0x52, 0x10, 0x00, 0x00, 0x00, 0x01, 'r',
	0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x41,
	0x00, 0x00, 0x80, 0x40,
	// "m": the 18 bytes of an empty message 'nest', padded to 24
	0x09, 0x47, 0x47, 0x53, 0x4D, 0x18, 0x00, 0x00, 0x00, 0x01, 'm',
	0x12, 0x00, 0x00, 0x00,
	0x31, 0x42, 0x4F, 0x46, 0x6F, 0x65, 0x73, 0x86, 0x12, 0x00, 0x00, 0x00,
	0x74, 0x73, 0x65, 0x6E, 0x01, 0x00, 0x00, 0x00,
	// "f": ref device 3, directory 42, name "x", path "/d"; 17 bytes, padded
	0x09, 0x46, 0x45, 0x52, 0x52, 0x18, 0x00, 0x00, 0x00, 0x01, 'f',
	0x11, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
	0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'x', 0x00, '/', 'd', 0x00,
	0x00, 0x00, 0x00,
	// end
	0x00,
};


// A message in the other byte order, as a big-endian machine writes it.
const Bytes kBigEndianMessage = {
	// header: magic "FOB1", checksum (not checked), size 165, what 'swap'
	0x46, 0x4F, 0x42, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA5,
	0x73, 0x77, 0x61, 0x70, 0x01,
	// "i": int32 0x01020304 and -2
	0x05, 0x4C, 0x4F, 0x4E, 0x47, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08,
	0x01, 'i', 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFE,
	// "d": double 1.5
	0x0D, 0x44, 0x42, 0x4C, 0x45, 0x00, 0x00, 0x00, 0x08, 0x01, 'd',
	0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
	// "s": string "hi"
	0x09, 0x43, 0x53, 0x54, 0x52, 0x00, 0x00, 0x00, 0x08, 0x01, 's',
	0x00, 0x00, 0x00, 0x03, 'h', 'i', 0x00, 0x00,
	// "p": point (1, 2)
	0x0D, 0x42, 0x50, 0x4E, 0x54, 0x00, 0x00, 0x00, 0x08, 0x01, 'p',
	0x3F, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,
	// "h": int16 0x0102
	0x0D, 0x53, 0x48, 0x52, 0x54, 0x00, 0x00, 0x00, 0x02, 0x01, 'h', 0x01, 0x02,
	// "f": ref device 3, directory 42, name "x", no path (the platform's own form)
	0x09, 0x52, 0x52, 0x45, 0x46, 0x00, 0x00, 0x00, 0x18, 0x01, 'f',
	0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x03,
	0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A, 'x', 0x00,
	0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
	// "q": int64 0x0102030405060708
	0x0D, 0x4C, 0x4C, 0x4E, 0x47, 0x00, 0x00, 0x00, 0x08, 0x01, 'q',
	0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
	// end
	0x00,
};


// Mini-data fields: count and size are single bytes.
const Bytes kMiniMessage = {
	0x31, 0x42, 0x4F, 0x46, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00,
	0x69, 0x6E, 0x69, 0x6D, 0x01,
	// "n": two int32, 5 and 6
	0x07, 0x47, 0x4E, 0x4F, 0x4C, 0x02, 0x08, 0x01, 'n',
	0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
	// "t": one string "ok"
	0x0B, 0x52, 0x54, 0x53, 0x43, 0x08, 0x01, 't',
	0x03, 0x00, 0x00, 0x00, 'o', 'k', 0x00, 0x00,
	// "b": one bool
	0x0F, 0x4C, 0x4F, 0x4F, 0x42, 0x01, 0x01, 'b', 0x01,
	0x00,
};


// The defaults passed to the getters differ from the expected values, so a missing field fails the
// check instead of being hidden by its default. The name count catches extra fields.
void
expectMiniMessage(const BMessage& message)
{
	EXPECT_EQ((uint32)'mini', message.what);
	EXPECT_EQ(5, message.GetInt32("n", 0, 0));
	EXPECT_EQ(6, message.GetInt32("n", 1, 0));
	EXPECT_STREQ("ok", message.GetString("t", NULL));
	EXPECT_TRUE(message.GetBool("b", false));
	EXPECT_EQ(3, message.CountNames(B_ANY_TYPE));
}

}	// namespace


TEST(MessageFlattenTest, WritesTheR5FormByteForByte)
{
	BMessage message = smallMessage();
	EXPECT_EQ((ssize_t)kSmallMessage.size(), message.FlattenedSize());
	// Comparing whole vectors also covers the checksum and the padding bytes, which reading the
	// message back would not reveal.
	EXPECT_EQ(kSmallMessage, flatten(message));
}


TEST(MessageFlattenTest, ReadsTheHandWrittenFormBack)
{
	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, kSmallMessage));
	EXPECT_EQ((uint32)'test', message.what);
	EXPECT_STREQ("ab", message.GetString("s", NULL));
	EXPECT_EQ(1.5, message.GetDouble("d", 0));
	EXPECT_EQ(7, message.GetInt32("i", 0, 0));
	EXPECT_EQ(-1, message.GetInt32("i", 1, 0));
	EXPECT_TRUE(message.GetBool("b", false));
	EXPECT_EQ(BPoint(1, 2), message.GetPoint("p", BPoint()));
	EXPECT_EQ(BRect(0, 0, 9, 4), message.GetRect("r", BRect()));
	BMessage nested;
	ASSERT_EQ(B_OK, message.FindMessage("m", &nested));
	EXPECT_EQ((uint32)'nest', nested.what);
	EXPECT_TRUE(nested.IsEmpty());
	entry_ref ref;
	ASSERT_EQ(B_OK, message.FindRef("f", &ref));
	EXPECT_EQ(3, (int)ref.device);
	EXPECT_EQ(42, (int)ref.directory);
	EXPECT_STREQ("x", ref.name);
	EXPECT_STREQ("/d", ref.directory_path());

	// Field order survives, so writing again gives the same bytes.
	EXPECT_EQ(kSmallMessage, flatten(message));
}


TEST(MessageFlattenTest, ReadsTheOtherByteOrder)
{
	// Each type has to be swapped by its own unit: the int16 as 2 bytes, the point as two 4-byte
	// floats, the double and int64 as 8 bytes, and the ref's device and directory separately.
	// String bytes stay as they are.
	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, kBigEndianMessage));
	EXPECT_EQ((uint32)'swap', message.what);
	EXPECT_EQ(0x01020304, message.GetInt32("i", 0, 0));
	EXPECT_EQ(-2, message.GetInt32("i", 1, 0));
	EXPECT_EQ(1.5, message.GetDouble("d", 0));
	EXPECT_STREQ("hi", message.GetString("s", NULL));
	EXPECT_EQ(BPoint(1, 2), message.GetPoint("p", BPoint()));
	EXPECT_EQ(0x0102, message.GetInt16("h", 0));
	EXPECT_EQ(0x0102030405060708LL, message.GetInt64("q", 0));
	entry_ref ref;
	ASSERT_EQ(B_OK, message.FindRef("f", &ref));
	EXPECT_EQ(3, (int)ref.device);
	EXPECT_EQ(42, (int)ref.directory);
	EXPECT_STREQ("x", ref.name);
	// The ref item ends right after its name (14 bytes: 4 + 8 + 2), which must read as having no
	// path and not as an error.
	EXPECT_EQ(nullptr, ref.directory_path());

	// It is written back in little-endian order.
	Bytes written = flatten(message);
	// The first byte tells the orders apart: 0x31 starts the little-endian magic, while the input
	// began with 0x46.
	EXPECT_EQ(0x31, written[0]);
	BMessage again;
	ASSERT_EQ(B_OK, unflatten(again, written));
	EXPECT_EQ(0x01020304, again.GetInt32("i", 0, 0));
	EXPECT_EQ(0x0102030405060708LL, again.GetInt64("q", 0));
}


TEST(MessageFlattenTest, ReadsMiniDataFields)
{
	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, kMiniMessage));
	expectMiniMessage(message);
}


TEST(MessageFlattenTest, SkipsTheTargetTokenAndReplyInformation)
{
	// Header flag 0x02 announces 4 extra bytes and 0x04 announces 16, so 0x07 needs 20. Flag 0x08
	// adds none, which leaves 0x0B with the 4 bytes of 0x02.
	struct Case {
		uint8 flags;
		size_t extra;
	} cases[] = {
		{0x03, 4},
		{0x05, 16},
		{0x07, 20},
		{0x0B, 4},
	};
	for (const Case& c : cases) {
		Bytes bytes(kMiniMessage.begin(), kMiniMessage.begin() + 17);
		bytes[16] = c.flags;
		// The filler must not be zero: a reader that failed to skip it could take a zero for the
		// terminator and accept an empty message.
		bytes.insert(bytes.end(), c.extra, 0xEE);
		bytes.insert(bytes.end(), kMiniMessage.begin() + 17, kMiniMessage.end());
		// The announced size has to grow with the extras. The largest case is 60 + 20 = 80, so
		// changing the low byte alone is enough.
		bytes[8] = (uint8)bytes.size();
		BMessage message;
		ASSERT_EQ(B_OK, unflatten(message, bytes)) << (int)c.flags;
		expectMiniMessage(message);

		// Without room for the extras the header is cut short.
		Bytes cut(bytes.begin(), bytes.begin() + 17 + c.extra - 1);
		// This zero brings the length to exactly 17 + extra, for example 21 with 4 extra bytes.
		// Header and extras use all of it, so no byte is left for a terminator.
		cut.push_back(0);
		cut[8] = (uint8)cut.size();
		EXPECT_NE(B_OK, unflatten(message, cut)) << (int)c.flags;
	}
}


TEST(MessageFlattenTest, EveryTypeSurvivesARoundTrip)
{
	BMessage message('rtrp');
	message.AddInt8("int8", -128);
	message.AddInt16("int16", -32768);
	message.AddInt32("int32", INT32_MIN);
	message.AddInt64("int64", INT64_MIN);
	message.AddBool("bool", false);
	message.AddBool("bool", true);
	message.AddFloat("float", -0.0f);
	message.AddDouble("double", NAN);
	message.AddDouble("double", 1e300);
	// Only the address is stored and compared, never followed, so any pointer would do here.
	message.AddPointer("pointer", &message);
	message.AddPoint("point", BPoint(-3.25f, 1e10f));
	message.AddRect("rect", BRect(1, 2, 3, 4));
	// The data starts with a NUL, so it is passed with an explicit size and later compared with
	// memcmp; string functions would see it as empty.
	message.AddData("raw", B_RAW_TYPE, "\0\1\2", 3, false);
	message.AddData("fixed raw", 'FIXD', "abcdef", 6, true);
	message.AddData("fixed raw", 'FIXD', "ghijkl", 6, true);
	entry_ref ref(1, 2, "name with spaces");
	ref.set_directory_path("/a/b");
	message.AddRef("ref", &ref);
	// Negative device and directory numbers and a missing path must survive as well; this ref
	// shares a field with one that has a path, so the items differ in form and length.
	entry_ref untitled(-1, -1, "Untitled");
	message.AddRef("ref", &untitled);
	BMessage inner('innr');
	inner.AddString("deep", "down");
	BMessage middle('midl');
	middle.AddMessage("inner", &inner);
	message.AddMessage("nested", &middle);
	// Strings of every length around the 8-byte padding.
	std::vector<std::string> strings;
	// An item takes 4 length bytes, the text and a NUL, rounded up to 8: lengths 0 to 3 need 8
	// bytes, 4 to 11 need 16 and 12 to 17 need 24. The range therefore crosses two padding
	// boundaries, and each string uses its own letter so that swapped items show up.
	for (int length = 0; length <= 17; length++)
		strings.push_back(std::string(length, (char)('a' + length)));
	for (const std::string& string : strings)
		message.AddString("strings", string.c_str());

	BMessage copy;
	ASSERT_EQ(B_OK, unflatten(copy, flatten(message)));
	EXPECT_EQ((uint32)'rtrp', copy.what);
	EXPECT_EQ(-128, copy.GetInt8("int8", 0));
	EXPECT_EQ(-32768, copy.GetInt16("int16", 0));
	EXPECT_EQ(INT32_MIN, copy.GetInt32("int32", 0));
	EXPECT_EQ(INT64_MIN, copy.GetInt64("int64", 0));
	// Starts as the opposite of the first stored item, so a FindBool() that returned B_OK without
	// setting the value would be noticed.
	bool value = true;
	EXPECT_EQ(B_OK, copy.FindBool("bool", 0, &value));
	EXPECT_FALSE(value);
	EXPECT_EQ(B_OK, copy.FindBool("bool", 1, &value));
	EXPECT_TRUE(value);
	// -0.0 compares equal to 0.0, so the sign bit is checked directly; the default of 1 is
	// positive and would fail if the field were missing.
	EXPECT_TRUE(signbit(copy.GetFloat("float", 1)));
	// NaN is unequal even to itself, so EXPECT_EQ could not be used.
	EXPECT_TRUE(isnan(copy.GetDouble("double", 0, 0)));
	EXPECT_EQ(1e300, copy.GetDouble("double", 1, 0));
	EXPECT_EQ((const void*)&message, copy.GetPointer("pointer"));
	EXPECT_EQ(BPoint(-3.25f, 1e10f), copy.GetPoint("point", BPoint()));
	EXPECT_EQ(BRect(1, 2, 3, 4), copy.GetRect("rect", BRect()));

	const void* data;
	ssize_t size;
	ASSERT_EQ(B_OK, copy.FindData("raw", B_RAW_TYPE, &data, &size));
	EXPECT_EQ(3, size);
	EXPECT_EQ(0, memcmp("\0\1\2", data, 3));
	// Item 1 of a fixed-size field is found by its offset, 1 * 6 bytes, as such items carry no
	// length of their own.
	ASSERT_EQ(B_OK, copy.FindData("fixed raw", 'FIXD', 1, &data, &size));
	EXPECT_EQ(6, size);
	EXPECT_EQ(0, memcmp("ghijkl", data, 6));
	bool fixedSize = false;
	type_code type;
	copy.GetInfo("fixed raw", &type, &fixedSize);
	EXPECT_TRUE(fixedSize);

	entry_ref found;
	ASSERT_EQ(B_OK, copy.FindRef("ref", 0, &found));
	EXPECT_TRUE(found == ref);
	EXPECT_STREQ("/a/b", found.directory_path());
	ASSERT_EQ(B_OK, copy.FindRef("ref", 1, &found));
	EXPECT_EQ((dev_t)-1, found.device);
	EXPECT_EQ((ino_t)-1, found.directory);
	EXPECT_STREQ("Untitled", found.name);

	BMessage foundMiddle, foundInner;
	ASSERT_EQ(B_OK, copy.FindMessage("nested", &foundMiddle));
	ASSERT_EQ(B_OK, foundMiddle.FindMessage("inner", &foundInner));
	EXPECT_EQ((uint32)'innr', foundInner.what);
	EXPECT_STREQ("down", foundInner.GetString("deep", NULL));

	for (size_t i = 0; i < strings.size(); i++)
		EXPECT_EQ(strings[i], copy.GetString("strings", (int32)i, "(missing)")) << i;
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), copy.CountNames(B_ANY_TYPE));
	// The byte comparison covers what the getters above leave out, such as the field order and the
	// exact bits of the NaN.
	EXPECT_EQ(flatten(message), flatten(copy));
}


TEST(MessageFlattenTest, EmptyMessageIsHeaderAndTerminator)
{
	BMessage message('none');
	Bytes bytes = flatten(message);
	ASSERT_EQ(18u, bytes.size());
	EXPECT_EQ(0x01, bytes[16]);
	EXPECT_EQ(0x00, bytes[17]);
	// Starts with another what code and a field of its own to show that reading replaces the old
	// contents and does not merge into them.
	BMessage copy('xxxx');
	copy.AddInt32("gone", 1);
	ASSERT_EQ(B_OK, unflatten(copy, bytes));
	EXPECT_EQ((uint32)'none', copy.what);
	EXPECT_TRUE(copy.IsEmpty());
}


TEST(MessageFlattenTest, FlattenRefusesABufferTooSmall)
{
	BMessage message = smallMessage();
	// One byte short is the tightest failing size, and the 0xAA fill reveals a writer that starts
	// writing before it has checked the size.
	Bytes bytes(message.FlattenedSize() - 1, 0xAA);
	EXPECT_EQ(B_BAD_VALUE, message.Flatten((char*)bytes.data(), (ssize_t)bytes.size()));
	EXPECT_EQ(Bytes(bytes.size(), 0xAA), bytes);
	EXPECT_EQ(B_BAD_VALUE, message.Flatten((char*)NULL, 100));
}


TEST(MessageFlattenTest, StreamsThroughMallocIO)
{
	BMessage message = smallMessage();
	BMallocIO io;
	// Moves the stream off position 0, so the test fails if Flatten() writes at the start of the
	// stream instead of at its current position.
	io.Write("prefix", 6);
	ssize_t written = 0;
	ASSERT_EQ(B_OK, message.Flatten(&io, &written));
	EXPECT_EQ(message.FlattenedSize(), written);
	EXPECT_EQ(6 + (size_t)written, io.BufferLength());
	EXPECT_EQ(0, memcmp(kSmallMessage.data(), (const char*)io.Buffer() + 6, written));

	// Two messages back to back: each read takes exactly its own bytes.
	BMessage second('two!');
	// No seek comes before this write: it has to land directly behind the first message, where the
	// first Flatten() left the position.
	second.AddString("x", "y");
	ASSERT_EQ(B_OK, second.Flatten(&io));
	io.Seek(6, SEEK_SET);
	BMessage first, next;
	ASSERT_EQ(B_OK, first.Unflatten(&io));
	EXPECT_EQ(6 + written, io.Position());
	ASSERT_EQ(B_OK, next.Unflatten(&io));
	EXPECT_EQ((uint32)'test', first.what);
	EXPECT_STREQ("ab", first.GetString("s", NULL));
	EXPECT_EQ((uint32)'two!', next.what);
	EXPECT_STREQ("y", next.GetString("x", NULL));
	// The stream is used up after two messages, so a third read must report an error even though
	// the target already holds a valid message.
	EXPECT_NE(B_OK, next.Unflatten(&io));
}


TEST(MessageFlattenTest, TrustingFormReadsTheAnnouncedSize)
{
	Bytes bytes = kSmallMessage;
	// These bytes lie beyond the 207 the header announces. Both the form without a length and the
	// one with a longer buffer must stop at the announced size and ignore them.
	bytes.insert(bytes.end(), 32, 0xFF);
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten((const char*)bytes.data()));
	EXPECT_STREQ("ab", message.GetString("s", NULL));
	EXPECT_EQ(B_OK, unflatten(message, bytes));
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((const char*)NULL));
}


TEST(MessageFlattenTest, RepeatedNameOfTheSameKindAddsItems)
{
	// The leading flags byte decides a field's layout. The full form, 0x01, has type, count, data
	// size, name length, name and data; 0x08 drops the count because there is one item, 0x04 marks
	// fixed-size items without their own lengths, and 0x02 shrinks count and size to one byte.
	// 0x0D is thus a single fixed-size item.
	ByteWriter fields;
	fields.u8(0x0D).u32('LONG').u32(4).u8(1).text("a").u32(1);
	fields.u8(0x0D).u32('LONG').u32(4).u8(1).text("a").u32(2);
	fields.u8(0);
	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, framed(fields.bytes())));
	EXPECT_EQ(1, message.GetInt32("a", 0, 0));
	EXPECT_EQ(2, message.GetInt32("a", 1, 0));
	EXPECT_EQ(1, message.CountNames(B_ANY_TYPE));
}


// Strings spread over records of one name, some holding several items, the
// last record without its final padding: one field, items in file order.
TEST(MessageFlattenTest, RepeatedStringNameJoinsItsRecordsInOrder)
{
	ByteWriter fields;
	// The data size of 8 is the length prefix 4, "a" with its NUL 2, and 2 bytes of padding.
	fields.u8(0x09).u32('CSTR').u32(8).u8(1).text("s").u32(2).text("a").u8(0)
		.zeros(2);
	// Two items make up 24 bytes: the empty string takes 4 + 1 + 3 = 8, and "long item" takes 4 +
	// 10 + 2 = 16.
	fields.u8(0x01).u32('CSTR').u32(2).u32(24).u8(1).text("s")
		.u32(1).u8(0).zeros(3).u32(10).text("long item").u8(0).zeros(2);
	// Only 4 + 1 = 5 bytes, with no padding. A reader joining records must supply the 3 missing
	// bytes itself, or items appended later would start at a wrong offset.
	fields.u8(0x09).u32('CSTR').u32(5).u8(1).text("s").u32(1).u8(0);
	fields.u8(0);
	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, framed(fields.bytes())));
	const char* const kExpected[] = { "a", "", "long item", "" };
	type_code type;
	int32 count;
	ASSERT_EQ(B_OK, message.GetInfo("s", &type, &count));
	ASSERT_EQ(4, count);
	for (int32 i = 0; i < count; i++)
		EXPECT_STREQ(kExpected[i], message.GetString("s", i, NULL)) << i;

	// Written back as one field, and read again the same.
	BMessage again;
	ASSERT_EQ(B_OK, unflatten(again, flatten(message)));
	for (int32 i = 0; i < count; i++)
		EXPECT_STREQ(kExpected[i], again.GetString("s", i, NULL)) << i;
	// Header, flags, type, count, data size, name length, name, the four padded items and the
	// terminator: 73 bytes. The last item counts 8 here although it was read with only 5.
	EXPECT_EQ(message.FlattenedSize(), 17 + 1 + 4 + 4 + 4 + 1 + 1 + (8 + 8 + 16 + 8) + 1);
}


TEST(MessageFlattenTest, RefusesMalformedFields)
{
	// Reads as -1 if a size is taken as signed and as nearly 4 GiB if not; both must be refused.
	const uint32 kNegative = 0xFFFFFFFF;
	struct Case {
		const char* label;
		// Apart from the cases about truncation, the sizes around the defect are kept consistent
		// so that the labelled defect is what gets refused. In "string without NUL" the item is 3
		// bytes, "abc", and the zero after it is padding: a reader searching for a NUL beyond the
		// item would wrongly accept it. The two ref cases without NUL work the same way.
		ByteWriter fields;
	} cases[] = {
		{"count zero", ByteWriter().u8(0x05).u32('LONG').u32(0).u32(4).u8(1).text("a").u32(7).u8(0)},
		{"data size zero", ByteWriter().u8(0x0D).u32('LONG').u32(0).u8(1).text("a").u8(0)},
		{"data size negative", ByteWriter().u8(0x0D).u32('LONG').u32(kNegative).u8(1).text("a").u32(7).u8(0)},
		{"count beyond the data", ByteWriter().u8(0x01).u32('CSTR').u32(100).u32(8).u8(1).text("a")
			.u32(1).raw({0, 0, 0, 0}).u8(0)},
		{"fixed data not a multiple of the count", ByteWriter().u8(0x05).u32('LONG').u32(3).u32(8)
			.u8(1).text("a").u32(1).u32(2).u8(0)},
		{"int32 of two bytes", ByteWriter().u8(0x0D).u32('LONG').u32(2).u8(1).text("a").raw({1, 2}).u8(0)},
		{"double of four bytes", ByteWriter().u8(0x0D).u32('DBLE').u32(4).u8(1).text("a").u32(0).u8(0)},
		{"pointer of two bytes", ByteWriter().u8(0x0D).u32('PNTR').u32(2).u8(1).text("a").raw({1, 2}).u8(0)},
		{"name past the end", ByteWriter().u8(0x0D).u32('LONG').u32(4).u8(200).text("a").u32(7).u8(0)},
		{"data past the end", ByteWriter().u8(0x0D).u32('LONG').u32(400).u8(1).text("a").u32(7).u8(0)},
		{"NUL in the name", ByteWriter().u8(0x0D).u32('LONG').u32(4).u8(2).raw({'a', 0}).u32(7).u8(0)},
		{"item past the field", ByteWriter().u8(0x09).u32('CSTR').u32(8).u8(1).text("a").u32(50)
			.text("abc").u8(0).u8(0)},
		{"negative item size", ByteWriter().u8(0x09).u32('CSTR').u32(8).u8(1).text("a").u32(kNegative)
			.zeros(4).u8(0)},
		{"string without NUL", ByteWriter().u8(0x09).u32('CSTR').u32(8).u8(1).text("a").u32(3)
			.text("abc").u8(0).u8(0)},
		{"empty string item", ByteWriter().u8(0x09).u32('CSTR').u32(8).u8(1).text("a").u32(0)
			.zeros(4).u8(0)},
		{"ref too short", ByteWriter().u8(0x09).u32('RREF').u32(16).u8(1).text("a").u32(10)
			.zeros(12).u8(0)},
		{"ref name without NUL", ByteWriter().u8(0x09).u32('RREF').u32(24).u8(1).text("a").u32(14)
			.zeros(12).text("xy").zeros(6).u8(0)},
		{"ref path without NUL", ByteWriter().u8(0x09).u32('RREF').u32(24).u8(1).text("a").u32(16)
			.zeros(12).text("x").u8(0).text("/p").zeros(4).u8(0)},
		{"mini count zero", ByteWriter().u8(0x07).u32('LONG').u8(0).u8(4).u8(1).text("a").u32(7).u8(0)},
		{"mini size zero", ByteWriter().u8(0x0F).u32('LONG').u8(0).u8(1).text("a").u8(0)},
		{"same name, other type", ByteWriter().u8(0x0D).u32('LONG').u32(4).u8(1).text("a").u32(1)
			.u8(0x0D).u32('DBLE').u32(8).u8(1).text("a").zeros(8).u8(0)},
		{"same name, other item size", ByteWriter().u8(0x0D).u32('FIXD').u32(2).u8(1).text("a").raw({1, 2})
			.u8(0x0D).u32('FIXD').u32(3).u8(1).text("a").raw({1, 2, 3}).u8(0)},
		{"no terminator", ByteWriter().u8(0x0D).u32('LONG').u32(4).u8(1).text("a").u32(7)},
		{"nothing after the header", ByteWriter()},
	};
	for (const Case& c : cases) {
		BMessage message('keep');
		message.AddString("kept", "yes");
		EXPECT_NE(B_OK, unflatten(message, framed(c.fields.bytes()))) << c.label;
		// A refused message leaves the old contents alone.
		EXPECT_EQ((uint32)'keep', message.what) << c.label;
		EXPECT_STREQ("yes", message.GetString("kept", NULL)) << c.label;
		EXPECT_EQ(1, message.CountNames(B_ANY_TYPE)) << c.label;
	}
}


TEST(MessageFlattenTest, RefusesMalformedHeaders)
{
	// Bytes 8 to 11 hold the little-endian size. The valid value is 0xCF (207), so 17 is one below
	// the smallest message and 0xD0 is one more than the buffer holds.
	Bytes badMagic = kSmallMessage;
	badMagic[0] = 'X';
	Bytes sizeTooSmall = kSmallMessage;
	sizeTooSmall[8] = 17;
	Bytes sizeTooLarge = kSmallMessage;
	sizeTooLarge[8] = 0xD0;
	Bytes sizeHuge = kSmallMessage;
	// Sets the highest byte of the size, giving 0x7F0000CF: still positive as a signed 32-bit
	// number, so a check for negative sizes alone would let it through.
	sizeHuge[11] = 0x7F;

	struct Case {
		const char* label;
		Bytes bytes;
		status_t expected;
	} cases[] = {
		{"bad magic", badMagic, B_NOT_A_MESSAGE},
		{"size below a header and terminator", sizeTooSmall, B_BAD_DATA},
		{"size one beyond the bytes", sizeTooLarge, B_BAD_DATA},
		{"size far beyond the bytes", sizeHuge, B_BAD_DATA},
		{"half a header", Bytes(kSmallMessage.begin(), kSmallMessage.begin() + 10), B_BAD_DATA},
	};
	for (const Case& c : cases) {
		BMessage message;
		EXPECT_EQ(c.expected, unflatten(message, c.bytes)) << c.label;
	}
	// The error codes separate caller mistakes from bad contents: a NULL buffer or a negative
	// length gives B_BAD_VALUE, while a length of 0 is merely too little data and gives
	// B_BAD_DATA.
	BMessage message;
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((const char*)NULL, 10));
	EXPECT_EQ(B_BAD_VALUE, message.Unflatten((const char*)kSmallMessage.data(), -1));
	EXPECT_EQ(B_BAD_DATA, message.Unflatten((const char*)kSmallMessage.data(), 0));
	EXPECT_EQ(B_NOT_A_MESSAGE, message.Unflatten((const char*)badMagic.data()));
}


TEST(MessageFlattenTest, RefusesEveryTruncation)
{
	for (size_t length = 0; length < kSmallMessage.size(); length++) {
		BMessage message;
		Bytes cut(kSmallMessage.begin(), kSmallMessage.begin() + length);
		// Any error will do, since the reason changes with the length; at length 0 the vector's
		// data pointer may even be NULL.
		EXPECT_NE(B_OK, unflatten(message, cut)) << length;

		// The same bytes with a header that agrees with them.
		if (length >= 17) {
			// With the size corrected, the size check can no longer refuse the message, so the
			// field parser itself has to notice the missing bytes. The stream read below uses the
			// corrected header too.
			cut[8] = (uint8)length;
			EXPECT_NE(B_OK, unflatten(message, cut)) << "consistent header, " << length;
		}

		BMemoryIO stream((const void*)cut.data(), cut.size());
		EXPECT_NE(B_OK, message.Unflatten(&stream)) << "stream, " << length;
		EXPECT_TRUE(message.IsEmpty());
	}
}


namespace {

// A stream that serves a header announcing a huge message and records how
// much the reader asks for.
class HugeMessageStream : public BDataIO {
public:
	HugeMessageStream(uint32 announcedSize)
	{
		ByteWriter header;
		header.u32('FOB1').u32(0).u32(announcedSize).u32('huge').u8(1);
		fHeader = header.bytes();
	}

	ssize_t Read(void* buffer, size_t size) override
	{
		// Counts what is asked for, not what is delivered, so a reader that tries to fetch the
		// announced body is caught even if it later fails.
		fRequested += size;
		// Since count never exceeds what is left of the header, fOffset stops at its size and the
		// subtraction cannot wrap around.
		size_t count = min_c(size, fHeader.size() - fOffset);
		if (count == 0) {
			// Past the header: endless zeros, so only a bound stops the reader.
			memset(buffer, 0, size);
			return size;
		}
		memcpy(buffer, fHeader.data() + fOffset, count);
		fOffset += count;
		return count;
	}

	size_t fRequested = 0;

private:
	Bytes fHeader;
	size_t fOffset = 0;
};

}	// namespace


TEST(MessageFlattenTest, StreamRefusesAnnouncedSizesBeyondTheBound)
{
	// One byte above 64 MiB tests the bound itself; the other two are the largest signed 32-bit
	// value and one that turns into -1 when read as signed.
	for (uint32 size : {(uint32)(64 * 1024 * 1024 + 1), (uint32)0x7FFFFFFF, (uint32)0xFFFFFFFF}) {
		HugeMessageStream stream(size);
		BMessage message;
		EXPECT_EQ(B_BAD_DATA, message.Unflatten(&stream)) << size;
		// 17 bytes is the header alone: the size must be refused before any of the body is
		// requested.
		EXPECT_EQ(17u, stream.fRequested) << size;
	}
}


TEST(MessageFlattenTest, ReadsAStreamInTheOtherByteOrder)
{
	BMemoryIO stream((const void*)kBigEndianMessage.data(), kBigEndianMessage.size());
	BMessage message;
	ASSERT_EQ(B_OK, message.Unflatten(&stream));
	EXPECT_EQ(0x0102030405060708LL, message.GetInt64("q", 0));
	// The announced size must be swapped before it is used to read the body: the bytes 00 00 00 A5
	// mean 165, but would be 0xA5000000 in the wrong order.
	EXPECT_EQ((off_t)kBigEndianMessage.size(), stream.Position());
}


TEST(MessageFlattenTest, DamagedBytesNeverBreakTheReader)
{
	// Every byte of a valid message replaced by values that tend to break
	// parsers; whatever is accepted must be a usable message.
	const uint8 replacements[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
	for (size_t offset = 0; offset < kSmallMessage.size(); offset++) {
		for (uint8 replacement : replacements) {
			Bytes damaged = kSmallMessage;
			damaged[offset] = replacement;
			BMessage message;
			// Refusal is a fine outcome for damaged input. Some replacements equal the original
			// byte or change only a value, so others are accepted and have to pass the checks
			// below.
			if (unflatten(message, damaged) != B_OK)
				continue;
			BMessage again;
			// Flattening walks through the fields that were accepted, so inconsistent counts or
			// sizes let in by the reader would surface here.
			ASSERT_EQ(B_OK, unflatten(again, flatten(message)))
				<< offset << " = " << (int)replacement;
			ASSERT_EQ(message.CountNames(B_ANY_TYPE), again.CountNames(B_ANY_TYPE));
		}
	}
}


// Numbers written without the fixed-size flag are variable-size items: read
// in the message's byte order like fixed ones, and never taken for more
// bytes than they have.
TEST(MessageFlattenTest, NumbersWithoutTheFixedSizeFlag)
{
	// framed() writes a little-endian header, so this test builds its own in the same big-endian
	// order as the fields.
	ByteWriter fields(true);
	// Flag 0x09 makes each number a single item with its own length. "v" has 4 bytes, a full
	// int32, while "w" claims the same type with 1 byte and 3 bytes of padding.
	fields.u8(0x09).u32('LONG').u32(8).u8(1).text("v").u32(4).raw({1, 2, 3, 4})
		.u8(0x09).u32('LONG').u32(8).u8(1).text("w").u32(1).raw({0x2A, 0, 0, 0}).u8(0);
	ByteWriter swapped(true);
	swapped.u32('FOB1').u32(0).u32((uint32)(17 + fields.bytes().size())).u32('swap').u8(1);
	Bytes bytes = swapped.bytes();
	bytes.insert(bytes.end(), fields.bytes().begin(), fields.bytes().end());

	BMessage message;
	ASSERT_EQ(B_OK, unflatten(message, bytes));
	int32 value = 0;
	EXPECT_EQ(B_OK, message.FindInt32("v", &value));
	EXPECT_EQ(0x01020304, value);
	// The field is kept when the message is read, but fetching it as an int32 must fail: one byte
	// of data cannot fill four.
	EXPECT_EQ(B_BAD_DATA, message.FindInt32("w", &value));

	// PrintToStream() writes to stdout, so it is captured to check that "v" prints as a number
	// (0x01020304 is 16909060) and the short "w" as its raw byte.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, output.find("v[0], 'LONG': 16909060")) << output;
	EXPECT_NE(std::string::npos, output.find("w[0], 'LONG': 1 bytes: 2a\n")) << output;

	BMessage again;
	ASSERT_EQ(B_OK, unflatten(again, flatten(message)));
	// The message is written back in little-endian order, so this value is right only if the
	// variable-size item was swapped along with the rest.
	EXPECT_EQ(0x01020304, again.GetInt32("v", 0));
}
