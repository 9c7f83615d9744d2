// Byte offsets of UTF-8 text and the UTF-16 units of the display's strings,
// converted by an index that stays valid for the text before a change.

#include <gtest/gtest.h>

#include <string.h>
#include <sys/mman.h>

#include <random>
#include <string>
#include <vector>

#include <QString>

#include <Utf16Index.h>

using BPrivate::Utf16Index;

namespace {

const char* kCharacters[] = {"a", " ", "\n", "\xc3\xa9", "\xe2\x82\xac",
	"\xf0\x9f\x8e\xb5", "\xf0\x90\x80\x80"};


std::string
random_text(std::mt19937& random, int characters)
{
	std::string text;
	for (int i = 0; i < characters; i++)
		text += kCharacters[random() % 7];
	return text;
}


size_t
next_boundary(const std::string& text, size_t at)
{
	while (at < text.size() && ((unsigned char)text[at] & 0xc0) == 0x80)
		at++;
	return at;
}


// Every character boundary of valid text with the units Qt counts before it.
void
expect_matches_qt(Utf16Index& index, const std::string& text,
	const std::string& context)
{
	int32 length = (int32)text.size();
	int32 units = 0;
	for (int32 offset = 0; offset <= length;) {
		ASSERT_EQ(index.UnitsAt(text.data(), length, offset), units)
			<< context << " at byte " << offset;
		ASSERT_EQ(index.OffsetAt(text.data(), length, units), offset)
			<< context << " at unit " << units;
		if (offset == length)
			break;
		int32 bytes = 1;
		while (offset + bytes < length
			&& ((unsigned char)text[offset + bytes] & 0xc0) == 0x80)
			bytes++;
		units += (int32)QString::fromUtf8(text.data() + offset, bytes).size();
		offset += bytes;
	}
	EXPECT_EQ(units, (int32)QString::fromUtf8(text.data(), length).size());
}


TEST(Utf16IndexTest, OffsetsAndUnitsAgreeWithQtStrings)
{
	std::mt19937 random(5);
	std::string text = random_text(random, 9000);
	Utf16Index index;
	expect_matches_qt(index, text, "fresh");
}


TEST(Utf16IndexTest, ChangedTextIsCountedAgainFromTheChange)
{
	// Questions asked before each change leave counts behind that a change
	// must not let stand: inserts and deletes in the middle, appends, and a
	// change in the very first block.
	std::mt19937 random(7);
	std::string text = random_text(random, 6000);
	Utf16Index index;
	expect_matches_qt(index, text, "first");
	for (int step = 0; step < 12; step++) {
		size_t at = next_boundary(text, random() % text.size());
		std::string context;
		switch (step % 4) {
			case 0:
				text.insert(at, random_text(random, 500));
				context = "insert";
				break;
			case 1:
			{
				size_t end = next_boundary(text,
					std::min(text.size(), at + 700));
				text.erase(at, end - at);
				context = "delete";
				break;
			}
			case 2:
				at = text.size();
				text += random_text(random, 300);
				context = "append";
				break;
			case 3:
				at = next_boundary(text, 1);
				text.insert(at, "\xf0\x9f\x8e\xb6");
				context = "insert at the front";
				break;
		}
		index.Invalidate((int32)at);
		expect_matches_qt(index, text, context + " " + std::to_string(step));
	}
}


TEST(Utf16IndexTest, AnswersForTheTextSoFarAsItGrows)
{
	// Asked at the end after every append, as a scroll to the end asks: the
	// blocks counted while the text was shorter stay right.
	std::mt19937 random(11);
	std::string whole = random_text(random, 5000);
	Utf16Index index;
	for (size_t at = 0; at < whole.size(); at += 997) {
		at = next_boundary(whole, at);
		std::string text = whole.substr(0, at);
		int32 length = (int32)text.size();
		int32 units = (int32)QString::fromUtf8(text.data(), length).size();
		EXPECT_EQ(index.UnitsAt(text.data(), length, length), units);
		EXPECT_EQ(index.OffsetAt(text.data(), length, units), length);
	}
	expect_matches_qt(index, whole, "grown");
}


TEST(Utf16IndexTest, BytesThatAreNoCharacterStillConvertBothWays)
{
	// Stray continuation bytes count nothing, other bad bytes one unit each:
	// what matters is that a byte offset comes back as itself.
	std::string text = "a\x80\x80" "b\xff\xc3" "c\xf0\x9f" "d";
	text += std::string(9000, 'x') + "\xbf\xf8" "e";
	Utf16Index index;
	int32 length = (int32)text.size();
	int32 previous = -1;
	for (int32 offset = 0; offset <= length; offset++) {
		int32 units = index.UnitsAt(text.data(), length, offset);
		EXPECT_GE(units, previous);
		previous = units;
		bool continuation = offset < length
			&& ((unsigned char)text[offset] & 0xc0) == 0x80;
		if (!continuation) {
			EXPECT_EQ(index.OffsetAt(text.data(), length, units), offset)
				<< offset;
		}
	}
	EXPECT_EQ(index.OffsetAt(text.data(), length, -1), 0);
	EXPECT_EQ(index.OffsetAt(text.data(), length, 1 << 30), length);
}

}	// namespace


// Offsets past 4 GiB, in a text of zero pages that is never resident:
// nothing wraps or turns negative, and an offset past the end is the end.
TEST(Utf16IndexTest, OffsetsBeyondInt32AreCountedAndClamped)
{
	const int64 length = ((int64)1 << 32) + 65536;
	void* pages = mmap(NULL, (size_t)length, PROT_READ | PROT_WRITE,
		MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
	ASSERT_NE(pages, MAP_FAILED);
	char* text = (char*)pages;
	// A character of two units past 2 GiB and one of three bytes past
	// 4 GiB: each NUL counts a unit of its own.
	const int64 note = ((int64)1 << 31) + 10;
	memcpy(text + note, "\xf0\x9f\x8e\xb5", 4);
	const int64 euro = ((int64)1 << 32) + 20;
	memcpy(text + euro, "\xe2\x82\xac", 3);

	BPrivate::Utf16Index index;
	struct {
		int64	offset;
		int64	units;
	} cases[] = {
		{note, note},
		{note + 4, note + 2},
		{euro, euro - 2},
		{euro + 3, euro - 2 + 1},
		{length, length - 2 - 2},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(index.UnitsAt(text, length, c.offset), c.units)
			<< "at " << c.offset;
		EXPECT_EQ(index.OffsetAt(text, length, c.units), c.offset)
			<< "units " << c.units;
	}
	EXPECT_EQ(index.UnitsAt(text, length, length + 100), length - 4);
	EXPECT_EQ(index.UnitsAt(text, length, -1), 0);
	EXPECT_EQ(index.OffsetAt(text, length, length), length);
	// A length that does not fit int32 still leaves the upper bound above
	// the lower one.
	EXPECT_EQ(index.UnitsAt(text, ((int64)1 << 31) + 1, 1 << 20), 1 << 20);
	munmap(pages, (size_t)length);
}
