/*
 * Gives the heterodyne-filter job its command line and its descriptor. RunUtility hands the
 * family's CopyCommandArguments a utility name, a transcript switch to go before the family's
 * switches and six settings to go after them. The second half joins the family's labels and
 * controls with the job's own, and kDescriptor gathers them for use without an instance.
 */
#include "VoHFJob.h"


namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// A file name takes no number format, hence the NULL.
const Switch kFiles[] = {
	{ Switch::kFilenameSlot, VorlaHFAnalysisJob::kTranscriptFile, "--", NULL }
};

// Each row names its slot, so the order here sets only the order on the command line.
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
	// Built on the first call and kept, since callers get a reference; its switch lists are spans
	// over the static tables above.
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaAbstractAnalysisJob Family;
typedef VorlaHFAnalysisJob Job;

// Slot order, not the order the windows show them in.
constexpr auto kFilenameLabels = joined(Family::kFamilyFilenameLabels,
	std::to_array<const char*>({
		"Transcript"
	}));
// A label belongs to the slot at its position. The family fills 0 to 3, so "Starting Frequency"
// lands at 4, which is kDuration + 1.
constexpr auto kNumberLabels = joined(Family::kFamilyNumberLabels,
	std::to_array<const char*>({
		"Starting Frequency",
		"Harmonic Partials",
		"Maximum Amplitude",
		"Amplitude Threshold",
		"Breakpoints",
		"Low-Pass Filter Cutoff"
	}));
constexpr auto kControls = joined(Family::kFamilyFileControls,
	std::to_array<Control>({
		filename_field("tscr", Job::kTranscriptFile,
			"-- FILE: write the utility's messages to FILE")
	}),
	Family::kFamilyNumberControls,
	std::to_array<Control>({
		non_negative_number_field("bfrq", "%.0f", Job::kStartingFrequency,
			"-f HZ: the fundamental to start tracking from"),
		positive_number_field("nprt", "%.0f", Job::kHarmonicPartials,
			"-h N: track N harmonic partials"),
		non_negative_number_field("maxa", "%.0f", Job::kMaximumAmplitude,
			"-M N: the largest amplitude the output holds"),
		non_negative_number_field("mina", "%.0f", Job::kAmplitudeThreshold,
			"-m N: ignore partials below amplitude N"),
		positive_number_field("nbrk", "%.0f", Job::kBreakpoints,
			"-n N: N breakpoints per partial"),
		non_negative_number_field("lfrq", "%.0f", Job::kLowPassCutoff,
			"-l HZ: low-pass filter cutoff")
	}));

// Stops the build when a slot is added without a label, here 2 + 1 file names and 4 + 6 numbers.
// Two labels in swapped places would still pass.
static_assert(kFilenameLabels.size() == Job::kFilenameCount);
static_assert(kNumberLabels.size() == Job::kNumberCount);

}	// namespace


const JobClassDescriptor VorlaHFAnalysisJob::kDescriptor = {
	kClassName, "hf", kJobClass, Instantiate, Make,
	kFilenameLabels.data(), kFilenameLabels.size(),
	kNumberLabels.data(), kNumberLabels.size(),
	kControls.data(), kControls.size(),
	"Heterodyne Filter"
};
