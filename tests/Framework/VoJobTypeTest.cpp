/*
 * Checks what the VorlaJobType template gives a concrete job class: archiving and instantiating,
 * equality, Become, Clone and New, its names and window title, and the request for its window.
 * FamilyJob supplies the overrides a job needs plus one archive field, and ColourJob puts the
 * template on top of it with names taken from kNames. RedJob and BlueJob thus share all their
 * code, and a test that expects them to be told apart depends on the class name or C++ type alone.
 * Most tests start from NamedJob, which fills the same few slots in either type.
 */
#include <math.h>
#include <string.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <Message.h>

#include "VoJobType.h"
#include "VoJobWindowFactory.h"

namespace {

const char* const kFamilyField = "family";

// A family of jobs with an archive field of its own, as a job family may
// add: the template's Archive must keep it.
class FamilyJob : public VorlaAbstractJob {
public:
	using VorlaAbstractJob::VorlaAbstractJob;

	status_t Archive(BMessage* archive, bool deep = true) const override
	{
		// The base writes its fields first, so kFamilyField follows them in the archive. A failure
		// there is returned at once, without adding the field.
		status_t status = VorlaAbstractJob::Archive(archive, deep);
		if (status == B_OK)
			status = archive->AddBool(kFamilyField, true);
		return status;
	}
	bool IsValid() const override { return true; }
	BPath CurrentDirectory() const override { return BPath(); }
	char** CopyCommandArguments(const char*, long& count) const override
	{
		count = 0;
		return NULL;
	}
};

struct Names {
	const char* className;
	const char* jobClass;
	const char* titleFormat;
};

// The entries are indexed by ColourJob's template argument. They must be constexpr, because
// ColourJob's own constexpr members are initialized from them.
constexpr Names kNames[] = {
	{ "VoJobTypeTestRed", "Red", "Red job: %s" },
	{ "VoJobTypeTestBlue", "Blue", "Blue job (%s)" }
};

// Two job types made from the template alone, alike in everything but their
// names, so that only the template can tell them apart.
template<int Colour>
class ColourJob : public VorlaJobType<ColourJob<Colour>, FamilyJob> {
	typedef VorlaJobType<ColourJob<Colour>, FamilyJob> Type;

public:
	// Gives two filename slots, three number slots and the option bits 0x5. The New and
	// Instantiate tests expect these figures, so change them together.
	explicit ColourJob(bool untitled) : Type(untitled, 2, 3, 0x5) {}
	explicit ColourJob(BMessage* archive) : Type(archive) {}

	static constexpr const char* kClassName = kNames[Colour].className;
	static constexpr const char* kJobClass = kNames[Colour].jobClass;
	static constexpr const char* kWindowTitleFormat
		= kNames[Colour].titleFormat;
};

typedef ColourJob<0> RedJob;
typedef ColourJob<1> BlueJob;


// Job appears only in the return type and cannot be deduced, so callers must name it, as in
// NamedJob<RedJob>. Only slot 0 of the filenames and numbers is set; the others stay as the
// constructor left them.
template<class Job>
Job
NamedJob(const char* firstFile, double firstNumber)
{
	Job job(false);
	job.SetEntry(entry_ref(3, 4, "a.job"));
	job.SetFilename(0, firstFile);
	job.SetNumber(0, firstNumber);
	return job;
}


std::vector<std::string>
FieldNames(const BMessage& archive)
{
	std::vector<std::string> names;
	const char* name = NULL;
	type_code type;
	int32 count;
	// Walks the fields by index until GetInfo fails past the last one. The names are copied into
	// strings, so the result does not depend on the archive's lifetime.
	for (int32 i = 0;
		archive.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		names.push_back(name);
	return names;
}


TEST(JobTypeTest, ArchiveIsTheFamilysArchiveThenItsClassName)
{
	RedJob job = NamedJob<RedJob>("a.orc", 44100);
	BMessage archive;
	ASSERT_EQ(job.Archive(&archive), B_OK);

	// The vectors are compared in order, so the class name must come last, after the field that
	// FamilyJob adds. A template that skipped the family's Archive would lose kFamilyField here.
	const std::vector<std::string> expected = { VorlaAbstractJob::kFilenameLabel,
		VorlaAbstractJob::kNumberLabel, VorlaAbstractJob::kOptionsLabel,
		kFamilyField, VorlaAbstractJob::kClassNameLabel };
	EXPECT_EQ(FieldNames(archive), expected);
	const char* className = NULL;
	ASSERT_EQ(archive.FindString(VorlaAbstractJob::kClassNameLabel, &className),
		B_OK);
	EXPECT_STREQ(className, "VoJobTypeTestRed");
}

TEST(JobTypeTest, InstantiateTakesOnlyAnArchiveOfItsOwnClass)
{
	RedJob job = NamedJob<RedJob>("a.orc", 44100);
	BMessage archive;
	ASSERT_EQ(job.Archive(&archive), B_OK);

	std::unique_ptr<BArchivable> same(RedJob::Instantiate(&archive));
	RedJob* red = dynamic_cast<RedJob*>(same.get());
	ASSERT_NE(red, nullptr);
	EXPECT_STREQ(red->Filename(0), "a.orc");
	EXPECT_EQ(red->Number(0), 44100);
	EXPECT_EQ(red->Options(), 0x5u);

	// The archive is complete and of the same family; only the class name in it differs from what
	// BlueJob accepts.
	std::unique_ptr<BArchivable> other(BlueJob::Instantiate(&archive));
	EXPECT_EQ(other, nullptr);

	BMessage unnamed;
	// The qualified call bypasses the virtual Archive, so this archive has neither the family's
	// field nor a class name. An archive without a class name must be refused too.
	ASSERT_EQ(job.VorlaAbstractJob::Archive(&unnamed), B_OK);
	std::unique_ptr<BArchivable> nameless(RedJob::Instantiate(&unnamed));
	EXPECT_EQ(nameless, nullptr);
}

TEST(JobTypeTest, EqualOnlyToTheSameSlotsOfItsOwnClass)
{
	RedJob red = NamedJob<RedJob>("a.orc", 1);
	BlueJob blue = NamedJob<BlueJob>("a.orc", 1);
	// Through base references both operands have the same static type, so the difference in class
	// has to be found at run time.
	const VorlaAbstractJob& redJob = red;
	const VorlaAbstractJob& blueJob = blue;

	EXPECT_TRUE(redJob == redJob);
	EXPECT_TRUE(redJob == NamedJob<RedJob>("a.orc", 1));
	EXPECT_FALSE(redJob == blueJob);
	EXPECT_FALSE(blueJob == redJob);
	EXPECT_TRUE(redJob != blueJob);
	EXPECT_FALSE(redJob == NamedJob<RedJob>("a.orc", 2));
	EXPECT_FALSE(redJob == NamedJob<RedJob>("b.orc", 1));
}

TEST(JobTypeTest, BecomeCopiesItsOwnClassAndThrowsForAnother)
{
	RedJob job = NamedJob<RedJob>("a.orc", 1);
	RedJob other(false);
	other.SetEntry(entry_ref(5, 6, "other.job"));
	// This fills slot 1 and leaves slot 0 unset, the reverse of job. Become must therefore clear
	// "a.orc" as well as copy "b.sco" for the two to be equal.
	other.SetFilename(1, "b.sco");
	other.SetOptions(0x2);

	VorlaAbstractJob& result = job.Become(other);
	EXPECT_EQ(&result, &job);
	EXPECT_TRUE(job == other);
	EXPECT_STREQ(job.GetEntry().name, "other.job");
	EXPECT_EQ(job.Options(), 0x2u);

	// Copying a job onto itself must not lose its contents. The check is against other, since a
	// job emptied by the copy would still equal itself.
	job.Become(job);
	EXPECT_TRUE(job == other);

	BlueJob intruder = NamedJob<BlueJob>("intruder.orc", 9);
	// The refusal must come before anything is copied: the checks after it find the slots and the
	// entry as they were.
	EXPECT_THROW(job.Become(intruder), std::bad_cast);
	EXPECT_TRUE(job == other);
	EXPECT_STREQ(job.GetEntry().name, "other.job");
}

TEST(JobTypeTest, CloneIsAnIndependentCopyAndNewAnUntitledJobOfItsClass)
{
	RedJob job = NamedJob<RedJob>("a.orc", 1);
	std::unique_ptr<VorlaAbstractJob> clone(job.Clone());
	ASSERT_NE(dynamic_cast<RedJob*>(clone.get()), nullptr);
	EXPECT_TRUE(*clone == job);
	EXPECT_STREQ(clone->GetEntry().name, "a.job");
	// Changing the original after the copy shows that the clone does not share its filename
	// storage.
	job.SetFilename(0, "changed.orc");
	EXPECT_STREQ(clone->Filename(0), "a.orc");

	// New takes the class and its constructor's defaults, not the contents: number 0 is NAN
	// although job holds 1 there.
	std::unique_ptr<VorlaAbstractJob> fresh(job.New());
	ASSERT_NE(dynamic_cast<RedJob*>(fresh.get()), nullptr);
	EXPECT_EQ(fresh->CountFilenames(), 2u);
	EXPECT_EQ(fresh->CountNumbers(), 3u);
	EXPECT_EQ(fresh->Options(), 0x5u);
	EXPECT_TRUE(isnan(fresh->Number(0)));
	ASSERT_NE(fresh->GetEntry().name, nullptr);
	// Only the nine characters of "Untitled " are compared, so whatever follows them in the name
	// is left open.
	EXPECT_EQ(strncmp(fresh->GetEntry().name, "Untitled ", 9), 0)
		<< fresh->GetEntry().name;
}

TEST(JobTypeTest, JobClassAndTitleComeFromItsClass)
{
	RedJob red = NamedJob<RedJob>("a.orc", 1);
	BlueJob blue = NamedJob<BlueJob>("a.orc", 1);
	EXPECT_STREQ(red.JobClass(), "Red");
	EXPECT_STREQ(blue.JobClass(), "Blue");

	// The format's %s is replaced by the entry's name, so "Red job: %s" gives "Red job: a.job".
	// The caller owns the returned array and must free it with delete[].
	char* title = red.CopyWindowTitle();
	EXPECT_STREQ(title, "Red job: a.job");
	delete[] title;
	title = blue.CopyWindowTitle();
	EXPECT_STREQ(title, "Blue job (a.job)");
	delete[] title;
}

// The title is copied, but job is just the address of the caller's object, kept to compare
// identity and not to be followed after the test.
struct WindowRequest {
	std::string title;
	BPoint position;
	const VorlaAbstractJob* job = NULL;
};

WindowRequest sRequest;

BWindow*
record_window_request(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	sRequest = WindowRequest{title, position, &job};
	return NULL;
}

TEST(JobTypeTest, CreateWindowAsksForTheWindowOfItsOwnClass)
{
	set_job_window_constructor(RedJob::kClassName, record_window_request);
	RedJob red = NamedJob<RedJob>("a.orc", 1);
	BlueJob blue = NamedJob<BlueJob>("a.orc", 1);

	// Clears the record, so that a null job afterwards means that blue's call did not reach the
	// recorder, which is registered for RedJob's class name alone.
	sRequest = WindowRequest();
	EXPECT_EQ(blue.CreateWindow(BPoint(10, 20)), nullptr);
	EXPECT_EQ(sRequest.job, nullptr);

	red.CreateWindow(BPoint(10, 20));
	EXPECT_EQ(sRequest.job, &red);
	EXPECT_EQ(sRequest.title, "Red job: a.job");
	EXPECT_EQ(sRequest.position, BPoint(10, 20));
}

}	// namespace
