// What the terminal stream makes of a program's bytes: the text a terminal's
// log keeps and the styles of its runs, however the bytes are split across
// writes.

#include "VoTerminalStream.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace {

typedef VorlaTerminalStream::Color Color;
typedef VorlaTerminalStream::Run TextRun;
typedef VorlaTerminalStream::Style Style;

std::string
ColorTag(const Color& color)
{
	if (color.kind == Color::kIndexed)
		return std::to_string(color.index);
	char hex[8];
	snprintf(hex, sizeof(hex), "#%02x%02x%02x", color.red, color.green,
		color.blue);
	return hex;
}


// "fg=1 bg=#102030 b f i u r": what a style says, "" for the plain one.
std::string
StyleTag(const Style& style)
{
	std::vector<std::string> parts;
	if (!style.foreground.IsDefault())
		parts.push_back("fg=" + ColorTag(style.foreground));
	if (!style.background.IsDefault())
		parts.push_back("bg=" + ColorTag(style.background));
	const struct {
		uint8_t attribute;
		const char* tag;
	} attributes[] = {
		{VorlaTerminalStream::kBold, "b"},
		{VorlaTerminalStream::kFaint, "f"},
		{VorlaTerminalStream::kItalic, "i"},
		{VorlaTerminalStream::kUnderline, "u"},
		{VorlaTerminalStream::kInverse, "r"},
	};
	for (const auto& entry : attributes) {
		if ((style.attributes & entry.attribute) != 0)
			parts.push_back(entry.tag);
	}
	std::string tag;
	for (const std::string& part : parts)
		tag += (tag.empty() ? "" : " ") + part;
	return tag;
}


// The text with "{tag}" wherever the style changes: "{fg=1}red{} plain".
std::string
Render(const std::string& text, const std::vector<TextRun>& runs)
{
	if (!text.empty()) {
		EXPECT_FALSE(runs.empty());
		if (!runs.empty()) {
			EXPECT_EQ(0, runs.front().offset);
		}
	}
	std::string rendered;
	std::string current;
	for (size_t i = 0; i < runs.size(); i++) {
		size_t start = (size_t)runs[i].offset;
		size_t end = i + 1 < runs.size() ? (size_t)runs[i + 1].offset
			: text.size();
		EXPECT_LT(start, end) << "an empty or backward run at " << i;
		if (start >= end || end > text.size())
			return rendered + "<bad runs>";
		std::string tag = StyleTag(runs[i].style);
		if (tag != current)
			rendered += "{" + tag + "}";
		current = tag;
		rendered += text.substr(start, end - start);
	}
	return rendered;
}


// Writes the pieces one after the other, taking the finished lines after
// each, as the reader does; the finished text followed by the last line.
std::string
Interpret(const std::vector<std::string>& pieces)
{
	VorlaTerminalStream stream;
	std::string text;
	std::vector<TextRun> runs;
	for (const std::string& piece : pieces) {
		stream.Write(piece.data(), piece.size());
		stream.TakeFinished(text, runs);
	}
	std::string line;
	std::vector<TextRun> lineRuns;
	stream.GetLine(line, lineRuns);
	for (const TextRun& run : lineRuns) {
		if (runs.empty() || runs.back().style != run.style)
			runs.push_back(TextRun{(int32_t)text.size() + run.offset, run.style});
	}
	text += line;
	return Render(text, runs);
}


std::string
Bytes(const char* text, size_t length)
{
	return std::string(text, length);
}

#define B(literal) Bytes(literal, sizeof(literal) - 1)

const struct {
	const char* name;
	std::string written;
	std::string shown;
} kCases[] = {
	{"eight colours and a reset", B("\x1b[31mred words here\x1b[0m and plain\n"),
		"{fg=1}red words here{} and plain\n"},
	{"sixteen colours, both grounds, their defaults",
		B("\x1b[91ma\x1b[39mb\x1b[42mc\x1b[102md\x1b[49me"),
		"{fg=9}a{}b{bg=2}c{bg=10}d{}e"},
	{"256 colours, semicolons and colons",
		B("\x1b[38;5;196mx\x1b[48;5;21my\x1b[38:5:244mz"),
		"{fg=196}x{fg=196 bg=21}y{fg=244 bg=21}z"},
	{"24-bit colours in their three spellings",
		B("\x1b[38;2;1;2;3mx\x1b[48:2::4:5:6my\x1b[38:2:7:8:9mz\x1b[m."),
		"{fg=#010203}x{fg=#010203 bg=#040506}y{fg=#070809 bg=#040506}z{}."},
	{"attributes and their own resets",
		B("\x1b[1mb\x1b[2mf\x1b[22;3mi\x1b[23;4mu\x1b[24;7mr\x1b[27mn"),
		"{b}b{b f}f{i}i{u}u{r}r{}n"},
	{"every other reset", B("\x1b[1;31mx\x1b[mA\x1b[1;31my\x1b[;mB\x1b[1;31mz"
		"\x1b" "cC\x1b[4;7mv\x1b[!pD\x1b[4mw\x1b[4:0mE"),
		"{fg=1 b}x{}A{fg=1 b}y{}B{fg=1 b}z{}C{u r}v{}D{u}w{}E"},
	{"unknown renditions among known ones", B("\x1b[5;9;53;31mx\x1b[58;5;3;1my"),
		"{fg=1}x{fg=1 b}y"},
	{"progress by carriage returns",
		B("progress 10%\rprogress 50%\rprogress 100%\n"), "progress 100%\n"},
	{"a carriage return overwrites only what follows", B("abcdef\rXY\n"),
		"XYcdef\n"},
	{"a carriage return over a line of two styles",
		B("\x1b[31mab\x1b[0mcd\rX\n"), "X{fg=1}b{}cd\n"},
	{"a progress line rewritten in another colour",
		B("\x1b[32m10% done\r\x1b[33m100%\n"), "{fg=3}100%{fg=2}done\n"},
	{"a progress line rewritten shorter in its own colour",
		B("\x1b[32m10% done\r99%\x1b[m\n"), "{fg=2}99% done\n"},
	{"CR LF is one newline", B("one\r\ntwo\r\n\r\n"), "one\ntwo\n\n"},
	{"backspace", B("ab\bc\n\b\bx"), "ac\nx"},
	{"erase to the end of the line", B("erase this\r\x1b[K kept\nabcdef\r\x1b[2C\x1b[0Kx"),
		" kept\nabx"},
	{"erase to the start of the line", B("abcdef\x1b[3D\x1b[1Kx"), "   xef"},
	{"erase the whole line", B("abc\x1b[2Kd"), "   d"},
	{"tabs to multiples of eight", B("a\tb\n12345678\tc\n\x1b[31m\tx"),
		"a       b\n12345678        c\n        {fg=1}x"},
	{"BEL is not shown", B("ding\x07" "dong"), "dingdong"},
	{"cursor moves and screen erases keep earlier lines",
		B("kept\nline\x1b[2J\x1b[H\x1b[A\x1b[3J\x1b[5;5fmore\nabcdef\x1b[3GX"),
		"kept\nlinemore\nabXdef"},
	{"OSC title dropped", B("\x1b]0;forged title\x07osc gone\n\x1b]2;t\x1b\\x"),
		"osc gone\nx"},
	{"DCS, APC, PM and SOS swallowed",
		B("\x1bP1$qm\x1b\\a\x1b_apc\ndata\x1b\\b\x1b^pm\x1b\\c\x1bXsos\x07s\x1b\\d"),
		"abcd"},
	{"unknown sequences swallowed",
		B("\x1b[?25l\x1b[>0c\x1b(B\x1b" "7\x1b[12;34r\x1b[5n\x1b[1;2$zok"), "ok"},
	{"NUL cuts nothing", B("before\0after NUL\nnext\n"), "beforeafter NUL\nnext\n"},
	{"other controls not shown", B("a\x01\x02\x0b\x0c\x0e\x1f\x7f" "b"), "ab"},
	{"UTF-8 kept", B("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"),
		"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"},
	{"one U+FFFD per maximal bad subsequence",
		B("\xff|\xc3(|\xe2\x82\xe2\x82\xac|\xf0\x80\x80|\xed\xa0\x80|\xc0\xaf|"
			"\xf4\x90\x80\x80|\xe2\x82\n"),
		"\xef\xbf\xbd|\xef\xbf\xbd(|\xef\xbf\xbd\xe2\x82\xac|"
		"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|"
		"\xef\xbf\xbd\xef\xbf\xbd|"
		"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd|\xef\xbf\xbd\n"},
	{"a character across a NUL, and one cut by a sequence",
		B("\xe2\0\x82\xac|\xe2\x82\x1b[31mx"), "\xe2\x82\xac|\xef\xbf\xbd{fg=1}x"},
	{"a long sequence keeps its first sixteen parameters",
		B("\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;31;32;1mx\x1b[m\x1b[;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;my"),
		"{fg=1}x{}y"},
	{"a control inside the ESC \\ that ends a string",
		B("\x1b]0;t\x1b\x05\\after\x1bP1$q\x1b\n\\z"), "afterz"},
	{"overwriting a wide character by a narrow one",
		B("\xe2\x82\xac\xe2\x82\xac\r\x1b[32mx\n"), "{fg=2}x{}\xe2\x82\xac\n"},
};

}	// namespace


TEST(TerminalStreamTest, ShowsWhatATerminalsLogKeepsAtEverySplit)
{
	for (const auto& entry : kCases) {
		SCOPED_TRACE(entry.name);
		EXPECT_EQ(entry.shown, Interpret({entry.written})) << "in one write";
		std::vector<std::string> bytes;
		for (char c : entry.written)
			bytes.push_back(std::string(1, c));
		EXPECT_EQ(entry.shown, Interpret(bytes)) << "a byte at a time";
		for (size_t split = 1; split < entry.written.size(); split++) {
			ASSERT_EQ(entry.shown, Interpret({entry.written.substr(0, split),
				entry.written.substr(split)})) << "split at " << split;
		}
	}
}


TEST(TerminalStreamTest, PaletteEntriesCarryTheirUsualValues)
{
	const struct {
		uint8_t index;
		uint8_t red, green, blue;
	} cases[] = {
		{1, 205, 0, 0}, {11, 255, 255, 0}, {16, 0, 0, 0}, {196, 255, 0, 0},
		{110, 135, 175, 215}, {231, 255, 255, 255}, {232, 8, 8, 8},
		{244, 128, 128, 128}, {255, 238, 238, 238},
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE((int)entry.index);
		Color color = Color::Indexed(entry.index);
		EXPECT_EQ(entry.red, color.red);
		EXPECT_EQ(entry.green, color.green);
		EXPECT_EQ(entry.blue, color.blue);
	}
}


TEST(TerminalStreamTest, ProgressRewritesTheLastLineWithoutGrowing)
{
	VorlaTerminalStream stream;
	std::string finished;
	std::vector<TextRun> runs;
	std::string line;
	std::vector<TextRun> lineRuns;
	stream.Write("done before\n", 12);
	for (int i = 0; i <= 100000; i++) {
		std::string update = "\r\x1b[32m" + std::to_string(i) + "\x1b[m of 100000";
		stream.Write(update.data(), update.size());
		if (i % 1000 == 0) {
			stream.TakeFinished(finished, runs);
			EXPECT_EQ("done before\n", finished);
			EXPECT_TRUE(stream.LineChanged());
			stream.GetLine(line, lineRuns);
			EXPECT_FALSE(stream.LineChanged());
			EXPECT_LE(line.size(), 16u);
		}
	}
	EXPECT_EQ("100000 of 100000", line);
	ASSERT_EQ(2u, lineRuns.size());
	EXPECT_EQ(6, lineRuns[1].offset);
	EXPECT_EQ("fg=2", StyleTag(lineRuns[0].style));
	EXPECT_TRUE(lineRuns[1].style.IsPlain());

	stream.Write("\r\n", 2);
	EXPECT_TRUE(stream.HasFinished());
	stream.GetLine(line, lineRuns);
	EXPECT_EQ("", line);
	stream.TakeFinished(finished, runs);
	EXPECT_EQ("done before\n100000 of 100000\n", finished);
}


TEST(TerminalStreamTest, ALineThatNeverEndsIsBrokenAtItsBound)
{
	VorlaTerminalStream stream;
	std::string chunk(4096, 'x');
	for (int i = 0; i < 16; i++)
		stream.Write(chunk.data(), chunk.size());
	stream.Write("\x1b[99999999G!", 12);
	std::string finished;
	std::vector<TextRun> runs;
	stream.TakeFinished(finished, runs);
	// Compared as a bool: a failure would print the whole line.
	EXPECT_EQ(65537u, finished.size());
	EXPECT_TRUE(finished == std::string(65536, 'x') + "\n");
	std::string line;
	std::vector<TextRun> lineRuns;
	stream.GetLine(line, lineRuns);
	EXPECT_EQ("!", line);
}
