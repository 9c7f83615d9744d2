/*
 * Checks how a synthesis job becomes the argument vector for its engine, and how the job itself
 * stores its settings. Most tests set file names, numbers and option bits on a fresh job, then
 * compare the whole vector, since order matters as much as content. The vector runs from the
 * program through file switches, number switches, format, message and display switches and flags
 * to the orchestra and score. The remaining tests cover defaults, validity, the working directory
 * and the window title.
 */
#include <math.h>
#include <string.h>

#include <functional>

#include <gtest/gtest.h>

#include <Message.h>

#include "Framework/JobTestSupport.h"
#include "VoSynthJob.h"

using jobtest::Arguments;
using jobtest::Joined;
using jobtest::Strings;
using jobtest::kUnset;

namespace {

typedef VorlaSynthesisJob Job;

// One row of the table: setup changes a new job, and expected is the complete vector, so a stray
// or misplaced argument fails as surely as a missing one.
struct VectorCase {
	const char*								name;
	std::function<void(VorlaSynthesisJob&)>	setup;
	Strings									expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void
PrintTo(const VectorCase& test, std::ostream* out)
{
	*out << test.name;
}

// Fills the two names that end each vector. They have no switch, and while unset they still appear
// as empty strings, so the last two places are fixed.
void
Files(Job& job, const char* orchestra, const char* score)
{
	job.SetFilename(Job::kOrchestraFile, orchestra);
	job.SetFilename(Job::kScoreFile, score);
}

// The defaults with the bits under mask replaced by value.
unsigned long
With(unsigned long mask, unsigned long value)
{
	// Clears the field before setting it; or-ing alone would mix the new value with the default
	// bits of the same field.
	return (Job::kInitialOptions & ~mask) | value;
}

const VectorCase kVectorCases[] = {
	{ "NewJob", [](Job&) {},
		{ "P", "-A", "-s", "-m", "7", "", "" } },
	{ "Example", [](Job& job) {
			Files(job, "a.orc", "a.sco");
			job.SetFilename(Job::kSoundOutputFile, "out.aif");
			job.SetNumber(Job::kTempo, 120);
		},
		{ "P", "-o", "out.aif", "-t", "120", "-A", "-s", "-m", "7", "a.orc",
			"a.sco" } },
	{ "RealtimeFlagWithoutMidiInputAddsNothing", [](Job& job) {
			// The flag just selects between -F and -M for a MIDI input name; with no name there is
			// nothing to pass.
			job.SetOptions(Job::kInitialOptions | Job::kRealtimeMidiInput);
		},
		{ "P", "-A", "-s", "-m", "7", "", "" } },
	{ "MidiInputFileIsF", [](Job& job) {
			job.SetFilename(Job::kMidiInput, "tune.mid");
		},
		{ "P", "-F", "tune.mid", "-A", "-s", "-m", "7", "", "" } },
	{ "RealtimeMidiInputIsM", [](Job& job) {
			job.SetFilename(Job::kMidiInput, "Keyboard");
			job.SetOptions(Job::kInitialOptions | Job::kRealtimeMidiInput);
		},
		{ "P", "-M", "Keyboard", "-A", "-s", "-m", "7", "", "" } },
	{ "OptionsZero", [](Job& job) { job.SetOptions(0); },
		{ "P", "-h", "-c", "-m", "0", "-d", "", "" } },
	{ "NoSampleFormatSwitchFor0x380", [](Job& job) {
			job.SetOptions(With(Job::kSampleFormatMask, 0x380));
		},
		{ "P", "-A", "-m", "7", "", "" } },
	{ "SoftwareBufferFusedAndRounded", [](Job& job) {
			// This number is joined to its switch, where the others follow theirs as a separate
			// argument. The fraction is rounded off: 256.4 gives -b256.
			job.SetNumber(Job::kSoftwareBufferSize, 256.4);
		},
		{ "P", "-b256", "-A", "-s", "-m", "7", "", "" } },
	{ "UnsetSoftwareBufferRemovesIt", [](Job& job) {
			job.SetNumber(Job::kSoftwareBufferSize, 256);
			// Setting the unset marker takes the switch away again. Zero would not do that: it is
			// a value like others, as the next case shows.
			job.SetNumber(Job::kSoftwareBufferSize, kUnset);
		},
		{ "P", "-A", "-s", "-m", "7", "", "" } },
	{ "ZeroIsPassed", [](Job& job) { job.SetNumber(Job::kTempo, 0); },
		{ "P", "-t", "0", "-A", "-s", "-m", "7", "", "" } },
	{ "NegativeWholeNumber", [](Job& job) {
			job.SetNumber(Job::kHardwareBufferSize, -1);
		},
		{ "P", "-B", "-1", "-A", "-s", "-m", "7", "", "" } },
	{ "TranscriptAfterOutputBeforeNumbers", [](Job& job) {
			job.SetFilename(Job::kTranscriptFile, "run.log");
			job.SetFilename(Job::kSoundOutputFile, "out.wav");
			job.SetNumber(Job::kSoftwareBufferSize, 1024);
		},
		{ "P", "-o", "out.wav", "--", "run.log", "-b1024", "-A", "-s", "-m",
			"7", "", "" } },
	{ "FileSlotsInCommandLineOrder", [](Job& job) {
			// The names are set in a different order from the one expected, so the result has to
			// come from the fixed slot order and not from the order of the calls.
			Files(job, "o", "s");
			job.SetFilename(Job::kExtractFile, "x");
			job.SetFilename(Job::kSoundInputFile, "i");
			job.SetFilename(Job::kLineInput, "L");
			job.SetFilename(Job::kMidiInput, "F");
			job.SetFilename(Job::kSoundOutputFile, "out");
			job.SetFilename(Job::kTranscriptFile, "t");
			job.SetFilename(Job::kMidiOutput, "Q");
		},
		{ "P", "-x", "x", "-i", "i", "-L", "L", "-F", "F", "-Q", "Q", "-o",
			"out", "--", "t", "-A", "-s", "-m", "7", "o", "s" } },
	{ "EverythingSet", [](Job& job) {
			Files(job, "a.orc", "a.sco");
			job.SetFilename(Job::kMidiInput, "in");
			job.SetFilename(Job::kMidiOutput, "out");
			job.SetNumber(Job::kSoftwareBufferSize, 512);
			job.SetNumber(Job::kHardwareBufferSize, 2048);
			job.SetNumber(Job::kSampleRateOverride, 44100);
			job.SetNumber(Job::kControlRateOverride, 4410);
			job.SetNumber(Job::kTempo, 60);
			// This slot produces no switch: 99 appears nowhere in the expected vector.
			job.SetNumber(Job::kUnusedNumber, 99);
			// Sets the lowest 21 bits. The sample format and display fields then hold values with
			// no switch, so the vector has neither kind.
			job.SetOptions(0x1FFFFF);
		},
		{ "P", "-C", "-M", "in", "-Q", "out", "-b512", "-B", "2048", "-r",
			"44100", "-k", "4410", "-t", "60", "-I", "-n", "-W", "-v", "-m",
			"7", "-R", "-H2", "-N", "-T", "-D", "a.orc", "a.sco" } },
	{ "MeaninglessBitsAddNothing", [](Job& job) {
			// Adds bit 1 and bits 21 to 31, none of which may change the default vector.
			job.SetOptions(Job::kInitialOptions | 0x2 | 0xFFE00000);
		},
		{ "P", "-A", "-s", "-m", "7", "", "" } },
	{ "TextsUnchanged", [](Job& job) {
			Files(job, "my orch.orc", "a-b=score");
		},
		{ "P", "-A", "-s", "-m", "7", "my orch.orc", "a-b=score" } },
	// A file name that looks like a switch would be read as one.
	{ "FileNamesStartingWithADashAreMadeRelative", [](Job& job) {
			// Both a path that begins with a dash and a lone dash get \"./\" in front, which names
			// the same file. The absolute path further down begins with a slash and stays as it
			// is.
			Files(job, "-o/etc/passwd", "-");
			job.SetFilename(Job::kExtractFile, "-x");
			job.SetFilename(Job::kSoundInputFile, "--");
			job.SetFilename(Job::kLineInput, "-L");
			job.SetFilename(Job::kMidiInput, "-F.mid");
			job.SetFilename(Job::kSoundOutputFile, "/abs/-o");
			job.SetFilename(Job::kTranscriptFile, "-t");
		},
		{ "P", "-x", "./-x", "-i", "./--", "-L", "./-L", "-F", "./-F.mid",
			"-o", "/abs/-o", "--", "./-t", "-A", "-s", "-m", "7",
			"./-o/etc/passwd", "./-" } },
	{ "MidiPortNamesStartingWithADashStayAsTheyAre", [](Job& job) {
			// These name ports, not files, so a \"./\" would name a different port. The realtime
			// flag matters here: without it the input counts as a file and is prefixed, as in the
			// case above.
			job.SetFilename(Job::kMidiInput, "-Keyboard");
			job.SetFilename(Job::kMidiOutput, "-Synth");
			job.SetOptions(Job::kInitialOptions | Job::kRealtimeMidiInput);
		},
		{ "P", "-M", "-Keyboard", "-Q", "-Synth", "-A", "-s", "-m", "7", "",
			"" } },
};

class SynthesisVectorTest : public testing::TestWithParam<VectorCase> {
};

TEST_P(SynthesisVectorTest, BuildsTheEngineVector)
{
	Job job(false);
	GetParam().setup(job);
	Strings arguments = Arguments(job);
	EXPECT_EQ(arguments, GetParam().expected) << Joined(arguments);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SynthesisVectorTest,
	testing::ValuesIn(kVectorCases),
	[](const testing::TestParamInfo<VectorCase>& info) {
		return std::string(info.param.name);
	});


// One value of one option field with the switch it selects; mask tells the test which place in the
// vector to look at.
struct SwitchCase {
	unsigned long	mask;
	unsigned long	value;
	const char*		expected;	// NULL: no switch at all
};

// Each choice of the three fields, and the message level, alone.
const SwitchCase kSwitchCases[] = {
	{ Job::kFileFormatMask, Job::kRawData, "-h" },
	{ Job::kFileFormatMask, Job::kIrcam, "-J" },
	{ Job::kFileFormatMask, Job::kAiff, "-A" },
	{ Job::kFileFormatMask, Job::kWav, "-W" },
	{ Job::kSampleFormatMask, Job::kSigned8, "-c" },
	{ Job::kSampleFormatMask, Job::kUnsigned8, "-8" },
	{ Job::kSampleFormatMask, Job::kALaw, "-a" },
	{ Job::kSampleFormatMask, Job::kMuLaw, "-u" },
	{ Job::kSampleFormatMask, Job::kSigned16, "-s" },
	{ Job::kSampleFormatMask, Job::kSigned32, "-l" },
	{ Job::kSampleFormatMask, Job::kFloat32, "-f" },
	{ Job::kSampleFormatMask, Job::kNoSampleFormat, NULL },
	{ Job::kDisplayMask, Job::kNoDisplays, "-d" },
	{ Job::kDisplayMask, Job::kAsciiDisplays, "-g" },
	{ Job::kDisplayMask, Job::kPostScriptDisplays, "-G" },
	{ Job::kDisplayMask, Job::kGraphicsDisplays, NULL },
};

TEST(SynthesisSwitchTest, FieldValuesSelectTheirSwitch)
{
	// With every other bit clear the vector is P -h -c -m 0 -d "" "": the
	// field's own place in it holds its switch, or nothing.
	const Strings kCleared = { "P", "-h", "-c", "-m", "0", "-d", "", "" };
	for (const SwitchCase& test : kSwitchCases) {
		Job job(false);
		// Only the value under test is set, without the defaults, so the other fields keep the
		// switches they have at zero.
		job.SetOptions(test.value);

		Strings expected = kCleared;
		// Indices into kCleared: file format at 1, sample format at 2, display at 5, after \"-m\"
		// and its level.
		size_t position = test.mask == Job::kFileFormatMask ? 1
			: test.mask == Job::kSampleFormatMask ? 2 : 5;
		if (test.expected != NULL)
			expected[position] = test.expected;
		else
			expected.erase(expected.begin() + position);

		Strings arguments = Arguments(job);
		EXPECT_EQ(arguments, expected) << std::hex << test.value << " "
			<< Joined(arguments);
	}
}

TEST(SynthesisSwitchTest, MessageLevelAddsTheThreeFlags)
{
	// The three flags weigh 1, 2 and 4, and the level is their sum: amplitude with warnings gives
	// 1 + 4 = 5. 0x3800 sets all three, for 7.
	const struct {
		unsigned long	options;
		const char*		level;
	} kCases[] = {
		{ 0, "0" },
		{ Job::kAmplitudeMessages, "1" },
		{ Job::kOutOfRangeMessages, "2" },
		{ Job::kWarningMessages, "4" },
		{ Job::kAmplitudeMessages | Job::kWarningMessages, "5" },
		{ Job::kOutOfRangeMessages | Job::kWarningMessages, "6" },
		{ 0x3800, "7" },
	};
	for (const auto& test : kCases) {
		Job job(false);
		job.SetOptions(test.options);
		Strings arguments = Arguments(job);
		// Checked first, as a shorter vector would make the indexing below read past its end.
		ASSERT_EQ(arguments.size(), 8u) << Joined(arguments);
		EXPECT_EQ(arguments[3], "-m");
		EXPECT_EQ(arguments[4], test.level) << std::hex << test.options;
	}
}

TEST(SynthesisSwitchTest, TrailingFlagsKeepTheirOrder)
{
	const struct {
		unsigned long	options;
		Strings			tail;
	} kCases[] = {
		{ Job::kRewriteHeader, { "-R" } },
		{ Job::kHeartbeat, { "-H2" } },
		{ Job::kNotifyAtEnd | Job::kRewriteHeader, { "-R", "-N" } },
		{ Job::kDeferSoundfileLoading | Job::kTerminateAtTrackEnd,
			{ "-T", "-D" } },
	};
	for (const auto& test : kCases) {
		Job job(false);
		// This display value has no switch, so the flags come straight after the message level
		// with no -d in between.
		job.SetOptions(test.options | Job::kGraphicsDisplays);
		Strings arguments = Arguments(job);
		// P -h -c -m 0, then the flags, then the two files.
		Strings expected = { "P", "-h", "-c", "-m", "0" };
		expected.insert(expected.end(), test.tail.begin(), test.tail.end());
		expected.insert(expected.end(), { "", "" });
		EXPECT_EQ(arguments, expected) << Joined(arguments);
	}
}

// The table's suite runs under the prefix Cases/, so these plain tests can share its name without
// clashing with its fixture.
TEST(SynthesisVectorTest, JobKeepsTheFileNamesAsTyped)
{
	Job job(false);
	Files(job, "-o/etc/passwd", "-s.sco");
	Strings arguments = Arguments(job);
	// Keeps size() - 2 from wrapping around to a huge index, as the size is unsigned.
	ASSERT_GE(arguments.size(), 2u);
	EXPECT_EQ(arguments[arguments.size() - 2], "./-o/etc/passwd");
	// The \"./\" belongs to the vector alone; the job must give back what was typed, or the prefix
	// would show up wherever the name is read again.
	EXPECT_STREQ(job.Filename(Job::kOrchestraFile), "-o/etc/passwd");
	EXPECT_STREQ(job.Filename(Job::kScoreFile), "-s.sco");
}

TEST(SynthesisVectorTest, HugeNumberKeepsAllItsDigits)
{
	Job job(false);
	// 1e300 has 301 digits in plain decimal notation, far more than a buffer sized for ordinary
	// numbers would hold.
	job.SetNumber(Job::kSoftwareBufferSize, 1e300);
	job.SetNumber(Job::kTempo, -1e300);
	Strings arguments = Arguments(job);
	ASSERT_EQ(arguments.size(), 10u) << Joined(arguments);

	const std::string& buffer = arguments[1];
	// Two characters for \"-b\" and 301 digits; the negative tempo below has its sign and 301
	// digits, 302 in all.
	ASSERT_EQ(buffer.size(), 2u + 301u);
	EXPECT_EQ(buffer.compare(0, 3, "-b1"), 0);
	EXPECT_EQ(buffer.find_first_not_of("0123456789", 2), std::string::npos);

	EXPECT_EQ(arguments[2], "-t");
	EXPECT_EQ(arguments[3].size(), 302u);
	EXPECT_EQ(arguments[3].compare(0, 2, "-1"), 0);
}

TEST(SynthesisVectorTest, EmptyProgramGivesEmptyFirstElement)
{
	Job job(false);
	Files(job, "a.orc", "a.sco");
	// An empty program keeps its place in the vector; dropping it would shift the first switch
	// into the program's position.
	EXPECT_EQ(Arguments(job, ""),
		(Strings{ "", "-A", "-s", "-m", "7", "a.orc", "a.sco" }));
}

TEST(SynthesisVectorTest, MissingNumberSlotsPassAsZero)
{
	// A job rebuilt from an archive with three number slots: the sample
	// rate is unset, control rate and tempo are beyond the count.
	BMessage archive;
	for (int i = 0; i < 9; i++)
		archive.AddString("VoFilename", "");
	for (int i = 0; i < 3; i++)
		archive.AddDouble("VoNumber", kUnset);
	archive.AddInt32("VoOptions", 0xFA40);
	archive.AddString("class", "VorlaSynthesisJob");

	Job job(&archive);
	// Unset and missing slots differ: the three present ones hold the unset marker and add
	// nothing, while control rate and tempo lie past the count, read as zero, and are passed as
	// \"0\".
	ASSERT_EQ(job.CountNumbers(), 3u);
	EXPECT_EQ(Arguments(job),
		(Strings{ "P", "-k", "0", "-t", "0", "-A", "-s", "-m", "7", "", "" }));
}


TEST(SynthesisJobTest, NewJobDefaults)
{
	Job job(false);
	ASSERT_EQ(job.CountFilenames(), 9u);
	ASSERT_EQ(job.CountNumbers(), 6u);
	for (unsigned long i = 0; i < 9; i++)
		EXPECT_STREQ(job.Filename(i), "") << i;
	for (unsigned long i = 0; i < 6; i++) {
		uint64 bits;
		double value = job.Number(i);
		// This bit pattern is a NaN, which is unequal even to itself, so the test compares the
		// bits and not the doubles.
		memcpy(&bits, &value, sizeof(bits));
		EXPECT_EQ(bits, 0x7FFFFFFFFFFFFFFFULL) << i;
	}
	// The default contains 0x3800, the three message bits, which is why a new job's vector carries
	// -m 7.
	EXPECT_EQ(job.Options(), 0xFA40u);
	EXPECT_STREQ(job.JobClass(), "Synthesis");
}

TEST(SynthesisJobTest, ValidOnlyWithOrchestraAndScore)
{
	const struct {
		const char*	orchestra;
		const char*	score;
		bool		valid;
	} kCases[] = {
		{ "", "", false },
		{ "a.orc", "", false },
		{ "", "a.sco", false },
		{ "a.orc", "a.sco", true },
	};
	for (const auto& test : kCases) {
		Job job(false);
		Files(job, test.orchestra, test.score);
		// Set in each case to show that an output file can't make up for a missing orchestra or
		// score.
		job.SetFilename(Job::kSoundOutputFile, "out.aif");
		EXPECT_EQ(job.IsValid(), test.valid)
			<< test.orchestra << "|" << test.score;
	}
}

TEST(SynthesisJobTest, WorkingDirectoryIsTheOrchestrasDirectory)
{
	Job job(false);
	EXPECT_NE(job.CurrentDirectory().InitCheck(), B_OK);

	// A score alone gives no directory, even with a full path; the orchestra's path decides.
	job.SetFilename(Job::kScoreFile, "/elsewhere/a.sco");
	EXPECT_NE(job.CurrentDirectory().InitCheck(), B_OK);

	job.SetFilename(Job::kOrchestraFile, "/boot/home/music/a.orc");
	BPath directory = job.CurrentDirectory();
	ASSERT_EQ(directory.InitCheck(), B_OK);
	EXPECT_STREQ(directory.Path(), "/boot/home/music");
}

TEST(SynthesisJobTest, WindowTitleNamesTheEntry)
{
	Job job(false);
	// Device and directory numbers are arbitrary here, since the title is expected to use just the
	// name in the ref.
	entry_ref ref(1, 2, "song.job");
	job.SetEntry(ref);
	char* title = job.CopyWindowTitle();
	EXPECT_STREQ(title, "Vorla Synthesis: song.job");
	// The title is an array the caller owns, so it has to be released with delete[].
	delete[] title;
}

}	// namespace
