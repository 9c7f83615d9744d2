#ifndef _LIST_H
#define _LIST_H

#include <SupportDefs.h>

// An ordered list of untyped pointers; the list never owns what they point to.
class BList {
public:
	BList(int32 blockSize = 20);
	BList(const BList& other);
	virtual ~BList();

	BList& operator=(const BList& other);
	bool operator==(const BList& other) const;
	bool operator!=(const BList& other) const;

	// Adding fails (false) for an index outside 0..CountItems() or when memory runs out.
	bool AddItem(void* item);
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool AddList(const BList* list, int32 index);

	// Removes the first occurrence of the item; false when it is not in the list.
	bool RemoveItem(void* item);
	// Returns the removed item, or NULL for an index out of range.
	void* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* item);
	void MakeEmpty();

	// As qsort: the function receives pointers to two list elements (void**).
	void SortItems(int (*compareFunc)(const void*, const void*));
	bool SwapItems(int32 indexA, int32 indexB);
	bool MoveItem(int32 fromIndex, int32 toIndex);

	void* ItemAt(int32 index) const;
	void* ItemAtFast(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;
	void* Items() const;

	bool HasItem(void* item) const;
	bool HasItem(const void* item) const;
	int32 IndexOf(void* item) const;
	int32 IndexOf(const void* item) const;
	int32 CountItems() const;
	bool IsEmpty() const;

	// Calls the function for each item in order until it returns true.
	void DoForEach(bool (*func)(void* item));
	void DoForEach(bool (*func)(void* item, void* arg), void* arg);

private:
	bool _Resize(int32 count);

	void** fObjectList;
	int32 fPhysicalSize;
	int32 fItemCount;
	int32 fBlockSize;
};

#endif	// _LIST_H
