#include "VoPVJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kVerboseOutputFile, "-V", NULL },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kFrameSize, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kWindowOverlap, "-w", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kHopSize, "-h", "%.0f" }
};

}	// namespace


VorlaPVAnalysisJob::VorlaPVAnalysisJob(bool untitled)
	:
	VorlaJobType(untitled, kFilenameCount, kNumberCount)
{
}


const VorlaAbstractAnalysisJob::Utility&
VorlaPVAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kSwitches,
		std::size(kSwitches) };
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
