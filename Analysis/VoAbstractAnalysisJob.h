#ifndef VO_ABSTRACT_ANALYSIS_JOB_H
#define VO_ABSTRACT_ANALYSIS_JOB_H

#include "VoAbstractJob.h"

// The family of jobs that run one of the engine's analysis utilities: the
// engine with -U and the utility's name, its switches, then the sound file to
// analyse and the analysis file to write. Members differ only in their slots,
// their utility, their switches and their option bits.
class VorlaAbstractAnalysisJob : public VorlaAbstractJob {
public:
	VorlaAbstractAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaAbstractAnalysisJob(BMessage* archive);

	virtual bool IsValid() const;
	virtual BPath CurrentDirectory() const;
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
	// What a member runs: its utility and the text and number switches, in
	// command-line order, that follow the utility's name.
	struct Utility {
		const char*			name;
		const SlotSwitch*	switches;
		size_t				switchCount;
	};

	virtual const Utility& RunUtility() const = 0;
	// The switches of the option bits, which follow the slot switches.
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_ABSTRACT_ANALYSIS_JOB_H
