#ifndef VO_TEXT_SOURCE_H
#define VO_TEXT_SOURCE_H

#include <stddef.h>

#include <vector>

#include <GraphicsDefs.h>
#include <SupportDefs.h>

// A text read in pieces by offset, with the colours its runs give it, so
// that whoever searches it never needs all of it at once.
class VorlaTextSource {
public:
	virtual ~VorlaTextSource();

	virtual int64 Length() const = 0;
	// Copies at most `size` bytes from `offset` on; answers how many.
	virtual size_t Read(int64 offset, char* buffer, size_t size) const = 0;
	// Reads until `size` bytes are there or the text ends.
	size_t ReadFully(int64 offset, char* buffer, size_t size) const;
	// The colours of the runs that style any byte of [start, end).
	virtual void GetColors(int64 start, int64 end,
		std::vector<rgb_color>& colors) const = 0;
};

#endif	// VO_TEXT_SOURCE_H
