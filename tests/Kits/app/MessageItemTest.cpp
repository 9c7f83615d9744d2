// The typed accessors at their edges: NULL arguments, values that are not
// written on failure, items whose bytes are not of their type's size, and
// pointers that came from a 32-bit sender.

#include <Message.h>

#include <stdint.h>
#include <string.h>

#include <Entry.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One accessor call with a null argument; the label names it in the trace when its check fails.
struct NullCase {
	const char* label;
	std::function<status_t(BMessage&)> call;
};


// The flattened bytes serve as a snapshot: comparing two of them shows a change in any field,
// without a check for each type.
std::string
flattened(const BMessage& message)
{
	std::string bytes(message.FlattenedSize(), '\0');
	EXPECT_EQ(B_OK, message.Flatten(bytes.data(), bytes.size()));
	return bytes;
}


// A message with one item of each type under "v", for the calls below.
BMessage
everyType()
{
	BMessage message('full');
	entry_ref ref(3, 4, "x");
	BMessage nested('nest');
	message.AddString("s", "text");
	message.AddInt8("i8", 1);
	message.AddInt16("i16", 1);
	message.AddInt32("i32", 1);
	message.AddInt64("i64", 1);
	message.AddBool("b", true);
	message.AddFloat("f", 1);
	message.AddDouble("d", 1);
	// The address of a local is stored merely as a pointer value. It is stale once the message is
	// returned, so it must not be dereferenced.
	message.AddPointer("p", &message);
	message.AddRef("r", &ref);
	message.AddMessage("m", &nested);
	message.AddPoint("pt", BPoint(1, 2));
	message.AddRect("rc", BRect(1, 2, 3, 4));
	return message;
}

}	// namespace


TEST(MessageItemTest, NullArgumentsAreRefusedAndChangeNothing)
{
	// The Find and Replace cases that pass a name use a field that exists with the right type, so
	// the null argument is the one thing wrong. Otherwise the call could fail for a missing name
	// or a wrong type instead. The casts settle which overload a bare NULL would select.
	const std::vector<NullCase> cases = {
		{"FindString", [](BMessage& m) { return m.FindString("s", (const char**)NULL); }},
		{"FindInt8", [](BMessage& m) { return m.FindInt8("i8", (int8*)NULL); }},
		{"FindInt16", [](BMessage& m) { return m.FindInt16("i16", 0, NULL); }},
		{"FindInt32", [](BMessage& m) { return m.FindInt32("i32", (int32*)NULL); }},
		{"FindInt64", [](BMessage& m) { return m.FindInt64("i64", 0, NULL); }},
		{"FindBool", [](BMessage& m) { return m.FindBool("b", (bool*)NULL); }},
		{"FindFloat", [](BMessage& m) { return m.FindFloat("f", 0, NULL); }},
		{"FindDouble", [](BMessage& m) { return m.FindDouble("d", (double*)NULL); }},
		{"FindPointer", [](BMessage& m) { return m.FindPointer("p", (void**)NULL); }},
		{"FindRef", [](BMessage& m) { return m.FindRef("r", 0, NULL); }},
		{"FindMessage", [](BMessage& m) { return m.FindMessage("m", (BMessage*)NULL); }},
		{"FindPoint", [](BMessage& m) { return m.FindPoint("pt", 0, NULL); }},
		{"FindRect", [](BMessage& m) { return m.FindRect("rc", (BRect*)NULL); }},
		{"AddString", [](BMessage& m) { return m.AddString("s", NULL); }},
		{"AddRef", [](BMessage& m) { return m.AddRef("r", NULL); }},
		{"AddMessage", [](BMessage& m) { return m.AddMessage("m", NULL); }},
		{"ReplaceString", [](BMessage& m) { return m.ReplaceString("s", (const char*)NULL); }},
		{"ReplaceRef", [](BMessage& m) { return m.ReplaceRef("r", 0, NULL); }},
		{"ReplaceMessage", [](BMessage& m) { return m.ReplaceMessage("m", (const BMessage*)NULL); }},
		{"AddInt32 without a name", [](BMessage& m) { return m.AddInt32(NULL, 1); }},
		{"ReplaceRect without a name", [](BMessage& m) { return m.ReplaceRect(NULL, BRect()); }},
		{"ReplacePointer without a name", [](BMessage& m) { return m.ReplacePointer(NULL, &m); }},
	};
	for (const NullCase& c : cases) {
		SCOPED_TRACE(c.label);
		// Each case gets a new message, so a change made by one call cannot affect the next.
		BMessage message = everyType();
		std::string before = flattened(message);
		EXPECT_EQ(B_BAD_VALUE, c.call(message));
		EXPECT_EQ(before, flattened(message));
	}
}


TEST(MessageItemTest, AFailedFindLeavesTheValueAsItWas)
{
	BMessage message = everyType();
	// Variable-size items of the number types, of sizes no number has.
	message.AddData("short rect", B_RECT_TYPE, "abc", 3, false);
	// A bool item is one byte, so two bytes are bad data. Six bytes for the pointer below match
	// neither the four-byte nor the eight-byte width that pointer items may have.
	message.AddData("long bool", B_BOOL_TYPE, "ab", 2, false);
	message.AddData("odd pointer", B_POINTER_TYPE, "abcdef", 6, false);

	BRect rect(9, 9, 9, 9);
	// The two failures differ: an item of the right type but the wrong size gives B_BAD_DATA,
	// while a field of another type gives B_BAD_TYPE. Neither may touch rect, which is why it
	// starts with a recognizable value.
	EXPECT_EQ(B_BAD_DATA, message.FindRect("short rect", &rect));
	EXPECT_EQ(B_BAD_TYPE, message.FindRect("pt", &rect));
	EXPECT_EQ(BRect(9, 9, 9, 9), rect);

	// Both bytes of "long bool" are nonzero, so a find that read just the first would turn this
	// flag true.
	bool flag = false;
	EXPECT_EQ(B_BAD_DATA, message.FindBool("long bool", &flag));
	// "b" holds a single item, so index 1 is already past its end.
	EXPECT_EQ(B_BAD_INDEX, message.FindBool("b", 1, &flag));
	EXPECT_FALSE(flag);

	// Starts with a real address, so that a failed find that reset the pointer to NULL would be
	// noticed.
	void* pointer = &flag;
	EXPECT_EQ(B_BAD_DATA, message.FindPointer("odd pointer", &pointer));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.FindPointer("missing", &pointer));
	EXPECT_EQ((void*)&flag, pointer);

	BPoint point(7, 7);
	EXPECT_EQ(B_BAD_TYPE, message.FindPoint("rc", &point));
	EXPECT_EQ(BPoint(7, 7), point);
	EXPECT_EQ(BPoint(7, 7), message.GetPoint("short rect", BPoint(7, 7)));
	// Asked with both defaults, because a single call could not tell the default from a value read
	// out of the item.
	EXPECT_TRUE(message.GetBool("long bool", true));
	EXPECT_FALSE(message.GetBool("long bool", false));
}


TEST(MessageItemTest, ABoolIsOneByteAndAnyOtherByteThanZeroIsTrue)
{
	BMessage message;
	ASSERT_EQ(B_OK, message.AddBool("b", true));
	ASSERT_EQ(B_OK, message.AddBool("b", false));
	const void* data;
	ssize_t size;
	ASSERT_EQ(B_OK, message.FindData("b", B_BOOL_TYPE, 0, &data, &size));
	EXPECT_EQ(1, size);
	EXPECT_EQ(1, *(const uint8*)data);

	uint8 seven = 7;
	// Index 1 held false until now, so the true read back below can only come from the byte 7.
	ASSERT_EQ(B_OK, message.ReplaceData("b", B_BOOL_TYPE, 1, &seven, 1));
	bool value = false;
	EXPECT_EQ(B_OK, message.FindBool("b", 1, &value));
	EXPECT_TRUE(value);
}


// A pointer field read from a 32-bit sender has items of four bytes: they
// are read, and a replacement that fits keeps the width; one that does not
// fit, and an eight-byte pointer added to the field, are refused.
TEST(MessageItemTest, APointerFieldOfFourBytesKeepsItsWidth)
{
	BMessage message;
	uint32 narrow = 0x1234;
	// The type is given as a pointer but the size as four bytes, which makes the same kind of
	// field as a 32-bit sender's.
	ASSERT_EQ(B_OK, message.AddData("p", B_POINTER_TYPE, &narrow, 4));
	void* pointer = NULL;
	ASSERT_EQ(B_OK, message.FindPointer("p", &pointer));
	EXPECT_EQ((uintptr_t)0x1234, (uintptr_t)pointer);

	// 0x5678 fits in four bytes, so it is stored at the field's width and the item does not grow
	// to eight.
	EXPECT_EQ(B_OK, message.ReplacePointer("p", (const void*)(uintptr_t)0x5678));
	const void* data;
	ssize_t size;
	ASSERT_EQ(B_OK, message.FindData("p", B_POINTER_TYPE, &data, &size));
	EXPECT_EQ(4, size);
	EXPECT_EQ(B_OK, message.FindPointer("p", &pointer));
	EXPECT_EQ((uintptr_t)0x5678, (uintptr_t)pointer);

	if (sizeof(void*) > 4) {
		// 0x123456789 needs 33 bits. Cut to four bytes it would become 0x23456789, a different
		// address, so both calls must refuse it and leave the message's bytes as they were.
		const void* wide = (const void*)(uintptr_t)0x123456789ULL;
		std::string before = flattened(message);
		EXPECT_EQ(B_BAD_VALUE, message.ReplacePointer("p", 0, wide));
		EXPECT_EQ(B_BAD_VALUE, message.AddPointer("p", wide));
		EXPECT_EQ(before, flattened(message));
	}
	// NULL would fit in any width, so the index alone is at fault here: the field has just item 0.
	EXPECT_EQ(B_BAD_INDEX, message.ReplacePointer("p", 1, NULL));

	// A field of this process's own pointers is eight bytes wide.
	BMessage own;
	ASSERT_EQ(B_OK, own.AddPointer("p", &own));
	ASSERT_EQ(B_OK, own.ReplacePointer("p", &message));
	ASSERT_EQ(B_OK, own.FindData("p", B_POINTER_TYPE, &data, &size));
	EXPECT_EQ(8, size);
	EXPECT_EQ((const void*)&message, own.GetPointer("p"));
}


TEST(MessageItemTest, GettersWithAnIndexReadThatItem)
{
	BMessage message;
	const char* strings[] = {"first", "second"};
	// Gives "i" the items 1 and 2, and "d" the items 0.5 and 1.5, so reading the wrong index gives
	// a different value.
	for (int32 i = 0; i < 2; i++) {
		message.AddString("s", strings[i]);
		message.AddInt32("i", i + 1);
		message.AddDouble("d", i + 0.5);
	}
	message.AddInt8("i8", -3);
	message.AddInt16("i16", -300);
	// Below the smallest int32, -2147483648, so a getter that went through 32 bits would return
	// something else.
	message.AddInt64("i64", -3000000000LL);
	message.AddFloat("f", 0.75f);

	EXPECT_STREQ("second", message.GetString("s", 1, NULL));
	// Two items make index 2 the first one past the end, where the getter returns the caller's
	// default.
	EXPECT_STREQ("none", message.GetString("s", 2, "none"));
	EXPECT_EQ(2, message.GetInt32("i", 1, 0));
	// A negative index yields the default as well; it does not count from the end, which would
	// give 2.
	EXPECT_EQ(-1, message.GetInt32("i", -1, -1));
	EXPECT_EQ(1.5, message.GetDouble("d", 1, 0));
	// Getters do not convert between number types: "i" holds an int32 of 1, yet asking for a
	// double returns the default 9.0. The int8 read of "i16" and the float read of "d" get their
	// defaults for the same reason.
	EXPECT_EQ(9.0, message.GetDouble("i", 0, 9.0));
	EXPECT_EQ(-3, message.GetInt8("i8", 0));
	EXPECT_EQ(4, message.GetInt8("i16", 4));
	EXPECT_EQ(-300, message.GetInt16("i16", 0));
	EXPECT_EQ(-3000000000LL, message.GetInt64("i64", 0));
	EXPECT_EQ(0.75f, message.GetFloat("f", 0));
	EXPECT_EQ(2.0f, message.GetFloat("d", 2.0f));
}
