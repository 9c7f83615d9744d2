#include "VoLPJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

const Switch kFiles[] = {
	{ Switch::kFilenameSlot, VorlaLPAnalysisJob::kTranscriptFile, "--", NULL }
};

const Switch kSettings[] = {
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kNumberOfPoles, "-p", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kHopSize, "-h", "%.0f" },
	{ Switch::kTextSlot, VorlaLPAnalysisJob::kFileComment, "-C", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMinimumFrequency, "-P", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMaximumFrequency, "-Q", "%.0f" }
};

}	// namespace


const VorlaAbstractAnalysisJob::Utility&
VorlaLPAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


void
VorlaLPAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	const uint32 options = Options();
	// The verbosity is passed even when silent.
	arguments.Add("-v");
	arguments.AddNumber("%.0f", (double)(options & kVerbosityMask));
	if ((options & kStoreFilterPoles) != 0)
		arguments.Add("-a");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaLPAnalysisJob Job;

// Slot order, not the order the windows show them in.
const char* const kFilenameLabels[] = {
	"Sound Input File",
	"Analysis Output File",
	"Transcript",
	"File Comment"
};

const char* const kNumberLabels[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration",
	"Number of Poles",
	"Hop Size",
	"Minimum Frequency",
	"Maximum Frequency"
};

const Control kControls[] = {
	mandatory_filename_field("sinp", Job::kSoundInputFile),
	mandatory_filename_field("outp", Job::kAnalysisOutputFile),
	filename_field("tscr", Job::kTranscriptFile),
	filename_field("cmnt", Job::kFileComment),
	number_field("srat", "%.0f", Job::kSampleRate),
	number_field("chnl", "%.0f", Job::kChannelNumber),
	number_field("btim", "%.3f", Job::kBeginTime),
	number_field("durn", "%.3f", Job::kDuration),
	number_field("npls", "%.0f", Job::kNumberOfPoles),
	number_field("hpsz", "%.0f", Job::kHopSize),
	number_field("minf", "%.0f", Job::kMinimumFrequency),
	number_field("maxf", "%.0f", Job::kMaximumFrequency),
	switch_box("stpl", "Store Filter Poles", Job::kStoreFilterPoles),
	switch_box("disp", "Graphical Displays", Job::kGraphicalDisplays),
	choice("slnt", "Silent", Job::kVerbosityMask, Job::kSilent),
	choice("vrbs", "Verbose", Job::kVerbosityMask, Job::kVerbose),
	choice("dbug", "Debug", Job::kVerbosityMask, Job::kDebug)
};

static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);


VorlaAbstractJob*
new_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

}	// namespace


const JobClassDescriptor VorlaLPAnalysisJob::kDescriptor = {
	kClassName, "lp", kJobClass, Instantiate, new_job,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
