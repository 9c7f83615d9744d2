#include "VoHFJob.h"

#include <iterator>

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaHFAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kStartingFrequency, "-f", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kHarmonicPartials, "-h", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kMaximumAmplitude, "-M", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kAmplitudeThreshold, "-m", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kBreakpoints, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kLowPassCutoff, "-l", "%.0f" }
};

}	// namespace


VorlaHFAnalysisJob::VorlaHFAnalysisJob(bool untitled)
	:
	VorlaJobType(untitled, kFilenameCount, kNumberCount)
{
}


const VorlaAbstractAnalysisJob::Utility&
VorlaHFAnalysisJob::RunUtility() const
{
	static const Utility utility = { kUtilityName, kSwitches,
		std::size(kSwitches) };
	return utility;
}
