#include <gtest/gtest.h>

#include <QString>

#include "DisplayEntryText.h"

using BPrivate::entry_text_from_display;
using BPrivate::entry_text_to_display;

// Whatever bytes a field holds come back the same from the widget's text,
// and well-formed UTF-8 is shown as the characters it encodes.
TEST(DisplayEntryText, BytesThatAreNoUtf8SurviveTheWidget)
{
	struct {
		const char* what;
		std::string bytes;
		int shownUnits;		// UTF-16 units the widget holds
	} cases[] = {
		{"ASCII", "take.orc", 8},
		{"accented", "caf\xc3\xa9.orc", 8},
		{"beyond the basic plane", "\xf0\x9f\x8e\xb5.sco", 6},
		{"Latin-1 byte", "caf\xe9.orc", 8},
		{"lone continuation", "a\x80z", 3},
		{"truncated sequence", "a\xe2\x82", 3},
		{"overlong slash", "\xc0\xaf", 2},
		{"encoded surrogate", "\xed\xa0\x80", 3},
		{"beyond U+10FFFF", "\xf4\x90\x80\x80", 4},
		{"every high byte", std::string("\x80\xbf\xc0\xf5\xfe\xff"), 6},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		QString shown = entry_text_to_display(c.bytes);
		EXPECT_EQ(shown.size(), c.shownUnits);
		EXPECT_EQ(entry_text_from_display(shown), c.bytes);
	}
	EXPECT_EQ(entry_text_to_display("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
}


// What the user types is UTF-8 on the way back; text beside an escaped
// byte keeps both.
TEST(DisplayEntryText, AnEditBesideAnEscapedByteKeepsIt)
{
	QString shown = entry_text_to_display("/jobs/caf\xe9.orc");
	shown.insert(0, QString::fromUtf8("\xc3\xbc"));
	shown.append(QChar(u'x'));
	EXPECT_EQ(entry_text_from_display(shown), "\xc3\xbc/jobs/caf\xe9.orcx");
	// A surrogate no byte stands for is no byte either.
	QString stray(QChar(char16_t(0xD800)));
	EXPECT_EQ(entry_text_from_display(stray), "\xef\xbf\xbd");
}
