#ifndef TEXT_SOURCE_SUPPORT_H
#define TEXT_SOURCE_SUPPORT_H

// A text source over a string, read in pieces of a size the test chooses so
// that a search has to join them, with colours given per byte range.

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VoTextSource.h"

namespace sourcetest {

class StringSource : public VorlaTextSource {
public:
	struct Colored {
		int64 start;
		int64 end;
		rgb_color color;
	};

	explicit StringSource(std::string text, size_t piece = 7)
		: fText(std::move(text)), fPiece(piece) {}

	void Color(const std::string& part, rgb_color color)
	{
		size_t at = fText.find(part);
		fColored.push_back({(int64)at, (int64)(at + part.size()), color});
	}
	void Append(const std::string& more) { fText += more; }

	virtual int64 Length() const { return (int64)fText.size(); }
	virtual size_t Read(int64 offset, char* buffer, size_t size) const
	{
		if (offset < 0 || offset >= Length())
			return 0;
		size_t count = std::min({size, fPiece, fText.size() - (size_t)offset});
		memcpy(buffer, fText.data() + offset, count);
		return count;
	}
	virtual void GetColors(int64 start, int64 end,
		std::vector<rgb_color>& colors) const
	{
		colors.assign(1, rgb_color{0, 0, 0, 255});
		for (const Colored& colored : fColored) {
			if (colored.start < end && colored.end > start)
				colors.push_back(colored.color);
		}
	}

private:
	std::string fText;
	size_t fPiece;
	std::vector<Colored> fColored;
};

}	// namespace sourcetest

#endif	// TEXT_SOURCE_SUPPORT_H
