#include "VoCVJob.h"

#include <iterator>


const VorlaAbstractAnalysisJob::Utility&
VorlaCVAnalysisJob::RunUtility() const
{
	// The family's switches are all it has.
	static const Utility utility = { kUtilityName, {}, {} };
	return utility;
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaCVAnalysisJob Job;

// Slot order, not the order the windows show them in.
const char* const kFilenameLabels[] = {
	"Sound Input File",
	"Analysis Output File"
};

const char* const kNumberLabels[] = {
	"Sample Rate",
	"Channel Number",
	"Begin Time",
	"Duration"
};

const Control kControls[] = {
	mandatory_filename_field("sinp", Job::kSoundInputFile),
	mandatory_filename_field("outp", Job::kAnalysisOutputFile),
	number_field("srat", "%.0f", Job::kSampleRate),
	number_field("chnl", "%.0f", Job::kChannelNumber),
	number_field("btim", "%.3f", Job::kBeginTime),
	number_field("durn", "%.3f", Job::kDuration)
};

static_assert(std::size(kFilenameLabels) == Job::kFilenameCount);
static_assert(std::size(kNumberLabels) == Job::kNumberCount);


VorlaAbstractJob*
new_job(bool untitled)
{
	return new Job(untitled, Job::kFilenameCount, Job::kNumberCount);
}

}	// namespace


const JobClassDescriptor VorlaCVAnalysisJob::kDescriptor = {
	kClassName, "cv", kJobClass, Instantiate, new_job,
	kFilenameLabels, std::size(kFilenameLabels),
	kNumberLabels, std::size(kNumberLabels),
	kControls, std::size(kControls)
};
