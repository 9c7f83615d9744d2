/*
 * Declares the job that runs the CV analysis, with the slots it uses; the shared base reads them
 * by number to check the job and build its command line.
 */
#ifndef VO_CV_JOB_H
#define VO_CV_JOB_H

#include "VoAbstractAnalysisJob.h"

class VorlaCVAnalysisJob : public VorlaAbstractAnalysisJob {
public:
	VorlaCVAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaCVAnalysisJob(const VorlaCVAnalysisJob& other);
	VorlaCVAnalysisJob(BMessage* archive);
	virtual ~VorlaCVAnalysisJob();

	VorlaCVAnalysisJob& operator=(const VorlaCVAnalysisJob& other);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;

	// Serves as the class name in archives and as the key for finding the window and the slot
	// names.
	static constexpr const char* kClassName = "VorlaCVAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "CV Analysis";
	static const char* const kUtilityName;

	// The first two values must equal those of VorlaAbstractAnalysisJob, which reads the slots by
	// its own constants; the last is the count.
	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile,
		kFilenameCount
	};

	enum {
		kSampleRate = 0,
		kChannelNumber,
		kBeginTime,
		kDuration,
		kNumberCount
	};

protected:
	virtual const char* UtilityName() const;
	virtual const SlotSwitch* Switches(size_t& count) const;
};

#endif	// VO_CV_JOB_H
