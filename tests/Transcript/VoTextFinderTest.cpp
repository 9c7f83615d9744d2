// Finding what a person typed into the find field, in a text read in small
// pieces so that matches straddle them.

#include <gtest/gtest.h>

#include "TextSourceSupport.h"
#include "VoTextFinder.h"

using sourcetest::StringSource;

namespace {

struct FindCase {
	const char* text;
	const char* pattern;
	int64 from;
	bool forward;
	int64 found;
	bool wrapped;
};

}	// namespace


TEST(TextFinderTest, FindsForwardBackwardAndRoundTheEnd)
{
	const FindCase kCases[] = {
		// "abc needle def NEEDLE ghi needle"
		//  0   4          15          27
		{"abc needle def NEEDLE ghi needle", "needle", 0, true, 4, false},
		{"abc needle def NEEDLE ghi needle", "needle", 5, true, 15, false},
		{"abc needle def NEEDLE ghi needle", "Needle", 16, true, 26, false},
		{"abc needle def NEEDLE ghi needle", "needle", 27, true, 4, true},
		{"abc needle def NEEDLE ghi needle", "needle", 4, true, 4, false},
		{"abc needle def NEEDLE ghi needle", "needle", 26, false, 15, false},
		{"abc needle def NEEDLE ghi needle", "needle", 15, false, 4, false},
		{"abc needle def NEEDLE ghi needle", "needle", 4, false, 26, true},
		{"abc needle def NEEDLE ghi needle", "needle", 32, false, 26, false},
		// Overlapping matches, one byte apart.
		{"aaaa", "aa", 1, true, 1, false},
		{"aaaa", "aa", 3, false, 2, false},
		{"aaaa", "aa", 3, true, 0, true},
		// Nothing, or a pattern longer than the text.
		{"abc needle", "pin", 0, true, -1, false},
		{"abc", "abcd", 0, false, -1, false},
		{"abc", "", 0, true, -1, false},
		// Only ASCII letters fold; other bytes match as they are.
		{"caf\xc3\xa9 CAF\xc3\x89 caf\xc3\xa9", "caf\xc3\xa9", 1, true, 12, false},
		{"line one\nline two\n", "e\nl", 0, true, 7, false},
	};
	for (size_t piece : {1u, 3u, 7u, 4096u}) {
		for (const FindCase& c : kCases) {
			StringSource text(c.text, piece);
			bool wrapped = !c.wrapped;
			EXPECT_EQ(c.found, VorlaTextFinder(c.pattern).Find(text, c.from, c.forward,
				&wrapped)) << c.text << " / " << c.pattern << " from " << c.from
				<< (c.forward ? " forward" : " backward") << ", pieces of " << piece;
			if (c.found >= 0) {
				EXPECT_EQ(c.wrapped, wrapped) << c.text << " / " << c.pattern
					<< " from " << c.from;
			}
		}
	}
}


// The pieces the finder reads are 64 KiB: a match across that border, and
// one in the last bytes of a long text.
TEST(TextFinderTest, FindsAcrossItsOwnPiecesInALongText)
{
	std::string text(65536 - 3, '.');
	text += "needle";
	text += std::string(200000, '.');
	text += "needle";
	StringSource source(text, 1 << 20);
	VorlaTextFinder finder("needle");
	EXPECT_EQ(65533, finder.Find(source, 0, true));
	EXPECT_EQ((int64)text.size() - 6, finder.Find(source, 65534, true));
	EXPECT_EQ(65533, finder.Find(source, (int64)text.size() - 6, false));
	bool wrapped = false;
	EXPECT_EQ((int64)text.size() - 6, finder.Find(source, 65533, false, &wrapped));
	EXPECT_TRUE(wrapped);
}
