#ifndef VO_TEXT_FINDER_H
#define VO_TEXT_FINDER_H

#include <string>

#include <SupportDefs.h>

class VorlaTextSource;

// Finds a word typed into a find field in a text read in pieces. ASCII
// letters match in either case; other bytes as they are.
class VorlaTextFinder {
public:
	explicit VorlaTextFinder(const std::string& pattern);

	const std::string& Pattern() const { return fPattern; }

	// Forward, the first occurrence starting at or after `from`; backward,
	// the last one starting before it. Without one there, the search goes
	// round the end of the text (`wrapped` says so). -1: none at all.
	int64 Find(const VorlaTextSource& text, int64 from, bool forward,
		bool* wrapped = NULL) const;

	// Within [start, end) only: -1 when there is none.
	int64 FindForward(const VorlaTextSource& text, int64 start,
		int64 end) const;
	int64 FindBackward(const VorlaTextSource& text, int64 start,
		int64 end) const;

private:
	int64 Match(const char* piece, size_t length, bool last) const;

	std::string fPattern;	// its letters in lower case
};

#endif	// VO_TEXT_FINDER_H
