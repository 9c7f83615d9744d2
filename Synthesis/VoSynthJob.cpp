#include "VoSynthJob.h"

#include <iterator>

namespace {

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


VorlaSynthesisJob::VorlaSynthesisJob(BMessage* archive)
	:
	VorlaJobType(archive)
{
	// Files written before the MIDI output slot existed hold eight names.
	if (CountFilenames() == kMidiOutput)
		AddFilename("");
}


bool
VorlaSynthesisJob::IsValid() const
{
	return IsSet(Filename(kOrchestraFile)) && IsSet(Filename(kScoreFile));
}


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
		bool isFile = file.slot != kMidiOutput;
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
	arguments.Add(chosen_switch(options, kFileFormatMask, kFileFormats));
	if (const char* sampleFormat
			= chosen_switch(options, kSampleFormatMask, kSampleFormats))
		arguments.Add(sampleFormat);
	if ((options & kVerboseTranslation) != 0)
		arguments.Add("-v");

	char level[2] = { '0', '\0' };
	if ((options & kAmplitudeMessages) != 0)
		level[0] += 1;
	if ((options & kOutOfRangeMessages) != 0)
		level[0] += 2;
	if ((options & kWarningMessages) != 0)
		level[0] += 4;
	arguments.Add("-m");
	arguments.Add(level);

	if (const char* display = chosen_switch(options, kDisplayMask, kDisplays))
		arguments.Add(display);
	for (const OptionSwitch& flag : kTrailingFlags) {
		if ((options & flag.bits) != 0)
			arguments.Add(flag.option);
	}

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

const char* const kNumberLabels[] = {
	"Software Buffer Size",
	"Hardware Buffer Size",
	"Sample Rate Override",
	"Control Rate Override",
	"Tempo",
	NULL
};

const Control kControls[] = {
	mandatory_filename_field("orch", Job::kOrchestraFile),
	mandatory_filename_field("scor", Job::kScoreFile),
	filename_field("extr", Job::kExtractFile),
	filename_field("sinp", Job::kSoundInputFile),
	filename_field("linp", Job::kLineInput),
	menu_filename_field("midi", Job::kMidiInput),
	filename_field("outp", Job::kSoundOutputFile),
	menu_filename_field("mido", Job::kMidiOutput),
	filename_field("tscr", Job::kTranscriptFile),
	positive_number_field("swsf", "%.0f", Job::kSoftwareBufferSize),
	positive_number_field("hwsf", "%.0f", Job::kHardwareBufferSize),
	positive_number_field("sovr", "%.0f", Job::kSampleRateOverride),
	positive_number_field("kovr", "%.0f", Job::kControlRateOverride),
	positive_number_field("tmpo", "%.0f", Job::kTempo),
	switch_box("rtmi", "Realtime MIDI Input", Job::kRealtimeMidiInput),
	switch_box("vbxl", "Verbose Orchestra Translation",
		Job::kVerboseTranslation),
	switch_box("ampm", "Display Note Amplitude Messages",
		Job::kAmplitudeMessages),
	switch_box("oorm", "Display Out-of-Range Messages",
		Job::kOutOfRangeMessages),
	switch_box("warn", "Display Warnings", Job::kWarningMessages),
	switch_box("htbt", "Show Heartbeat", Job::kHeartbeat),
	switch_box("neoj", "Notify at End of Job", Job::kNotifyAtEnd),
	switch_box("ppsc", "Preprocess Score", Job::kPreprocessScore),
	switch_box("iton", "Init-Time Processing Only", Job::kInitTimeOnly),
	switch_box("inho", "Inhibit Soundfile Output",
		Job::kInhibitSoundOutput),
	switch_box("rsfh", "Rewrite Soundfile Header", Job::kRewriteHeader),
	switch_box("dsfl", "Defer Soundfile Loading",
		Job::kDeferSoundfileLoading),
	switch_box("teot", "Terminate at End of MIDI Track",
		Job::kTerminateAtTrackEnd),
	choice("sgn8", "8-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned8),
	choice("uns8", "8-Bit Unsigned", Job::kSampleFormatMask,
		Job::kUnsigned8),
	choice("alaw", "A-Law", Job::kSampleFormatMask, Job::kALaw),
	choice("ulaw", "\xc2\xb5-Law", Job::kSampleFormatMask,
		Job::kMuLaw),
	choice("sg16", "16-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned16),
	choice("sg32", "32-Bit Signed", Job::kSampleFormatMask,
		Job::kSigned32),
	choice("flot", "32-Bit Float", Job::kSampleFormatMask,
		Job::kFloat32),
	choice("nhdr", "Raw Data", Job::kFileFormatMask, Job::kRawData),
	choice("sndf", "IRCAM", Job::kFileFormatMask, Job::kIrcam),
	choice("aiff", "AIFF", Job::kFileFormatMask, Job::kAiff),
	choice("wave", "WAV", Job::kFileFormatMask, Job::kWav),
	choice("sdpy", "None", Job::kDisplayMask, Job::kNoDisplays),
	choice("adpy", "ASCII", Job::kDisplayMask, Job::kAsciiDisplays),
	choice("pdpy", "PostScript", Job::kDisplayMask,
		Job::kPostScriptDisplays),
	choice("gdpy", "Graphics", Job::kDisplayMask,
		Job::kGraphicsDisplays)
};

static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);
}	// namespace


const JobClassDescriptor VorlaSynthesisJob::kDescriptor = {
	kClassName, "synthesis", kJobClass, Instantiate, Make,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
