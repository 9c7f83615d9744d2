/*
 * Declares the phase-vocoder analysis job together with the slot and flag constants that its
 * switch table and its editor window both use, so that they reach the same value.
 */
#ifndef VO_PV_JOB_H
#define VO_PV_JOB_H

#include "VoAbstractAnalysisJob.h"

class VorlaPVAnalysisJob : public VorlaAbstractAnalysisJob {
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
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;

	// Archive() writes this name, Instantiate() demands it and CreateWindow() hands it to the
	// window factory, so the three must agree.
	static constexpr const char* kClassName = "VorlaPVAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "PV Analysis";
	static const char* const kUtilityName;

	// Filename slots, 0 to 3. The count must stay last: it then equals 4, the number New() asks
	// for.
	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile,
		kTranscriptFile,
		kVerboseOutputFile,
		kFilenameCount
	};

	// Number slots, 0 to 6, which makes kNumberCount 7.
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

	// Separate bits of the options word; both set make 0x3.
	enum {
		kVerbose = 0x1,
		kGraphicalDisplays = 0x2
	};

protected:
	virtual const char* UtilityName() const;
	virtual const SlotSwitch* Switches(size_t& count) const;
	virtual void AddOptionSwitches(ArgumentList& arguments) const;
};

#endif	// VO_PV_JOB_H
