#include "VoCVJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kDuration, "-d", "%.3f" }
};

}	// namespace


VorlaCVAnalysisJob::VorlaCVAnalysisJob(bool untitled)
	:
	VorlaJobType(untitled, kFilenameCount, kNumberCount)
{
}


const VorlaAbstractAnalysisJob::Utility&
VorlaCVAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kSwitches,
		std::size(kSwitches) };
	return utility;
}
