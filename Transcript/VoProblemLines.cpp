#include "VoProblemLines.h"

#include <string.h>

#include <algorithm>

#include "VoTextSource.h"

namespace {

const size_t kPiece = 64 * 1024;
const char* const kWords[] = { "error", "warning" };
// A word cut by a piece's end is found whole in the next piece, which
// starts this far back so that it holds the byte before the word too.
const size_t kOverlap = 8;

char
lower(char c)
{
	return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c;
}


bool
is_letter(char c)
{
	c = lower(c);
	return c >= 'a' && c <= 'z';
}


bool
word_at(const char* text, size_t length, size_t at, const char* word)
{
	size_t count = strlen(word);
	if (at + count > length)
		return false;
	for (size_t i = 0; i < count; i++) {
		if (lower(text[at + i]) != word[i])
			return false;
	}
	return true;
}


// A word that begins at or after `from`, where the byte before `from`, if
// any, is only looked at as the one before a word.
bool
has_word(const char* text, size_t length, size_t from)
{
	for (size_t at = from; at < length; at++) {
		if (at > 0 && is_letter(text[at - 1]))
			continue;
		for (const char* word : kWords) {
			if (word_at(text, length, at, word))
				return true;
		}
	}
	return false;
}


// The offset just after the first newline at or after `from`, or -1.
int64
after_newline(const VorlaTextSource& text, int64 from)
{
	char piece[4096];
	for (int64 at = from;;) {
		size_t count = text.ReadFully(at, piece, sizeof(piece));
		if (count == 0)
			return -1;
		const void* newline = memchr(piece, '\n', count);
		if (newline != NULL)
			return at + ((const char*)newline - piece) + 1;
		at += (int64)count;
	}
}

}	// namespace


VorlaProblemLines::VorlaProblemLines()
	:
	fScanned(0)
{
}


// Lines are looked at where a piece of the text holds them; only a line
// longer than a piece is read again in pieces of its own.
std::vector<VorlaProblemLines::Range>
VorlaProblemLines::Scan(const VorlaTextSource& text)
{
	std::vector<Range> added;
	std::vector<char> piece(kPiece);
	while (true) {
		size_t count = text.ReadFully(fScanned, piece.data(), piece.size());
		if (count == 0)
			break;
		const char* data = piece.data();
		size_t at = 0;
		while (const void* found = memchr(data + at, '\n', count - at)) {
			size_t end = (size_t)((const char*)found - data);
			AddLine(text, fScanned, fScanned + (int64)(end - at) + 1,
				has_word(data + at, end - at, 0), added);
			at = end + 1;
		}
		if (at > 0)
			continue;
		int64 lineEnd = after_newline(text, fScanned + (int64)count);
		if (lineEnd < 0)
			break;
		AddLine(text, fScanned, lineEnd, LongLineHasWord(text, fScanned,
			lineEnd - 1), added);
	}
	return added;
}


void
VorlaProblemLines::Reset()
{
	fRanges.clear();
	fScanned = 0;
}


int64
VorlaProblemLines::Next(const VorlaTextSource& text, int64 offset,
	bool forward, bool* wrapped) const
{
	if (wrapped != NULL)
		*wrapped = false;
	if (fRanges.empty())
		return -1;
	int64 current = LineStartOf(text, offset);
	if (forward) {
		for (const Range& range : fRanges) {
			if (range.first > current)
				return range.first;
			if (current < range.second) {
				int64 next = after_newline(text, current);
				if (next >= 0 && next < range.second)
					return next;
			}
		}
		if (wrapped != NULL)
			*wrapped = true;
		return fRanges.front().first;
	}
	for (auto range = fRanges.rbegin(); range != fRanges.rend(); ++range) {
		if (range->first < current)
			return LineStartOf(text, std::min(current, range->second) - 1);
	}
	if (wrapped != NULL)
		*wrapped = true;
	return LineStartOf(text, fRanges.back().second - 1);
}


int64
VorlaProblemLines::LineEnd(const VorlaTextSource& text, int64 start) const
{
	int64 next = after_newline(text, start);
	return next < 0 ? text.Length() : next - 1;
}


bool
VorlaProblemLines::IsProblemColor(rgb_color color)
{
	int high = std::max({color.red, color.green, color.blue});
	int low = std::min({color.red, color.green, color.blue});
	if (high < 80 || high - low < high / 2)
		return false;
	// The hue, in degrees, from red through yellow: blue the least and
	// green at most level with red.
	if (color.blue != low || color.green > color.red + color.red / 8)
		return color.red == high && color.green == low
			&& color.blue - low <= (high - low) / 3;
	return true;
}


bool
VorlaProblemLines::HasProblemWord(const char* line, size_t length)
{
	return has_word(line, length, 0);
}


void
VorlaProblemLines::AddLine(const VorlaTextSource& text, int64 start,
	int64 end, bool hasWord, std::vector<Range>& added)
{
	fScanned = end;
	// Without its newline, whose colour nobody sees.
	if (!hasWord && !HasProblemColor(text, start, end - 1))
		return;
	if (!fRanges.empty() && fRanges.back().second == start)
		fRanges.back().second = end;
	else
		fRanges.emplace_back(start, end);
	if (!added.empty() && added.back().second == start)
		added.back().second = end;
	else
		added.emplace_back(start, end);
}


bool
VorlaProblemLines::HasProblemColor(const VorlaTextSource& text, int64 start,
	int64 end) const
{
	std::vector<rgb_color> colors;
	text.GetColors(start, end, colors);
	for (const rgb_color& color : colors) {
		if (IsProblemColor(color))
			return true;
	}
	return false;
}


bool
VorlaProblemLines::LongLineHasWord(const VorlaTextSource& text, int64 start,
	int64 end) const
{
	std::vector<char> piece(kPiece);
	for (int64 at = start; at < end;) {
		int64 from = at == start ? start : at - (int64)kOverlap;
		size_t wanted = (size_t)std::min((int64)piece.size(), end - from);
		size_t count = text.ReadFully(from, piece.data(), wanted);
		if (count == 0)
			return false;
		if (has_word(piece.data(), count, at == start ? 0 : 1))
			return true;
		at = from + (int64)count;
	}
	return false;
}


int64
VorlaProblemLines::LineStartOf(const VorlaTextSource& text,
	int64 offset) const
{
	char piece[4096];
	int64 at = std::min(offset, text.Length());
	while (at > 0) {
		int64 from = std::max(at - (int64)sizeof(piece), (int64)0);
		size_t count = text.ReadFully(from, piece, (size_t)(at - from));
		if (count == 0)
			return 0;
		const void* newline = memrchr(piece, '\n', count);
		if (newline != NULL)
			return from + ((const char*)newline - piece) + 1;
		at = from;
	}
	return 0;
}
