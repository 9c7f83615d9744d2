/*
 * Builds the command line shared by the analysis jobs and tells when such a job can run. The
 * derived class supplies the utility name and the switches through virtual calls, while the two
 * file names come from the job's own slots.
 */
#include "VoAbstractAnalysisJob.h"


VorlaAbstractAnalysisJob::VorlaAbstractAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaAbstractAnalysisJob::VorlaAbstractAnalysisJob(
		const VorlaAbstractAnalysisJob& other)
	:
	VorlaAbstractJob(other)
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
	// Only the two files are checked; the other slots do not affect validity.
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


BPath
VorlaAbstractAnalysisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
}


char**
VorlaAbstractAnalysisJob::CopyCommandArguments(const char* program,
	long& count) const
{
	ArgumentList arguments(program);
	// A CV job gives -U ruvex here, ahead of its switches.
	arguments.Add("-U");
	arguments.Add(UtilityName());
	size_t switchCount = 0;
	const SlotSwitch* switches = Switches(switchCount);
	arguments.AddSwitches(*this, switches, switchCount);
	AddOptionSwitches(arguments);
	// The two files come last even when empty.
	arguments.AddFilename(Filename(kSoundInputFile));
	arguments.AddFilename(Filename(kAnalysisOutputFile));
	return arguments.Detach(count);
}


// Adds nothing by default; VorlaLPAnalysisJob overrides it to pass its option bits.
void
VorlaAbstractAnalysisJob::AddOptionSwitches(ArgumentList&) const
{
}
