/*
 * Gives the linear-prediction job its command line and its descriptor. RunUtility supplies the
 * slot switches that go around the family's own, and AddOptionSwitches then turns the option bits
 * into switches, ahead of the two files. The tables below describe the same slots and bits as
 * labels and controls, so a new setting needs its enum value, its switch and its table rows
 * changed together.
 */
#include "VoLPJob.h"


namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

const Switch kFiles[] = {
	{ Switch::kFilenameSlot, VorlaLPAnalysisJob::kTranscriptFile, "--", NULL }
};

// The comment sits among the file name slots but is marked kTextSlot, as it is text and not a
// path. Its place between the hop size and the frequencies is only command-line order.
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
	// Kept static because a reference to it is returned.
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


// Options of 0x6 give "-v 2 -a": the low two bits hold 2, bit 0x4 is set and bit 0x8 is not.
void
VorlaLPAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	const uint32 options = Options();
	// The verbosity is passed even when silent.
	arguments.Add("-v");
	// The low two bits are one number, not two flags, so they are masked out whole; the cast gives
	// "%.0f" the double it needs.
	arguments.AddNumber("%.0f", (double)(options & kVerbosityMask));
	if ((options & kStoreFilterPoles) != 0)
		arguments.Add("-a");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaAbstractAnalysisJob Family;
typedef VorlaLPAnalysisJob Job;

// Slot order, not the order the windows show them in.
constexpr auto kFilenameLabels = joined(Family::kFamilyFilenameLabels,
	std::to_array<const char*>({
		"Transcript",
		"File Comment"
	}));
// Positions are slot numbers: the family takes 0 to 3, so "Number of Poles" is 4 and "Maximum
// Frequency" 7.
constexpr auto kNumberLabels = joined(Family::kFamilyNumberLabels,
	std::to_array<const char*>({
		"Number of Poles",
		"Hop Size",
		"Minimum Frequency",
		"Maximum Frequency"
	}));
// The three choices share kVerbosityMask and differ in value, so picking one replaces another.
// Each switch box has a bit of its own outside that mask.
constexpr auto kControls = joined(Family::kFamilyFileControls,
	std::to_array<Control>({
		filename_field("tscr", Job::kTranscriptFile,
			"-- FILE: write the utility's messages to FILE"),
		filename_field("cmnt", Job::kFileComment,
			"-C TEXT: store TEXT as the analysis file's comment")
	}),
	Family::kFamilyNumberControls,
	std::to_array<Control>({
		positive_number_field("npls", "%.0f", Job::kNumberOfPoles,
			"-p N: a filter of N poles"),
		positive_number_field("hpsz", "%.0f", Job::kHopSize,
			"-h N: N samples between frames"),
		non_negative_number_field("minf", "%.0f", Job::kMinimumFrequency,
			"-P HZ: lowest pitch the pitch tracker looks for"),
		non_negative_number_field("maxf", "%.0f", Job::kMaximumFrequency,
			"-Q HZ: highest pitch the pitch tracker looks for"),
		switch_box("stpl", "Store Filter Poles", Job::kStoreFilterPoles,
			"-a: store filter poles instead of coefficients"),
		switch_box("disp", "Graphical Displays", Job::kGraphicalDisplays,
			"-g: graphical displays of the analysis"),
		choice("slnt", "Silent", Job::kVerbosityMask, Job::kSilent,
			"-v 0: no messages while analysing"),
		choice("vrbs", "Verbose", Job::kVerbosityMask, Job::kVerbose,
			"-v 1: verbose messages while analysing"),
		choice("dbug", "Debug", Job::kVerbosityMask, Job::kDebug,
			"-v 2: debugging messages while analysing")
	}));

// Both counts must match the enums, here 2 + 2 file name slots and 4 + 4 numbers.
static_assert(kFilenameLabels.size() == Job::kFilenameCount);
static_assert(kNumberLabels.size() == Job::kNumberCount);

}	// namespace


const JobClassDescriptor VorlaLPAnalysisJob::kDescriptor = {
	kClassName, "lp", kJobClass, Instantiate, Make,
	kFilenameLabels.data(), kFilenameLabels.size(),
	kNumberLabels.data(), kNumberLabels.size(),
	kControls.data(), kControls.size(),
	"Linear Prediction"
};
