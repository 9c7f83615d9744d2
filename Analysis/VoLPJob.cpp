#include "VoLPJob.h"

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
