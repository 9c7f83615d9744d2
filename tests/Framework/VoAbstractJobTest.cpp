/*
 * Tests the job classes directly, with no window or running program. The first part builds packed
 * argument buffers, in which strings lie one after another separated by NULs, and checks lengths,
 * separators and ownership. The rest covers the numbering of untitled jobs, the file name and
 * number slots, equality and assignment. Concrete job types are used throughout, often through
 * references to the abstract class, so that the shared code is what runs. An unset number is NaN,
 * and entries take no part in equality, which is why tests check the entry separately.
 */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Message.h>

#include "Framework/JobTestSupport.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

using jobtest::Strings;
using jobtest::kUnset;

namespace {

// The packed buffer's bytes up to and including its final NUL.
std::string
Bytes(const char* buffer, unsigned long length)
{
	// The length leaves out the final NUL, hence the + 1. Giving the size keeps the NULs in
	// between, where a plain C string would end at the first.
	return std::string(buffer, length + 1);
}


TEST(ArgumentBuilderTest, CopyStringIsAnIndependentCopy)
{
	const char text[] = "a.orc";
	char* copy = VorlaAbstractJob::CopyString(text);
	EXPECT_NE(copy, text);
	EXPECT_STREQ(copy, "a.orc");
	// The copy belongs to the caller and is released as an array, also when the text is empty.
	delete[] copy;

	char* empty = VorlaAbstractJob::CopyString("");
	EXPECT_STREQ(empty, "");
	delete[] empty;
}

TEST(ArgumentBuilderTest, AppendStringToNullIgnoresSeparatorAndLength)
{
	char* buffer = NULL;
	// With no buffer yet there is nothing to separate or measure, so '=' and 99 have no effect:
	// the result is a new buffer of length 2. The pointer is passed by reference and replaced.
	unsigned long length = VorlaAbstractJob::AppendString(buffer, "ab", '=', 99);
	ASSERT_NE(buffer, nullptr);
	EXPECT_EQ(length, 2u);
	EXPECT_EQ(Bytes(buffer, length), std::string("ab\0", 3));
	delete[] buffer;
}

TEST(ArgumentBuilderTest, AppendStringCarriesTheLengthPastNuls)
{
	char* buffer = VorlaAbstractJob::CopyString("ab");
	// 2 for "ab", 1 for the separator and 1 for "x" make 4.
	unsigned long length = VorlaAbstractJob::AppendString(buffer, "x", '\0', 2);
	EXPECT_EQ(length, 4u);
	EXPECT_EQ(Bytes(buffer, length), std::string("ab\0x\0", 5));

	// The returned length has to be handed on. Measuring the buffer again would stop at the NUL
	// after "ab" and give 2 instead of 4.
	length = VorlaAbstractJob::AppendString(buffer, "y", '=', length);
	EXPECT_EQ(length, 6u);
	EXPECT_EQ(Bytes(buffer, length), std::string("ab\0x=y\0", 7));
	delete[] buffer;
}

TEST(ArgumentBuilderTest, AppendStringMeasuresWhenLengthIsZero)
{
	// A length of 0 means that the buffer is measured up to its first NUL: "SFDIR" is 5, and '='
	// and "/s" bring it to 8. An empty buffer is not the same as none, since it still gets the
	// separator, and so does an empty text.
	const struct {
		const char*	start;
		const char*	text;
		char		separator;
		std::string	expected;
	} kCases[] = {
		{ "ab", "x", '\0', std::string("ab\0x\0", 5) },
		{ "SFDIR", "/s", '=', std::string("SFDIR=/s\0", 9) },
		{ "", "x", '\0', std::string("\0x\0", 3) },
		{ "ab", "", '\0', std::string("ab\0\0", 4) },
	};
	for (const auto& test : kCases) {
		char* buffer = VorlaAbstractJob::CopyString(test.start);
		unsigned long length = VorlaAbstractJob::AppendString(buffer, test.text,
			test.separator, 0);
		// The expected strings spell out the final NUL, which the returned length does not count.
		EXPECT_EQ(length, test.expected.size() - 1) << test.start;
		EXPECT_EQ(Bytes(buffer, length), test.expected) << test.start;
		delete[] buffer;
	}
}

TEST(ArgumentBuilderTest, AppendNumberFormatsWithTheCLibrary)
{
	const struct {
		const char*	format;
		double		value;
		const char*	expected;
	} kCases[] = {
		{ "%.0f", 44100, "44100" },
		{ "%.0f", -1, "-1" },
		{ "%.0f", 22050.0, "22050" },
		{ "%.0f", 2.5, "2" },		// the C library rounds halves to even
		{ "%.0f", 3.5, "4" },
		{ "%.0f", -0.4, "-0" },
		{ "%.3f", 1.5, "1.500" },
		{ "%.3f", 1, "1.000" },
		{ "%.3f", 0.25, "0.250" },
		{ "-b%.0f", 512, "-b512" },
		{ "-b%.0f", 256.4, "-b256" },
		{ "%.0f", INFINITY, "inf" },
	};
	for (const auto& test : kCases) {
		char* buffer = VorlaAbstractJob::CopyString("P");
		unsigned long length = VorlaAbstractJob::AppendNumber(buffer,
			test.format, test.value, '\0', 1);
		// Starts with "P" and its separating NUL, so 44100 gives 2 + 5 = 7. The final NUL is left
		// out here and added for the comparison of bytes.
		std::string expected = std::string("P\0", 2) + test.expected;
		EXPECT_EQ(length, expected.size()) << test.format << " " << test.value;
		EXPECT_EQ(Bytes(buffer, length), expected + '\0')
			<< test.format << " " << test.value;
		delete[] buffer;
	}
}

TEST(ArgumentBuilderTest, AppendNumberHasNoLengthLimit)
{
	char* buffer = NULL;
	unsigned long length = VorlaAbstractJob::AppendNumber(buffer, "%.0f", 1e300,
		'\0', 0);
	// 1e300 written out in full has 301 digits.
	ASSERT_EQ(length, 301u);
	ASSERT_EQ(strlen(buffer), 301u);
	EXPECT_EQ(buffer[0], '1');
	// The span of digits covers the whole text, so nothing was cut off or switched to an exponent.
	EXPECT_EQ(strspn(buffer, "0123456789"), 301u);
	delete[] buffer;

	// Appended behind another string as well.
	buffer = VorlaAbstractJob::CopyString("P");
	length = VorlaAbstractJob::AppendNumber(buffer, "-b%.0f", 1e300, '\0', 1);
	// "P", the NUL, "-b" and the digits: 305 in total. The new string starts at buffer + 2 and is
	// 303 long.
	EXPECT_EQ(length, 1u + 1u + 2u + 301u);
	EXPECT_EQ(strlen(buffer + 2), 303u);
	delete[] buffer;
}

TEST(ArgumentBuilderTest, FileNamesThatLookLikeSwitchesAreMadeRelative)
{
	const struct {
		const char*	name;
		const char*	argument;
	} kCases[] = {
		{ "-o/etc/passwd", "./-o/etc/passwd" },
		{ "-", "./-" },
		{ "--", "./--" },
		{ "", "" },
		{ NULL, "" },
		{ "a-b", "a-b" },
		{ "/tmp/-x", "/tmp/-x" },
		{ " -x", " -x" },
		{ "./-x", "./-x" },
	};
	// Only a leading '-' brings in the "./". A dash further on, or behind a blank, leaves the name
	// as it is, and NULL becomes an empty argument, so the positions of the later ones do not
	// shift.
	VorlaAbstractJob::ArgumentList arguments("P");
	for (const auto& test : kCases)
		arguments.AddFilename(test.name);
	arguments.Add("-x");
	long count = 0;
	char** vector = arguments.Detach(count);
	// Nine names, the program in front and "-x" at the end make 11. The closing NULL is not
	// counted.
	ASSERT_EQ(count, (long)std::size(kCases) + 2);
	// Element 0 is the program, so case i is found at i + 1.
	for (size_t i = 0; i < std::size(kCases); i++) {
		EXPECT_STREQ(vector[i + 1], kCases[i].argument)
			<< (kCases[i].name != NULL ? kCases[i].name : "NULL");
	}
	// Only file names: a plain argument goes as it is.
	EXPECT_STREQ(vector[count - 1], "-x");
	EXPECT_EQ(vector[count], nullptr);
	// Detach hands the vector to the caller. The strings share the block that element 0 points to,
	// so two deletes release everything.
	delete[] vector[0];
	delete[] vector;
}


// smJobCount is process-wide and only grows, so these tests look at the
// numbers a run hands out relative to one another.
long
UntitledNumber(const VorlaAbstractJob& job)
{
	const char* name = job.GetEntry().name;
	// 9 is the length of "Untitled " with its blank. A job with no name, or with another one,
	// gives -1, which cannot be mistaken for a number handed out.
	if (name == NULL || strncmp(name, "Untitled ", 9) != 0)
		return -1;
	return strtol(name + 9, NULL, 10);
}

TEST(UntitledNamingTest, NumbersRunAcrossTypesAndOnlyUntitledTakeOne)
{
	VorlaSynthesisJob first(true);
	// Numbers below are checked relative to this one, as earlier tests in the same process may
	// have used some.
	long base = UntitledNumber(first);
	ASSERT_GT(base, 0);
	EXPECT_EQ(first.GetEntry().directory_path(), nullptr);

	// Prototypes, clones and copies take no number.
	VorlaSynthesisJob prototype(false);
	EXPECT_EQ(prototype.GetEntry().name, nullptr);
	std::unique_ptr<VorlaAbstractJob> clone(first.Clone());
	VorlaSynthesisJob copy(first);
	VorlaCVAnalysisJob cvPrototype(false, 2, 4);
	VorlaEnvironmentJob environment(false, 3);
	// Clones and copies take over the entry, name included, so they show the number of their
	// source instead of a new one.
	EXPECT_EQ(UntitledNumber(*clone), base);
	EXPECT_EQ(UntitledNumber(copy), base);

	// Still base + 1, although five jobs were made since the first: none of those took a number.
	VorlaCVAnalysisJob second(true, 2, 4);
	// New() makes an untitled job even when called on a prototype, so it uses up a number.
	std::unique_ptr<VorlaAbstractJob> third(environment.New());
	std::unique_ptr<VorlaAbstractJob> fourth(first.New());
	VorlaHFAnalysisJob fifth(true, 3, 10);
	VorlaLPAnalysisJob sixth(true, 4, 8);
	VorlaPVAnalysisJob seventh(true, 4, 7);
	EXPECT_EQ(UntitledNumber(second), base + 1);
	EXPECT_EQ(UntitledNumber(*third), base + 2);
	EXPECT_EQ(UntitledNumber(*fourth), base + 3);
	EXPECT_EQ(UntitledNumber(fifth), base + 4);
	EXPECT_EQ(UntitledNumber(sixth), base + 5);
	EXPECT_EQ(UntitledNumber(seventh), base + 6);

	char* title = second.CopyWindowTitle();
	EXPECT_EQ(std::string(title),
		"Vorla CV Analysis: Untitled " + std::to_string(base + 1));
	// The title is a copy that belongs to the caller.
	delete[] title;
}

TEST(UntitledNamingTest, ConcurrentCreationNeverRepeatsANumber)
{
	const int kThreads = 4;
	const int kJobsEach = 250;
	// Sized before the threads start, and each thread appends only to its own list, so the lists
	// need no lock.
	std::vector<std::vector<long>> numbers(kThreads);
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([&numbers, t]() {
			for (int i = 0; i < kJobsEach; i++) {
				VorlaSynthesisJob job(true);
				numbers[t].push_back(UntitledNumber(job));
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();

	// A set drops duplicates, so a number handed out twice would leave fewer than the 4 * 250 =
	// 1000 expected.
	std::set<long> all;
	for (const std::vector<long>& list : numbers)
		all.insert(list.begin(), list.end());
	ASSERT_EQ(all.size(), (size_t)(kThreads * kJobsEach));
	// With 1000 different numbers, a span of exactly 1000 also shows that none was skipped.
	EXPECT_EQ(*all.rbegin() - *all.begin() + 1, kThreads * kJobsEach);
}


TEST(SlotTest, SettersIgnoreIndexesOutOfRange)
{
	// Two file names and four numbers: the last slots are 1 and 3, so 2 and 4 below are the first
	// indexes past the end.
	VorlaCVAnalysisJob job(false, 2, 4);
	job.SetFilename(0, "a");
	job.SetFilename(1, "b");
	job.SetNumber(0, 1);
	std::unique_ptr<VorlaAbstractJob> before(job.Clone());

	job.SetFilename(-1, "x");
	job.SetFilename(2, "x");
	// The low 32 bits of this index are zero. If it were narrowed to 32 bits, it would pass the
	// check and overwrite slot 0.
	job.SetFilename(1L << 40, "x");
	job.SetNumber(-1, 5);
	job.SetNumber(4, 5);
	job.SetNumber(-(1L << 40), 5);
	EXPECT_TRUE(job == *before);
	EXPECT_EQ(job.CountFilenames(), 2u);
	EXPECT_EQ(job.CountNumbers(), 4u);
}

TEST(SlotTest, NullTextStoresEmptyAndTextsAreCopied)
{
	VorlaSynthesisJob job(false);
	char text[] = "a.orc";
	job.SetFilename(0, text);
	// Changing the caller's array afterwards must not show in the job, which holds its own copy.
	text[0] = 'b';
	EXPECT_STREQ(job.Filename(0), "a.orc");

	job.SetFilename(0, NULL);
	ASSERT_NE(job.Filename(0), nullptr);
	EXPECT_STREQ(job.Filename(0), "");
}

TEST(SlotTest, MissingSlotsReadAsNoTextAndZero)
{
	VorlaSynthesisJob job(false);
	// A synthesis job has nine file names and six numbers, so 9 and 6 are the first missing slots.
	// A missing number reads as 0, while slot 5 exists and is unset, which reads as NaN.
	EXPECT_EQ(job.Filename(9), nullptr);
	EXPECT_EQ(job.Filename((unsigned long)-1), nullptr);
	EXPECT_EQ(job.Number(6), 0.0);
	EXPECT_FALSE(isnan(job.Number(6)));
	EXPECT_TRUE(isnan(job.Number(5)));
}

TEST(SlotTest, ValuesAreStoredUnchanged)
{
	VorlaSynthesisJob job(false);
	const double kValues[] = { 0.1, -0.0, 1e300, -1e-300, INFINITY };
	for (double value : kValues) {
		job.SetNumber(0, value);
		double stored = job.Number(0);
		// Compares bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
		EXPECT_EQ(memcmp(&stored, &value, sizeof(value)), 0) << value;
	}
	// Blanks and ".." stay: the slot neither trims nor resolves a path.
	job.SetFilename(0, "  spaced/../path  ");
	EXPECT_STREQ(job.Filename(0), "  spaced/../path  ");
	job.SetOptions(0xFFFFFFFF);
	EXPECT_EQ(job.Options(), 0xFFFFFFFFu);
}

TEST(SlotTest, AddGrowsByOneKeepingTheOthers)
{
	VorlaCVAnalysisJob job(false, 2, 4);
	job.SetFilename(1, "b");
	job.SetNumber(3, 3);
	// The new slot gets the old count as its index: "c" lands at 2, and the NULL added after it
	// becomes an empty text at 3.
	job.AddFilename("c");
	job.AddNumber(4);
	job.AddFilename(NULL);
	ASSERT_EQ(job.CountFilenames(), 4u);
	ASSERT_EQ(job.CountNumbers(), 5u);
	EXPECT_STREQ(job.Filename(1), "b");
	EXPECT_STREQ(job.Filename(2), "c");
	EXPECT_STREQ(job.Filename(3), "");
	EXPECT_EQ(job.Number(3), 3.0);
	EXPECT_EQ(job.Number(4), 4.0);
	// Index 3 was out of range before the slots were added; the setter goes by the current count.
	job.SetFilename(3, "now settable");
	EXPECT_STREQ(job.Filename(3), "now settable");
}

TEST(SlotTest, CopyIsDeep)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetEntry(entry_ref(3, 4, "a.job"));
	VorlaSynthesisJob copy(job);
	// Changes to the copy must not reach the original, which would happen if both held the same
	// text.
	copy.SetFilename(0, "b.orc");
	copy.SetNumber(0, 1);
	EXPECT_STREQ(job.Filename(0), "a.orc");
	EXPECT_TRUE(isnan(job.Number(0)));
	EXPECT_STREQ(copy.GetEntry().name, "a.job");
}


// Equality takes a pair of jobs and whether they should compare equal.
struct EqualityCase {
	// Becomes part of the test's name, so it has to be unique and consist of letters, digits or
	// underscores.
	const char*	name;
	// A plain function pointer, so the lambdas in the table cannot capture anything.
	void		(*change)(VorlaAbstractJob& other);
	bool		equal;
};

// GoogleTest finds this by the type of its argument and prints the name instead of the raw bytes
// of the case.
void
PrintTo(const EqualityCase& test, std::ostream* out)
{
	*out << test.name;
}

const EqualityCase kEqualityCases[] = {
	{ "Identical", [](VorlaAbstractJob&) {}, true },
	{ "OtherEntry", [](VorlaAbstractJob& other) {
			other.SetEntry(entry_ref(9, 9, "elsewhere.job"));
		}, true },
	{ "OtherText", [](VorlaAbstractJob& other) {
			other.SetFilename(0, "b.orc");
		}, false },
	{ "TextPrefix", [](VorlaAbstractJob& other) {
			// A comparison over the length of the shorter text would wrongly find "a.or" equal to
			// "a.orc".
			other.SetFilename(0, "a.or");
		}, false },
	{ "ZeroAgainstUnset", [](VorlaAbstractJob& other) {
			// Slot 1 is unset in both jobs at first. Zero is a value, so it differs from unset.
			other.SetNumber(1, 0);
		}, false },
	{ "OtherValue", [](VorlaAbstractJob& other) {
			other.SetNumber(0, 44101);
		}, false },
	{ "OtherNaNPattern", [](VorlaAbstractJob& other) {
			// Slots 1 and 2 are unset in the other job. NaNs with another sign or payload still
			// mean unset, so neither == nor a comparison of bytes would give the right answer.
			other.SetNumber(1, -NAN);
			other.SetNumber(2, nan("7"));
		}, true },
	{ "OtherOptions", [](VorlaAbstractJob& other) {
			other.SetOptions(other.Options() ^ 0x2);
		}, false },
};

class EqualityTest : public testing::TestWithParam<EqualityCase> {
};

TEST_P(EqualityTest, ComparesSlotsNotEntries)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetNumber(0, 44100);
	job.SetEntry(entry_ref(1, 2, "a.job"));
	// Copied after the slots are filled, so the two jobs differ just by what the case changes.
	VorlaSynthesisJob other(job);
	GetParam().change(other);

	// References to the base class make sure that its operators are the ones tested.
	const VorlaAbstractJob& a = job;
	const VorlaAbstractJob& b = other;
	EXPECT_EQ(a == b, GetParam().equal);
	EXPECT_EQ(b == a, GetParam().equal);
	EXPECT_EQ(a != b, !GetParam().equal);
	EXPECT_TRUE(a == a);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualityTest, testing::ValuesIn(kEqualityCases),
	[](const testing::TestParamInfo<EqualityCase>& info) {
		return std::string(info.param.name);
	});

TEST(EqualityTest, JobsOfDifferentTypesAreNeverEqual)
{
	// Same counts and slots, different types.
	VorlaLPAnalysisJob lp(false, 4, 7);
	VorlaPVAnalysisJob pv(false, 4, 7);
	const VorlaAbstractJob& a = lp;
	const VorlaAbstractJob& b = pv;
	EXPECT_FALSE(a == b);
	EXPECT_FALSE(b == a);

	VorlaSynthesisJob synthesis(false);
	// Made with nine file names and six numbers, the counts of a synthesis job, and given the same
	// options, so that the type is the remaining difference.
	VorlaCVAnalysisJob cv(false, 9, 6);
	cv.SetOptions(synthesis.Options());
	EXPECT_FALSE((const VorlaAbstractJob&)synthesis == cv);
	EXPECT_FALSE((const VorlaAbstractJob&)cv == synthesis);
}

TEST(EqualityTest, DifferentCountsCompareOverTheLargerCount)
{
	VorlaCVAnalysisJob shorter(false, 2, 2);
	VorlaCVAnalysisJob longer(false, 3, 4);
	const VorlaAbstractJob& a = shorter;
	const VorlaAbstractJob& b = longer;
	// The longer job's extra slots are empty or unset, and a missing slot counts the same, so the
	// two are equal in both directions.
	EXPECT_TRUE(a == b);
	EXPECT_TRUE(b == a);

	longer.SetFilename(2, "extra");
	EXPECT_FALSE(a == b);
	EXPECT_FALSE(b == a);

	// Taking the text back leaves the number as the sole difference. Number() reads a missing slot
	// as 0, but equality takes it as unset, so a stored 0 makes the jobs differ.
	longer.SetFilename(2, "");
	longer.SetNumber(3, 0);
	EXPECT_FALSE(a == b);
	EXPECT_FALSE(b == a);
}


TEST(AssignmentTest, BecomeCopiesEntryAndSlots)
{
	VorlaSynthesisJob job(false);
	VorlaSynthesisJob other(false);
	other.SetEntry(entry_ref(5, 6, "other.job"));
	other.SetFilename(0, "o.orc");
	other.SetFilename(8, "Synth");
	other.SetNumber(4, 90);
	other.SetOptions(0x1);

	VorlaAbstractJob& result = job.Become(other);
	EXPECT_EQ(&result, &job);
	EXPECT_TRUE(job == other);
	// Checked apart from the slots, since two jobs with different entries would still compare
	// equal.
	EXPECT_STREQ(job.GetEntry().name, "other.job");
	EXPECT_EQ(job.GetEntry().device, 5);
	EXPECT_STREQ(job.Filename(8), "Synth");
	EXPECT_EQ(job.Options(), 0x1u);

	other.SetFilename(0, "changed");
	EXPECT_STREQ(job.Filename(0), "o.orc");
}

TEST(AssignmentTest, BecomeOneselfChangesNothing)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetEntry(entry_ref(1, 1, "a.job"));
	// Fails if the old texts are released before the new ones are copied, as here they are the
	// same.
	job.Become(job);
	EXPECT_STREQ(job.Filename(0), "a.orc");
	EXPECT_STREQ(job.GetEntry().name, "a.job");

	VorlaSynthesisJob& self = job;
	job = self;
	EXPECT_STREQ(job.Filename(0), "a.orc");
}

TEST(AssignmentTest, BecomeAnotherTypeThrowsBeforeChanging)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetEntry(entry_ref(1, 1, "a.job"));
	VorlaSynthesisJob before(job);

	// One job of each other type. The throw has to come before the first slot is written, or job
	// would be left half changed.
	std::unique_ptr<VorlaAbstractJob> others[] = {
		std::make_unique<VorlaCVAnalysisJob>(false, 2, 4),
		std::make_unique<VorlaHFAnalysisJob>(false, 3, 10),
		std::make_unique<VorlaLPAnalysisJob>(false, 4, 8),
		std::make_unique<VorlaPVAnalysisJob>(false, 4, 7),
		std::make_unique<VorlaEnvironmentJob>(false, 3),
	};
	for (std::unique_ptr<VorlaAbstractJob>& other : others) {
		other->SetFilename(0, "intruder");
		other->SetEntry(entry_ref(7, 7, "intruder.job"));
		EXPECT_THROW(job.Become(*other), std::bad_cast);
		EXPECT_TRUE(job == before);
		EXPECT_STREQ(job.GetEntry().name, "a.job");
	}
}

TEST(AssignmentTest, DifferentCountsKeepThisJobsCounts)
{
	VorlaCVAnalysisJob job(false, 3, 5);
	job.SetFilename(2, "was here");
	job.SetNumber(4, 4);
	VorlaCVAnalysisJob other(false, 2, 4);
	other.SetFilename(1, "b");
	other.SetNumber(3, 3);

	// Slots the other job lacks are cleared, not kept: "was here" becomes empty and the 4 becomes
	// unset. That is what makes the two equal in spite of their counts.
	job.Become(other);
	ASSERT_EQ(job.CountFilenames(), 3u);
	ASSERT_EQ(job.CountNumbers(), 5u);
	EXPECT_STREQ(job.Filename(1), "b");
	EXPECT_STREQ(job.Filename(2), "");
	EXPECT_EQ(job.Number(3), 3.0);
	EXPECT_TRUE(isnan(job.Number(4)));
	EXPECT_TRUE((const VorlaAbstractJob&)job == other);

	// And the other way: the shorter job takes only what fits.
	VorlaCVAnalysisJob longer(false, 3, 5);
	longer.SetFilename(2, "extra");
	// Slot 2 does not exist here, so "extra" is dropped and the counts stay at 2 and 4.
	other.Become(longer);
	EXPECT_EQ(other.CountFilenames(), 2u);
	EXPECT_EQ(other.CountNumbers(), 4u);
}

TEST(AbstractJobTest, BaseInstantiateIsAlwaysNull)
{
	VorlaSynthesisJob job(false);
	BMessage archive;
	// The archive is a complete one from a real job, so the NULL below comes from the base class
	// and not from bad input.
	ASSERT_EQ(job.Archive(&archive, true), B_OK);
	EXPECT_EQ(VorlaAbstractJob::Instantiate(&archive), nullptr);
}

}	// namespace
