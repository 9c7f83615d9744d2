#ifndef VORLA_TEXT_RUNS_H
#define VORLA_TEXT_RUNS_H

// The style runs of a text: each run starts at a byte offset and lasts until
// the next one. The first run always starts at 0; no two neighbours have the
// same style. Offsets are 64-bit, as the text's are. An empty list means the
// whole text has the default style. A run is 8 bytes, its offset and an
// index into the text's de-duplicated styles, kept in PagedRecords: past
// its spill length in a file of the user's cache, not in memory. A change
// rewrites the runs from the first one it touches on, which for text
// appended or its last line replaced is the last few.

#include <algorithm>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <PackedRun.h>
#include <PagedRecords.h>
#include <StyleTable.h>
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
			bool				IsEmpty() const { return fRuns.IsEmpty(); }

			void				Clear();
	// Past `bytes` of runs they move into a file; 0 keeps them in memory.
			void				SetSpillLength(size_t bytes)
									{ fRuns.SetSpillLength(bytes); }
			bool				IsSpilled() const { return fRuns.IsSpilled(); }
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
		uint32			style;		// into fStyles

		bool SameStyle(const Run& other) const
			{ return style == other.style; }
	};
	struct StoredStyle {
		uint32			font;		// into fFonts
		rgb_color		color;
	};
	typedef std::vector<Run> RunList;

			Run					_At(size_t index) const;
	// The first run starting after `offset`.
			size_t				_UpperBound(int64 offset) const;
	// The first run starting at `offset` or after it.
			size_t				_LowerBound(int64 offset) const;
	// The index of the run holding `offset`; the list is not empty.
			size_t				_IndexOf(int64 offset) const;
			RunList				_Read(size_t from, size_t to) const;
	// The runs [from, to) give way to `runs`; the first run of all starts
	// at 0.
			void				_Write(size_t from, size_t to, RunList& runs);
			uint32				_StyleIndex(const TextStyle& style);
			TextStyle			_Style(const Run& run) const;
	static	void				_Merge(RunList& runs);
	// Merges the run at `index` with equal neighbours.
	static	void				_MergeAround(RunList& runs, size_t index);

			PagedRecords<PackedRun> fRuns;
			std::vector<BFont>	fFonts;
			StyleTable<StoredStyle> fStyles;
};


inline void
TextRuns::Clear()
{
	fRuns.Clear();
	fFonts.clear();
	fStyles.Clear();
}


inline TextRuns::Run
TextRuns::_At(size_t index) const
{
	PackedRun packed = fRuns.At(index);
	return {packed.Offset(), packed.Style()};
}


inline size_t
TextRuns::_UpperBound(int64 offset) const
{
	return fRuns.PartitionPoint([offset](const PackedRun& run) {
		return run.Offset() <= offset;
	});
}


inline size_t
TextRuns::_LowerBound(int64 offset) const
{
	return fRuns.PartitionPoint([offset](const PackedRun& run) {
		return run.Offset() < offset;
	});
}


inline size_t
TextRuns::_IndexOf(int64 offset) const
{
	size_t after = _UpperBound(offset);
	return after == 0 ? 0 : after - 1;
}


inline TextRuns::RunList
TextRuns::_Read(size_t from, size_t to) const
{
	std::vector<PackedRun> packed = fRuns.Read(from, to);
	RunList runs;
	runs.reserve(packed.size());
	for (const PackedRun& run : packed)
		runs.push_back({run.Offset(), run.Style()});
	return runs;
}


inline void
TextRuns::_Write(size_t from, size_t to, RunList& runs)
{
	if (from == 0 && !runs.empty())
		runs.front().offset = 0;
	std::vector<PackedRun> packed;
	packed.reserve(runs.size());
	for (const Run& run : runs)
		packed.push_back(PackedRun::Make(run.offset, run.style));
	fRuns.Replace(from, to, packed);
}


inline uint32
TextRuns::_StyleIndex(const TextStyle& style)
{
	size_t font = 0;
	while (font < fFonts.size() && fFonts[font] != style.font)
		font++;
	if (font == fFonts.size())
		fFonts.push_back(style.font);
	uint64 key = ((uint64)font << 32)
		| StyleTable<StoredStyle>::ColorKey(style.color);
	return fStyles.IndexOf(key, {(uint32)font, style.color});
}


inline TextStyle
TextRuns::_Style(const Run& run) const
{
	const StoredStyle& style = fStyles[run.style];
	return {fFonts[style.font], style.color};
}


inline TextStyle
TextRuns::StyleAt(int64 offset, const TextStyle& fallback) const
{
	if (fRuns.IsEmpty())
		return fallback;
	return _Style(_At(_IndexOf(offset)));
}


inline void
TextRuns::Insert(int64 offset, int64 length)
{
	if (length <= 0)
		return;
	size_t from = _LowerBound(offset);
	if (from == fRuns.Count())
		return;
	RunList runs = _Read(from, fRuns.Count());
	for (Run& run : runs) {
		if (run.offset != 0)
			run.offset += length;
	}
	_Write(from, fRuns.Count(), runs);
}


inline void
TextRuns::Erase(int64 offset, int64 length)
{
	if (length <= 0 || fRuns.IsEmpty())
		return;
	int64 end = offset + length;
	// The runs before the last two starting at `offset` or before it stay
	// as they are.
	size_t after = _UpperBound(offset);
	size_t from = after >= 2 ? after - 2 : 0;
	RunList runs = _Read(from, fRuns.Count());
	// A run that started inside the erased bytes starts where they were,
	// so that the bytes after them keep their style.
	for (Run& run : runs) {
		if (run.offset >= end)
			run.offset -= length;
		else if (run.offset > offset)
			run.offset = offset;
	}
	// Of runs now starting at one offset only the last one styles a byte.
	RunList kept;
	kept.reserve(runs.size());
	for (size_t i = 0; i < runs.size(); i++) {
		if (i + 1 < runs.size() && runs[i + 1].offset == runs[i].offset)
			continue;
		kept.push_back(runs[i]);
	}
	_Merge(kept);
	_Write(from, fRuns.Count(), kept);
}


inline void
TextRuns::Set(int64 start, int64 end, const TextStyle& style,
	int64 textLength, const TextStyle& fallback)
{
	if (start >= end)
		return;
	if (fRuns.IsEmpty()) {
		Clear();
		fRuns.PushBack(PackedRun::Make(0, _StyleIndex(fallback)));
	}
	uint32 after = _At(_IndexOf(end)).style;
	bool restoreAfter = end < textLength;
	size_t first = _LowerBound(start);
	size_t last = first;
	while (last < fRuns.Count() && _At(last).offset < end)
		last++;
	// What changes lies between the run before the first and the second
	// after the last.
	size_t from = first > 0 ? first - 1 : 0;
	size_t to = std::min(fRuns.Count(), last + 2);
	RunList runs = _Read(from, to);
	size_t firstAt = first - from;
	size_t lastAt = last - from;
	bool endHasRun = lastAt < runs.size() && runs[lastAt].offset == end;
	runs.erase(runs.begin() + (ptrdiff_t)firstAt,
		runs.begin() + (ptrdiff_t)lastAt);
	runs.insert(runs.begin() + (ptrdiff_t)firstAt,
		Run{start, _StyleIndex(style)});
	if (restoreAfter && !endHasRun)
		runs.insert(runs.begin() + (ptrdiff_t)firstAt + 1, Run{end, after});
	_MergeAround(runs, firstAt);
	_Write(from, to, runs);
}


inline std::vector<TextStyleRun>
TextRuns::Between(int64 start, int64 end, const TextStyle& fallback) const
{
	std::vector<TextStyleRun> runs;
	runs.push_back({start, StyleAt(start, fallback)});
	if (fRuns.IsEmpty())
		return runs;
	for (size_t i = _IndexOf(start) + 1; i < fRuns.Count(); i++) {
		Run run = _At(i);
		if (run.offset >= end)
			break;
		runs.push_back({run.offset, _Style(run)});
	}
	return runs;
}


inline void
TextRuns::_Merge(RunList& runs)
{
	RunList merged;
	merged.reserve(runs.size());
	for (const Run& run : runs) {
		if (!merged.empty() && merged.back().SameStyle(run))
			continue;
		merged.push_back(run);
	}
	runs.swap(merged);
}


inline void
TextRuns::_MergeAround(RunList& runs, size_t index)
{
	if (index + 2 < runs.size() && runs[index + 2].SameStyle(runs[index + 1]))
		runs.erase(runs.begin() + (ptrdiff_t)index + 2);
	if (index + 1 < runs.size() && runs[index + 1].SameStyle(runs[index]))
		runs.erase(runs.begin() + (ptrdiff_t)index + 1);
	if (index > 0 && runs[index - 1].SameStyle(runs[index]))
		runs.erase(runs.begin() + (ptrdiff_t)index);
}

}	// namespace BPrivate

#endif	// VORLA_TEXT_RUNS_H
