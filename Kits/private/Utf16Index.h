#ifndef VORLA_UTF16_INDEX_H
#define VORLA_UTF16_INDEX_H

// Converts between byte offsets in UTF-8 text and the UTF-16 units the
// display's strings count, in time proportional to the text not yet
// indexed. Every byte counts alone: a continuation byte nothing, the lead of
// a four-byte sequence two units, any other byte one, so that both sides of
// the display link convert the same bytes the same way, valid or not.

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


inline int32
utf16_units_in(const char* text, int32 length)
{
	int32 units = 0;
	for (int32 i = 0; i < length; i++)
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
			void				Invalidate(int32 offset);
	// Units in text[0, offset).
			int32				UnitsAt(const char* text, int32 length,
									int32 offset);
	// The first character boundary at least `units` units into the text,
	// or the length.
			int32				OffsetAt(const char* text, int32 length,
									int32 units);

private:
	static const int32			kBlockSize = 4096;

			void				_Extend(const char* text, int32 block);

			std::vector<int32>	fUnits;		// [k]: units before byte k * kBlockSize
};


inline
Utf16Index::Utf16Index()
	:
	fUnits(1, 0)
{
}


inline void
Utf16Index::Invalidate(int32 offset)
{
	size_t keep = (size_t)std::max(offset, 0) / kBlockSize + 1;
	if (fUnits.size() > keep)
		fUnits.resize(keep);
}


inline int32
Utf16Index::UnitsAt(const char* text, int32 length, int32 offset)
{
	offset = std::clamp(offset, 0, length);
	int32 block = offset / kBlockSize;
	_Extend(text, block);
	int32 start = block * kBlockSize;
	return fUnits[block] + utf16_units_in(text + start, offset - start);
}


inline int32
Utf16Index::OffsetAt(const char* text, int32 length, int32 units)
{
	if (units <= 0 || length <= 0)
		return 0;
	_Extend(text, length / kBlockSize);
	// Start in the last block that begins short of `units`, so that the
	// first boundary reaching them is found even after bytes that count
	// nothing.
	auto reached = std::lower_bound(fUnits.begin(), fUnits.end(), units);
	int32 block = std::max((int32)(reached - fUnits.begin()) - 1, 0);
	int32 offset = block * kBlockSize;
	int32 counted = fUnits[block];
	while (offset < length && counted < units)
		counted += utf16_units_of(text[offset++]);
	while (offset < length && utf16_units_of(text[offset]) == 0)
		offset++;
	return offset;
}


inline void
Utf16Index::_Extend(const char* text, int32 block)
{
	while ((int32)fUnits.size() <= block) {
		int32 last = (int32)fUnits.size() - 1;
		fUnits.push_back(fUnits[last]
			+ utf16_units_in(text + last * kBlockSize, kBlockSize));
	}
}

}	// namespace BPrivate

#endif	// VORLA_UTF16_INDEX_H
