#ifndef VO_PROBLEM_LINES_H
#define VO_PROBLEM_LINES_H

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
// is finished (its newline has come); the text only grows at its end.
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
	void SkipTo(int64 offset) { fScanned = std::max(fScanned, offset); }
	// Where the line starting at `start` ends, its newline excluded.
	int64 LineEnd(const VorlaTextSource& text, int64 start) const;

	// The start of the first problem line after (or, backwards, before)
	// the line holding `offset`; going round the end of the text when none
	// is (`wrapped` says so). -1 when there is no problem line at all.
	int64 Next(const VorlaTextSource& text, int64 offset, bool forward,
		bool* wrapped = NULL) const;

	const std::vector<Range>& Ranges() const { return fRanges; }
	int64 Scanned() const { return fScanned; }

	static bool IsProblemColor(rgb_color color);
	// Whether `line` holds "error" or "warning" (any case) beginning a word.
	static bool HasProblemWord(const char* line, size_t length);

private:
	void AddLine(const VorlaTextSource& text, int64 start, int64 end,
		bool hasWord, std::vector<Range>& added);
	bool HasProblemColor(const VorlaTextSource& text, int64 start,
		int64 end) const;
	bool LongLineHasWord(const VorlaTextSource& text, int64 start,
		int64 end) const;
	int64 LineStartOf(const VorlaTextSource& text, int64 offset) const;

	std::vector<Range> fRanges;
	int64 fScanned;		// where the first line not yet looked at starts
};

#endif	// VO_PROBLEM_LINES_H
