#include "VoAbstractAnalysisJob.h"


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
	arguments.Add("-U");
	const Utility& utility = RunUtility();
	arguments.Add(utility.name);
	arguments.AddSwitches(*this, utility.switches, utility.switchCount);
	AddOptionSwitches(arguments);
	// The two files come last even when empty.
	arguments.AddFilename(Filename(kSoundInputFile));
	arguments.AddFilename(Filename(kAnalysisOutputFile));
	return arguments.Detach(count);
}


void
VorlaAbstractAnalysisJob::AddOptionSwitches(ArgumentList&) const
{
}
