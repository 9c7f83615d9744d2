#include "VoLPJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaLPAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kNumberOfPoles, "-p", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kHopSize, "-h", "%.0f" },
	{ Switch::kTextSlot, VorlaLPAnalysisJob::kFileComment, "-C", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMinimumFrequency, "-P", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMaximumFrequency, "-Q", "%.0f" }
};

}	// namespace


VorlaLPAnalysisJob::VorlaLPAnalysisJob(bool untitled)
	:
	VorlaJobType(untitled, kFilenameCount, kNumberCount)
{
}


const VorlaAbstractAnalysisJob::Utility&
VorlaLPAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kSwitches,
		std::size(kSwitches) };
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
