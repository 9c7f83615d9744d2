/*
 * Gives the phase-vocoder job its command line and its descriptor. RunUtility supplies two file
 * switches to go before the family's switches and three sizes to go after them, and
 * AddOptionSwitches adds the flags that follow. The joined tables below then give labels to the
 * same slots and describe their controls.
 */
#include "VoPVJob.h"


namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// Both files are optional to the job: IsValid asks only for the sound input and the analysis
// output.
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
	// Made once and returned by reference, so it has to outlive the call.
	static const Utility utility = { kUtilityName, kFiles, kSettings };
	return utility;
}


void
VorlaPVAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	// The two bits are independent flags: 0x3 gives "-v -g", 0x2 gives "-g" alone, and 0 adds
	// nothing.
	const uint32 options = Options();
	if ((options & kVerbose) != 0)
		arguments.Add("-v");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaAbstractAnalysisJob Family;
typedef VorlaPVAnalysisJob Job;

// Slot order, not the order the windows show them in.
constexpr auto kFilenameLabels = joined(Family::kFamilyFilenameLabels,
	std::to_array<const char*>({
		"Transcript",
		"Verbose Output"
	}));
// The family's labels fill slots 0 to 3, so "Frame Size" is slot 4 and "Hop Size" slot 6, as in
// the enum.
constexpr auto kNumberLabels = joined(Family::kFamilyNumberLabels,
	std::to_array<const char*>({
		"Frame Size",
		"Window Overlap",
		"Hop Size"
	}));
constexpr auto kControls = joined(Family::kFamilyFileControls,
	std::to_array<Control>({
		filename_field("tscr", Job::kTranscriptFile,
			"-- FILE: write the utility's messages to FILE"),
		filename_field("trce", Job::kVerboseOutputFile,
			"-V FILE: write verbose analysis details to FILE")
	}),
	Family::kFamilyNumberControls,
	std::to_array<Control>({
		positive_number_field("frsz", "%.0f", Job::kFrameSize,
			"-n N: analysis frames of N samples"),
		positive_number_field("wolp", "%.0f", Job::kWindowOverlap,
			"-w N: window overlap factor N"),
		positive_number_field("hpsz", "%.0f", Job::kHopSize,
			"-h N: N samples between frames"),
		switch_box("disp", "Graphical Displays", Job::kGraphicalDisplays,
			"-g: graphical displays of the analysis")
	}));

// Ties the labels to the enums: 2 + 2 file names and 4 + 3 numbers. Order is not checked.
static_assert(kFilenameLabels.size() == Job::kFilenameCount);
static_assert(kNumberLabels.size() == Job::kNumberCount);

}	// namespace


const JobClassDescriptor VorlaPVAnalysisJob::kDescriptor = {
	kClassName, "pv", kJobClass, Instantiate, Make,
	kFilenameLabels.data(), kFilenameLabels.size(),
	kNumberLabels.data(), kNumberLabels.size(),
	kControls.data(), kControls.size(),
	"Phase Vocoder"
};
