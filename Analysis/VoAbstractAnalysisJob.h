#ifndef VO_ABSTRACT_ANALYSIS_JOB_H
#define VO_ABSTRACT_ANALYSIS_JOB_H

#include <array>

#include "VoAbstractJob.h"
#include "VoJobClassDescriptor.h"

// The family of jobs that run one of the engine's analysis utilities: the
// engine with -U and the utility's name, its switches, then the sound file to
// analyse and the analysis file to write. Members differ only in their slots,
// their utility, their switches and their option bits. Every member has the
// slots below and continues their numbering with its own.
class VorlaAbstractAnalysisJob : public VorlaAbstractJob {
public:
	VorlaAbstractAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaAbstractAnalysisJob(BMessage* archive);

	virtual bool IsValid() const;
	virtual char** CopyCommandArguments(const char* program,
		long& count) const;

	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile
	};

	enum {
		kSampleRate = 0,
		kChannelNumber,
		kBeginTime,
		kDuration
	};

	// The family's part of each member's descriptor, in front of the
	// member's own rows.
	static constexpr std::array<const char*, 2> kFamilyFilenameLabels = {
		"Sound Input File",
		"Analysis Output File"
	};
	static constexpr std::array<const char*, 4> kFamilyNumberLabels = {
		"Sample Rate",
		"Channel Number",
		"Begin Time",
		"Duration"
	};
	static constexpr std::array<JobControlDescriptor, 2> kFamilyFileControls = {
		job_controls::mandatory_filename_field("sinp", kSoundInputFile,
			"Next-to-last file argument: the sound to analyse"),
		job_controls::mandatory_filename_field("outp", kAnalysisOutputFile,
			"Last file argument: where the analysis is written")
	};
	static constexpr std::array<JobControlDescriptor, 4>
		kFamilyNumberControls = {
		job_controls::positive_number_field("srat", "%.0f", kSampleRate,
			"-s N: read the input at N samples per second"),
		job_controls::non_negative_number_field("chnl", "%.0f", kChannelNumber,
			"-c N: analyse channel N of the input"),
		job_controls::non_negative_number_field("btim", "%.3f", kBeginTime,
			"-b SECONDS: begin the analysis this far into the input"),
		job_controls::non_negative_number_field("durn", "%.3f", kDuration,
			"-d SECONDS: analyse this much of the input")
	};

protected:
	typedef std::span<const SlotSwitch> SwitchList;

	// What a member runs: its utility, and its own switches, in command-line
	// order, before and after the family's sample rate, channel, begin time
	// and duration.
	struct Utility {
		const char*	name;
		SwitchList	leadingSwitches;
		SwitchList	trailingSwitches;
	};

	virtual const Utility& RunUtility() const = 0;
	// The switches of the option bits, which follow the slot switches.
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_ABSTRACT_ANALYSIS_JOB_H
