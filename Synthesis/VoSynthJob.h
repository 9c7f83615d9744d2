/*
 * Declares the synthesis job and the numbers it is built on: indexes into its lists of filenames
 * and numbers, and the bits of its options word. The command line and the windows' controls both
 * work from these values.
 */
#ifndef VO_SYNTH_JOB_H
#define VO_SYNTH_JOB_H

#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaSynthesisJob : public VorlaJobType<VorlaSynthesisJob> {
public:
	VorlaSynthesisJob(bool untitled);
	VorlaSynthesisJob(BMessage* archive);

	virtual bool IsValid() const;
	virtual char** CopyCommandArguments(const char* program,
		long& count) const;

	static constexpr const char* kClassName = "VorlaSynthesisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "Synthesis";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	static constexpr const char* kWindowTitleFormat = "Vorla Synthesis: %s";

	// Archives hold the filenames by position, so a new slot belongs at the end and the existing
	// ones must keep their numbers.
	enum {
		kOrchestraFile = 0,
		kScoreFile,
		kExtractFile,
		kSoundInputFile,
		kLineInput,
		kMidiInput,
		kSoundOutputFile,
		kTranscriptFile,
		kMidiOutput,
		kFilenameCount
	};

	enum {
		kSoftwareBufferSize = 0,
		kHardwareBufferSize,
		kSampleRateOverride,
		kControlRateOverride,
		kTempo,
		kUnusedNumber,
		kNumberCount
	};

	// Flags take one bit each. The three masks cover fields of several bits whose values may be
	// zero, such as kRawData, so a field has to be masked and compared as a whole.
	enum {
		kPreprocessScore = 0x1,
		kRealtimeMidiInput = 0x4,
		kInitTimeOnly = 0x8,
		kInhibitSoundOutput = 0x10,
		kFileFormatMask = 0x60,
		kRawData = 0x00,
		kIrcam = 0x20,
		kAiff = 0x40,
		kWav = 0x60,
		kSampleFormatMask = 0x380,
		kSigned8 = 0x000,
		kUnsigned8 = 0x080,
		kALaw = 0x100,
		kMuLaw = 0x180,
		kSigned16 = 0x200,
		kSigned32 = 0x280,
		kFloat32 = 0x300,
		kNoSampleFormat = 0x380,
		kVerboseTranslation = 0x400,
		kAmplitudeMessages = 0x800,
		kOutOfRangeMessages = 0x1000,
		kWarningMessages = 0x2000,
		kDisplayMask = 0xC000,
		kNoDisplays = 0x0000,
		kAsciiDisplays = 0x4000,
		kPostScriptDisplays = 0x8000,
		kGraphicsDisplays = 0xC000,
		kRewriteHeader = 0x10000,
		kHeartbeat = 0x20000,
		kNotifyAtEnd = 0x40000,
		kTerminateAtTrackEnd = 0x80000,
		kDeferSoundfileLoading = 0x100000,
		// Graphics displays (0xC000), all three kinds of message (0x3800), 16-bit signed samples
		// (0x200) and AIFF (0x40).
		kInitialOptions = 0xFA40
	};
};

#endif	// VO_SYNTH_JOB_H
