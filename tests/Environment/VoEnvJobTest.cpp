/*
 * Tests the job that carries SFDIR, SSDIR and SADIR in three filename slots and hands them out as
 * a NULL-terminated list of NAME=value strings. The fixture clears the variables before each test
 * and restores them afterwards, so a test sees just the values it sets itself. Jobs are filled
 * from the process environment, from SetFilename() or from an archive, and most checks on the
 * resulting list go through List(), which also frees it.
 */
#include <stdlib.h>

#include <memory>

#include <gtest/gtest.h>

#include <Message.h>

#include "Framework/JobTestSupport.h"
#include "VoEnvJob.h"
#include "VoSynthJob.h"

using jobtest::Strings;

namespace {

typedef VorlaEnvironmentJob Job;

// The list as strings; the count argument must stay untouched.
Strings
List(const Job& job)
{
	// Starts at a value no list length can have, so that any write to the count shows up.
	long count = -12345;
	char** list = job.CopyCommandArguments("ignored", count);
	EXPECT_EQ(count, -12345);
	Strings result;
	for (long i = 0; list[i] != NULL; i++)
		result.push_back(list[i]);
	// The strings share one buffer that begins at list[0], so one delete[] frees all the text and
	// a second one frees the pointer array. An empty list has no such buffer.
	if (list[0] != NULL)
		delete[] list[0];
	delete[] list;
	return result;
}

// Sets the three variables for one test and puts back what was there.
class EnvironmentTest : public testing::Test {
protected:
	void SetUp() override
	{
		for (int i = 0; i < 3; i++) {
			const char* value = getenv(Job::kVariableNames[i]);
			// An undefined variable and one defined as empty both need restoring exactly, so the
			// flag is kept apart from the value. The value is copied because the pointer from
			// getenv() may not survive the unsetenv() below.
			fSaved[i] = value != NULL;
			if (value != NULL)
				fValues[i] = value;
			unsetenv(Job::kVariableNames[i]);
		}
	}

	void TearDown() override
	{
		for (int i = 0; i < 3; i++) {
			if (fSaved[i])
				setenv(Job::kVariableNames[i], fValues[i].c_str(), 1);
			else
				unsetenv(Job::kVariableNames[i]);
		}
	}

	bool		fSaved[3];
	std::string	fValues[3];
};

TEST_F(EnvironmentTest, VariableNamesInSlotOrder)
{
	EXPECT_STREQ(Job::kVariableNames[0], "SFDIR");
	EXPECT_STREQ(Job::kVariableNames[1], "SSDIR");
	EXPECT_STREQ(Job::kVariableNames[2], "SADIR");
}

TEST_F(EnvironmentTest, ConstructorReadsTheProcessEnvironment)
{
	const struct {
		const char*	name;
		const char*	values[3];	// NULL: undefined
		const char*	expected[3];
	} kCases[] = {
		{ "NoneDefined", { NULL, NULL, NULL }, { "", "", "" } },
		{ "AllDefined", { "/s", "/ss", "/sa" }, { "/s", "/ss", "/sa" } },
		{ "DefinedEmpty", { "", "/ss", NULL }, { "", "/ss", "" } },
	};
	for (const auto& test : kCases) {
		for (int i = 0; i < 3; i++) {
			if (test.values[i] != NULL)
				setenv(Job::kVariableNames[i], test.values[i], 1);
			else
				unsetenv(Job::kVariableNames[i]);
		}
		// The variables must be set before this line, since the constructor is what reads them.
		Job job(false, 3);
		ASSERT_EQ(job.CountFilenames(), 3u) << test.name;
		EXPECT_EQ(job.CountNumbers(), 0u) << test.name;
		EXPECT_EQ(job.Options(), 0u) << test.name;
		for (int i = 0; i < 3; i++)
			EXPECT_STREQ(job.Filename(i), test.expected[i]) << test.name << i;

		// A job made by New() has to show the same three values as the job it came from.
		std::unique_ptr<VorlaAbstractJob> fresh(job.New());
		for (int i = 0; i < 3; i++)
			EXPECT_STREQ(fresh->Filename(i), test.expected[i]) << test.name << i;
	}
}

TEST_F(EnvironmentTest, ListHoldsTheSetVariablesInOrder)
{
	const struct {
		const char*	name;
		const char*	slots[3];
		Strings		expected;
	} kCases[] = {
		{ "Example", { "/boot/home/sounds", "", "/boot/home/analyses" },
			{ "SFDIR=/boot/home/sounds", "SADIR=/boot/home/analyses" } },
		{ "OrderIsFixed", { "/f", "/s", "/a" },
			{ "SFDIR=/f", "SSDIR=/s", "SADIR=/a" } },
		{ "OnlyTheMiddle", { "", "/s", "" }, { "SSDIR=/s" } },
		{ "ValuesUnchanged", { "a=b c", " ", "$HOME/x" },
			{ "SFDIR=a=b c", "SSDIR= ", "SADIR=$HOME/x" } },
	};
	for (const auto& test : kCases) {
		// The constructor finds no variables here, so the slots hold only what SetFilename() puts
		// there. In the first case the empty slot 1 drops out, and the list goes straight from
		// SFDIR to SADIR.
		Job job(false, 3);
		for (int i = 0; i < 3; i++)
			job.SetFilename(i, test.slots[i]);
		EXPECT_EQ(List(job), test.expected) << test.name;
	}
}

TEST_F(EnvironmentTest, EmptyListIsASingleNullWithoutBuffer)
{
	Job job(false, 3);
	long count = 7;
	char** list = job.CopyCommandArguments(NULL, count);
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list[0], nullptr);
	EXPECT_EQ(count, 7);
	delete[] list;
}

TEST_F(EnvironmentTest, SlotsBeyondTheCountAreSkipped)
{
	// With a count of 1 only slot 0 belongs to the list: slot 2 is given "/a", yet no SADIR entry
	// may appear.
	Job job(false, 1);
	job.SetFilename(0, "/f");
	job.SetFilename(2, "/a");
	EXPECT_EQ(List(job), (Strings{ "SFDIR=/f" }));
}

TEST_F(EnvironmentTest, ValidEqualToItsCloneWithoutDirectory)
{
	setenv("SFDIR", "/sounds", 1);
	Job job(false, 3);
	EXPECT_TRUE(job.IsValid());
	std::unique_ptr<VorlaAbstractJob> clone(job.Clone());
	EXPECT_TRUE(job == *clone);
	EXPECT_NE(job.CurrentDirectory().InitCheck(), B_OK);

	// Changing one slot of the clone is enough to make the two unequal.
	clone->SetFilename(1, "/other");
	EXPECT_FALSE(job == *clone);

	VorlaSynthesisJob synthesis(false);
	// Compared from both sides, because each order may run a different class's operator.
	EXPECT_FALSE(job == synthesis);
	EXPECT_FALSE(synthesis == job);
}

TEST_F(EnvironmentTest, TitleDoesNotDependOnTheEntry)
{
	Job job(true, 3);
	job.SetEntry(entry_ref(1, 2, "VorlaEnvironment"));
	char* title = job.CopyWindowTitle();
	EXPECT_STREQ(title, "Environment Variables");
	delete[] title;
	EXPECT_STREQ(job.JobClass(), "Environment Variables");
}

TEST_F(EnvironmentTest, ArchiveValuesComeFromTheFileOnly)
{
	// The process values differ from the archived ones, so a slot filled from the wrong source is
	// noticed. Slot 1 matters most: it is archived as empty and must stay empty although SSDIR is
	// set.
	setenv("SFDIR", "/from/process", 1);
	setenv("SSDIR", "/from/process", 1);
	BMessage archive;
	archive.AddString("VoFilename", "/from/file");
	archive.AddString("VoFilename", "");
	archive.AddString("VoFilename", "/analyses");
	archive.AddInt32("VoOptions", 0);
	archive.AddString("class", "VorlaEnvironmentJob");

	std::unique_ptr<BArchivable> object(Job::Instantiate(&archive));
	Job* job = dynamic_cast<Job*>(object.get());
	ASSERT_NE(job, nullptr);
	EXPECT_STREQ(job->Filename(0), "/from/file");
	EXPECT_STREQ(job->Filename(1), "");
	EXPECT_STREQ(job->Filename(2), "/analyses");
	EXPECT_EQ(List(*job), (Strings{ "SFDIR=/from/file", "SADIR=/analyses" }));
}

}	// namespace
