#include "VoRunResult.h"

#include <sys/stat.h>

#include <Path.h>

#include "VoAbstractAnalysisJob.h"
#include "VoAbstractJob.h"
#include "VoEnvJob.h"
#include "VoSynthJob.h"

namespace {

enum { kSoundDirectory = 0, kAnalysisDirectory = 2 };

std::string
joined(const std::string& directory, const std::string& name)
{
	if (name.empty() || name[0] == '/' || directory.empty())
		return name;
	if (directory.back() == '/')
		return directory + name;
	return directory + "/" + name;
}

// The variable, itself relative to the run's directory when it is relative,
// as the engine reads it there.
std::string
resolved(const char* name, const char* variable, const BPath& runDirectory)
{
	const std::string runPath = runDirectory.InitCheck() == B_OK
		? runDirectory.Path() : "";
	std::string directory = runPath;
	if (VorlaAbstractJob::IsSet(variable))
		directory = joined(runPath, variable);
	return joined(directory, name);
}

time_t
now()
{
	struct timespec time;
	clock_gettime(CLOCK_REALTIME, &time);
	return time.tv_sec;
}

}	// namespace


VorlaRunResult::VorlaRunResult()
	:
	fKind(kNoResult),
	fStarted(0)
{
}


VorlaRunResult::VorlaRunResult(const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
	:
	VorlaRunResult()
{
	const char* name = NULL;
	int32 variable = kSoundDirectory;
	if (const VorlaSynthesisJob* synthesis
			= dynamic_cast<const VorlaSynthesisJob*>(&job)) {
		if ((synthesis->Options() & VorlaSynthesisJob::kInhibitSoundOutput)
				!= 0)
			return;
		name = job.Filename(VorlaSynthesisJob::kSoundOutputFile);
		fKind = kSoundFile;
	} else if (dynamic_cast<const VorlaAbstractAnalysisJob*>(&job) != NULL) {
		name = job.Filename(VorlaAbstractAnalysisJob::kAnalysisOutputFile);
		variable = kAnalysisDirectory;
		fKind = kAnalysisFile;
	}
	if (!VorlaAbstractJob::IsSet(name)) {
		fKind = kNoResult;
		return;
	}
	fPath = resolved(name, environment.Filename(variable),
		job.CurrentDirectory());
	fStarted = now();
}


bool
VorlaRunResult::WrittenByRun() const
{
	struct stat status;
	return fKind != kNoResult && stat(fPath.c_str(), &status) == 0
		&& S_ISREG(status.st_mode) && status.st_mtim.tv_sec >= fStarted;
}
