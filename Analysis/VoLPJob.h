#ifndef VO_LP_JOB_H
#define VO_LP_JOB_H

#include "VoAbstractAnalysisJob.h"
#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaLPAnalysisJob
	: public VorlaJobType<VorlaLPAnalysisJob, VorlaAbstractAnalysisJob> {
public:
	using VorlaJobType::VorlaJobType;

	static constexpr const char* kClassName = "VorlaLPAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "LP Analysis";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	static constexpr const char* kWindowTitleFormat = "Vorla LP Analysis: %s";
	static constexpr const char* kUtilityName = "dorvek";

	enum {
		kTranscriptFile = kAnalysisOutputFile + 1,
		// Kept among the file names but sent as plain text: the switch table marks it kTextSlot.
		kFileComment,
		kFilenameCount
	};

	enum {
		kNumberOfPoles = kDuration + 1,
		kHopSize,
		// Passed as -P, which differs only in case from the -p of the number of poles.
		kMinimumFrequency,
		kMaximumFrequency,
		kNumberCount
	};

	// The low two bits hold one verbosity level, not separate flags; the other two values are
	// single bits above them. Debug with graphical displays is 2 | 0x8, or 0xA.
	enum {
		kVerbosityMask = 0x3,
		kSilent = 0,
		kVerbose = 1,
		kDebug = 2,
		kStoreFilterPoles = 0x4,
		kGraphicalDisplays = 0x8
	};

protected:
	virtual const Utility& RunUtility() const;
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_LP_JOB_H
