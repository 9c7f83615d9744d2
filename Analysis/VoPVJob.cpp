#include "VoPVJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

const Switch kFiles[] = {
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kVerboseOutputFile, "-V", NULL }
};

const Switch kSettings[] = {
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kFrameSize, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kWindowOverlap, "-w", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kHopSize, "-h", "%.0f" }
};

}	// namespace


const VorlaAbstractAnalysisJob::Utility&
VorlaPVAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


void
VorlaPVAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	const uint32 options = Options();
	if ((options & kVerbose) != 0)
		arguments.Add("-v");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaPVAnalysisJob Job;

// Slot order, not the order the windows show them in.
const char* const kFilenameLabels[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"Verbose Output"
};

const char* const kNumberLabels[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Frame Size",
	"Window Overlap",
	"Hop Size"
};

const Control kControls[] = {
	mandatory_filename_field("sinp", Job::kSoundInputFile),
	mandatory_filename_field("outp", Job::kAnalysisOutputFile),
	filename_field("tscr", Job::kTranscriptFile),
	filename_field("trce", Job::kVerboseOutputFile),
	number_field("srat", "%.0f", Job::kSampleRate),
	number_field("chnl", "%.0f", Job::kChannelNumber),
	number_field("btim", "%.3f", Job::kBeginTime),
	number_field("durn", "%.3f", Job::kDuration),
	number_field("frsz", "%.0f", Job::kFrameSize),
	number_field("wolp", "%.0f", Job::kWindowOverlap),
	number_field("hpsz", "%.0f", Job::kHopSize),
	switch_box("disp", "Graphical Displays", Job::kGraphicalDisplays)
};

static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);


VorlaAbstractJob*
new_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

}	// namespace


const JobClassDescriptor VorlaPVAnalysisJob::kDescriptor = {
	kClassName, "pv", kJobClass, Instantiate, new_job,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
