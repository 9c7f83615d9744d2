/*
 * Declares the job that runs the HF analysis: the two files of the shared base, a transcript, and
 * number slots that go on from the four common ones.
 */
#ifndef VO_HF_JOB_H
#define VO_HF_JOB_H

#include "VoAbstractAnalysisJob.h"

class VorlaHFAnalysisJob : public VorlaAbstractAnalysisJob {
public:
	VorlaHFAnalysisJob(bool untitled, unsigned long filenameCount,
		unsigned long numberCount);
	VorlaHFAnalysisJob(const VorlaHFAnalysisJob& other);
	VorlaHFAnalysisJob(BMessage* archive);
	virtual ~VorlaHFAnalysisJob();

	VorlaHFAnalysisJob& operator=(const VorlaHFAnalysisJob& other);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;

	static constexpr const char* kClassName = "VorlaHFAnalysisJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "HF Analysis";
	static const char* const kUtilityName;

	enum {
		kSoundInputFile = 0,
		kAnalysisOutputFile,
		// Optional: IsValid() in the base looks only at the two slots above.
		kTranscriptFile,
		kFilenameCount
	};

	// The values are slot numbers, so the switch table and the window rows must name them, not
	// count positions.
	enum {
		kSampleRate = 0,
		kChannelNumber,
		kBeginTime,
		kDuration,
		kStartingFrequency,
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
	virtual const char* UtilityName() const;
	virtual const SlotSwitch* Switches(size_t& count) const;
};

#endif	// VO_HF_JOB_H
