#include "VoCVJob.h"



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

typedef VorlaAbstractAnalysisJob Family;
typedef VorlaCVAnalysisJob Job;

// Slot order, not the order the windows show them in.
constexpr auto kFilenameLabels = joined(Family::kFamilyFilenameLabels);
constexpr auto kNumberLabels = joined(Family::kFamilyNumberLabels);
constexpr auto kControls = joined(Family::kFamilyFileControls,
	Family::kFamilyNumberControls);

static_assert(kFilenameLabels.size() == Job::kFilenameCount);
static_assert(kNumberLabels.size() == Job::kNumberCount);

}	// namespace


const JobClassDescriptor VorlaCVAnalysisJob::kDescriptor = {
	kClassName, "cv", kJobClass, Instantiate, Make,
	kFilenameLabels.data(), kFilenameLabels.size(),
	kNumberLabels.data(), kNumberLabels.size(),
	kControls.data(), kControls.size(),
	"Convolution"
};
