#include "VoTextFinder.h"

#include <algorithm>
#include <vector>

#include "VoTextSource.h"

namespace {

const size_t kPiece = 64 * 1024;

char
lower(char c)
{
	return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c;
}

}	// namespace


VorlaTextFinder::VorlaTextFinder(const std::string& pattern)
	:
	fPattern(pattern)
{
	for (char& c : fPattern)
		c = lower(c);
}


int64
VorlaTextFinder::Find(const VorlaTextSource& text, int64 from, bool forward,
	bool* wrapped) const
{
	if (wrapped != NULL)
		*wrapped = false;
	int64 length = text.Length();
	from = std::clamp(from, (int64)0, length);
	int64 found = forward ? FindForward(text, from, length)
		: FindBackward(text, 0, from);
	if (found >= 0 || fPattern.empty())
		return found;
	// Round the end, to the starts not searched yet.
	found = forward ? FindForward(text, 0, from)
		: FindBackward(text, from, length);
	if (found >= 0 && wrapped != NULL)
		*wrapped = true;
	return found;
}


// Matches start in [start, end) and may run past `end`.
int64
VorlaTextFinder::FindForward(const VorlaTextSource& text, int64 start,
	int64 end) const
{
	size_t length = fPattern.size();
	if (length == 0)
		return -1;
	std::vector<char> piece(kPiece + length);
	for (int64 at = start; at < end;) {
		size_t count = text.ReadFully(at, piece.data(), piece.size());
		if (count < length)
			return -1;
		// Only the starts of this piece: the next one begins at the first
		// start this one cannot hold whole.
		size_t starts = std::min(count - length + 1,
			(size_t)std::min(end - at, (int64)kPiece));
		int64 found = Match(piece.data(), starts + length - 1, false);
		if (found >= 0)
			return at + found;
		at += (int64)starts;
	}
	return -1;
}


int64
VorlaTextFinder::FindBackward(const VorlaTextSource& text, int64 start,
	int64 end) const
{
	size_t length = fPattern.size();
	if (length == 0)
		return -1;
	std::vector<char> piece(kPiece + length);
	for (int64 stop = end; stop > start;) {
		// The starts of [from, stop), with the bytes a match there needs.
		int64 from = std::max(start, stop - (int64)kPiece);
		size_t count = text.ReadFully(from, piece.data(),
			(size_t)(stop - from) + length - 1);
		int64 found = Match(piece.data(), count, true);
		if (found >= 0)
			return from + found;
		stop = from;
	}
	return -1;
}


// The first (or last) start in `piece` of a whole match, or -1.
int64
VorlaTextFinder::Match(const char* piece, size_t length, bool last) const
{
	size_t count = fPattern.size();
	if (length < count)
		return -1;
	int64 found = -1;
	for (size_t at = 0; at + count <= length; at++) {
		size_t i = 0;
		while (i < count && lower(piece[at + i]) == fPattern[i])
			i++;
		if (i < count)
			continue;
		if (!last)
			return (int64)at;
		found = (int64)at;
	}
	return found;
}
