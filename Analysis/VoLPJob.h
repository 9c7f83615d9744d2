/*
 * Declares the job that runs the LP analysis, which adds to the shared base a transcript, a
 * comment, further numbers and a word of option bits.
 */
#ifndef VO_LP_JOB_H
#define VO_LP_JOB_H

#include "VoAbstractAnalysisJob.h"

class VorlaLPAnalysisJob : public VorlaAbstractAnalysisJob {
public:
	VorlaLPAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaLPAnalysisJob(const VorlaLPAnalysisJob& other);
	VorlaLPAnalysisJob(BMessage* archive);
	virtual ~VorlaLPAnalysisJob();

	VorlaLPAnalysisJob& operator=(const VorlaLPAnalysisJob& other);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;

	static constexpr const char* kClassName = "VorlaLPAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "LP Analysis";
	static const char* const kUtilityName;

	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile,
		kTranscriptFile,
		// Kept among the file names but sent as plain text: the switch table marks it kTextSlot.
		kFileComment,
		kFilenameCount
	};

	enum {
		kSampleRate = 0,
		kChannelNumber,
		kBeginTime,
		kDuration,
		kNumberOfPoles,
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
	virtual const char* UtilityName() const;
	virtual const SlotSwitch* Switches(size_t& count) const;
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_LP_JOB_H
