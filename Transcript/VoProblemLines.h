#ifndef VO_PROBLEM_LINES_H
#define VO_PROBLEM_LINES_H

#include <stdint.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <GraphicsDefs.h>
#include <SupportDefs.h>

class VorlaTextSource;

// The lines of a transcript a person looks for first: those the engine
// coloured red or yellow (orange between them too), and those holding the
// word "error" or "warning" in any case. A line is a problem line once it
// is finished (its newline has come); the text grows at its end, and only a
// middle part of it may give way to a line of the window's own (Drop).
//
// What is kept of them is one bit for each block of the text, set when a
// problem line starts in it, so that a transcript of any length keeps a few
// bytes a megabyte; walking to the next one looks again at the lines of the
// marked blocks only.
class VorlaProblemLines {
public:
	typedef std::pair<int64, int64> Range;	// line starts in [first, second)

	VorlaProblemLines();

	// Looks at the lines finished since the last scan. Answers the ranges
	// that became marked, in order; consecutive problem lines make one.
	std::vector<Range> Scan(const VorlaTextSource& text);
	// Forgets every line, for a text that was replaced.
	void Reset();
	// The text before `offset` is not looked at (a line of the window's own).
	void SkipTo(int64 offset);
	// The bytes [start, end), which lie past what was scanned, are a line of
	// the window's own (the outcome), never a problem line.
	void AddOwnLine(int64 start, int64 end);
	// The bytes [start, end) of the text gave way to `length` bytes of a
	// line of the window's own: the lines after them moved with the text.
	void Drop(int64 start, int64 end, int64 length);
	// Where the line starting at `start` ends, its newline excluded.
	int64 LineEnd(const VorlaTextSource& text, int64 start) const;

	// The start of the first problem line after (or, backwards, before)
	// the line holding `offset`; going round the end of the text when none
	// is (`wrapped` says so). -1 when there is no problem line at all.
	int64 Next(const VorlaTextSource& text, int64 offset, bool forward,
		bool* wrapped = NULL) const;

	// Every problem line, consecutive ones in one range: costs the text of
	// the marked blocks.
	std::vector<Range> Ranges(const VorlaTextSource& text) const;
	int64 Scanned() const { return fScanned; }

	static bool IsProblemColor(rgb_color color);
	// Whether `line` holds "error" or "warning" (any case) beginning a word.
	static bool HasProblemWord(const char* line, size_t length);

private:
	static const int64 kBlock = 4096;

	void AddLine(const VorlaTextSource& text, int64 start, int64 end,
		bool hasWord, std::vector<Range>& added);
	bool IsProblemLine(const VorlaTextSource& text, int64 start,
		int64 end) const;
	bool HasProblemColor(const VorlaTextSource& text, int64 start,
		int64 end) const;
	bool LongLineHasWord(const VorlaTextSource& text, int64 start,
		int64 end) const;
	int64 LineStartOf(const VorlaTextSource& text, int64 offset) const;
	bool IsOwn(int64 lineStart) const;

	// The problem lines starting in [from, to), walked from its start or
	// its end: the first one `visit` answers true for, or -1.
	template<typename Visit>
	int64 Walk(const VorlaTextSource& text, int64 from, int64 to,
		bool forward, Visit visit) const;
	int64 First(const VorlaTextSource& text, int64 from, int64 to) const;
	int64 Last(const VorlaTextSource& text, int64 from, int64 to) const;

	bool IsMarked(int64 block) const;
	void Mark(int64 block);

	std::vector<uint64_t> fMarked;	// a bit for each block of kBlock bytes
	std::vector<Range> fOwn;		// the window's own lines, in order
	int64 fScanned;		// where the first line not yet looked at starts
};

#endif	// VO_PROBLEM_LINES_H
