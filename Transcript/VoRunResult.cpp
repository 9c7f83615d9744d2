/*
 * Works out, before a run, the path of the file that the run will leave, and afterwards tells
 * whether that run wrote it. The job's dynamic type picks the slot and the directory variable, and
 * the helpers turn the name into a path. The start time is taken on construction and later
 * compared with the file's modification time, so the object must be built before the engine can
 * write.
 */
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
	// With an empty directory a relative name stays relative.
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
	// A relative variable goes under the run's directory: run "/r", variable "s" and name "x" give
	// "/r/s/x", while variable "/s" gives "/s/x".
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
	int32 slot = -1;
	const Kind kind = ResultOf(job, &slot);
	const VorlaSynthesisJob* synthesis
		= dynamic_cast<const VorlaSynthesisJob*>(&job);
	// Leaving here keeps kNoResult from the delegated constructor, so WrittenByRun() answers false
	// without touching the disk.
	if (kind == kNoResult || (synthesis != NULL && (synthesis->Options()
			& VorlaSynthesisJob::kInhibitSoundOutput) != 0)
		|| !VorlaAbstractJob::IsSet(job.Filename(slot)))
		return;
	fKind = kind;
	fPath = FilePath(job, slot, environment);
	fStarted = now();
}


VorlaRunResult::Kind
VorlaRunResult::ResultOf(const VorlaAbstractJob& job, int32* slot)
{
	if (dynamic_cast<const VorlaSynthesisJob*>(&job) != NULL) {
		*slot = VorlaSynthesisJob::kSoundOutputFile;
		return kSoundFile;
	}
	if (dynamic_cast<const VorlaAbstractAnalysisJob*>(&job) != NULL) {
		*slot = VorlaAbstractAnalysisJob::kAnalysisOutputFile;
		return kAnalysisFile;
	}
	return kNoResult;
}


std::string
VorlaRunResult::FilePath(const VorlaAbstractJob& job, int32 slot,
	const VorlaEnvironmentJob& environment)
{
	const char* name = job.Filename(slot);
	if (!VorlaAbstractJob::IsSet(name))
		return "";
	int32 resultSlot = -1;
	const Kind kind = ResultOf(job, &resultSlot);
	const char* variable = NULL;
	// Other slots keep a NULL variable and so resolve in the run's directory.
	if (kind != kNoResult && slot == resultSlot)
		variable = environment.Filename(kind == kSoundFile
			? kSoundDirectory : kAnalysisDirectory);
	return resolved(name, variable, job.CurrentDirectory());
}


bool
VorlaRunResult::WrittenByRun() const
{
	struct stat status;
	// Both times are whole seconds, so equality must count: a quick run may write in the second it
	// began.
	return fKind != kNoResult && stat(fPath.c_str(), &status) == 0
		&& S_ISREG(status.st_mode) && status.st_mtim.tv_sec >= fStarted;
}
