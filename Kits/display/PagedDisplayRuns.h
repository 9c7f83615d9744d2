#ifndef VORLA_PAGED_DISPLAY_RUNS_H
#define VORLA_PAGED_DISPLAY_RUNS_H

// The style runs a read-only text widget paints, 8 bytes each (an offset
// and an index into the de-duplicated styles) in PagedRecords: past the
// spill length in an unnamed file of the user's cache beside the text,
// read only for the rows painted.

#include <vector>

#include <DisplayProtocol.h>
#include <PackedRun.h>
#include <PagedRecords.h>
#include <StyleTable.h>

namespace BPrivate {

class PagedDisplayRuns {
public:
			size_t				Count() const { return fRuns.Count(); }
			bool				IsEmpty() const { return fRuns.IsEmpty(); }
			DisplayTextRun		At(size_t index) const
									{ return _Run(fRuns.At(index)); }
			int64				OffsetAt(size_t index) const
									{ return fRuns.At(index).Offset(); }
			DisplayTextRun		Back() const { return At(Count() - 1); }
			DisplayTextRuns		All() const;
	// The index of the run styling `offset`, or -1 for none.
			ptrdiff_t			IndexAt(int64 offset) const;

			void				SetSpillLength(size_t bytes)
									{ fRuns.SetSpillLength(bytes); }
			bool				IsSpilled() const { return fRuns.IsSpilled(); }
			void				Clear();
			void				PushBack(const DisplayTextRun& run)
									{ fRuns.PushBack(PackedRun::Make(
										run.offset, _StyleIndex(run))); }
	// Drops the runs starting at `offset` or after it.
			void				DropFrom(int64 offset);

private:
			uint32				_StyleIndex(const DisplayTextRun& run);
			DisplayTextRun		_Run(PackedRun packed) const;

			PagedRecords<PackedRun> fRuns;
			StyleTable<DisplayTextRun> fStyles;	// offsets unused
};


inline DisplayTextRuns
PagedDisplayRuns::All() const
{
	DisplayTextRuns runs;
	runs.reserve(Count());
	for (const PackedRun& packed : fRuns.Read(0, Count()))
		runs.push_back(_Run(packed));
	return runs;
}


inline ptrdiff_t
PagedDisplayRuns::IndexAt(int64 offset) const
{
	size_t after = fRuns.PartitionPoint([offset](const PackedRun& run) {
		return run.Offset() <= offset;
	});
	return (ptrdiff_t)after - 1;
}


inline void
PagedDisplayRuns::DropFrom(int64 offset)
{
	fRuns.Truncate(fRuns.PartitionPoint([offset](const PackedRun& run) {
		return run.Offset() < offset;
	}));
}


inline void
PagedDisplayRuns::Clear()
{
	fRuns.Clear();
	fStyles.Clear();
}


inline uint32
PagedDisplayRuns::_StyleIndex(const DisplayTextRun& run)
{
	uint64 key = ((uint64)run.face << 33) | ((uint64)run.defaultColor << 32)
		| StyleTable<DisplayTextRun>::ColorKey(run.color);
	return fStyles.IndexOf(key, run);
}


inline DisplayTextRun
PagedDisplayRuns::_Run(PackedRun packed) const
{
	DisplayTextRun run = fStyles[packed.Style()];
	run.offset = packed.Offset();
	return run;
}

}	// namespace BPrivate

#endif	// VORLA_PAGED_DISPLAY_RUNS_H
