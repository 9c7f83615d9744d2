/*
 * Turns a synthesis job, held as filename slots, number slots and a word of option bits, into the
 * engine's command line, and describes the same slots and bits to the windows that edit them.
 * CopyCommandArguments() walks the switch tables in a fixed order and ends with the orchestra and
 * the score. The label and control tables are gathered in kDescriptor, so the controls can be
 * known without a job at hand. Both halves rest on the enums in the class, so a changed slot or
 * switch usually has to be followed in the tables of each.
 */
#include "VoSynthJob.h"

#include <iterator>

namespace {

// Pairs a filename slot with the switch that goes before its text; a slot left empty adds neither.
struct OptionalFile {
	int32		slot;
	const char*	option;
};

// Command-line order of the optional files; the MIDI input's switch depends
// on the realtime flag and is chosen where it is appended.
const OptionalFile kLeadingFiles[] = {
	{ VorlaSynthesisJob::kExtractFile, "-x" },
	{ VorlaSynthesisJob::kSoundInputFile, "-i" },
	{ VorlaSynthesisJob::kLineInput, "-L" },
	{ VorlaSynthesisJob::kMidiInput, NULL },
	{ VorlaSynthesisJob::kMidiOutput, "-Q" },
	{ VorlaSynthesisJob::kSoundOutputFile, "-o" },
	{ VorlaSynthesisJob::kTranscriptFile, "--" }
};

typedef VorlaAbstractJob::SlotSwitch Switch;

// The first string is a separate argument and the second formats the value. A hardware buffer of
// 1024 becomes "-B" and "1024", while the software buffer, with NULL first, becomes the single
// word "-b1024".
const Switch kNumberSwitches[] = {
	{ Switch::kNumberSlot, VorlaSynthesisJob::kSoftwareBufferSize, NULL, "-b%.0f" },
	{ Switch::kNumberSlot, VorlaSynthesisJob::kHardwareBufferSize, "-B", "%.0f" },
	{ Switch::kNumberSlot, VorlaSynthesisJob::kSampleRateOverride, "-r", "%.0f" },
	{ Switch::kNumberSlot, VorlaSynthesisJob::kControlRateOverride, "-k", "%.0f" },
	{ Switch::kNumberSlot, VorlaSynthesisJob::kTempo, "-t", "%.0f" }
};

// A switch of option bits: a flag's mask, or one value of a choice's mask.
struct OptionSwitch {
	uint32		bits;
	const char*	option;
};

const OptionSwitch kTrailingFlags[] = {
	{ VorlaSynthesisJob::kRewriteHeader, "-R" },
	{ VorlaSynthesisJob::kHeartbeat, "-H2" },
	{ VorlaSynthesisJob::kNotifyAtEnd, "-N" },
	{ VorlaSynthesisJob::kTerminateAtTrackEnd, "-T" },
	{ VorlaSynthesisJob::kDeferSoundfileLoading, "-D" }
};

const OptionSwitch kFileFormats[] = {
	{ VorlaSynthesisJob::kRawData, "-h" },
	{ VorlaSynthesisJob::kIrcam, "-J" },
	{ VorlaSynthesisJob::kAiff, "-A" },
	{ VorlaSynthesisJob::kWav, "-W" }
};

// No sample format has no switch.
const OptionSwitch kSampleFormats[] = {
	{ VorlaSynthesisJob::kSigned8, "-c" },
	{ VorlaSynthesisJob::kUnsigned8, "-8" },
	{ VorlaSynthesisJob::kALaw, "-a" },
	{ VorlaSynthesisJob::kMuLaw, "-u" },
	{ VorlaSynthesisJob::kSigned16, "-s" },
	{ VorlaSynthesisJob::kSigned32, "-l" },
	{ VorlaSynthesisJob::kFloat32, "-f" }
};

// Graphics displays are the engine's default and have no switch.
const OptionSwitch kDisplays[] = {
	{ VorlaSynthesisJob::kNoDisplays, "-d" },
	{ VorlaSynthesisJob::kAsciiDisplays, "-g" },
	{ VorlaSynthesisJob::kPostScriptDisplays, "-G" }
};

// The switch of the value the options hold under mask; NULL for a value
// not listed.
const char*
chosen_switch(uint32 options, uint32 mask,
	std::span<const OptionSwitch> choices)
{
	// The whole masked field is compared, since the values share bits and one of them may be zero.
	// Options holding 0x280 under kSampleFormatMask give "-l"; testing single bits would also
	// match 0x080 and 0x200.
	for (const OptionSwitch& choice : choices) {
		if ((options & mask) == choice.bits)
			return choice.option;
	}
	return NULL;
}

}	// namespace


VorlaSynthesisJob::VorlaSynthesisJob(bool untitled)
	:
	VorlaJobType(untitled, kFilenameCount, kNumberCount, kInitialOptions)
{
}


// Brings an older filename list up to the current slots. The test works because the MIDI output is
// the last slot: its index, 8, is also the length of a list that stops just before it. Without the
// added name, Filename(kMidiOutput) would ask for a slot the list does not have.
VorlaSynthesisJob::VorlaSynthesisJob(BMessage* archive)
	:
	VorlaJobType(archive)
{
	// Files written before the MIDI output slot existed hold eight names.
	if (CountFilenames() == kMidiOutput)
		AddFilename("");
}


// Only these two are required, because CopyCommandArguments() adds them without testing whether
// they are set. The other filenames are left out of the command when empty.
bool
VorlaSynthesisJob::IsValid() const
{
	return IsSet(Filename(kOrchestraFile)) && IsSet(Filename(kScoreFile));
}


// Collects the arguments in a list and detaches the finished array, with its length in count, so
// that it outlasts the list. With the initial options, no number switches and just the two
// mandatory files, the program is followed by -A, -s, -m, 7, the orchestra and the score.
char**
VorlaSynthesisJob::CopyCommandArguments(const char* program,
	long& count) const
{
	const uint32 options = Options();
	ArgumentList arguments(program);
	if ((options & kPreprocessScore) != 0)
		arguments.Add("-C");

	for (const OptionalFile& file : kLeadingFiles) {
		const char* text = Filename(file.slot);
		if (!IsSet(text))
			continue;
		// A real-time MIDI source and a MIDI destination are port names,
		// not files.
		const char* option = file.option;
		// Port names go through Add() and file names through AddFilename(). The MIDI output is
		// always a port, so it never counts as a file.
		bool isFile = file.slot != kMidiOutput;
		// Replaces the NULL the table holds for this slot before it can be added: "-F" with a file
		// name, or "-M" with a port name when kRealtimeMidiInput is set.
		if (file.slot == kMidiInput) {
			isFile = (options & kRealtimeMidiInput) == 0;
			option = isFile ? "-F" : "-M";
		}
		arguments.Add(option);
		if (isFile)
			arguments.AddFilename(text);
		else
			arguments.Add(text);
	}

	arguments.AddSwitches(*this, kNumberSwitches);

	if ((options & kInitTimeOnly) != 0)
		arguments.Add("-I");
	if ((options & kInhibitSoundOutput) != 0)
		arguments.Add("-n");
	// Needs no test for NULL, unlike the sample format and the display: kFileFormats lists all
	// four values the two-bit mask can hold, so one always matches. A format removed from that
	// table would need a test here.
	arguments.Add(chosen_switch(options, kFileFormatMask, kFileFormats));
	if (const char* sampleFormat
			= chosen_switch(options, kSampleFormatMask, kSampleFormats))
		arguments.Add(sampleFormat);
	if ((options & kVerboseTranslation) != 0)
		arguments.Add("-v");

	// The three message flags add up to a level from 0 to 7, so one digit is always enough.
	// Amplitude messages and warnings without out-of-range messages give 1 + 4, "5".
	char level[2] = { '0', '\0' };
	if ((options & kAmplitudeMessages) != 0)
		level[0] += 1;
	if ((options & kOutOfRangeMessages) != 0)
		level[0] += 2;
	if ((options & kWarningMessages) != 0)
		level[0] += 4;
	// Given even when the level is 0, so that turning all three kinds of message off is said
	// outright rather than left to the engine's default.
	arguments.Add("-m");
	arguments.Add(level);

	if (const char* display = chosen_switch(options, kDisplayMask, kDisplays))
		arguments.Add(display);
	for (const OptionSwitch& flag : kTrailingFlags) {
		if ((options & flag.bits) != 0)
			arguments.Add(flag.option);
	}

	// These two carry no switch, so their order alone tells the orchestra from the score.
	arguments.AddFilename(Filename(kOrchestraFile));
	arguments.AddFilename(Filename(kScoreFile));

	return arguments.Detach(count);
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaSynthesisJob Job;

// Slot order, not the order the windows show them in.
const char* const kFilenameLabels[] = {
	"Orchestra File",
	"Score File",
	"Extract File",
	"Sound Input File",
	"Line-Oriented Input",
	"MIDI Input",
	"Sound Output File",
	"Transcript",
	"MIDI Output"
};

// Indexed by number slot. The NULL holds the place of kUnusedNumber, which has neither a control
// nor a switch.
const char* const kNumberLabels[] = {
	"Software Buffer Size",
	"Hardware Buffer Size",
	"Sample Rate Override",
	"Control Rate Override",
	"Tempo",
	NULL
};

// Each entry ties a four-letter code to a slot, a flag or one value of a mask. Windows pick their
// rows by code, so a code changed here must be changed in their lists too, while the order here
// need not follow theirs. Choices with the same mask are alternatives for one field of the
// options. The help texts spell out the switches CopyCommandArguments() writes and have to be kept
// in step with it by hand.
const Control kControls[] = {
	mandatory_filename_field("orch", Job::kOrchestraFile,
		"First file argument: the orchestra to translate"),
	mandatory_filename_field("scor", Job::kScoreFile,
		"Second file argument: the score to perform"),
	filename_field("extr", Job::kExtractFile,
		"-x FILE: play only the sections of the score FILE extracts"),
	filename_field("sinp", Job::kSoundInputFile,
		"-i FILE: read audio input from the sound FILE"),
	filename_field("linp", Job::kLineInput,
		"-L FILE: read line-oriented score events from FILE"),
	menu_filename_field("midi", Job::kMidiInput,
		"-F FILE: read MIDI events from FILE (-M PORT with Realtime MIDI Input)"),
	filename_field("outp", Job::kSoundOutputFile,
		"-o FILE: write the rendered sound to FILE"),
	menu_filename_field("mido", Job::kMidiOutput,
		"-Q PORT: send MIDI output to PORT"),
	filename_field("tscr", Job::kTranscriptFile,
		"-- FILE: write the engine's messages to FILE"),
	positive_number_field("swsf", "%.0f", Job::kSoftwareBufferSize,
		"-bN: software sample buffer of N frames"),
	positive_number_field("hwsf", "%.0f", Job::kHardwareBufferSize,
		"-B N: hardware sample buffer of N frames"),
	positive_number_field("sovr", "%.0f", Job::kSampleRateOverride,
		"-r N: override the orchestra's sample rate with N"),
	positive_number_field("kovr", "%.0f", Job::kControlRateOverride,
		"-k N: override the orchestra's control rate with N"),
	positive_number_field("tmpo", "%.0f", Job::kTempo,
		"-t N: play the score at N beats per minute"),
	switch_box("rtmi", "Realtime MIDI Input", Job::kRealtimeMidiInput,
		"-M PORT instead of -F FILE: read MIDI input from a realtime port"),
	switch_box("vbxl", "Verbose Orchestra Translation",
		Job::kVerboseTranslation,
		"-v: verbose messages while translating the orchestra"),
	switch_box("ampm", "Display Note Amplitude Messages",
		Job::kAmplitudeMessages,
		"-m 1: note amplitude messages (adds 1 to the -m level)"),
	switch_box("oorm", "Display Out-of-Range Messages",
		Job::kOutOfRangeMessages,
		"-m 2: out-of-range sample messages (adds 2 to the -m level)"),
	switch_box("warn", "Display Warnings", Job::kWarningMessages,
		"-m 4: warning messages (adds 4 to the -m level)"),
	switch_box("htbt", "Show Heartbeat", Job::kHeartbeat,
		"-H2: show a heartbeat while rendering"),
	switch_box("neoj", "Notify at End of Job", Job::kNotifyAtEnd,
		"-N: notify when the job ends"),
	switch_box("ppsc", "Preprocess Score", Job::kPreprocessScore,
		"-C: preprocess the score before performing it"),
	switch_box("iton", "Init-Time Processing Only", Job::kInitTimeOnly,
		"-I: init-time processing only, no sound rendered"),
	switch_box("inho", "Inhibit Soundfile Output",
		Job::kInhibitSoundOutput,
		"-n: write no sound file"),
	switch_box("rsfh", "Rewrite Soundfile Header", Job::kRewriteHeader,
		"-R: rewrite the sound file's header while rendering"),
	switch_box("dsfl", "Defer Soundfile Loading",
		Job::kDeferSoundfileLoading,
		"-D: defer loading sound files until they are needed"),
	switch_box("teot", "Terminate at End of MIDI Track",
		Job::kTerminateAtTrackEnd,
		"-T: stop at the end of the MIDI track"),
	choice("sgn8", "8-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned8,
		"-c: 8-bit signed samples"),
	choice("uns8", "8-Bit Unsigned", Job::kSampleFormatMask,
		Job::kUnsigned8,
		"-8: 8-bit unsigned samples"),
	choice("alaw", "A-Law", Job::kSampleFormatMask, Job::kALaw,
		"-a: A-law samples"),
	choice("ulaw", "\xc2\xb5-Law", Job::kSampleFormatMask,
		Job::kMuLaw,
		"-u: \xc2\xb5-law samples"),
	choice("sg16", "16-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned16,
		"-s: 16-bit signed samples"),
	choice("sg32", "32-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned32,
		"-l: 32-bit signed samples"),
	choice("flot", "32-Bit Float", Job::kSampleFormatMask,
		Job::kFloat32,
		"-f: 32-bit float samples"),
	choice("nhdr", "Raw Data", Job::kFileFormatMask, Job::kRawData,
		"-h: raw samples, no header"),
	choice("sndf", "IRCAM", Job::kFileFormatMask, Job::kIrcam,
		"-J: IRCAM sound file"),
	choice("aiff", "AIFF", Job::kFileFormatMask, Job::kAiff,
		"-A: AIFF sound file"),
	choice("wave", "WAV", Job::kFileFormatMask, Job::kWav,
		"-W: WAV sound file"),
	choice("sdpy", "None", Job::kDisplayMask, Job::kNoDisplays,
		"-d: no displays"),
	choice("adpy", "ASCII", Job::kDisplayMask, Job::kAsciiDisplays,
		"-g: ASCII displays"),
	choice("pdpy", "PostScript", Job::kDisplayMask,
		Job::kPostScriptDisplays,
		"-G: PostScript displays"),
	choice("gdpy", "Graphics", Job::kDisplayMask,
		Job::kGraphicsDisplays,
		"No switch: graphics displays, the engine's default")
};

// The labels are looked up by slot number, so a slot added without a label stops the build instead
// of leaving the table short.
static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);
}	// namespace


// Defined here, where the tables are visible; std::size() keeps each length right when entries are
// added.
const JobClassDescriptor VorlaSynthesisJob::kDescriptor = {
	kClassName, "synthesis", kJobClass, Instantiate, Make,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
