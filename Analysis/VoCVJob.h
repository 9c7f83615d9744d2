#ifndef VO_CV_JOB_H
#define VO_CV_JOB_H

#include "VoAbstractAnalysisJob.h"
#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaCVAnalysisJob
	: public VorlaJobType<VorlaCVAnalysisJob, VorlaAbstractAnalysisJob> {
public:
	using VorlaJobType::VorlaJobType;

	static constexpr const char* kClassName = "VorlaCVAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "CV Analysis";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	static constexpr const char* kWindowTitleFormat = "Vorla CV Analysis: %s";
	static constexpr const char* kUtilityName = "ruvex";

	enum {
		kFilenameCount = kAnalysisOutputFile + 1
	};

	enum {
		kNumberCount = kDuration + 1
	};

protected:
	virtual const Utility& RunUtility() const;
};

#endif	// VO_CV_JOB_H
