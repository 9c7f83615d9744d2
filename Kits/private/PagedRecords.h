#ifndef VORLA_PAGED_RECORDS_H
#define VORLA_PAGED_RECORDS_H

// An array of small fixed-size records kept in a TextStorage, so that past
// its spill length it lives in an unnamed file of the user's cache, mapped
// read-only with its pages let go as they are read, like the text it goes
// with. The last records written wait in memory and go to the storage in
// one write every few thousand, so that appending costs no system call
// each; changing records already stored rewrites only from the first one
// changed.

#include <string.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include <TextStorage.h>

namespace BPrivate {

template<typename Record>
class PagedRecords {
	static_assert(std::is_trivially_copyable_v<Record>);
public:
			size_t				Count() const
									{ return _Stored() + fPending.size(); }
			bool				IsEmpty() const { return Count() == 0; }
			Record				At(size_t index) const;
			Record				Back() const { return At(Count() - 1); }
	// The records [from, to).
			std::vector<Record>	Read(size_t from, size_t to) const;
	// The first record for which `before` is false, of records for which
	// it is true up to some point and false after it. The search starts
	// from the end, so that finding one near the end reads only there.
	template<typename Before>
			size_t				PartitionPoint(Before before) const;

			void				SetSpillLength(size_t bytes)
									{ fStored.SetSpillLength(bytes); }
			bool				IsSpilled() const
									{ return fStored.IsSpilled(); }
			void				Clear();
			void				PushBack(const Record& record);
			void				Truncate(size_t count);
	// The records [from, to) give way to `records`.
			void				Replace(size_t from, size_t to,
									const std::vector<Record>& records);

private:
	// Pending records go to the storage once this many wait, but for the
	// last few, which the next change most likely touches.
	static	const size_t		kPendingLimit = 4096;
	static	const size_t		kPendingKept = 64;
	// Searching makes pages of the mapping resident; every this many bytes
	// stored those behind the last few are let go.
	static	const size_t		kReleaseInterval = (size_t)1 << 20;
	static	const size_t		kKeptResident = (size_t)64 << 10;

			size_t				_Stored() const
									{ return fStored.Length()
										/ sizeof(Record); }
			void				_Store(size_t count);
			void				_StoreAll() { _Store(fPending.size()); }
	// Binary search for the partition point in [low, high].
	template<typename Before>
			size_t				_Partition(size_t low, size_t high,
									Before before) const;

			TextStorage			fStored;
			std::vector<Record>	fPending;
			size_t				fReleasedAt = 0;
};


template<typename Record>
Record
PagedRecords<Record>::At(size_t index) const
{
	size_t stored = _Stored();
	if (index >= stored)
		return fPending[index - stored];
	Record record;
	memcpy(&record, fStored.Data() + index * sizeof(Record), sizeof(Record));
	return record;
}


template<typename Record>
std::vector<Record>
PagedRecords<Record>::Read(size_t from, size_t to) const
{
	to = std::min(to, Count());
	std::vector<Record> records;
	if (from >= to)
		return records;
	records.resize(to - from);
	size_t stored = _Stored();
	size_t fromStore = from < stored ? std::min(to, stored) - from : 0;
	if (fromStore > 0) {
		fStored.Read(from * sizeof(Record), (char*)records.data(),
			fromStore * sizeof(Record));
	}
	for (size_t i = std::max(from, stored); i < to; i++)
		records[i - from] = fPending[i - stored];
	return records;
}


template<typename Record>
template<typename Before>
size_t
PagedRecords<Record>::PartitionPoint(Before before) const
{
	size_t high = Count();
	size_t step = 1;
	while (high > 0 && !before(At(high - 1))) {
		size_t next = high > step ? high - step : 0;
		if (before(At(next)))
			return _Partition(next + 1, high - 1, before);
		high = next;
		step *= 2;
	}
	return high;
}


template<typename Record>
void
PagedRecords<Record>::Clear()
{
	fStored.Erase(0, fStored.Length());
	fPending.clear();
	fPending.shrink_to_fit();
}


template<typename Record>
void
PagedRecords<Record>::PushBack(const Record& record)
{
	fPending.push_back(record);
	if (fPending.size() >= kPendingLimit)
		_Store(fPending.size() - kPendingKept);
}


template<typename Record>
void
PagedRecords<Record>::Truncate(size_t count)
{
	size_t stored = _Stored();
	if (count >= stored) {
		fPending.resize(std::min(fPending.size(), count - stored));
		return;
	}
	fPending.clear();
	fStored.Erase(count * sizeof(Record),
		(stored - count) * sizeof(Record));
}


template<typename Record>
void
PagedRecords<Record>::Replace(size_t from, size_t to,
	const std::vector<Record>& records)
{
	to = std::min(to, Count());
	from = std::min(from, to);
	size_t stored = _Stored();
	if (from >= stored) {
		fPending.erase(fPending.begin() + (ptrdiff_t)(from - stored),
			fPending.begin() + (ptrdiff_t)(to - stored));
		fPending.insert(fPending.begin() + (ptrdiff_t)(from - stored),
			records.begin(), records.end());
		if (fPending.size() >= kPendingLimit)
			_Store(fPending.size() - kPendingKept);
		return;
	}
	_StoreAll();
	fStored.Replace(from * sizeof(Record), (to - from) * sizeof(Record),
		(const char*)records.data(), records.size() * sizeof(Record));
}


template<typename Record>
template<typename Before>
size_t
PagedRecords<Record>::_Partition(size_t low, size_t high,
	Before before) const
{
	while (low < high) {
		size_t middle = low + (high - low) / 2;
		if (before(At(middle)))
			low = middle + 1;
		else
			high = middle;
	}
	return low;
}


template<typename Record>
void
PagedRecords<Record>::_Store(size_t count)
{
	if (count == 0)
		return;
	fStored.Insert(fStored.Length(), (const char*)fPending.data(),
		count * sizeof(Record));
	fPending.erase(fPending.begin(), fPending.begin() + (ptrdiff_t)count);
	if (fStored.Length() > fReleasedAt + kReleaseInterval
		|| fStored.Length() < fReleasedAt) {
		fStored.ReleaseResident(kKeptResident);
		fReleasedAt = fStored.Length();
	}
}

}	// namespace BPrivate

#endif	// VORLA_PAGED_RECORDS_H
