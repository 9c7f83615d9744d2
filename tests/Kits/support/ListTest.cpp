/*
 * Exercises BList, a growable array of untyped pointers, through its edits, searches, sorting,
 * iteration and copies. The helpers build a list from small integers and read it back as a vector,
 * so a test can compare whole contents in one step. Calls with a bad index must report failure and
 * leave the list as it was, which several tests confirm by reading the contents again.
 */
#include <List.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Items are plain addresses; the list never looks at what they point to.
int sValues[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Equal numbers give the same address, so a list can hold true duplicates. The argument must stay
// within 0 to 7, the bounds of sValues.
void*
item(int i)
{
	return &sValues[i];
}


// Turns each stored pointer back into the int it points to, so it works just for lists filled from
// item().
std::vector<int>
contents(const BList& list)
{
	std::vector<int> values;
	for (int32 i = 0; i < list.CountItems(); i++)
		values.push_back(*(int*)list.ItemAt(i));
	return values;
}


BList
listOf(std::initializer_list<int> values)
{
	// The small block size makes lists of three or more items outgrow their first block.
	BList list(2);
	for (int value : values)
		list.AddItem(item(value));
	return list;
}

}	// namespace


TEST(ListTest, EmptyListAnswersWithoutItems)
{
	BList list;
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(0, list.CountItems());
	EXPECT_EQ(nullptr, list.FirstItem());
	EXPECT_EQ(nullptr, list.LastItem());
	EXPECT_EQ(nullptr, list.ItemAt(0));
	// The cast picks the overload that takes an index; a bare 0 could also be read as a null
	// pointer.
	EXPECT_EQ(nullptr, list.RemoveItem((int32)0));
	EXPECT_FALSE(list.RemoveItem(item(1)));
	EXPECT_EQ(-1, list.IndexOf(item(1)));
}


TEST(ListTest, AddItemAtIndexAcceptsOnlyZeroToCount)
{
	struct Case {
		int32 index;
		bool accepted;
		std::vector<int> after;
	} cases[] = {
		{-1, false, {1, 2}},
		{0, true, {7, 1, 2}},
		{1, true, {1, 7, 2}},
		{2, true, {1, 2, 7}},
		{3, false, {1, 2}},
	};
	for (const Case& c : cases) {
		// A fresh list for each case keeps an accepted insertion from shifting the next one. Index
		// 2 equals the count and appends; 3 would leave a gap and is refused.
		BList list = listOf({1, 2});
		EXPECT_EQ(c.accepted, list.AddItem(item(7), c.index)) << c.index;
		EXPECT_EQ(c.after, contents(list)) << c.index;
	}
}


TEST(ListTest, GrowsPastManyBlocksKeepingOrder)
{
	BList list(3);
	for (int i = 0; i < 1000; i++)
		ASSERT_TRUE(list.AddItem(item(i % 8)));
	ASSERT_EQ(1000, list.CountItems());
	for (int i = 0; i < 1000; i++)
		ASSERT_EQ(item(i % 8), list.ItemAt(i)) << i;
	EXPECT_EQ(item(0), list.FirstItem());
	// The last index is 999, and 999 % 8 is 7.
	EXPECT_EQ(item(999 % 8), list.LastItem());
}


TEST(ListTest, RemoveByIndexReturnsTheItemAndCloses)
{
	BList list = listOf({1, 2, 3});
	EXPECT_EQ(item(2), list.RemoveItem((int32)1));
	EXPECT_EQ((std::vector<int>{1, 3}), contents(list));
	// After the removal two items remain, so index 2, valid a moment ago, is now out of range.
	EXPECT_EQ(nullptr, list.RemoveItem((int32)2));
	EXPECT_EQ(nullptr, list.RemoveItem((int32)-1));
	EXPECT_EQ((std::vector<int>{1, 3}), contents(list));
}


TEST(ListTest, RemoveByPointerTakesOnlyTheFirstOccurrence)
{
	BList list = listOf({1, 2, 1});
	EXPECT_TRUE(list.RemoveItem(item(1)));
	EXPECT_EQ((std::vector<int>{2, 1}), contents(list));
	EXPECT_FALSE(list.RemoveItem(item(5)));
}


TEST(ListTest, RemoveItemsClipsAtTheEnd)
{
	BList list = listOf({0, 1, 2, 3, 4});
	// Ten items are asked for but just those at 3 and 4 exist; the call removes them and still
	// succeeds. A start at the count, as in the next call, fails.
	EXPECT_TRUE(list.RemoveItems(3, 10));
	EXPECT_EQ((std::vector<int>{0, 1, 2}), contents(list));
	EXPECT_FALSE(list.RemoveItems(3, 1));
	EXPECT_TRUE(list.RemoveItems(0, 2));
	EXPECT_EQ((std::vector<int>{2}), contents(list));
}


TEST(ListTest, HasItemAndIndexOfFindTheFirstOccurrence)
{
	BList list = listOf({3, 4, 3});
	EXPECT_TRUE(list.HasItem(item(3)));
	EXPECT_FALSE(list.HasItem(item(5)));
	EXPECT_EQ(0, list.IndexOf(item(3)));
	EXPECT_EQ(1, list.IndexOf(item(4)));
	const void* constItem = item(4);
	EXPECT_EQ(1, list.IndexOf(constItem));
}


TEST(ListTest, AddListInsertsAnotherListOrItself)
{
	BList list = listOf({1, 2});
	BList other = listOf({5, 6});
	EXPECT_TRUE(list.AddList(&other, 1));
	EXPECT_EQ((std::vector<int>{1, 5, 6, 2}), contents(list));
	// Here the source grows while it is being read, so the number of items to copy has to be the
	// four present at the start.
	EXPECT_TRUE(list.AddList(&list));
	EXPECT_EQ((std::vector<int>{1, 5, 6, 2, 1, 5, 6, 2}), contents(list));
	EXPECT_FALSE(list.AddList(&other, 99));
	EXPECT_FALSE(list.AddList(NULL));
	EXPECT_EQ(8, list.CountItems());
}


TEST(ListTest, SortItemsPassesPointersToElements)
{
	BList list = listOf({5, 1, 4, 1, 3});
	list.SortItems([](const void* a, const void* b) {
		// The comparator gets the address of a list slot, not the stored pointer, hence the two
		// dereferences: slot to item, item to int.
		int left = **(int* const*)a;
		int right = **(int* const*)b;
		// Yields 1, 0 or -1 without subtracting the values, which could overflow for large ints.
		return (left > right) - (left < right);
	});
	EXPECT_EQ((std::vector<int>{1, 1, 3, 4, 5}), contents(list));
}


TEST(ListTest, DoForEachStopsWhenTheFunctionReturnsTrue)
{
	BList list = listOf({1, 2, 3, 4});
	std::vector<int> seen;
	// The lambda captures nothing so that it converts to a plain function pointer; the vector
	// reaches it through the argument instead.
	list.DoForEach([](void* value, void* arg) {
		auto seen = (std::vector<int>*)arg;
		seen->push_back(*(int*)value);
		return *(int*)value == 3;
	}, &seen);
	EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
}


TEST(ListTest, MoveSwapAndReplaceRearrange)
{
	BList list = listOf({0, 1, 2, 3});
	// The target is the index the item has afterwards: taking 0 out leaves {1, 2, 3}, and putting
	// it back at 3 makes it last.
	EXPECT_TRUE(list.MoveItem(0, 3));
	EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), contents(list));
	EXPECT_TRUE(list.MoveItem(3, 1));
	EXPECT_EQ((std::vector<int>{1, 0, 2, 3}), contents(list));
	EXPECT_TRUE(list.SwapItems(0, 3));
	EXPECT_EQ((std::vector<int>{3, 0, 2, 1}), contents(list));
	EXPECT_TRUE(list.ReplaceItem(2, item(7)));
	EXPECT_EQ((std::vector<int>{3, 0, 7, 1}), contents(list));
	EXPECT_FALSE(list.MoveItem(0, 4));
	EXPECT_FALSE(list.SwapItems(-1, 0));
	EXPECT_FALSE(list.ReplaceItem(4, item(1)));
	EXPECT_EQ((std::vector<int>{3, 0, 7, 1}), contents(list));
}


TEST(ListTest, CopiesAreIndependent)
{
	BList original = listOf({1, 2});
	BList copy(original);
	copy.AddItem(item(3));
	EXPECT_EQ((std::vector<int>{1, 2}), contents(original));
	EXPECT_TRUE(original != copy);

	BList assigned;
	assigned = copy;
	EXPECT_TRUE(assigned == copy);
	// Emptying the source shows that assignment copied the array of pointers; the emptied list
	// must also accept items again.
	copy.MakeEmpty();
	EXPECT_TRUE(copy.IsEmpty());
	EXPECT_EQ((std::vector<int>{1, 2, 3}), contents(assigned));
	EXPECT_TRUE(copy.AddItem(item(4)));
	EXPECT_EQ((std::vector<int>{4}), contents(copy));
}
