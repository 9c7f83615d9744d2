#ifndef VORLA_UTF16_INDEX_H
#define VORLA_UTF16_INDEX_H

// Converts between byte offsets in UTF-8 text and the UTF-16 units the
// display's strings count, in time proportional to the text not yet
// indexed. Every byte counts alone: a continuation byte nothing, the lead of
// a four-byte sequence two units, any other byte one, so that both sides of
// the display link convert the same bytes the same way, valid or not.
// Offsets and units are 64-bit: a transcript may pass 2 GB, and an offset
// or a count that wrapped negative would make every bound wrong.

#include <algorithm>
#include <vector>

#include <SupportDefs.h>

namespace BPrivate {

inline int32
utf16_units_of(char byte)
{
	unsigned char value = (unsigned char)byte;
	if ((value & 0xc0) == 0x80)
		return 0;
	return (value & 0xf8) == 0xf0 ? 2 : 1;
}


inline int64
utf16_units_in(const char* text, int64 length)
{
	int64 units = 0;
	for (int64 i = 0; i < length; i++)
		units += utf16_units_of(text[i]);
	return units;
}


// Keeps the units before every block boundary for the prefix of the text
// that has not changed since they were counted; the rest is counted when a
// question reaches it. Appending leaves the whole index valid.
class Utf16Index {
public:
								Utf16Index();

	// The text changed at `offset` and after.
			void				Invalidate(int64 offset);
	// Units in text[0, offset); an offset outside [0, length] is taken as
	// the nearest end.
			int64				UnitsAt(const char* text, int64 length,
									int64 offset);
	// The first character boundary at least `units` units into the text,
	// or the length.
			int64				OffsetAt(const char* text, int64 length,
									int64 units);

private:
	static const int64			kBlockSize = 4096;

			void				_Extend(const char* text, int64 block);

			std::vector<int64>	fUnits;		// [k]: units before byte k * kBlockSize
};


inline
Utf16Index::Utf16Index()
	:
	fUnits(1, 0)
{
}


inline void
Utf16Index::Invalidate(int64 offset)
{
	size_t keep = (size_t)(std::max(offset, (int64)0) / kBlockSize) + 1;
	if (fUnits.size() > keep)
		fUnits.resize(keep);
}


inline int64
Utf16Index::UnitsAt(const char* text, int64 length, int64 offset)
{
	length = std::max(length, (int64)0);
	offset = std::clamp(offset, (int64)0, length);
	int64 block = offset / kBlockSize;
	_Extend(text, block);
	int64 start = block * kBlockSize;
	return fUnits[block] + utf16_units_in(text + start, offset - start);
}


inline int64
Utf16Index::OffsetAt(const char* text, int64 length, int64 units)
{
	if (units <= 0 || length <= 0)
		return 0;
	_Extend(text, length / kBlockSize);
	// Start in the last block that begins short of `units`, so that the
	// first boundary reaching them is found even after bytes that count
	// nothing.
	auto reached = std::lower_bound(fUnits.begin(), fUnits.end(), units);
	int64 block = std::max((int64)(reached - fUnits.begin()) - 1, (int64)0);
	int64 offset = block * kBlockSize;
	int64 counted = fUnits[block];
	while (offset < length && counted < units)
		counted += utf16_units_of(text[offset++]);
	while (offset < length && utf16_units_of(text[offset]) == 0)
		offset++;
	return offset;
}


inline void
Utf16Index::_Extend(const char* text, int64 block)
{
	while ((int64)fUnits.size() <= block) {
		int64 last = (int64)fUnits.size() - 1;
		fUnits.push_back(fUnits[last]
			+ utf16_units_in(text + last * kBlockSize, kBlockSize));
	}
}

}	// namespace BPrivate

#endif	// VORLA_UTF16_INDEX_H
