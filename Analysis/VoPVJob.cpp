#include "VoPVJob.h"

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
