// Changing the environment under a thread that is walking it, as getenv
// does: the thread is stopped between its two halves by semaphores, and the
// changes come in between.

#include <gtest/gtest.h>

#include <semaphore.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "harness/EnvironmentVariables.h"

using harness::EnvironmentVariables;

namespace {

std::vector<std::string>
entries_of(char** array)
{
	std::vector<std::string> entries;
	for (char** entry = array; *entry != NULL; entry++)
		entries.push_back(*entry);
	return entries;
}


// A reader that takes the environment's array, reads it, and once told
// to, reads the same array again.
class HeldReader {
public:
	HeldReader()
	{
		sem_init(&fLoaded, 0, 0);
		sem_init(&fGoOn, 0, 0);
		fThread = std::thread([this] {
			char** held = __atomic_load_n(&environ, __ATOMIC_ACQUIRE);
			fBefore = entries_of(held);
			sem_post(&fLoaded);
			sem_wait(&fGoOn);
			fAfter = entries_of(held);
		});
		sem_wait(&fLoaded);
	}

	~HeldReader()
	{
		sem_destroy(&fLoaded);
		sem_destroy(&fGoOn);
	}

	void Finish()
	{
		sem_post(&fGoOn);
		fThread.join();
	}

	std::vector<std::string> fBefore;
	std::vector<std::string> fAfter;

private:
	sem_t fLoaded;
	sem_t fGoOn;
	std::thread fThread;
};

}	// namespace


TEST(EnvironmentVariablesTest, AReaderEndsInTheArrayItBeganWithIntact)
{
	// As in a test of the kits, something has changed the environment
	// before the reader takes it.
	EnvironmentVariables::Set("VORLA_EARLIER", "1");
	HeldReader reader;
	// Many names the environment lacks: the array outgrows any block.
	for (int i = 0; i < 64; i++) {
		EnvironmentVariables::Set("VORLA_ADDED_" + std::to_string(i),
			std::string(i, 'x'));
	}
	EnvironmentVariables::Set("VORLA_EARLIER", "2");
	EnvironmentVariables::Unset("VORLA_ADDED_0");
	// What a freed block would be given to next.
	std::vector<std::vector<char*>> reuse;
	for (size_t size = 1; size < 200; size++)
		reuse.emplace_back(size, reinterpret_cast<char*>(-1));
	reader.Finish();
	EXPECT_EQ(reader.fAfter, reader.fBefore);
	for (int i = 0; i < 64; i++)
		EnvironmentVariables::Unset("VORLA_ADDED_" + std::to_string(i));
	EnvironmentVariables::Unset("VORLA_EARLIER");
}


TEST(EnvironmentVariablesTest, ChangesShowInGetenvAndTheRestStays)
{
	const std::vector<std::string> start = entries_of(environ);
	const struct {
		const char* name;
		const char* value;	// NULL: unset
	} changes[] = {
		{ "VORLA_ONE", "a" },
		{ "VORLA_TWO", "b c" },
		{ "VORLA_ONE", "" },
		{ "VORLA_TWO", NULL },
		{ "VORLA_THREE", "=x=" },
		{ "VORLA_ONE", NULL },
		{ "VORLA_THREE", NULL },
	};
	for (const auto& change : changes) {
		SCOPED_TRACE(change.name);
		if (change.value != NULL)
			EnvironmentVariables::Set(change.name, change.value);
		else
			EnvironmentVariables::Unset(change.name);
		const char* found = getenv(change.name);
		if (change.value == NULL)
			EXPECT_EQ(found, nullptr);
		else {
			ASSERT_NE(found, nullptr);
			EXPECT_STREQ(found, change.value);
		}
	}
	EXPECT_EQ(entries_of(environ), start);
	// A name that only begins like another leaves that one alone.
	EnvironmentVariables::Set("VORLA_PREFIX_LONGER", "kept");
	EnvironmentVariables::Unset("VORLA_PREFIX");
	EXPECT_STREQ(getenv("VORLA_PREFIX_LONGER"), "kept");
	EnvironmentVariables::Unset("VORLA_PREFIX_LONGER");
}


TEST(EnvironmentVariablesTest, OnlyAPlainSetenvOfANewNameCountsAsAMove)
{
	EnvironmentVariables::Watch();
	EnvironmentVariables::Set("VORLA_WATCHED", "1");
	EnvironmentVariables::Unset("VORLA_WATCHED");
	EXPECT_FALSE(EnvironmentVariables::MovedElsewhere());
	setenv("VORLA_BEHIND_THE_HARNESS", "1", 1);
	EXPECT_TRUE(EnvironmentVariables::MovedElsewhere());
	unsetenv("VORLA_BEHIND_THE_HARNESS");
}
