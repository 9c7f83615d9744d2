/*
 * Checks the four analysis jobs without a window: the argument vector each builds for its utility,
 * and the rules they share on slots, titles, validity, equality and copying. Two tables drive the
 * work. A vector case makes a job, lets a lambda fill slots and option bits, and compares the
 * resulting arguments word for word. A type case holds the counts and strings that differ between
 * the jobs, so one test body serves all four. Jobs are made afresh inside the tests, so none
 * passes its state on to the next.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Framework/JobTestSupport.h"
#include "VoCVJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"

using jobtest::Arguments;
using jobtest::Joined;
using jobtest::Strings;
using jobtest::kUnset;

namespace {

typedef VorlaCVAnalysisJob CV;
typedef VorlaHFAnalysisJob HF;
typedef VorlaLPAnalysisJob LP;
typedef VorlaPVAnalysisJob PV;

// In these four makers the two numbers are the counts of filename and number slots, the same that
// kTypeCases expects back from CountFilenames() and CountNumbers().
std::unique_ptr<VorlaAbstractJob>
NewCV() { return std::make_unique<CV>(false, 2, 4); }
std::unique_ptr<VorlaAbstractJob>
NewHF() { return std::make_unique<HF>(false, 3, 10); }
std::unique_ptr<VorlaAbstractJob>
NewLP() { return std::make_unique<LP>(false, 4, 8); }
std::unique_ptr<VorlaAbstractJob>
NewPV() { return std::make_unique<PV>(false, 4, 7); }

// setup runs on the job fresh from make. expected is the whole vector in order, so a switch that
// is added, dropped or moved fails the case.
struct VectorCase {
	const char*										name;
	std::function<std::unique_ptr<VorlaAbstractJob>()>	make;
	std::function<void(VorlaAbstractJob&)>			setup;
	Strings											expected;
};

// gtest finds this overload by the type of its argument and prints the name in a failure, not the
// bytes of the struct.
void
PrintTo(const VectorCase& test, std::ostream* out)
{
	*out << test.name;
}

void
InOut(VorlaAbstractJob& job, const char* input = "in",
	const char* output = "out")
{
	job.SetFilename(0, input);
	job.SetFilename(1, output);
}

// An unset slot leaves out its switch, but the two file names at the end keep their places even
// when empty, as the first four rows show.
const VectorCase kVectorCases[] = {
	{ "NewCV", NewCV, [](VorlaAbstractJob&) {},
		{ "P", "-U", "ruvex", "", "" } },
	{ "NewHF", NewHF, [](VorlaAbstractJob&) {},
		{ "P", "-U", "strida", "", "" } },
	{ "NewLPHasVerbosityEvenWhenSilent", NewLP, [](VorlaAbstractJob&) {},
		{ "P", "-U", "dorvek", "-v", "0", "", "" } },
	{ "NewPV", NewPV, [](VorlaAbstractJob&) {},
		{ "P", "-U", "wenfa", "", "" } },

	{ "LPExample", NewLP, [](VorlaAbstractJob& job) {
			InOut(job, "a.aif", "a.lpc");
			job.SetNumber(LP::kNumberOfPoles, 24);
			job.SetNumber(LP::kHopSize, 200);
			job.SetOptions(0);
		},
		{ "P", "-U", "dorvek", "-p", "24", "-h", "200", "-v", "0", "a.aif",
			"a.lpc" } },
	{ "CVExampleBeginTime", NewCV, [](VorlaAbstractJob& job) {
			InOut(job);
			// Times are written with three decimals, so 0.25 comes out as 0.250.
			job.SetNumber(CV::kBeginTime, 0.25);
		},
		{ "P", "-U", "ruvex", "-b", "0.250", "in", "out" } },
	{ "CVEverything", NewCV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetNumber(CV::kSampleRate, 22050.0);
			job.SetNumber(CV::kChannelNumber, 2);
			job.SetNumber(CV::kBeginTime, 1);
			job.SetNumber(CV::kDuration, 2.5);
		},
		{ "P", "-U", "ruvex", "-s", "22050", "-c", "2", "-b", "1.000", "-d",
			"2.500", "in", "out" } },
	{ "CVIgnoresEveryOption", NewCV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetOptions(0xFFFFFFFF);
		},
		{ "P", "-U", "ruvex", "in", "out" } },
	{ "ZeroIsPassedUnsetIsNot", NewCV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetNumber(CV::kSampleRate, 44100);
			// kUnset takes the 44100 back out, so there is no -s. The duration of 0 is a real
			// value and gives -d 0.000.
			job.SetNumber(CV::kSampleRate, kUnset);
			job.SetNumber(CV::kDuration, 0);
		},
		{ "P", "-U", "ruvex", "-d", "0.000", "in", "out" } },

	{ "HFEverythingInOrder", NewHF, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetFilename(HF::kTranscriptFile, "t");
			// Slot i holds 10 + i, so each value tells which slot it came from: -f 14 is slot 4.
			// Two switches in the wrong order would show at once.
			for (int i = 0; i < 10; i++)
				job.SetNumber(i, 10 + i);
			job.SetOptions(0xFFFFFFFF);
		},
		{ "P", "-U", "strida", "--", "t", "-s", "10", "-c", "11", "-b",
			"12.000", "-d", "13.000", "-f", "14", "-h", "15", "-M", "16", "-m",
			"17", "-n", "18", "-l", "19", "in", "out" } },
	{ "HFRoundsWholeNumbers", NewHF, [](VorlaAbstractJob& job) {
			InOut(job);
			// The value is rounded, not cut off: 261.63 gives 262.
			job.SetNumber(HF::kStartingFrequency, 261.63);
		},
		{ "P", "-U", "strida", "-f", "262", "in", "out" } },

	{ "LPDebug", NewLP, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetOptions(LP::kDebug);
		},
		{ "P", "-U", "dorvek", "-v", "2", "in", "out" } },
	{ "LPVerbosityThreeFromAFile", NewLP, [](VorlaAbstractJob& job) {
			InOut(job);
			// A verbosity of 3 is passed on as it stands, neither lowered to 2 nor split into two
			// switches.
			job.SetOptions(0x3);
		},
		{ "P", "-U", "dorvek", "-v", "3", "in", "out" } },
	{ "LPBothFlagsAfterVerbosity", NewLP, [](VorlaAbstractJob& job) {
			InOut(job);
			// The bits of 0xFFF0 add no further words: the result is verbosity 1, then -a, then
			// -g.
			job.SetOptions(LP::kVerbose | LP::kStoreFilterPoles
				| LP::kGraphicalDisplays | 0xFFF0);
		},
		{ "P", "-U", "dorvek", "-v", "1", "-a", "-g", "in", "out" } },
	{ "LPCommentBetweenHopSizeAndMinimumFrequency", NewLP,
		[](VorlaAbstractJob& job) {
			InOut(job);
			job.SetFilename(LP::kTranscriptFile, "t");
			job.SetFilename(LP::kFileComment, "a comment");
			// Each number slot holds its own index, which shows where the comment falls: after
			// slot 5 (-h) and before slot 6 (-P).
			for (int i = 0; i < 8; i++)
				job.SetNumber(i, i);
		},
		{ "P", "-U", "dorvek", "--", "t", "-s", "0", "-c", "1", "-b", "2.000",
			"-d", "3.000", "-p", "4", "-h", "5", "-C", "a comment", "-P", "6",
			"-Q", "7", "-v", "0", "in", "out" } },
	{ "LPCommentWithNothingElse", NewLP, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetFilename(LP::kFileComment, "c");
			// With no earlier number set, the comment still comes before -Q.
			job.SetNumber(LP::kMaximumFrequency, 5000);
		},
		{ "P", "-U", "dorvek", "-C", "c", "-Q", "5000", "-v", "0", "in",
			"out" } },

	{ "PVTextSwitchesBeforeNumbers", NewPV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetFilename(PV::kTranscriptFile, "t.log");
			job.SetFilename(PV::kVerboseOutputFile, "v.txt");
			job.SetNumber(PV::kSampleRate, 44100);
			job.SetNumber(PV::kFrameSize, 1024);
			job.SetNumber(PV::kWindowOverlap, 4);
			job.SetNumber(PV::kHopSize, 256);
		},
		{ "P", "-U", "wenfa", "--", "t.log", "-V", "v.txt", "-s", "44100",
			"-n", "1024", "-w", "4", "-h", "256", "in", "out" } },
	{ "PVVerboseFlagFromAFile", NewPV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetOptions(PV::kVerbose);
		},
		{ "P", "-U", "wenfa", "-v", "in", "out" } },
	{ "PVBothFlags", NewPV, [](VorlaAbstractJob& job) {
			InOut(job);
			// With all bits set, -v and -g are the only switches that come out.
			job.SetOptions(0xFFFFFFFF);
		},
		{ "P", "-U", "wenfa", "-v", "-g", "in", "out" } },
	// File names that look like switches are made relative; the comment is
	// no file name.
	{ "CVFilesStartingWithADash", NewCV, [](VorlaAbstractJob& job) {
			// A dash at the start decides, whatever follows: the name with slashes in it and the
			// lone dash both get "./" in front.
			InOut(job, "-o/etc/passwd", "-");
		},
		{ "P", "-U", "ruvex", "./-o/etc/passwd", "./-" } },
	{ "HFTranscriptStartingWithADash", NewHF, [](VorlaAbstractJob& job) {
			// The dash in /abs/-in comes after a slash, so that name passes unchanged, while -out
			// becomes ./-out.
			InOut(job, "/abs/-in", "-out");
			job.SetFilename(HF::kTranscriptFile, "-t");
		},
		{ "P", "-U", "strida", "--", "./-t", "/abs/-in", "./-out" } },
	{ "LPCommentStartingWithADashStays", NewLP, [](VorlaAbstractJob& job) {
			InOut(job, "-in", "out");
			job.SetFilename(LP::kTranscriptFile, "-t");
			job.SetFilename(LP::kFileComment, "-- a comment");
		},
		{ "P", "-U", "dorvek", "--", "./-t", "-C", "-- a comment", "-v", "0",
			"./-in", "out" } },
	{ "PVVerboseOutputStartingWithADash", NewPV, [](VorlaAbstractJob& job) {
			InOut(job, "in", "-out");
			job.SetFilename(PV::kVerboseOutputFile, "-V");
		},
		{ "P", "-U", "wenfa", "-V", "./-V", "in", "./-out" } },
	{ "PVVerboseOutputAlone", NewPV, [](VorlaAbstractJob& job) {
			InOut(job);
			job.SetFilename(PV::kVerboseOutputFile, "v");
		},
		{ "P", "-U", "wenfa", "-V", "v", "in", "out" } },
};

class AnalysisVectorTest : public testing::TestWithParam<VectorCase> {
};

TEST_P(AnalysisVectorTest, BuildsTheUtilityVector)
{
	std::unique_ptr<VorlaAbstractJob> job = GetParam().make();
	GetParam().setup(*job);
	Strings arguments = Arguments(*job);
	EXPECT_EQ(arguments, GetParam().expected) << Joined(arguments);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalysisVectorTest,
	testing::ValuesIn(kVectorCases),
	[](const testing::TestParamInfo<VectorCase>& info) {
		// gtest allows only letters, digits and underscores here, and no name twice in a suite, so
		// the name of a new row has to keep to that.
		return std::string(info.param.name);
	});


// title is what CopyWindowTitle() must give once the job's entry is named x.job.
struct TypeCase {
	const char*										name;
	std::function<std::unique_ptr<VorlaAbstractJob>()>	make;
	unsigned long									filenames;
	unsigned long									numbers;
	const char*										jobClass;
	const char*										title;
};

void
PrintTo(const TypeCase& test, std::ostream* out)
{
	*out << test.name;
}

const TypeCase kTypeCases[] = {
	{ "CV", NewCV, 2, 4, "CV Analysis", "Vorla CV Analysis: x.job" },
	{ "HF", NewHF, 3, 10, "HF Analysis", "Vorla HF Analysis: x.job" },
	{ "LP", NewLP, 4, 8, "LP Analysis", "Vorla LP Analysis: x.job" },
	{ "PV", NewPV, 4, 7, "PV Analysis", "Vorla PV Analysis: x.job" },
};

class AnalysisTypeTest : public testing::TestWithParam<TypeCase> {
};

TEST_P(AnalysisTypeTest, SlotsClassAndTitle)
{
	std::unique_ptr<VorlaAbstractJob> job = GetParam().make();
	EXPECT_EQ(job->CountFilenames(), GetParam().filenames);
	EXPECT_EQ(job->CountNumbers(), GetParam().numbers);
	EXPECT_EQ(job->Options(), 0u);
	EXPECT_STREQ(job->JobClass(), GetParam().jobClass);

	// The expected title holds just the leaf name, so the device and directory numbers need not
	// exist.
	job->SetEntry(entry_ref(1, 2, "x.job"));
	char* title = job->CopyWindowTitle();
	EXPECT_STREQ(title, GetParam().title);
	delete[] title;
}

TEST_P(AnalysisTypeTest, NewIsAnUntitledJobOfTheSameType)
{
	std::unique_ptr<VorlaAbstractJob> prototype = GetParam().make();
	prototype->SetFilename(0, "something");
	std::unique_ptr<VorlaAbstractJob> fresh(prototype->New());
	// typeid on the objects gives their dynamic type, so the check sees the real class behind the
	// base pointers.
	EXPECT_EQ(typeid(*fresh), typeid(*prototype));
	EXPECT_EQ(fresh->CountFilenames(), GetParam().filenames);
	EXPECT_EQ(fresh->CountNumbers(), GetParam().numbers);
	EXPECT_STREQ(fresh->Filename(0), "");
	// strncmp() must not get a null pointer, so a missing name ends the test here. The 9 covers
	// "Untitled" and the space after it.
	ASSERT_NE(fresh->GetEntry().name, nullptr);
	EXPECT_EQ(strncmp(fresh->GetEntry().name, "Untitled ", 9), 0);
}

TEST_P(AnalysisTypeTest, ValidOnlyWithBothFiles)
{
	const struct {
		const char*	input;
		const char*	output;
		bool		valid;
	} kCases[] = {
		{ "", "", false },
		{ "a.aif", "", false },
		{ "", "a.out", false },
		{ "a.aif", "a.out", true },
	};
	for (const auto& test : kCases) {
		std::unique_ptr<VorlaAbstractJob> job = GetParam().make();
		InOut(*job, test.input, test.output);
		// The other slots do not count.
		job->SetFilename(2, "t");
		EXPECT_EQ(job->IsValid(), test.valid) << test.input << "|" << test.output;
	}
}

TEST_P(AnalysisTypeTest, WorkingDirectoryIsTheSoundInputsDirectory)
{
	std::unique_ptr<VorlaAbstractJob> job = GetParam().make();
	job->SetFilename(1, "/out/a.lpc");
	// The output file has a full path, yet it gives no directory: without a sound input the
	// returned path is left unset.
	EXPECT_NE(job->CurrentDirectory().InitCheck(), B_OK);

	job->SetFilename(0, "/boot/home/sounds/a.aif");
	BPath directory = job->CurrentDirectory();
	ASSERT_EQ(directory.InitCheck(), B_OK);
	EXPECT_STREQ(directory.Path(), "/boot/home/sounds");
}

TEST_P(AnalysisTypeTest, EqualOnlyToItsOwnType)
{
	for (const TypeCase& other : kTypeCases) {
		// Both jobs are new and their slots empty, so no contents can make them differ. The answer
		// hangs on the type, and the loop includes the job's own type to see the equal case as
		// well.
		std::unique_ptr<VorlaAbstractJob> mine = GetParam().make();
		std::unique_ptr<VorlaAbstractJob> theirs = other.make();
		EXPECT_EQ(*mine == *theirs, strcmp(GetParam().name, other.name) == 0)
			<< GetParam().name << " vs " << other.name;
	}
}

TEST_P(AnalysisTypeTest, BecomeAnotherTypeThrowsAndChangesNothing)
{
	for (const TypeCase& other : kTypeCases) {
		if (strcmp(GetParam().name, other.name) == 0)
			continue;
		std::unique_ptr<VorlaAbstractJob> mine = GetParam().make();
		mine->SetFilename(0, "keep");
		// Taken before Become() so that the job can be compared after the throw. Had the call
		// copied "other" into slot 0 before it failed, the two would differ.
		std::unique_ptr<VorlaAbstractJob> copy(mine->Clone());
		std::unique_ptr<VorlaAbstractJob> theirs = other.make();
		theirs->SetFilename(0, "other");
		EXPECT_THROW(mine->Become(*theirs), std::bad_cast) << other.name;
		EXPECT_TRUE(*mine == *copy);
	}
}

INSTANTIATE_TEST_SUITE_P(Types, AnalysisTypeTest, testing::ValuesIn(kTypeCases),
	[](const testing::TestParamInfo<TypeCase>& info) {
		return std::string(info.param.name);
	});

}	// namespace
