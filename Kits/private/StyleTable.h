#ifndef VORLA_STYLE_TABLE_H
#define VORLA_STYLE_TABLE_H

// The distinct styles of a text's runs, each stored once and known by its
// index, which is what a PackedRun keeps. A style is found by a 64-bit key
// that only it has; past PackedRun's last index new styles share the last.

#include <unordered_map>
#include <vector>

#include <GraphicsDefs.h>
#include <PackedRun.h>

namespace BPrivate {

template<typename Style>
class StyleTable {
public:
			const Style&		operator[](uint32 index) const
									{ return fStyles[index]; }
			void				Clear() { fStyles.clear(); fIndex.clear(); }
			uint32				IndexOf(uint64 key, const Style& style);

	// The colour's bytes, as the low 32 bits of a key.
	static	uint64				ColorKey(const rgb_color& color)
									{ return ((uint64)color.red << 24)
										| ((uint64)color.green << 16)
										| ((uint64)color.blue << 8)
										| color.alpha; }

private:
			std::vector<Style>	fStyles;
			std::unordered_map<uint64, uint32> fIndex;
};


template<typename Style>
uint32
StyleTable<Style>::IndexOf(uint64 key, const Style& style)
{
	auto known = fIndex.find(key);
	if (known != fIndex.end())
		return known->second;
	if (fStyles.size() > PackedRun::kMaxStyle)
		return PackedRun::kMaxStyle;
	uint32 index = (uint32)fStyles.size();
	fStyles.push_back(style);
	fIndex.emplace(key, index);
	return index;
}

}	// namespace BPrivate

#endif	// VORLA_STYLE_TABLE_H
