#ifndef VO_PV_JOB_H
#define VO_PV_JOB_H

#include "VoAbstractJob.h"

class VorlaPVAnalysisJob : public VorlaAbstractJob {
public:
	VorlaPVAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaPVAnalysisJob(const VorlaPVAnalysisJob& other);
	VorlaPVAnalysisJob(BMessage* archive);
	virtual ~VorlaPVAnalysisJob();

	VorlaPVAnalysisJob& operator=(const VorlaPVAnalysisJob& other);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual bool IsValid() const;
	virtual BPath CurrentDirectory() const;
	virtual char** CopyCommandArguments(const char* program,
		long& count) const;
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;

	static const char* const kClassName;
	static const char* const kUtilityName;

	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile,
		kTranscriptFile,
		kVerboseOutputFile,
		kFilenameCount
	};

	enum {
		kSampleRate = 0,
		kChannelNumber,
		kBeginTime,
		kDuration,
		kFrameSize,
		kWindowOverlap,
		kHopSize,
		kNumberCount
	};

	enum {
		kVerbose = 0x1,
		kGraphicalDisplays = 0x2
	};
};

#endif	// VO_PV_JOB_H
