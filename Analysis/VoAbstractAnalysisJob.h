#ifndef VO_ABSTRACT_ANALYSIS_JOB_H
#define VO_ABSTRACT_ANALYSIS_JOB_H

#include "VoAbstractJob.h"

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
