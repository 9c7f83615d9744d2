/*
 * Checks that the atomic calls return the old value while storing the new one, that addition
 * wraps, and that no increment is lost between threads.
 */
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(AtomicTest, EachOperationReturnsTheValueBeforeIt)
{
	int32 value = 10;
	EXPECT_EQ(10, atomic_add(&value, 5));
	EXPECT_EQ(15, value);
	EXPECT_EQ(15, atomic_add(&value, -20));
	EXPECT_EQ(-5, value);

	int32 bits = 0x0F;
	EXPECT_EQ(0x0F, atomic_or(&bits, 0xF0));
	EXPECT_EQ(0xFF, bits);
	EXPECT_EQ(0xFF, atomic_and(&bits, 0x3C));
	EXPECT_EQ(0x3C, bits);
	EXPECT_EQ(0x3C, atomic_get(&bits));
}


// Signed overflow is undefined for plain C++ addition, so callers depend on the atomic call for
// this result.
TEST(AtomicTest, AddWrapsAroundLikeTwosComplement)
{
	int32 value = INT32_MAX;
	EXPECT_EQ(INT32_MAX, atomic_add(&value, 1));
	EXPECT_EQ(INT32_MIN, value);
}


TEST(AtomicTest, ConcurrentIncrementsAllCount)
{
	const int kThreads = 4;
	const int kIncrements = 100000;
	int32 counter = 0;
	// Each thread fills its own range and needs no lock: thread 2 starts at slot 200000.
	std::vector<int32> firstSeen(kThreads * kIncrements);
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&, t] {
			for (int i = 0; i < kIncrements; i++)
				firstSeen[t * kIncrements + i] = atomic_add(&counter, 1);
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(kThreads * kIncrements, counter);

	// Every old value was handed out exactly once, as unique numbers require.
	std::vector<bool> seen(kThreads * kIncrements, false);
	for (int32 old : firstSeen) {
		// The range is checked first because old is used as an index below.
		ASSERT_GE(old, 0);
		ASSERT_LT(old, kThreads * kIncrements);
		ASSERT_FALSE(seen[old]) << old;
		seen[old] = true;
	}
}
