#ifndef VO_ENGINE_RUN_H
#define VO_ENGINE_RUN_H

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <OS.h>

#include "VoRunResult.h"

class VorlaAbstractJob;
class VorlaEnvironmentJob;

// One run of the engine for a job: the child gets the job's argument
// vector, the process's own environment with the engine's variables taken
// from the environment job alone, the job's directory,
// standard input at its end and a pseudo-terminal's slave as standard
// output and error, in a session and process group of its own. The caller
// reads the terminal's master and learns of the end from a descriptor that
// a poll loop can watch, or from a hook. Every descriptor is close-on-exec;
// the child is always reaped, also when the run is destroyed while the
// engine still runs (it is killed first). The run ends only once every
// process the engine started has ended too: when the engine exits, what it
// left behind is killed.
class VorlaEngineRun {
public:
	// Which part of a start failed.
	enum Step {
		kNoFailure = 0,
		kInputStep,		// standard input's pipe, or the end's
		kTerminalStep,	// no pseudo-terminal
		kEngineStep,	// the program cannot be started
		kMonitorStep	// no thread to wait for the engine
	};

	typedef std::function<void()> EndHook;

	VorlaEngineRun();
	~VorlaEngineRun();

	// Starts `program` (element 0 of the vector) for `job`; the engine runs
	// at once. `ended`, when given, is called in the run's own thread once
	// the engine has ended and been reaped, before EndDescriptor() becomes
	// readable. B_OK, or why nothing runs (FailedStep() says where); a run
	// starts once.
	status_t Start(const char* program, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment,
		EndHook ended = EndHook());
	Step FailedStep() const { return fFailedStep; }

	// The terminal's master, kept by the run until it is destroyed; -1
	// before a start.
	int Master() const { return fMaster; }
	// Readable from the engine's end on, and never read by the run.
	int EndDescriptor() const { return fEnd[0]; }
	bool HasEnded() const { return fEnded.load(); }
	// Blocks until the engine has ended; at once when nothing was started.
	void WaitForEnd() const;

	// Kills the engine and every process it started, whatever session or
	// process group that moved to. Nothing once the engine has been reaped.
	void Abort();

	// After the end: the engine's exit status, 128 plus the signal when a
	// signal killed it, 127 when it could not be waited for.
	status_t ExitStatus() const { return fExitStatus.load(); }
	// From the start to the end, or to now while the engine runs.
	bigtime_t Elapsed() const;

	// The argument vector the engine was started with; empty before.
	const std::vector<std::string>& Arguments() const { return fArguments; }
	// The file the run is to leave behind; none before a start.
	const VorlaRunResult& Result() const { return fResult; }
	// The terminal's size in characters, as the engine reads it; 80 x 25
	// from the start on.
	status_t SetTerminalSize(int32 columns, int32 rows);

private:
	VorlaEngineRun(const VorlaEngineRun&) = delete;
	VorlaEngineRun& operator=(const VorlaEngineRun&) = delete;

	status_t Fail(Step step, status_t status);
	status_t Load(const VorlaAbstractJob& job, const char* program,
		const VorlaEnvironmentJob& environment, int input, int slave);
	status_t Follow();
	void KillAndReap();
	static int32 MonitorStub(void* run);
	int32 Monitor();

	std::vector<std::string> fArguments;
	VorlaRunResult fResult;
	EndHook fEndHook;
	Step fFailedStep;
	int fMaster;
	int fEnd[2];
	std::atomic<thread_id> fChild;
	thread_id fMonitorThread;
	std::atomic<bool> fEnded;
	std::atomic<status_t> fExitStatus;
	bigtime_t fStartTime;
	std::atomic<bigtime_t> fEndTime;
};

#endif	// VO_ENGINE_RUN_H
