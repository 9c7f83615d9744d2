#include "VoJobClasses.h"

#include <string.h>

#include <iterator>

#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

namespace {

// Slot order, not the order the windows show them in.
const char* const kSynthesisFilenames[] = {
	"Orchestra File",
	"Score File",
	"Extract File",
	"Sound Input File",
	"Line-Oriented Input",
	"MIDI Input",
	"Sound Output File",
	"Transcript",
	"MIDI Output"
};

const char* const kSynthesisNumbers[] = {
	"Software Buffer Size",
	"Hardware Buffer Size",
	"Sample Rate Override",
	"Control Rate Override",
	"Tempo",
	NULL
};

const char* const kCVFilenames[] = {
	"Sound Input File",
	"Analysis Output File"
};

const char* const kCVNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration"
};

const char* const kHFFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript"
};

const char* const kHFNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Starting Frequency",
	"Harmonic Partials",
	"Maximum Amplitude",
	"Amplitude Threshold",
	"Breakpoints",
	"Low-Pass Filter Cutoff"
};

const char* const kLPFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"File Comment"
};

const char* const kLPNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Number of Poles",
	"Hop Size",
	"Minimum Frequency",
	"Maximum Frequency"
};

const char* const kPVFilenames[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"Verbose Output"
};

const char* const kPVNumbers[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Frame Size",
	"Window Overlap",
	"Hop Size"
};

static_assert(std::size(kSynthesisFilenames)
	== VorlaSynthesisJob::kFilenameCount);
static_assert(std::size(kSynthesisNumbers) == VorlaSynthesisJob::kNumberCount);
static_assert(std::size(kCVFilenames) == VorlaCVAnalysisJob::kFilenameCount);
static_assert(std::size(kCVNumbers) == VorlaCVAnalysisJob::kNumberCount);
static_assert(std::size(kHFFilenames) == VorlaHFAnalysisJob::kFilenameCount);
static_assert(std::size(kHFNumbers) == VorlaHFAnalysisJob::kNumberCount);
static_assert(std::size(kLPFilenames) == VorlaLPAnalysisJob::kFilenameCount);
static_assert(std::size(kLPNumbers) == VorlaLPAnalysisJob::kNumberCount);
static_assert(std::size(kPVFilenames) == VorlaPVAnalysisJob::kFilenameCount);
static_assert(std::size(kPVNumbers) == VorlaPVAnalysisJob::kNumberCount);
static_assert(std::size(VorlaEnvironmentJob::kVariableNames)
	== VorlaEnvironmentJob::kVariableCount);


VorlaAbstractJob*
new_synthesis_job(bool untitled)
{
	return new VorlaSynthesisJob(untitled);
}

template<class Job>
VorlaAbstractJob*
new_analysis_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

VorlaAbstractJob*
new_environment_job(bool untitled)
{
	return new VorlaEnvironmentJob(untitled,
		VorlaEnvironmentJob::kVariableCount);
}

}	// namespace


const JobClassDescriptor kJobClasses[] = {
	{ VorlaSynthesisJob::kClassName, "synthesis", VorlaSynthesisJob::kJobClass,
		VorlaSynthesisJob::Instantiate, new_synthesis_job,
		kSynthesisFilenames, std::size(kSynthesisFilenames),
		kSynthesisNumbers, std::size(kSynthesisNumbers) },
	{ VorlaCVAnalysisJob::kClassName, "cv", VorlaCVAnalysisJob::kJobClass,
		VorlaCVAnalysisJob::Instantiate, new_analysis_job<VorlaCVAnalysisJob>,
		kCVFilenames, std::size(kCVFilenames),
		kCVNumbers, std::size(kCVNumbers) },
	{ VorlaHFAnalysisJob::kClassName, "hf", VorlaHFAnalysisJob::kJobClass,
		VorlaHFAnalysisJob::Instantiate, new_analysis_job<VorlaHFAnalysisJob>,
		kHFFilenames, std::size(kHFFilenames),
		kHFNumbers, std::size(kHFNumbers) },
	{ VorlaLPAnalysisJob::kClassName, "lp", VorlaLPAnalysisJob::kJobClass,
		VorlaLPAnalysisJob::Instantiate, new_analysis_job<VorlaLPAnalysisJob>,
		kLPFilenames, std::size(kLPFilenames),
		kLPNumbers, std::size(kLPNumbers) },
	{ VorlaPVAnalysisJob::kClassName, "pv", VorlaPVAnalysisJob::kJobClass,
		VorlaPVAnalysisJob::Instantiate, new_analysis_job<VorlaPVAnalysisJob>,
		kPVFilenames, std::size(kPVFilenames),
		kPVNumbers, std::size(kPVNumbers) },
	{ VorlaEnvironmentJob::kClassName, "environment",
		VorlaEnvironmentJob::kJobClass,
		VorlaEnvironmentJob::Instantiate, new_environment_job,
		VorlaEnvironmentJob::kVariableNames,
		VorlaEnvironmentJob::kVariableCount, NULL, 0 }
};

const size_t kJobClassCount = std::size(kJobClasses);


const JobClassDescriptor*
find_job_class(const char* className)
{
	if (className == NULL)
		return NULL;
	for (const JobClassDescriptor& jobClass : kJobClasses) {
		if (strcmp(jobClass.className, className) == 0)
			return &jobClass;
	}
	return NULL;
}


const JobClassDescriptor*
find_job_type(const char* typeName)
{
	if (typeName == NULL)
		return NULL;
	for (const JobClassDescriptor& jobClass : kJobClasses) {
		if (strcmp(jobClass.typeName, typeName) == 0)
			return &jobClass;
	}
	return NULL;
}


const char*
job_filename_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.filenameSlotCount
		? jobClass.filenameSlots[index] : NULL;
}


const char*
job_number_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.numberSlotCount
		? jobClass.numberSlots[index] : NULL;
}


void
register_job_classes()
{
	for (const JobClassDescriptor& jobClass : kJobClasses)
		register_instantiation_func(jobClass.className, jobClass.instantiate);
}


VorlaAbstractJob*
instantiate_job(BMessage* archive)
{
	BArchivable* object = instantiate_object(archive);
	VorlaAbstractJob* job = dynamic_cast<VorlaAbstractJob*>(object);
	if (job == NULL)
		delete object;
	return job;
}
