#include "VoHFJob.h"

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
