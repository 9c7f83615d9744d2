/*
 * Finds the lines of a text that hold a word such as "error" or a reddish or yellow colour, and
 * steps between them. Scan() takes in complete lines from fScanned on and sets one bit in fMarked
 * for the block in which a problem line starts. The bits are only a coarse index: Walk(), behind
 * Next() and Ranges(), reads the marked blocks again and tests each line anew. fOwn keeps the
 * ranges whose lines never count. When text is replaced, Drop() has to move bits, ranges and
 * fScanned together, or they point at the wrong lines.
 */
#include "VoProblemLines.h"

#include <string.h>

#include <algorithm>

#include "VoTextSource.h"

namespace {

const size_t kPiece = 64 * 1024;
// In lower case, as word_at() folds only the text. The longest, 7 bytes, and the byte before it
// just fit kOverlap; a longer word needs a larger overlap.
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
	// Only the start of a word is checked: "errors" and "Error:" match, "terror" does not.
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
	// The result may equal the text's length, when the newline is the last byte.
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
		// AddLine() moves fScanned to the line's end, so fScanned is always the text offset of
		// data[at] here.
		while (const void* found = memchr(data + at, '\n', count - at)) {
			size_t end = (size_t)((const char*)found - data);
			AddLine(text, fScanned, fScanned + (int64)(end - at) + 1,
				has_word(data + at, end - at, 0), added);
			at = end + 1;
		}
		// A line cut by the piece's end is read again from its start in the next round.
		if (at > 0)
			continue;
		// No newline in the whole piece: the line is either longer than that or unfinished. An
		// unfinished one stays unscanned, and a later Scan() starts with it again.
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
	fMarked.clear();
	fOwn.clear();
	fScanned = 0;
}


void
VorlaProblemLines::SkipTo(int64 offset)
{
	// The skipped bytes become an own range, so no walk reports their lines either.
	if (offset <= fScanned)
		return;
	AddOwnLine(fScanned, offset);
	fScanned = offset;
}


void
VorlaProblemLines::AddOwnLine(int64 start, int64 end)
{
	if (end <= start)
		return;
	// Ranges come in ascending order; one that touches or overlaps the last extends it, which
	// keeps fOwn sorted for IsOwn().
	if (!fOwn.empty() && fOwn.back().second >= start)
		fOwn.back().second = std::max(fOwn.back().second, end);
	else
		fOwn.emplace_back(start, end);
}


// A line that began in the range is gone; one after it now starts `shift`
// bytes from where it did, which may put it in either of two blocks: both
// are marked, and a walk looks at their lines again.
void
VorlaProblemLines::Drop(int64 start, int64 end, int64 length)
{
	if (end < start)
		return;
	const int64 shift = length - (end - start);
	std::vector<uint64_t> marked;
	marked.swap(fMarked);
	auto wasMarked = [&](int64 block) {
		return (marked[(size_t)(block / 64)] >> (block % 64) & 1) != 0;
	};
	const int64 blocks = (int64)marked.size() * 64;
	// The block that holds `start` keeps its bit if it begins earlier, since lines before `start`
	// may have set it.
	for (int64 block = 0; block < blocks && block * kBlock < start; block++) {
		if (wasMarked(block))
			Mark(block);
	}
	for (int64 block = end / kBlock; block < blocks; block++) {
		if (!wasMarked(block))
			continue;
		// If blocks had 100 bytes, dropping 150 to 180 for nothing would give a shift of -30:
		// lines from block 2 then start between 170 and 269, so blocks 1 and 2 are marked.
		int64 first = std::max(block * kBlock, end) + shift;
		int64 last = (block + 1) * kBlock - 1 + shift;
		for (int64 to = first / kBlock; to <= last / kBlock; to++)
			Mark(to);
	}

	std::vector<Range> own;
	for (const Range& range : fOwn) {
		if (range.second <= start)
			own.push_back(range);
	}
	// The replacement counts as own text. Added between the earlier and the later ranges, it keeps
	// fOwn in order.
	if (length > 0)
		own.emplace_back(start, start + length);
	for (const Range& range : fOwn) {
		if (range.first >= end)
			own.emplace_back(range.first + shift, range.second + shift);
	}
	fOwn.swap(own);

	// A scan position past the range moves with its text; one inside it goes to the end of the
	// replacement.
	if (fScanned >= end)
		fScanned += shift;
	else if (fScanned >= start)
		fScanned = start + length;
}


int64
VorlaProblemLines::Next(const VorlaTextSource& text, int64 offset,
	bool forward, bool* wrapped) const
{
	if (wrapped != NULL)
		*wrapped = false;
	// The current line is left out at first and included only after wrapping. If it is the sole
	// problem line, it is found again with `wrapped` set.
	int64 current = LineStartOf(text, offset);
	int64 found = forward ? First(text, current + 1, fScanned)
		: Last(text, 0, current);
	if (found >= 0)
		return found;
	found = forward ? First(text, 0, current + 1)
		: Last(text, current, fScanned);
	if (found >= 0 && wrapped != NULL)
		*wrapped = true;
	return found;
}


std::vector<VorlaProblemLines::Range>
VorlaProblemLines::Ranges(const VorlaTextSource& text) const
{
	std::vector<Range> ranges;
	Walk(text, 0, fScanned, true, [&](int64 start, int64 end) {
		if (!ranges.empty() && ranges.back().second == start)
			ranges.back().second = end;
		else
			ranges.emplace_back(start, end);
		// Never stops the walk, so that every problem line is seen; adjoining ones become one
		// range.
		return false;
	});
	return ranges;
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
	// Too dark or too grey: 200, 200, 200 has a spread of 0, below the 100 needed.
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
	// Moved on for every line, problem or not, so that none is scanned twice.
	fScanned = end;
	// Without its newline, whose colour nobody sees.
	if ((!hasWord && !HasProblemColor(text, start, end - 1)) || IsOwn(start))
		return;
	// The block of the line's start, as Walk() looks for a line only where it starts.
	Mark(start / kBlock);
	if (!added.empty() && added.back().second == start)
		added.back().second = end;
	else
		added.emplace_back(start, end);
}


// `end` is just after the line's newline.
bool
VorlaProblemLines::IsProblemLine(const VorlaTextSource& text, int64 start,
	int64 end) const
{
	if (IsOwn(start))
		return false;
	if (HasProblemColor(text, start, end - 1))
		return true;
	return LongLineHasWord(text, start, end - 1);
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
	std::vector<char> piece(std::min((int64)kPiece,
		std::max(end - start, (int64)1)));
	for (int64 at = start; at < end;) {
		// For a line of 100000 bytes the second piece starts at 65528, not 65536. Its first byte
		// serves only as the one before a word.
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
	// Only bytes before `offset` are searched, so an offset on a newline belongs to the line which
	// that newline ends.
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


bool
VorlaProblemLines::IsOwn(int64 lineStart) const
{
	// Quick answer for lines behind the last own range. Otherwise the only candidate is the last
	// range starting at or before the line, which relies on fOwn being sorted.
	if (fOwn.empty() || lineStart >= fOwn.back().second)
		return false;
	auto after = std::upper_bound(fOwn.begin(), fOwn.end(), lineStart,
		[](int64 offset, const Range& range) { return offset < range.first; });
	return after != fOwn.begin() && lineStart < (after - 1)->second;
}


// Calls `visit` for the problem lines that start in [from, to), backwards if not `forward`, until
// it returns true. Returns the start of that line, or -1 when no visit stopped the walk.
template<typename Visit>
int64
VorlaProblemLines::Walk(const VorlaTextSource& text, int64 from, int64 to,
	bool forward, Visit visit) const
{
	to = std::min(to, fScanned);
	if (from >= to)
		return -1;
	const int64 firstBlock = from / kBlock;
	const int64 lastBlock = (to - 1) / kBlock;
	std::vector<Range> lines;
	for (int64 i = 0; i <= lastBlock - firstBlock; i++) {
		int64 block = forward ? firstBlock + i : lastBlock - i;
		if (!IsMarked(block))
			continue;
		int64 low = std::max(from, block * kBlock);
		int64 high = std::min(to, (block + 1) * kBlock);
		lines.clear();
		// From low - 1, so that a line starting exactly at `low` is found by the newline before
		// it, while one begun earlier is left to its own block.
		int64 start = low == 0 ? 0 : after_newline(text, low - 1);
		while (start >= 0 && start < high) {
			int64 end = after_newline(text, start);
			if (end < 0)
				break;
			if (IsProblemLine(text, start, end))
				lines.emplace_back(start, end);
			start = end;
		}
		// Lines can only be read forwards, so a block's lines are collected first and then turned
		// round.
		if (!forward)
			std::reverse(lines.begin(), lines.end());
		for (const Range& line : lines) {
			if (visit(line.first, line.second))
				return line.first;
		}
	}
	return -1;
}


int64
VorlaProblemLines::First(const VorlaTextSource& text, int64 from,
	int64 to) const
{
	return Walk(text, from, to, true, [](int64, int64) { return true; });
}


int64
VorlaProblemLines::Last(const VorlaTextSource& text, int64 from,
	int64 to) const
{
	return Walk(text, from, to, false, [](int64, int64) { return true; });
}


bool
VorlaProblemLines::IsMarked(int64 block) const
{
	size_t word = (size_t)(block / 64);
	// Blocks beyond the vector were never marked. Block 70 is bit 6 of word 1.
	return word < fMarked.size() && (fMarked[word] >> (block % 64) & 1) != 0;
}


void
VorlaProblemLines::Mark(int64 block)
{
	size_t word = (size_t)(block / 64);
	if (word >= fMarked.size())
		fMarked.resize(word + 1, 0);
	fMarked[word] |= (uint64_t)1 << (block % 64);
}
