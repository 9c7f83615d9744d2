#include "VoSynthJob.h"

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
