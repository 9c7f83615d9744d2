#ifndef VORLA_TEXT_RUNS_H
#define VORLA_TEXT_RUNS_H

// The style runs of a text: each run starts at a byte offset and lasts until
// the next one. The first run always starts at 0; no two neighbours have the
// same style. Offsets are 64-bit, as the text's are. An empty list means the
// whole text has the default style. A run keeps its font as an index into
// the few fonts the text uses, so that a million coloured lines cost 16
// bytes a run instead of a font each.

#include <algorithm>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <SupportDefs.h>

namespace BPrivate {

struct TextStyle {
	BFont		font;
	rgb_color	color;

	bool operator==(const TextStyle& other) const
	{
		return font == other.font && color.red == other.color.red
			&& color.green == other.color.green
			&& color.blue == other.color.blue
			&& color.alpha == other.color.alpha;
	}
};


struct TextStyleRun {
	int64		offset;
	TextStyle	style;
};


class TextRuns {
public:
			bool				IsEmpty() const { return fRuns.empty(); }

			void				Clear() { fRuns.clear(); fFonts.clear(); }
	// The style of the byte at `offset` (of the last byte for the end).
			TextStyle			StyleAt(int64 offset,
									const TextStyle& fallback) const;
	// Makes room for `length` bytes inserted at `offset`: they take the
	// style of the byte before them until Set gives them another.
			void				Insert(int64 offset, int64 length);
			void				Erase(int64 offset, int64 length);
	// Gives [start, end) one style; `textLength` is the text's, `fallback`
	// the style of the text that has none yet.
			void				Set(int64 start, int64 end,
									const TextStyle& style, int64 textLength,
									const TextStyle& fallback);
	// The runs that cover [start, end), the first one starting at `start`.
			std::vector<TextStyleRun> Between(int64 start, int64 end,
									const TextStyle& fallback) const;

private:
	struct Run {
		int64			offset;
		uint32			font;		// into fFonts
		rgb_color		color;

		bool SameStyle(const Run& other) const
		{
			return font == other.font && color.red == other.color.red
				&& color.green == other.color.green
				&& color.blue == other.color.blue
				&& color.alpha == other.color.alpha;
		}
	};

	// The index of the run holding `offset`; the list is not empty.
			size_t				_IndexOf(int64 offset) const;
			Run					_Stored(int64 offset, const TextStyle& style);
			TextStyle			_Style(const Run& run) const
									{ return {fFonts[run.font], run.color}; }
			void				_Merge();
	// Merges the run at `index` with equal neighbours.
			void				_MergeAround(size_t index);

			std::vector<Run>	fRuns;
			std::vector<BFont>	fFonts;
};


inline TextRuns::Run
TextRuns::_Stored(int64 offset, const TextStyle& style)
{
	size_t font = 0;
	while (font < fFonts.size() && fFonts[font] != style.font)
		font++;
	if (font == fFonts.size())
		fFonts.push_back(style.font);
	return {offset, (uint32)font, style.color};
}


inline size_t
TextRuns::_IndexOf(int64 offset) const
{
	auto after = std::upper_bound(fRuns.begin(), fRuns.end(), offset,
		[](int64 value, const Run& run) {
			return value < run.offset;
		});
	return after == fRuns.begin() ? 0 : (size_t)(after - fRuns.begin()) - 1;
}


inline TextStyle
TextRuns::StyleAt(int64 offset, const TextStyle& fallback) const
{
	if (fRuns.empty())
		return fallback;
	return _Style(fRuns[_IndexOf(offset)]);
}


inline void
TextRuns::Insert(int64 offset, int64 length)
{
	if (length <= 0)
		return;
	auto first = std::lower_bound(fRuns.begin(), fRuns.end(), offset,
		[](const Run& run, int64 value) {
			return run.offset < value;
		});
	for (; first != fRuns.end(); first++) {
		if (first->offset != 0)
			first->offset += length;
	}
}


inline void
TextRuns::Erase(int64 offset, int64 length)
{
	if (length <= 0 || fRuns.empty())
		return;
	int64 end = offset + length;
	// A run that started inside the erased bytes starts where they were,
	// so that the bytes after them keep their style.
	for (Run& run : fRuns) {
		if (run.offset >= end)
			run.offset -= length;
		else if (run.offset > offset)
			run.offset = offset;
	}
	// Of runs now starting at one offset only the last one styles a byte.
	std::vector<Run> kept;
	kept.reserve(fRuns.size());
	for (size_t i = 0; i < fRuns.size(); i++) {
		if (i + 1 < fRuns.size() && fRuns[i + 1].offset == fRuns[i].offset)
			continue;
		kept.push_back(fRuns[i]);
	}
	fRuns.swap(kept);
	_Merge();
}


inline void
TextRuns::Set(int64 start, int64 end, const TextStyle& style,
	int64 textLength, const TextStyle& fallback)
{
	if (start >= end)
		return;
	if (fRuns.empty()) {
		fFonts.clear();
		fRuns.push_back(_Stored(0, fallback));
	}
	TextStyle after = StyleAt(end, fallback);
	bool restoreAfter = end < textLength;
	auto first = std::lower_bound(fRuns.begin(), fRuns.end(), start,
		[](const Run& run, int64 value) {
			return run.offset < value;
		});
	auto last = std::lower_bound(first, fRuns.end(), end,
		[](const Run& run, int64 value) {
			return run.offset < value;
		});
	bool endHasRun = last != fRuns.end() && last->offset == end;
	auto place = fRuns.erase(first, last);
	Run stored = _Stored(start, style);
	Run restored = _Stored(end, after);
	place = fRuns.insert(place, stored);
	size_t index = (size_t)(place - fRuns.begin());
	if (restoreAfter && !endHasRun)
		fRuns.insert(place + 1, restored);
	_MergeAround(index);
}


inline std::vector<TextStyleRun>
TextRuns::Between(int64 start, int64 end, const TextStyle& fallback) const
{
	std::vector<TextStyleRun> runs;
	runs.push_back({start, StyleAt(start, fallback)});
	if (fRuns.empty())
		return runs;
	for (size_t i = _IndexOf(start) + 1;
			i < fRuns.size() && fRuns[i].offset < end; i++)
		runs.push_back({fRuns[i].offset, _Style(fRuns[i])});
	return runs;
}


inline void
TextRuns::_Merge()
{
	std::vector<Run> merged;
	merged.reserve(fRuns.size());
	for (const Run& run : fRuns) {
		if (!merged.empty() && merged.back().SameStyle(run))
			continue;
		merged.push_back(run);
	}
	if (!merged.empty())
		merged.front().offset = 0;
	fRuns.swap(merged);
}

inline void
TextRuns::_MergeAround(size_t index)
{
	if (index + 2 < fRuns.size()
			&& fRuns[index + 2].SameStyle(fRuns[index + 1]))
		fRuns.erase(fRuns.begin() + (ptrdiff_t)index + 2);
	if (index + 1 < fRuns.size()
			&& fRuns[index + 1].SameStyle(fRuns[index]))
		fRuns.erase(fRuns.begin() + (ptrdiff_t)index + 1);
	if (index > 0 && fRuns[index - 1].SameStyle(fRuns[index]))
		fRuns.erase(fRuns.begin() + (ptrdiff_t)index);
	fRuns.front().offset = 0;
}

}	// namespace BPrivate

#endif	// VORLA_TEXT_RUNS_H
