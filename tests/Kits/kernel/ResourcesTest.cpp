#include <OS.h>

#include "ChildProcesses.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace ChildProcesses;

namespace {

int32
ReturnData(void* data)
{
	return (int32)(intptr_t)data;
}

}	// namespace

// Everything the kit makes for a run is given back: a thousand runs one
// after another leave the process as they found it.
TEST(ResourcesTest, AThousandRunsLeaveNoDescriptorOrThread)
{
	std::string engine = EnginePath();
	int input = EndOfFilePipe();
	int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
	ASSERT_GE(sink, 0);
	int descriptors = 0;
	int threads = 0;
	// The first run is not counted: it lets the kit, and a sanitizer's
	// runtime, make whatever they keep for the life of the program.
	for (int run = -1; run < 1000; run++) {
		SCOPED_TRACE(run);
		if (run == 0) {
			descriptors = CountEntries("/proc/self/fd");
			threads = CountEntries("/proc/self/task");
		}
		int master, slave;
		ASSERT_EQ(B_OK, open_pseudo_terminal(&master, &slave));
		thread_id team = Load({engine}, nullptr, input, slave, sink);
		ASSERT_GT(team, 0);
		close(slave);

		sem_id done = create_sem(0, "run ended");
		ASSERT_GT(done, 0);
		thread_id monitor = spawn_thread(ReturnData, "monitor", B_LOW_PRIORITY,
			(void*)(intptr_t)run);
		ASSERT_GT(monitor, 0);

		status_t exitValue = -1;
		ASSERT_EQ(B_OK, wait_for_thread(team, &exitValue));
		ASSERT_EQ(0, exitValue);
		ASSERT_EQ(B_OK, release_sem(done));
		ASSERT_EQ(B_OK, acquire_sem(done));
		ASSERT_EQ(B_OK, delete_sem(done));
		ASSERT_EQ(B_OK, wait_for_thread(monitor, &exitValue));
		ASSERT_EQ(run, exitValue);
		close(master);
	}

	EXPECT_EQ(descriptors, CountEntries("/proc/self/fd"));
	EXPECT_EQ(threads, CountEntries("/proc/self/task"));
	EXPECT_TRUE(Children().empty());
	close(input);
	close(sink);
}
