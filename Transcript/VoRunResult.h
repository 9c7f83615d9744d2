#ifndef VO_RUN_RESULT_H
#define VO_RUN_RESULT_H

#include <time.h>

#include <string>

#include <SupportDefs.h>

class VorlaAbstractJob;
class VorlaEnvironmentJob;

// The file a run leaves for a person to look at: a synthesis job's sound
// output, an analysis job's analysis file. Its name is resolved as the
// engine resolves it: an absolute name as it is; a relative one in the
// directory variable of its kind (SFDIR, SADIR) when that is set, else in
// the run's directory.
class VorlaRunResult {
public:
	enum Kind {
		kNoResult = 0,
		kSoundFile,
		kAnalysisFile
	};

	VorlaRunResult();
	// What a run of `job` started now with `environment` will write.
	VorlaRunResult(const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment);

	// Where a run of `job` with `environment` finds the file that the
	// job's file-name slot `slot` names, as the engine resolves it: the
	// run's own file (sound or analysis output) in its directory variable
	// when that is set, every name in the run's directory. "" for a slot
	// that is not set.
	static std::string FilePath(const VorlaAbstractJob& job, int32 slot,
		const VorlaEnvironmentJob& environment);

	Kind ResultKind() const { return fKind; }
	const std::string& Path() const { return fPath; }
	// Whether the file is there and was written since the run began, so
	// that a run that failed does not show the last run's file.
	bool WrittenByRun() const;

private:
	// The kind of file the job's run leaves, and the slot that names it.
	static Kind ResultOf(const VorlaAbstractJob& job, int32* slot);

	Kind fKind;
	std::string fPath;
	time_t fStarted;
};

#endif	// VO_RUN_RESULT_H
