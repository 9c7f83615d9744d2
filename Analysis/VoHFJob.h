#ifndef VO_HF_JOB_H
#define VO_HF_JOB_H

#include "VoAbstractAnalysisJob.h"
#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaHFAnalysisJob
	: public VorlaJobType<VorlaHFAnalysisJob, VorlaAbstractAnalysisJob> {
public:
	using VorlaJobType::VorlaJobType;

	static constexpr const char* kClassName = "VorlaHFAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "HF Analysis";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	static constexpr const char* kWindowTitleFormat = "Vorla HF Analysis: %s";
	static constexpr const char* kUtilityName = "strida";

	enum {
		kTranscriptFile = kAnalysisOutputFile + 1,
		kFilenameCount
	};

	enum {
		kStartingFrequency = kDuration + 1,
		// Passed as -h, a letter that stands for the hop size in the LP job.
		kHarmonicPartials,
		// Passed as -M; the threshold below uses -m, so case matters.
		kMaximumAmplitude,
		kAmplitudeThreshold,
		kBreakpoints,
		kLowPassCutoff,
		kNumberCount
	};

protected:
	virtual const Utility& RunUtility() const;
};

#endif	// VO_HF_JOB_H
