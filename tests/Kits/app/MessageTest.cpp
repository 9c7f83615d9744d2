/*
 * Exercises BMessage as an ordered container of typed, repeatable items: adding, finding,
 * replacing, removing, copying and printing them, and the status code that each kind of misuse
 * gives. A table of lambdas, one row per item type, lets two of the tests run identical checks
 * over the listed types; the other tests build small messages by hand for behaviour of one type or
 * of the message as a whole. The lambdas pass the status of the call back to the test, so the same
 * find serves where success is expected and where a certain error is. Tests share no message, so
 * their order does not matter.
 */
#include <Message.h>

#include <math.h>
#include <string.h>

#include <Entry.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row per item type: how to add a value, find it back (checking it), replace
// it by a second value, and test for it.
struct TypeCase {
	// Given to SCOPED_TRACE, so that a failure inside the shared loops names the item type it
	// belongs to.
	const char* label;
	type_code type;
	// What GetInfo has to report for a field made by add. It is false for strings, refs and
	// messages, whose stored length depends on the value.
	bool fixedSize;
	// Appends the first value. Calling it twice under one name gives two equal items, at index 0
	// and 1.
	std::function<status_t(BMessage&, const char*)> add;
	std::function<status_t(BMessage&, const char*, int32)> replace;
	// Finds the item at index and checks that it holds the value added (or,
	// with replaced, the replacement); returns the status of the find.
	std::function<status_t(const BMessage&, const char*, int32, bool replaced)> find;
	std::function<bool(const BMessage&, const char*, int32)> has;
};


// Builds the ref that the "ref" row stores. The numbers and the path are made up and need not
// exist on disk; the find lambda of that row compares with the same 7, 1234 and "/tmp/place", so
// both places change together.
entry_ref
makeRef(const char* name)
{
	entry_ref ref(7, 1234, name);
	ref.set_directory_path("/tmp/place");
	return ref;
}


// Supplies two distinct addresses for the pointer row. Static storage keeps them the same for the
// add, replace and find lambdas; the integers themselves are not read.
int sPointee[2];


// Builds the table anew for each caller. In a new row the second value must differ from the first,
// or the check after a replace could not tell whether anything was replaced. The lambdas capture
// nothing, so rows can be copied freely.
std::vector<TypeCase>
typeCases()
{
	return {
		{"string", B_STRING_TYPE, false,
			[](BMessage& m, const char* n) { return m.AddString(n, "first"); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceString(n, i, "a longer second"); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				const char* value = NULL;
				status_t s = m.FindString(n, i, &value);
				// The value is compared after a successful find only: the error tests call this
				// same lambda with wrong names and indexes, where no value is delivered. EXPECT
				// macros work here while ASSERT ones would not compile, since those return void
				// and the lambda returns a status_t.
				if (s == B_OK) {
					EXPECT_STREQ(r ? "a longer second" : "first", value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasString(n, i); }},
		{"int8", B_INT8_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddInt8(n, -8); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceInt8(n, i, 127); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				int8 value = 0;
				status_t s = m.FindInt8(n, i, &value);
				if (s == B_OK) {
					// 127 is the top of the int8 range and -8 is negative, so both the sign and
					// the upper limit have to survive storage.
					EXPECT_EQ(r ? 127 : -8, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasInt8(n, i); }},
		{"int16", B_INT16_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddInt16(n, -1600); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceInt16(n, i, 32000); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				int16 value = 0;
				status_t s = m.FindInt16(n, i, &value);
				if (s == B_OK) {
					EXPECT_EQ(r ? 32000 : -1600, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasInt16(n, i); }},
		{"int32", B_INT32_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddInt32(n, 64064); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceInt32(n, i, INT32_MIN); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				int32 value = 0;
				status_t s = m.FindInt32(n, i, &value);
				if (s == B_OK) {
					// 64064 does not fit a signed 16-bit integer: cut down to one, it would come
					// back as 64064 - 65536 = -1472. INT32_MIN tests the other end, where just the
					// sign bit is set.
					EXPECT_EQ(r ? INT32_MIN : 64064, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasInt32(n, i); }},
		{"int64", B_INT64_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddInt64(n, -5000000000LL); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceInt64(n, i, INT64_MAX); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				int64 value = 0;
				status_t s = m.FindInt64(n, i, &value);
				if (s == B_OK) {
					// -5000000000 lies below the int32 minimum of -2147483648. Passed through 32
					// bits anywhere on the way, it would come back as -705032704.
					EXPECT_EQ(r ? INT64_MAX : -5000000000LL, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasInt64(n, i); }},
		{"bool", B_BOOL_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddBool(n, true); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceBool(n, i, false); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				bool value = !r;
				status_t s = m.FindBool(n, i, &value);
				if (s == B_OK) {
					EXPECT_EQ(!r, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasBool(n, i); }},
		{"float", B_FLOAT_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddFloat(n, 0.25f); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceFloat(n, i, -3.5f); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				float value = 0;
				status_t s = m.FindFloat(n, i, &value);
				if (s == B_OK) {
					// Both numbers are exact in binary, so plain equality is right and no
					// tolerance is needed.
					EXPECT_EQ(r ? -3.5f : 0.25f, value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasFloat(n, i); }},
		{"double", B_DOUBLE_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddDouble(n, 44100.5); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceDouble(n, i, NAN); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				double value = 0;
				status_t s = m.FindDouble(n, i, &value);
				if (s == B_OK) {
					// The replacement is NaN, which is unequal even to itself, so EXPECT_EQ could
					// not succeed for it.
					if (r) {
						EXPECT_TRUE(isnan(value));
					} else {
						EXPECT_EQ(44100.5, value);
					}
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasDouble(n, i); }},
		{"pointer", B_POINTER_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddPointer(n, &sPointee[0]); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplacePointer(n, i, &sPointee[1]); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				void* value = NULL;
				status_t s = m.FindPointer(n, i, &value);
				if (s == B_OK) {
					EXPECT_EQ(r ? (void*)&sPointee[1] : (void*)&sPointee[0], value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasPointer(n, i); }},
		{"ref", B_REF_TYPE, false,
			[](BMessage& m, const char* n) {
				// The ref dies when this lambda returns. A later find can therefore succeed only
				// if the message took over the name and the directory path, not the pointers to
				// them.
				entry_ref ref = makeRef("a.orc");
				return m.AddRef(n, &ref);
			},
			[](BMessage& m, const char* n, int32 i) {
				entry_ref ref = makeRef("a much longer name.sco");
				return m.ReplaceRef(n, i, &ref);
			},
			[](const BMessage& m, const char* n, int32 i, bool r) {
				entry_ref ref;
				status_t s = m.FindRef(n, i, &ref);
				if (s == B_OK) {
					// The casts bring the platform's device and inode types to the type of the
					// literals, so that signed and unsigned values are not mixed in the
					// comparison.
					EXPECT_EQ(7, (int)ref.device);
					EXPECT_EQ(1234, (int)ref.directory);
					EXPECT_STREQ(r ? "a much longer name.sco" : "a.orc", ref.name);
					EXPECT_STREQ("/tmp/place", ref.directory_path());
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasRef(n, i); }},
		{"message", B_MESSAGE_TYPE, false,
			[](BMessage& m, const char* n) {
				// A local again: the outer message must hold the nested one's content on its own
				// once this returns.
				BMessage nested('nest');
				nested.AddString("inner", "x");
				return m.AddMessage(n, &nested);
			},
			[](BMessage& m, const char* n, int32 i) {
				BMessage nested('repl');
				return m.ReplaceMessage(n, i, &nested);
			},
			[](const BMessage& m, const char* n, int32 i, bool r) {
				BMessage nested;
				status_t s = m.FindMessage(n, i, &nested);
				if (s == B_OK) {
					// A constant such as 'nest' has type int while what is unsigned, hence the
					// casts.
					EXPECT_EQ(r ? (uint32)'repl' : (uint32)'nest', nested.what);
					if (r) {
						// The replacement carries no fields at all, so "inner" turning up would
						// mean that the old nested message was merged with the new one instead of
						// being replaced.
						EXPECT_FALSE(nested.HasString("inner"));
					} else {
						// With NULL as the default, a missing string makes the comparison fail in
						// the ordinary way, as EXPECT_STREQ accepts null pointers.
						EXPECT_STREQ("x", nested.GetString("inner", NULL));
					}
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasMessage(n, i); }},
		{"point", B_POINT_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddPoint(n, BPoint(100, 100)); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplacePoint(n, i, BPoint(-1.5f, 2)); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				BPoint value;
				status_t s = m.FindPoint(n, i, &value);
				if (s == B_OK) {
					EXPECT_EQ(r ? BPoint(-1.5f, 2) : BPoint(100, 100), value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasPoint(n, i); }},
		{"rect", B_RECT_TYPE, true,
			[](BMessage& m, const char* n) { return m.AddRect(n, BRect(0, 0, 99, 49)); },
			[](BMessage& m, const char* n, int32 i) { return m.ReplaceRect(n, i, BRect(1, 2, 3, 4)); },
			[](const BMessage& m, const char* n, int32 i, bool r) {
				BRect value;
				status_t s = m.FindRect(n, i, &value);
				if (s == B_OK) {
					EXPECT_EQ(r ? BRect(1, 2, 3, 4) : BRect(0, 0, 99, 49), value);
				}
				return s;
			},
			[](const BMessage& m, const char* n, int32 i) { return m.HasRect(n, i); }},
	};
}

}	// namespace


// The what code does not count as content: a message with a non-zero code is still empty.
TEST(MessageTest, NewMessageIsEmpty)
{
	BMessage message('abcd');
	EXPECT_EQ((uint32)'abcd', message.what);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(0, message.CountNames(B_ANY_TYPE));
	EXPECT_EQ(0u, BMessage().what);
	EXPECT_FALSE(message.WasDropped());
}


// Takes each type through one life cycle: two adds give items 0 and 1, index 2 is past the end,
// and replacing item 0 must leave item 1 alone.
TEST(MessageTest, EveryTypeAddsFindsReplacesAndCounts)
{
	for (const TypeCase& c : typeCases()) {
		SCOPED_TRACE(c.label);
		BMessage message;
		// The checks below need both items, so a failed add is fatal. It ends the whole test, and
		// the rows after this one do not run.
		ASSERT_EQ(B_OK, c.add(message, "field"));
		ASSERT_EQ(B_OK, c.add(message, "field"));
		EXPECT_EQ(B_OK, c.find(message, "field", 0, false));
		EXPECT_EQ(B_OK, c.find(message, "field", 1, false));
		EXPECT_TRUE(c.has(message, "field", 1));
		EXPECT_FALSE(c.has(message, "field", 2));

		// The outputs start with values that differ from the expected ones, fixedSize even with
		// the opposite, so a GetInfo that reports success without writing them is noticed.
		type_code type = 0;
		int32 count = 0;
		bool fixedSize = !c.fixedSize;
		EXPECT_EQ(B_OK, message.GetInfo("field", &type, &count));
		EXPECT_EQ(c.type, type);
		EXPECT_EQ(2, count);
		// The type of the third argument picks the overload: a pointer to int32 asks for the
		// count, a pointer to bool for the fixed-size flag.
		EXPECT_EQ(B_OK, message.GetInfo("field", &type, &fixedSize));
		EXPECT_EQ(c.fixedSize, fixedSize);

		ASSERT_EQ(B_OK, c.replace(message, "field", 0));
		EXPECT_EQ(B_OK, c.find(message, "field", 0, true));
		// Matters most for the variable-size types: in the string row item 0 has grown from
		// "first" to "a longer second", and item 1 must still be found at its new place.
		EXPECT_EQ(B_OK, c.find(message, "field", 1, false));
	}
}


// Pins down which error belongs to which mistake. In each call one thing is wrong and the rest is
// valid, so the expected code does not depend on the order in which BMessage checks its arguments.
TEST(MessageTest, FindsAndReplacesReportThePlatformCodes)
{
	for (const TypeCase& c : typeCases()) {
		SCOPED_TRACE(c.label);
		BMessage message;
		ASSERT_EQ(B_OK, c.add(message, "field"));
		// Another type under the name this case looks for.
		message.AddData("other", B_RAW_TYPE, "z", 1);

		EXPECT_EQ(B_NAME_NOT_FOUND, c.find(message, "missing", 0, false));
		EXPECT_EQ(B_BAD_TYPE, c.find(message, "other", 0, false));
		// The field holds one item, so index 1 is the first one past the end. A negative index
		// gets the same code and does not count from the back.
		EXPECT_EQ(B_BAD_INDEX, c.find(message, "field", 1, false));
		EXPECT_EQ(B_BAD_INDEX, c.find(message, "field", -1, false));
		// A null name is a bad argument, which is told apart from a name that is merely absent.
		EXPECT_EQ(B_BAD_VALUE, c.find(message, NULL, 0, false));
		EXPECT_FALSE(c.has(message, "missing", 0));
		EXPECT_FALSE(c.has(message, "other", 0));

		// Replacing never creates a field or an item: the name, the type and the index must
		// already be there.
		EXPECT_EQ(B_NAME_NOT_FOUND, c.replace(message, "missing", 0));
		EXPECT_EQ(B_BAD_TYPE, c.replace(message, "other", 0));
		EXPECT_EQ(B_BAD_INDEX, c.replace(message, "field", 1));
		// Adding another type under an existing name is refused.
		EXPECT_EQ(B_BAD_TYPE, c.add(message, "other"));
		// The refused calls above must have left the one good item as it was.
		EXPECT_EQ(B_OK, c.find(message, "field", 0, false));
	}
}


TEST(MessageTest, FindWithoutIndexReadsTheFirstItem)
{
	BMessage message;
	message.AddString("s", "one");
	message.AddString("s", "two");
	message.AddInt32("i", 1);
	message.AddInt32("i", 2);
	const char* string;
	int32 value;
	ASSERT_EQ(B_OK, message.FindString("s", &string));
	EXPECT_STREQ("one", string);
	ASSERT_EQ(B_OK, message.FindInt32("i", &value));
	EXPECT_EQ(1, value);
	// Without an index, replacing touches item 0 alone: the values go from 1, 2 to 10, 2. The
	// default of -1 below equals neither, so a failed lookup cannot pass for a value.
	EXPECT_EQ(B_OK, message.ReplaceInt32("i", 10));
	EXPECT_EQ(10, message.GetInt32("i", 0, -1));
	EXPECT_EQ(2, message.GetInt32("i", 1, -1));
}


TEST(MessageTest, FindDataGivesTheBytesOfAnyType)
{
	BMessage message;
	message.AddString("s", "abc");
	message.AddData("raw", B_RAW_TYPE, "\x01\x02\x03", 3, false);
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, message.FindData("s", B_STRING_TYPE, &data, &size));
	// A string is stored with its terminator: three characters and the NUL make four bytes, and
	// the comparison below covers the NUL as well.
	EXPECT_EQ(4, size);
	EXPECT_EQ(0, memcmp("abc", data, 4));
	// B_ANY_TYPE as the wanted type accepts a field of whatever type, so raw bytes can be read
	// without knowing it.
	ASSERT_EQ(B_OK, message.FindData("raw", B_ANY_TYPE, 0, &data, &size));
	EXPECT_EQ(3, size);
	EXPECT_EQ(B_BAD_TYPE, message.FindData("raw", B_STRING_TYPE, &data, &size));
	// The pointer was set by the successful find above. A failing find has to reset it, so that a
	// caller who ignores the status does not go on reading old data.
	EXPECT_EQ(nullptr, data);
	EXPECT_EQ(B_BAD_VALUE, message.FindData("raw", B_RAW_TYPE, NULL, &size));
}


TEST(MessageTest, AddDataChecksSizesAndNames)
{
	BMessage message;
	// The size is checked against the type: an int32 has four bytes, so two are refused.
	EXPECT_EQ(B_BAD_VALUE, message.AddData("x", B_INT32_TYPE, "ab", 2));
	// An empty item is refused when the field is of fixed size, as here. The field "variable"
	// below, added with false as its last argument, accepts one.
	EXPECT_EQ(B_BAD_VALUE, message.AddData("x", B_RAW_TYPE, "", 0, true));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("x", B_RAW_TYPE, NULL, 4));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("x", B_RAW_TYPE, "abc", -1));
	EXPECT_EQ(B_BAD_VALUE, message.AddData(NULL, B_RAW_TYPE, "abc", 3));
	EXPECT_EQ(B_BAD_VALUE, message.AddString("x", NULL));
	// None of the refused adds may leave an empty field "x" behind.
	EXPECT_TRUE(message.IsEmpty());

	// Items of a fixed-size field all have the first item's size.
	EXPECT_EQ(B_OK, message.AddData("fixed", 'TEST', "abcd", 4));
	EXPECT_EQ(B_BAD_VALUE, message.AddData("fixed", 'TEST', "abcdef", 6));
	EXPECT_EQ(B_BAD_VALUE, message.ReplaceData("fixed", 'TEST', "ab", 2));
	EXPECT_EQ(B_OK, message.AddData("variable", 'TEST', "", 0, false));
	EXPECT_EQ(B_OK, message.AddData("variable", 'TEST', "abcdef", 6, false));
	int32 count;
	type_code type;
	message.GetInfo("variable", &type, &count);
	EXPECT_EQ(2, count);

	// The limit counts characters without the terminator: a name of exactly B_FIELD_NAME_LENGTH is
	// accepted. One character more is refused and not cut short.
	std::string longest(B_FIELD_NAME_LENGTH, 'n');
	EXPECT_EQ(B_OK, message.AddInt32(longest.c_str(), 1));
	std::string tooLong(B_FIELD_NAME_LENGTH + 1, 'n');
	EXPECT_EQ(B_BAD_VALUE, message.AddInt32(tooLong.c_str(), 1));
	EXPECT_FALSE(message.HasInt32(tooLong.c_str()));
}


TEST(MessageTest, GetInfoByTypeWalksFieldsInOrder)
{
	BMessage message;
	message.AddString("first", "a");
	message.AddInt32("number", 1);
	message.AddString("second", "b");
	message.AddString("second", "c");

	const char* name = NULL;
	type_code type = 0;
	int32 count = 0;
	// The index counts only the fields of the wanted type. "second" is the third field of the
	// message but the second string field, so it has index 1 here, while index 1 of B_ANY_TYPE
	// below is "number".
	ASSERT_EQ(B_OK, message.GetInfo(B_STRING_TYPE, 1, &name, &type, &count));
	EXPECT_STREQ("second", name);
	EXPECT_EQ((type_code)B_STRING_TYPE, type);
	EXPECT_EQ(2, count);

	ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, 1, &name, &type, &count));
	EXPECT_STREQ("number", name);
	EXPECT_EQ((type_code)B_INT32_TYPE, type);

	// This overload takes a pointer to a non-const name and does without the count.
	char* mutableName = NULL;
	ASSERT_EQ(B_OK, message.GetInfo(B_STRING_TYPE, 0, &mutableName, &type));
	EXPECT_STREQ("first", mutableName);

	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_STRING_TYPE, 2, &name, &type, &count));
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_ANY_TYPE, 3, &name, &type, &count));
	EXPECT_EQ(B_BAD_INDEX, message.GetInfo(B_STRING_TYPE, -1, &name, &type, &count));
	// No field of the type at all is B_BAD_TYPE, whereas an index past the existing ones is
	// B_BAD_INDEX.
	EXPECT_EQ(B_BAD_TYPE, message.GetInfo(B_DOUBLE_TYPE, 0, &name, &type, &count));
	// The last successful call with a count was for "number", which holds one item, so this zero
	// was written by a failing call.
	EXPECT_EQ(0, count);

	// CountNames counts fields, not items: "second" holds two strings and counts once.
	EXPECT_EQ(2, message.CountNames(B_STRING_TYPE));
	EXPECT_EQ(1, message.CountNames(B_INT32_TYPE));
	EXPECT_EQ(3, message.CountNames(B_ANY_TYPE));
	EXPECT_EQ(0, message.CountNames(B_REF_TYPE));
}


TEST(MessageTest, GetInfoByNameOfAMissingFieldCountsNothing)
{
	BMessage message;
	type_code type = B_INT32_TYPE;
	int32 count = 5;
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("refs", &type, &count));
	// The count starts at 5 to show that the failing call clears it. Code that loops up to count
	// without looking at the status then does nothing.
	EXPECT_EQ(0, count);
	EXPECT_EQ(B_BAD_VALUE, message.GetInfo(NULL, &type, &count));
}


TEST(MessageTest, RemoveDataShiftsLaterItemsAndDropsTheLastField)
{
	BMessage message;
	message.AddString("s", "zero");
	message.AddString("s", "one");
	message.AddString("s", "two");
	message.AddInt32("after", 9);

	// Items behind the removed one move down: "two" goes from index 2 to index 1, and index 2
	// becomes invalid.
	EXPECT_EQ(B_OK, message.RemoveData("s", 1));
	EXPECT_STREQ("zero", message.GetString("s", 0, NULL));
	EXPECT_STREQ("two", message.GetString("s", 1, NULL));
	EXPECT_FALSE(message.HasString("s", 2));

	EXPECT_EQ(B_BAD_INDEX, message.RemoveData("s", 2));
	EXPECT_EQ(B_BAD_INDEX, message.RemoveData("s", -1));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.RemoveData("nothing"));
	EXPECT_EQ(B_BAD_VALUE, message.RemoveData(NULL));

	// Two items are left, so removing index 0 twice takes both. With the last item the field
	// itself goes, and its name is unknown afterwards instead of standing for an empty field.
	EXPECT_EQ(B_OK, message.RemoveData("s", 0));
	EXPECT_EQ(B_OK, message.RemoveData("s", 0));
	type_code type;
	EXPECT_EQ(B_NAME_NOT_FOUND, message.GetInfo("s", &type));
	EXPECT_EQ(1, message.CountNames(B_ANY_TYPE));

	EXPECT_EQ(B_OK, message.RemoveName("after"));
	EXPECT_EQ(B_NAME_NOT_FOUND, message.RemoveName("after"));
	EXPECT_TRUE(message.IsEmpty());
}


// Fields are kept in the order in which they were added, and a removed field does not keep its
// place: a, b becomes b, and adding a again gives b, a.
TEST(MessageTest, ReaddedFieldGoesToTheEnd)
{
	BMessage message;
	message.AddInt32("a", 1);
	message.AddInt32("b", 2);
	message.RemoveName("a");
	message.AddInt32("a", 3);
	const char* name;
	type_code type;
	ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, 0, &name, &type));
	EXPECT_STREQ("b", name);
	ASSERT_EQ(B_OK, message.GetInfo(B_ANY_TYPE, 1, &name, &type));
	EXPECT_STREQ("a", name);
}


TEST(MessageTest, ReplacingAVariableItemKeepsItsNeighbours)
{
	BMessage message;
	message.AddString("s", "aa");
	message.AddString("s", "bbbb");
	message.AddString("s", "c");
	// The middle item grows from 4 characters to 25, then shrinks to none. Each time the item
	// after it changes its position in the stored data, and must still be found whole.
	ASSERT_EQ(B_OK, message.ReplaceString("s", 1, "a much longer replacement"));
	EXPECT_STREQ("aa", message.GetString("s", 0, NULL));
	EXPECT_STREQ("a much longer replacement", message.GetString("s", 1, NULL));
	EXPECT_STREQ("c", message.GetString("s", 2, NULL));
	ASSERT_EQ(B_OK, message.ReplaceString("s", 1, ""));
	EXPECT_STREQ("", message.GetString("s", 1, NULL));
	EXPECT_STREQ("c", message.GetString("s", 2, NULL));
	// The empty string is an item like the others: it moves down to index 0 and does not vanish.
	message.RemoveData("s", 0);
	EXPECT_STREQ("", message.GetString("s", 0, NULL));
	EXPECT_STREQ("c", message.GetString("s", 1, NULL));
}


TEST(MessageTest, MakeEmptyRemovesEveryFieldButKeepsWhat)
{
	BMessage message('keep');
	message.AddString("s", "x");
	message.AddDouble("d", 1);
	EXPECT_FALSE(message.IsEmpty());
	EXPECT_EQ(B_OK, message.MakeEmpty());
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ((uint32)'keep', message.what);
	EXPECT_FALSE(message.HasString("s"));
	// "s" held a string before. If a trace of that field were left, adding an int32 under its name
	// would give B_BAD_TYPE.
	EXPECT_EQ(B_OK, message.AddInt32("s", 1));
}


TEST(MessageTest, CopiesAreDeepAndIndependent)
{
	BMessage original('orig');
	original.AddString("s", "original");
	original.AddInt32("i", 1);
	BMessage nested('nest');
	nested.AddInt32("depth", 1);
	original.AddMessage("m", &nested);

	BMessage copy(original);
	// Changes the copy in four ways, by replacing, appending, removing and setting the code, and
	// then looks for traces of them in the original.
	copy.ReplaceString("s", "copy");
	copy.AddInt32("i", 2);
	copy.RemoveName("m");
	copy.what = 'copy';

	EXPECT_EQ((uint32)'orig', original.what);
	EXPECT_STREQ("original", original.GetString("s", NULL));
	EXPECT_FALSE(original.HasInt32("i", 1));
	EXPECT_TRUE(original.HasMessage("m"));

	BMessage assigned;
	assigned.AddBool("gone", true);
	// Assignment replaces what the target held: "gone" must not survive next to the assigned
	// fields.
	assigned = original;
	EXPECT_FALSE(assigned.HasBool("gone"));
	original.ReplaceInt32("i", 5);
	EXPECT_EQ(1, assigned.GetInt32("i", 0));
	BMessage found;
	ASSERT_EQ(B_OK, assigned.FindMessage("m", &found));
	EXPECT_EQ(1, found.GetInt32("depth", 0));

	// Assigning a message to itself must not lose anything, as it would if the target were emptied
	// before the source was read.
	assigned = assigned;
	EXPECT_STREQ("original", assigned.GetString("s", NULL));
	EXPECT_EQ(3, assigned.CountNames(B_ANY_TYPE));
}


TEST(MessageTest, FindMessageIntoItselfReplacesItWithTheNestedMessage)
{
	BMessage message('outr');
	BMessage nested('innr');
	nested.AddString("x", "y");
	message.AddMessage("m", &nested);
	// The message is source and target at once. The nested data lies inside the object being
	// overwritten, so it has to be read completely before the old content goes.
	ASSERT_EQ(B_OK, message.FindMessage("m", &message));
	EXPECT_EQ((uint32)'innr', message.what);
	EXPECT_STREQ("y", message.GetString("x", NULL));
	EXPECT_FALSE(message.HasMessage("m"));
}


TEST(MessageTest, GettersFallBackToTheDefault)
{
	BMessage message;
	message.AddString("s", "text");
	message.AddInt32("i", 5);
	message.AddDouble("d", 2.5);
	message.AddBool("b", true);
	message.AddPoint("p", BPoint(1, 2));

	EXPECT_STREQ("text", message.GetString("s", "default"));
	// The getters do not convert: a field of another type counts as missing, and so does an index
	// past the end.
	EXPECT_STREQ("default", message.GetString("i", "default"));
	EXPECT_STREQ("default", message.GetString("s", 1, "default"));
	EXPECT_EQ(5, message.GetInt32("i", -1));
	EXPECT_EQ(-1, message.GetInt32("d", -1));
	EXPECT_EQ(2.5, message.GetDouble("d", 0));
	EXPECT_EQ(0.5, message.GetDouble("missing", 0.5));
	EXPECT_TRUE(message.GetBool("b", false));
	EXPECT_TRUE(message.GetBool("i", true));
	EXPECT_EQ(BPoint(1, 2), message.GetPoint("p", BPoint()));
	EXPECT_EQ(BRect(1, 1, 2, 2), message.GetRect("p", BRect(1, 1, 2, 2)));
	EXPECT_EQ(nullptr, message.GetPointer("p"));
}


TEST(MessageTest, RefWithoutDirectoryKeepsDeviceAndDirectoryMinusOne)
{
	// A ref to something that has no place on disk yet: a name without a directory. Adding and
	// finding it must not fail over the missing path, nor turn it into an empty string.
	entry_ref untitled(-1, -1, "Untitled 1");
	BMessage message;
	ASSERT_EQ(B_OK, message.AddRef("ref", &untitled));
	entry_ref found;
	ASSERT_EQ(B_OK, message.FindRef("ref", &found));
	EXPECT_EQ((dev_t)-1, found.device);
	EXPECT_EQ((ino_t)-1, found.directory);
	EXPECT_STREQ("Untitled 1", found.name);
	EXPECT_EQ(nullptr, found.directory_path());
	EXPECT_EQ(B_BAD_VALUE, message.AddRef("ref", NULL));
}


// Writes the bytes with AddData, past AddRef, so that FindRef meets data that AddRef would not
// produce. Adding succeeds, as the content is not checked then; the find has to notice.
TEST(MessageTest, MalformedRefBytesFailToFind)
{
	struct Case {
		const char* label;
		// Built with explicit lengths, because the bytes contain NULs at which a plain C string
		// would end. For "name\0/tmp" the length is 4 + 1 + 4 = 9, which leaves out the literal's
		// own terminator.
		std::string bytes;
	} cases[] = {
		{"too short", std::string("\x01\x00\x00\x00\x02", 5)},
		{"no NUL", std::string(12, '\0') + "name"},
		{"path without NUL", std::string(12, '\0') + std::string("name\0/tmp", 9)},
		{"bytes after the path", std::string(12, '\0') + std::string("n\0/p\0x", 6)},
	};
	for (const Case& c : cases) {
		BMessage message;
		ASSERT_EQ(B_OK, message.AddData("ref", B_REF_TYPE, c.bytes.data(), c.bytes.size(), false));
		entry_ref ref;
		EXPECT_EQ(B_BAD_DATA, message.FindRef("ref", &ref)) << c.label;
	}
}


TEST(MessageTest, DropPointTravelsWithCopies)
{
	BMessage message('DATA');
	// Sets the drop point directly, so no real drag and drop is needed.
	message._SetDropPoint(BPoint(300, 40));
	BMessage copy(message);
	EXPECT_TRUE(copy.WasDropped());
	// Starts away from zero, so that the zero offset seen below must have been written by
	// DropPoint.
	BPoint offset(5, 5);
	EXPECT_EQ(BPoint(300, 40), copy.DropPoint(&offset));
	EXPECT_EQ(BPoint(0, 0), offset);
	EXPECT_FALSE(BMessage().WasDropped());
}


TEST(MessageTest, IsSystemRecognisesPlatformCodes)
{
	EXPECT_TRUE(BMessage('_QRQ').IsSystem());
	EXPECT_FALSE(BMessage('strt').IsSystem());
	// The leading underscore alone does not make a system code: the same letters in lower case are
	// not recognised.
	EXPECT_FALSE(BMessage('_qrq').IsSystem());
}


TEST(MessageTest, PrintToStreamShowsEveryItemAndNestedMessages)
{
	BMessage message('prnt');
	message.AddString("name", "a.orc");
	message.AddInt32("options", 64064);
	message.AddInt32("options", 2);
	BMessage nested('nest');
	nested.AddDouble("inner", 2.5);
	message.AddMessage("child", &nested);
	message.AddData("blob", B_RAW_TYPE, "\x01\x02", 2, false);

	// The capture must end before the checks below, or their failure messages would go into the
	// captured text.
	testing::internal::CaptureStdout();
	message.PrintToStream();
	std::string output = testing::internal::GetCapturedStdout();

	// Looks for fragments and not for the whole output, so indentation and line order are left
	// open. Raw data is expected as its size and hexadecimal bytes.
	for (const char* expected : {"'prnt'", "name[0], 'CSTR': \"a.orc\"", "options[0], 'LONG': 64064",
			"options[1], 'LONG': 2", "'nest'", "inner[0], 'DBLE': 2.5", "blob[0], 'RAWT': 2 bytes: 01 02"}) {
		EXPECT_NE(std::string::npos, output.find(expected)) << expected << "\n" << output;
	}
}
