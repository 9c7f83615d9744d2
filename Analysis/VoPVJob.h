#ifndef VO_PV_JOB_H
#define VO_PV_JOB_H

#include "VoAbstractAnalysisJob.h"
#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaPVAnalysisJob
	: public VorlaJobType<VorlaPVAnalysisJob, VorlaAbstractAnalysisJob> {
public:
	using VorlaJobType::VorlaJobType;

	static constexpr const char* kClassName = "VorlaPVAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "PV Analysis";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	static constexpr const char* kWindowTitleFormat = "Vorla PV Analysis: %s";
	static constexpr const char* kUtilityName = "wenfa";

	enum {
		kTranscriptFile = kAnalysisOutputFile + 1,
		kVerboseOutputFile,
		kFilenameCount
	};

	enum {
		kFrameSize = kDuration + 1,
		kWindowOverlap,
		kHopSize,
		kNumberCount
	};

	// Separate bits of the options word; both set make 0x3.
	enum {
		kVerbose = 0x1,
		kGraphicalDisplays = 0x2
	};

protected:
	virtual const Utility& RunUtility() const;
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_PV_JOB_H
