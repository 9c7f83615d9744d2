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

struct FlagSwitch {
	uint32		mask;
	const char*	option;
};

const FlagSwitch kTrailingFlags[] = {
	{ VorlaSynthesisJob::kRewriteHeader, "-R" },
	{ VorlaSynthesisJob::kHeartbeat, "-H2" },
	{ VorlaSynthesisJob::kNotifyAtEnd, "-N" },
	{ VorlaSynthesisJob::kTerminateAtTrackEnd, "-T" },
	{ VorlaSynthesisJob::kDeferSoundfileLoading, "-D" }
};

const char*
file_format_switch(uint32 options)
{
	switch (options & VorlaSynthesisJob::kFileFormatMask) {
		case VorlaSynthesisJob::kRawData:
			return "-h";
		case VorlaSynthesisJob::kIrcam:
			return "-J";
		case VorlaSynthesisJob::kAiff:
			return "-A";
		default:
			return "-W";
	}
}

const char*
sample_format_switch(uint32 options)
{
	switch (options & VorlaSynthesisJob::kSampleFormatMask) {
		case VorlaSynthesisJob::kSigned8:
			return "-c";
		case VorlaSynthesisJob::kUnsigned8:
			return "-8";
		case VorlaSynthesisJob::kALaw:
			return "-a";
		case VorlaSynthesisJob::kMuLaw:
			return "-u";
		case VorlaSynthesisJob::kSigned16:
			return "-s";
		case VorlaSynthesisJob::kSigned32:
			return "-l";
		case VorlaSynthesisJob::kFloat32:
			return "-f";
		default:
			return NULL;
	}
}

const char*
display_switch(uint32 options)
{
	switch (options & VorlaSynthesisJob::kDisplayMask) {
		case VorlaSynthesisJob::kNoDisplays:
			return "-d";
		case VorlaSynthesisJob::kAsciiDisplays:
			return "-g";
		case VorlaSynthesisJob::kPostScriptDisplays:
			return "-G";
		default:
			return NULL;
	}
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


BPath
VorlaSynthesisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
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
	arguments.Add(file_format_switch(options));
	if (const char* sampleFormat = sample_format_switch(options))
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

	if (const char* display = display_switch(options))
		arguments.Add(display);
	for (const FlagSwitch& flag : kTrailingFlags) {
		if ((options & flag.mask) != 0)
			arguments.Add(flag.option);
	}

	arguments.AddFilename(Filename(kOrchestraFile));
	arguments.AddFilename(Filename(kScoreFile));

	return arguments.Detach(count);
}
