/*
 * Builds the command line shared by the analysis jobs. CopyCommandArguments asks the member for
 * its Utility, then lays down the utility's name, the member's leading switches, the family's
 * four, the trailing ones, the option switches and last the two files. IsValid looks at those two
 * file names alone, so unset numbers do not make a job invalid.
 */
#include "VoAbstractAnalysisJob.h"

namespace {

typedef VorlaAbstractJob::SlotSwitch Switch;

// Times keep three decimals, so 1.25 seconds reads 1.250; the rate and channel are written as
// whole numbers.
const Switch kSoundInputSwitches[] = {
	{ Switch::kNumberSlot, VorlaAbstractAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaAbstractAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaAbstractAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaAbstractAnalysisJob::kDuration, "-d", "%.3f" }
};

}	// namespace


VorlaAbstractAnalysisJob::VorlaAbstractAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaAbstractAnalysisJob::VorlaAbstractAnalysisJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
{
}


bool
VorlaAbstractAnalysisJob::IsValid() const
{
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


char**
VorlaAbstractAnalysisJob::CopyCommandArguments(const char* program,
	long& count) const
{
	ArgumentList arguments(program);
	arguments.Add("-U");
	const Utility& utility = RunUtility();
	arguments.Add(utility.name);
	arguments.AddSwitches(*this, utility.leadingSwitches);
	arguments.AddSwitches(*this, kSoundInputSwitches);
	arguments.AddSwitches(*this, utility.trailingSwitches);
	AddOptionSwitches(arguments);
	// The two files come last even when empty.
	arguments.AddFilename(Filename(kSoundInputFile));
	arguments.AddFilename(Filename(kAnalysisOutputFile));
	return arguments.Detach(count);
}


// Adds nothing, so a member without option bits need not override it.
void
VorlaAbstractAnalysisJob::AddOptionSwitches(ArgumentList&) const
{
}

