/*
 * Keeps an ordered array of untyped pointers that grows and shrinks in whole blocks. Methods that
 * change the number of items go through _Resize(), growing before they shift items and shrinking
 * after. The list owns the array but never the objects its items point to, so removing items or
 * destroying the list frees none of them.
 */
#include <List.h>

#include <stdlib.h>
#include <string.h>

BList::BList(int32 blockSize)
	:
	fObjectList(NULL),
	fPhysicalSize(0),
	fItemCount(0),
	fBlockSize(blockSize > 0 ? blockSize : 1)
{
}


// The fields must describe an empty list first, because the assignment resizes whatever array it
// finds.
BList::BList(const BList& other)
	:
	fObjectList(NULL),
	fPhysicalSize(0),
	fItemCount(0),
	fBlockSize(other.fBlockSize)
{
	*this = other;
}


BList::~BList()
{
	free(fObjectList);
}


BList&
BList::operator=(const BList& other)
{
	if (this == &other)
		return *this;
	fBlockSize = other.fBlockSize;
	if (_Resize(other.fItemCount)) {
		fItemCount = other.fItemCount;
		// Only the pointers are copied, so both lists refer to the same objects. If the array
		// could not be resized, this list ends up empty.
		if (fItemCount > 0)
			memcpy(fObjectList, other.fObjectList, fItemCount * sizeof(void*));
	} else
		fItemCount = 0;
	return *this;
}


bool
BList::operator==(const BList& other) const
{
	if (fItemCount != other.fItemCount)
		return false;
	// Compares the pointers themselves, not what they point to.
	return fItemCount == 0
		|| memcmp(fObjectList, other.fObjectList, fItemCount * sizeof(void*)) == 0;
}


bool
BList::operator!=(const BList& other) const
{
	return !(*this == other);
}


bool
BList::AddItem(void* item)
{
	return AddItem(item, fItemCount);
}


bool
BList::AddItem(void* item, int32 index)
{
	// An index equal to the count appends. The resize comes last, so a bad index changes nothing.
	if (index < 0 || index > fItemCount || !_Resize(fItemCount + 1))
		return false;
	// The ranges overlap by design, which memmove() allows and memcpy() does not.
	memmove(fObjectList + index + 1, fObjectList + index,
		(fItemCount - index) * sizeof(void*));
	fObjectList[index] = item;
	fItemCount++;
	return true;
}


bool
BList::AddList(const BList* list)
{
	return list != NULL && AddList(list, fItemCount);
}


bool
BList::AddList(const BList* list, int32 index)
{
	if (list == NULL || index < 0 || index > fItemCount)
		return false;
	int32 count = list->fItemCount;
	if (count == 0)
		return true;
	// Copy first: the list may be added to itself.
	void** items = (void**)malloc(count * sizeof(void*));
	if (items == NULL)
		return false;
	memcpy(items, list->fObjectList, count * sizeof(void*));
	// The sum cannot overflow, since _Resize() holds each count well below INT32_MAX. Nothing has
	// been moved yet, so a failure leaves the list as it was.
	if (!_Resize(fItemCount + count)) {
		free(items);
		return false;
	}
	memmove(fObjectList + index + count, fObjectList + index,
		(fItemCount - index) * sizeof(void*));
	memcpy(fObjectList + index, items, count * sizeof(void*));
	fItemCount += count;
	free(items);
	return true;
}


bool
BList::RemoveItem(void* item)
{
	// Only the first match goes; later duplicates stay.
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}


void*
BList::RemoveItem(int32 index)
{
	if (index < 0 || index >= fItemCount)
		return NULL;
	void* item = fObjectList[index];
	RemoveItems(index, 1);
	return item;
}


bool
BList::RemoveItems(int32 index, int32 count)
{
	if (index < 0 || index >= fItemCount || count < 0)
		return false;
	// A count past the end is cut: index 3 and count 10 in a list of 5 remove two items.
	if (count > fItemCount - index)
		count = fItemCount - index;
	memmove(fObjectList + index, fObjectList + index + count,
		(fItemCount - index - count) * sizeof(void*));
	fItemCount -= count;
	// The result can be ignored, as a shrink that fails keeps the larger array.
	_Resize(fItemCount);
	return true;
}


bool
BList::ReplaceItem(int32 index, void* item)
{
	if (index < 0 || index >= fItemCount)
		return false;
	fObjectList[index] = item;
	return true;
}


void
BList::MakeEmpty()
{
	fItemCount = 0;
	_Resize(0);
}


void
BList::SortItems(int (*compareFunc)(const void*, const void*))
{
	// compareFunc receives the addresses of two slots, so it has to dereference each once to reach
	// the item.
	if (compareFunc != NULL && fItemCount > 1)
		qsort(fObjectList, fItemCount, sizeof(void*), compareFunc);
}


bool
BList::SwapItems(int32 indexA, int32 indexB)
{
	if (indexA < 0 || indexA >= fItemCount || indexB < 0 || indexB >= fItemCount)
		return false;
	void* item = fObjectList[indexA];
	fObjectList[indexA] = fObjectList[indexB];
	fObjectList[indexB] = item;
	return true;
}


// toIndex is where the item ends up: moving 0 to 2 in A B C D closes the gap to B C C D, then puts
// A in its slot for B C A D.
bool
BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	if (fromIndex < 0 || fromIndex >= fItemCount || toIndex < 0 || toIndex >= fItemCount)
		return false;
	void* item = fObjectList[fromIndex];
	if (fromIndex < toIndex) {
		memmove(fObjectList + fromIndex, fObjectList + fromIndex + 1,
			(toIndex - fromIndex) * sizeof(void*));
	} else {
		memmove(fObjectList + toIndex + 1, fObjectList + toIndex,
			(fromIndex - toIndex) * sizeof(void*));
	}
	fObjectList[toIndex] = item;
	return true;
}


void*
BList::ItemAt(int32 index) const
{
	if (index < 0 || index >= fItemCount)
		return NULL;
	return fObjectList[index];
}


// Does no range check; the caller must keep index from 0 to below CountItems().
void*
BList::ItemAtFast(int32 index) const
{
	return fObjectList[index];
}


void*
BList::FirstItem() const
{
	return ItemAt(0);
}


void*
BList::LastItem() const
{
	// An empty list asks for index -1 and so gets NULL.
	return ItemAt(fItemCount - 1);
}


void*
BList::Items() const
{
	// The array itself, not a copy; any change that resizes the list may move or free it.
	return fObjectList;
}


bool
BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}


bool
BList::HasItem(const void* item) const
{
	return IndexOf(item) >= 0;
}


int32
BList::IndexOf(void* item) const
{
	return IndexOf((const void*)item);
}


int32
BList::IndexOf(const void* item) const
{
	for (int32 i = 0; i < fItemCount; i++) {
		if (fObjectList[i] == item)
			return i;
	}
	return -1;
}


int32
BList::CountItems() const
{
	return fItemCount;
}


bool
BList::IsEmpty() const
{
	return fItemCount == 0;
}


void
BList::DoForEach(bool (*func)(void* item))
{
	if (func == NULL)
		return;
	// A true result from func stops the walk. The count is read afresh each round, so items
	// appended by func are visited too.
	for (int32 i = 0; i < fItemCount; i++) {
		if (func(fObjectList[i]))
			break;
	}
}


void
BList::DoForEach(bool (*func)(void* item, void* arg), void* arg)
{
	if (func == NULL)
		return;
	for (int32 i = 0; i < fItemCount; i++) {
		if (func(fObjectList[i], arg))
			break;
	}
}


// Keeps the storage a whole number of blocks large, just enough for count items.
bool
BList::_Resize(int32 count)
{
	if (count < 0)
		return false;
	// Rounds up to whole blocks: 21 items in blocks of 20 need 40 slots. The 64-bit sum cannot
	// overflow before the limit is checked.
	int64 newSize = ((int64)count + fBlockSize - 1) / fBlockSize * fBlockSize;
	if (newSize > INT32_MAX / (int64)sizeof(void*))
		return false;
	if (newSize == fPhysicalSize)
		return true;
	if (newSize == 0) {
		free(fObjectList);
		fObjectList = NULL;
		fPhysicalSize = 0;
		return true;
	}
	void** list = (void**)realloc(fObjectList, newSize * sizeof(void*));
	if (list == NULL) {
		// A failed shrink leaves the larger block, which still fits.
		return newSize < fPhysicalSize;
	}
	fObjectList = list;
	fPhysicalSize = (int32)newSize;
	return true;
}
