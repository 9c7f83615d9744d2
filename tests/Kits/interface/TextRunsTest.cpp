// The style runs of a long text, kept in memory and paged into their file:
// each change gives the runs a byte-by-byte model of the same text gives,
// wherever it falls (among the runs already in the file, among those still
// waiting in memory, across both), and a long coloured text keeps its runs
// out of the process's memory.

#include <TextRuns.h>

#include "Kits/kernel/ChildProcesses.h"
#include "Kits/support/CacheHome.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

using BPrivate::TextRuns;
using BPrivate::TextStyle;
using BPrivate::TextStyleRun;

namespace {

TextStyle
colour(int index)
{
	TextStyle style;
	style.color = {(uint8)(index * 40), (uint8)(255 - index * 30), 7, 255};
	return style;
}


const TextStyle kPlain = colour(0);


// The text's runs as TextRuns keeps them, and beside them the style of
// every byte, which the runs must always give back.
class StyledText {
public:
	explicit StyledText(size_t spill) { fRuns.SetSpillLength(spill); }

	int64 Length() const { return (int64)fBytes.size(); }
	TextRuns& Runs() { return fRuns; }

	void Insert(int64 offset, int64 length)
	{
		int before = fBytes.empty() ? 0
			: fBytes[(size_t)(offset > 0 ? offset - 1 : 0)];
		fBytes.insert(fBytes.begin() + offset, (size_t)length, before);
		fRuns.Insert(offset, length);
	}

	void Erase(int64 offset, int64 length)
	{
		fBytes.erase(fBytes.begin() + offset,
			fBytes.begin() + offset + length);
		fRuns.Erase(offset, length);
	}

	void Set(int64 start, int64 end, int style)
	{
		std::fill(fBytes.begin() + start, fBytes.begin() + end, style);
		fRuns.Set(start, end, colour(style), Length(), kPlain);
	}

	// A line of `length` bytes appended in three colours, as an engine's
	// coloured line comes.
	void AppendLine(int64 length, int first)
	{
		int64 start = Length();
		Insert(start, length);
		Set(start, start + length / 3, first);
		Set(start + length / 3, start + 2 * length / 3, (first + 1) % 6);
		Set(start + 2 * length / 3, start + length, 0);
	}

	// The runs the bytes' styles make, as Between gives them.
	std::vector<std::pair<int64, int>> Expected(int64 start, int64 end) const
	{
		std::vector<std::pair<int64, int>> runs;
		for (int64 at = start; at < end; at++) {
			if (runs.empty() || fBytes[(size_t)at] != runs.back().second)
				runs.push_back({at, fBytes[(size_t)at]});
		}
		return runs;
	}

	std::vector<std::pair<int64, int>> Actual(int64 start, int64 end) const
	{
		std::vector<std::pair<int64, int>> runs;
		for (const TextStyleRun& run : fRuns.Between(start, end, kPlain))
			runs.push_back({run.offset, Index(run.style)});
		return runs;
	}

	void ExpectHolds(int64 start, int64 end) const
	{
		ASSERT_EQ(Expected(start, end), Actual(start, end))
			<< "between " << start << " and " << end;
		for (int64 at : {start, (start + end) / 2, end - 1}) {
			EXPECT_EQ(fBytes[(size_t)at],
				Index(fRuns.StyleAt(at, kPlain))) << "at " << at;
		}
	}

	static int Index(const TextStyle& style)
	{
		for (int i = 0; i < 6; i++) {
			if (style == colour(i))
				return i;
		}
		return -1;
	}

private:
	TextRuns fRuns;
	std::vector<int> fBytes;
};


const int64 kLine = 30;
const int kLines = 20000;


struct Change {
	const char* name;
	std::function<void(StyledText&)> change;
};


// Changes near the start fall among runs long since in the file, those at
// the end among the last ones still in memory.
const Change kChanges[] = {
	{"a line appended", [](StyledText& text) { text.AppendLine(kLine, 2); }},
	{"the last line rewritten", [](StyledText& text) {
		int64 start = text.Length() - kLine;
		text.Erase(start, kLine);
		text.Insert(start, 12);
		text.Set(start, start + 5, 4);
	}},
	{"the first lines dropped", [](StyledText& text) {
		text.Erase(0, 100 * kLine + 3);
	}},
	{"a dropped range replaced by a line of its own", [](StyledText& text) {
		text.Erase(0, 50 * kLine);
		text.Insert(0, 20);
		text.Set(0, 20, 5);
	}},
	{"bytes inserted at a run's start far back", [](StyledText& text) {
		text.Insert(40 * kLine + kLine / 3, 7);
	}},
	{"a range erased across runs far back", [](StyledText& text) {
		text.Erase(300 * kLine + 4, 5 * kLine);
	}},
	{"a range restyled far back", [](StyledText& text) {
		text.Set(500 * kLine + 2, 503 * kLine + 1, 3);
	}},
	{"a range restyled across the file and memory", [](StyledText& text) {
		text.Set(text.Length() - 300 * kLine, text.Length() - 2, 1);
	}},
	{"the whole text erased but a byte", [](StyledText& text) {
		text.Erase(1, text.Length() - 1);
		text.AppendLine(kLine, 3);
	}},
};


long
resident_kilobytes()
{
	return ChildProcesses::StatusKilobytes("VmRSS:");
}

}	// namespace


// Every change, after those before it, on runs kept in memory and on runs
// that went into their file after 64 bytes.
TEST(TextRunsTest, PagedRunsChangeAsTheRunsInMemoryDo)
{
	CacheHome cache;
	for (size_t spill : {(size_t)0, (size_t)64}) {
		SCOPED_TRACE(spill == 0 ? "in memory" : "paged");
		StyledText text(spill);
		for (int i = 0; i < kLines; i++)
			text.AppendLine(kLine, i % 6);
		EXPECT_EQ(spill != 0, text.Runs().IsSpilled());
		text.ExpectHolds(0, text.Length());
		for (const Change& entry : kChanges) {
			SCOPED_TRACE(entry.name);
			entry.change(text);
			text.ExpectHolds(0, text.Length());
			text.ExpectHolds(text.Length() / 3, text.Length() - 1);
		}
	}
}


// Eight million runs appended a line at a time, the last line's style read
// after each as a view paints it: the process's resident memory grows by a
// small part of the 64 MB the runs take at 8 bytes each.
TEST(TextRunsTest, PagedRunsStayOutOfTheProcesssMemory)
{
	CacheHome cache;
	TextRuns runs;
	runs.SetSpillLength(1 << 20);
	const int64 line = 40;
	const int lines = 2 * 1000 * 1000;
	long before = resident_kilobytes();
	int64 length = 0;
	int wrong = 0;
	for (int i = 0; i < lines; i++) {
		int64 start = length;
		length += line;
		runs.Insert(start, line);
		for (int part = 0; part < 4; part++) {
			runs.Set(start + part * line / 4, start + (part + 1) * line / 4,
				colour((i + part) % 6), length, kPlain);
		}
		if (!(runs.StyleAt(length - 1, kPlain) == colour((i + 3) % 6)))
			wrong++;
	}
	long grown = resident_kilobytes() - before;
	EXPECT_TRUE(runs.IsSpilled());
	EXPECT_EQ(0, wrong);
	if (ChildProcesses::kResidentFiguresHold) {
		EXPECT_LT(grown, 8 * 1024) << "kilobytes resident for 64 MB of runs";
	}
	std::vector<TextStyleRun> middle = runs.Between(line * 1000,
		line * 1001, kPlain);
	ASSERT_EQ(4u, middle.size());
	EXPECT_EQ(line * 1000 + line / 2, middle[2].offset);
	EXPECT_TRUE(middle[2].style == colour((1000 + 2) % 6));
}
