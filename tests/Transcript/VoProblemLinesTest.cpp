// Which lines of a transcript are problem lines, and walking between them,
// on texts read in small pieces.

#include <gtest/gtest.h>

#include <string.h>

#include "TextSourceSupport.h"
#include "VoProblemLines.h"

using sourcetest::StringSource;

namespace {

// The starts of the lines holding each of `parts`.
std::vector<int64>
StartsOf(const std::string& text, const std::vector<std::string>& parts)
{
	std::vector<int64> starts;
	for (const std::string& part : parts) {
		size_t at = text.find(part);
		size_t newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
		starts.push_back(newline == std::string::npos ? 0 : (int64)newline + 1);
	}
	return starts;
}

}	// namespace


TEST(ProblemLinesTest, WordsMarkALineWhereverTheyBeginAWord)
{
	const struct { const char* line; bool problem; } kCases[] = {
		{"error: no such file", true},
		{"ERROR", true},
		{"3 Errors, 1 Warning", true},
		{"warnings were given", true},
		{"note: see (error) above", true},
		{"file.orc:12:error", true},
		{"WarNing", true},
		{"terror and forewarning", false},
		{"err or warn", false},
		{"no problem here", false},
		{"", false},
		{"erro", false},
	};
	for (const auto& c : kCases) {
		EXPECT_EQ(c.problem, VorlaProblemLines::HasProblemWord(c.line, strlen(c.line)))
			<< c.line;
	}
}


TEST(ProblemLinesTest, RedThroughYellowAreProblemColours)
{
	const struct { rgb_color color; bool problem; } kCases[] = {
		{{205, 0, 0, 255}, true},		// red
		{{255, 0, 0, 255}, true},		// bright red
		{{205, 205, 0, 255}, true},		// yellow
		{{110, 110, 0, 255}, true},		// yellow made darker for a white page
		{{255, 175, 0, 255}, true},		// orange (256 colours: 214)
		{{200, 40, 60, 255}, true},		// a crimson
		{{0, 205, 0, 255}, false},		// green
		{{0, 0, 238, 255}, false},		// blue
		{{205, 0, 205, 255}, false},	// magenta
		{{0, 205, 205, 255}, false},	// cyan
		{{0, 0, 0, 255}, false},		// the text's own black
		{{229, 229, 229, 255}, false},	// white
		{{127, 127, 127, 255}, false},	// grey
		{{60, 20, 20, 255}, false},		// nearly black
		{{200, 160, 150, 255}, false},	// a pale pink, hardly a colour
	};
	for (const auto& c : kCases) {
		EXPECT_EQ(c.problem, VorlaProblemLines::IsProblemColor(c.color))
			<< (int)c.color.red << "," << (int)c.color.green << "," << (int)c.color.blue;
	}
}


TEST(ProblemLinesTest, ScanMarksFinishedLinesJoiningNeighbours)
{
	const std::string kText = "$ vorla error.orc\n"
		"plain\n"
		"Error one\n"
		"warning two\n"
		"plain again\n"
		"red words\n"
		"tail without its newline: error";
	for (size_t piece : {1u, 5u, 4096u}) {
		StringSource text(kText, piece);
		text.Color("red words", {205, 0, 0, 255});
		text.Color("plain again", {0, 205, 0, 255});
		VorlaProblemLines problems;
		problems.SkipTo((int64)kText.find("plain"));
		std::vector<VorlaProblemLines::Range> added = problems.Scan(text);
		std::vector<int64> starts = StartsOf(kText, {"Error one", "plain again", "red words",
			"tail"});
		ASSERT_EQ(2u, added.size()) << piece;
		EXPECT_EQ(VorlaProblemLines::Range(starts[0], starts[1]), added[0])
			<< "two neighbours make one range";
		EXPECT_EQ(VorlaProblemLines::Range(starts[2], starts[3]), added[1]);
		EXPECT_EQ(added, problems.Ranges(text));
		EXPECT_EQ(starts[3], problems.Scanned()) << "the unfinished line waits";

		text.Append("\nerror again\n");
		added = problems.Scan(text);
		ASSERT_EQ(1u, added.size());
		EXPECT_EQ(starts[2], problems.Ranges(text).back().first)
			<< "the lines that follow join the last range";
		EXPECT_EQ((int64)kText.size() + 13, problems.Ranges(text).back().second);
		EXPECT_TRUE(problems.Scan(text).empty()) << "nothing new, nothing marked";
	}
}


TEST(ProblemLinesTest, NextAndPreviousWalkEveryProblemLineAndGoRound)
{
	const std::string kText = "$ command\n"
		"one\n"
		"error A\n"
		"error B\n"
		"two\n"
		"warning C\n"
		"three\n";
	StringSource text(kText, 3);
	VorlaProblemLines problems;
	problems.SkipTo(10);
	problems.Scan(text);
	std::vector<int64> starts = StartsOf(kText, {"error A", "error B", "warning C"});

	std::vector<int64> forward;
	int64 at = 0;
	bool wrapped = false;
	for (int i = 0; i < 4; i++) {
		at = problems.Next(text, at, true, &wrapped);
		forward.push_back(at);
		EXPECT_EQ(i == 3, wrapped) << i;
	}
	EXPECT_EQ((std::vector<int64>{starts[0], starts[1], starts[2], starts[0]}), forward);

	std::vector<int64> backward;
	at = (int64)kText.size();
	for (int i = 0; i < 4; i++) {
		at = problems.Next(text, at, false, &wrapped);
		backward.push_back(at);
		EXPECT_EQ(i == 3, wrapped) << i;
	}
	EXPECT_EQ((std::vector<int64>{starts[2], starts[1], starts[0], starts[2]}), backward);

	// From the middle of a line: the line holding the offset counts as the
	// place, not as a problem to go to.
	EXPECT_EQ(starts[1], problems.Next(text, starts[0] + 3, true));
	EXPECT_EQ(starts[0], problems.Next(text, starts[1] + 3, false));
	EXPECT_EQ(starts[2], problems.Next(text, (int64)kText.find("two") + 1, true));
	EXPECT_EQ(kText.find("error A") + 7, (size_t)problems.LineEnd(text, starts[0]));

	VorlaProblemLines none;
	none.Scan(StringSource("plain\nlines\n"));
	EXPECT_EQ(-1, none.Next(text, 0, true));
}


// A line of 200,000 bytes, longer than the pieces the scan reads, with the
// word near its end, across a piece's edge.
TEST(ProblemLinesTest, ALineLongerThanAPieceIsReadWhole)
{
	std::string text = "short\n";
	text += std::string(65536 - 4, 'x') + " error" + std::string(200000, 'y') + "\n";
	text += std::string(100000, 'z') + "\nlast\n";
	StringSource source(text, 1 << 20);
	VorlaProblemLines problems;
	std::vector<VorlaProblemLines::Range> added = problems.Scan(source);
	ASSERT_EQ(1u, added.size());
	EXPECT_EQ(6, added[0].first);
	EXPECT_EQ((int64)text.find('z'), added[0].second);
	EXPECT_EQ((int64)text.size(), problems.Scanned());
}


// A transcript past its bound: the middle of the text gives way to a line
// of the window's own. What was scanned before the drop, moved with it,
// marks the same lines as a scan of the text as it now is, wherever the
// drop's edges fall among the blocks, and wherever the scan had come to.
TEST(ProblemLinesTest, ADroppedMiddleLeavesTheProblemLinesOfTheTextKept)
{
	const std::string kCommand = "$ vorla error.orc\n";
	std::vector<std::string> lines;
	for (int i = 0; i < 3000; i++) {
		std::string line = i % 7 == 3 ? "error " + std::to_string(i)
			: i % 11 == 5 ? "red " + std::to_string(i) + " line"
			: "line " + std::to_string(i) + std::string(i % 13, '.');
		lines.push_back(line + "\n");
	}
	auto join = [&](int from, int to) {
		std::string text;
		for (int i = from; i < to; i++)
			text += lines[i];
		return text;
	};
	auto colour = [&](StringSource& source, int from, int to) {
		for (int i = from; i < to; i++) {
			if (lines[i].compare(0, 4, "red ") == 0)
				source.Color(lines[i].substr(0, lines[i].size() - 1), {205, 0, 0, 255});
		}
	};
	const std::string kMarker = "\xe2\x80\xa6 1,234 lines (0.1 MB) dropped \xe2\x80\xa6\n";
	const struct {
		const char* what;
		int first;		// the first line dropped
		int after;		// the first line kept after them
		int scanned;	// the lines there were at the scan before the drop
	} kCases[] = {
		{"a middle, all of it scanned", 40, 2500, 3000},
		{"a middle shorter than a block", 1000, 1010, 3000},
		{"the scan had reached inside the drop", 40, 2500, 1500},
		{"the scan had not reached the drop", 2000, 2500, 1500},
		{"up to the last line", 100, 2999, 3000},
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.what);
		StringSource before(kCommand + join(0, c.scanned), 4096);
		colour(before, 0, c.scanned);
		VorlaProblemLines problems;
		problems.SkipTo((int64)kCommand.size());
		problems.Scan(before);

		const int64 start = (int64)(kCommand + join(0, c.first)).size();
		const int64 end = start + (int64)join(c.first, c.after).size();
		problems.Drop(start, end, (int64)kMarker.size());
		const std::string kept = kCommand + join(0, c.first) + kMarker
			+ join(c.after, 3000);
		StringSource after(kept, 4096);
		colour(after, 0, c.first);
		colour(after, c.after, 3000);
		problems.Scan(after);

		VorlaProblemLines fresh;
		fresh.SkipTo((int64)kCommand.size());
		fresh.AddOwnLine(start, start + (int64)kMarker.size());
		fresh.Scan(after);
		std::vector<VorlaProblemLines::Range> ranges = problems.Ranges(after);
		EXPECT_EQ(fresh.Ranges(after), ranges);
		EXPECT_EQ((int64)kept.size(), problems.Scanned());
		ASSERT_FALSE(ranges.empty());
		EXPECT_EQ(kept.find("error 3\n"), (size_t)ranges.front().first);
		for (const VorlaProblemLines::Range& range : ranges) {
			EXPECT_TRUE(kept.compare(range.first, 4, "red ") == 0
				|| kept.compare(range.first, 6, "error ") == 0)
				<< kept.substr(range.first, 20);
		}

		// Walking forward from the drop's line goes to the first problem line
		// kept after it, and back from there to the last one before it.
		int64 next = problems.Next(after, start, true);
		EXPECT_EQ(fresh.Next(after, start, true), next);
		EXPECT_GE(next, start + (int64)kMarker.size());
		EXPECT_EQ(fresh.Next(after, next, false), problems.Next(after, next, false));
		EXPECT_LT(problems.Next(after, next, false), start);
	}
}
