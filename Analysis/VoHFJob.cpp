#include "VoHFJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

const Switch kFiles[] = {
	{ Switch::kFilenameSlot, VorlaHFAnalysisJob::kTranscriptFile, "--", NULL }
};

const Switch kSettings[] = {
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kStartingFrequency, "-f", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kHarmonicPartials, "-h", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kMaximumAmplitude, "-M", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kAmplitudeThreshold, "-m", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kBreakpoints, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kLowPassCutoff, "-l", "%.0f" }
};

}	// namespace


const VorlaAbstractAnalysisJob::Utility&
VorlaHFAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaHFAnalysisJob Job;

// Slot order, not the order the windows show them in.
const char* const kFilenameLabels[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript"
};

const char* const kNumberLabels[] = {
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

const Control kControls[] = {
	mandatory_filename_field("sinp", Job::kSoundInputFile),
	mandatory_filename_field("outp", Job::kAnalysisOutputFile),
	filename_field("tscr", Job::kTranscriptFile),
	number_field("srat", "%.0f", Job::kSampleRate),
	number_field("chnl", "%.0f", Job::kChannelNumber),
	number_field("btim", "%.3f", Job::kBeginTime),
	number_field("durn", "%.3f", Job::kDuration),
	number_field("bfrq", "%.0f", Job::kStartingFrequency),
	number_field("nprt", "%.0f", Job::kHarmonicPartials),
	number_field("maxa", "%.0f", Job::kMaximumAmplitude),
	number_field("mina", "%.0f", Job::kAmplitudeThreshold),
	number_field("nbrk", "%.0f", Job::kBreakpoints),
	number_field("lfrq", "%.0f", Job::kLowPassCutoff)
};

static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);


VorlaAbstractJob*
new_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

}	// namespace


const JobClassDescriptor VorlaHFAnalysisJob::kDescriptor = {
	kClassName, "hf", kJobClass, Instantiate, new_job,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
