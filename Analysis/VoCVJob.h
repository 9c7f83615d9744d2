#ifndef VO_CV_JOB_H
#define VO_CV_JOB_H

#include "VoAbstractAnalysisJob.h"
#include "VoJobType.h"

class VorlaCVAnalysisJob
	: public VorlaJobType<VorlaCVAnalysisJob, VorlaAbstractAnalysisJob> {
public:
	using VorlaJobType::VorlaJobType;

	static constexpr const char* kClassName = "VorlaCVAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "CV Analysis";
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
