#include "VoCVJob.h"


const VorlaAbstractAnalysisJob::Utility&
VorlaCVAnalysisJob::RunUtility() const
{
	// The family's switches are all it has.
	static const Utility utility = { kUtilityName, {}, {} };
	return utility;
}
