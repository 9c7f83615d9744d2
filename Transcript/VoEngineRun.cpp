#include "VoEngineRun.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <Errors.h>
#include <Path.h>

#include "VoAbstractJob.h"
#include "VoCommandArguments.h"
#include "VoEnvJob.h"

namespace {

status_t
status_from_errno(int error)
{
	switch (error) {
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case ENOMEM:
			return B_NO_MEMORY;
		default:
			return B_ERROR;
	}
}

// A pipe whose two ends are close-on-exec.
status_t
make_pipe(int ends[2])
{
	if (pipe2(ends, O_CLOEXEC) == 0)
		return B_OK;
	ends[0] = ends[1] = -1;
	return status_from_errno(errno);
}

void
close_descriptor(int& fd)
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}

bool
is_engine_variable(const char* entry)
{
	for (const char* name : VorlaEnvironmentJob::kVariableNames) {
		size_t length = strlen(name);
		if (strncmp(entry, name, length) == 0 && entry[length] == '=')
			return true;
	}
	return false;
}

// The shell's own environment, which an engine of this platform needs
// (HOME, PATH, the locale, the sound server under XDG_RUNTIME_DIR), with the
// engine's own variables taken from the environment job alone, in its
// order: one the job leaves unset is not passed even when the shell has it.
// Copied, so that no later change of the shell's environment reaches them.
std::vector<std::string>
engine_environment(const VorlaCommandArguments& variables)
{
	std::vector<std::string> list;
	for (char** entry = environ; *entry != NULL; entry++) {
		if (!is_engine_variable(*entry))
			list.push_back(*entry);
	}
	for (int32 i = 0; i < variables.Count(); i++)
		list.push_back(variables[i]);
	return list;
}

}	// namespace


VorlaEngineRun::VorlaEngineRun()
	:
	fFailedStep(kNoFailure),
	fMaster(-1),
	fEnd{-1, -1},
	fChild(B_BAD_THREAD_ID),
	fMonitorThread(B_BAD_THREAD_ID),
	fEnded(false),
	fExitStatus(B_OK),
	fStartTime(0),
	fEndTime(0)
{
}


VorlaEngineRun::~VorlaEngineRun()
{
	if (fMonitorThread >= 0) {
		Abort();
		while (wait_for_thread(fMonitorThread, NULL) == B_INTERRUPTED) {
		}
	}
	close_descriptor(fMaster);
	close_descriptor(fEnd[0]);
	close_descriptor(fEnd[1]);
}


status_t
VorlaEngineRun::Start(const char* program, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment, EndHook ended)
{
	if (fMonitorThread >= 0 || fFailedStep != kNoFailure)
		return B_NOT_ALLOWED;
	if (program == NULL || program[0] == '\0')
		return Fail(kEngineStep, B_BAD_VALUE);
	fEndHook = std::move(ended);

	// Standard input: the read end of a pipe whose write end is closed.
	int input[2];
	status_t status = make_pipe(input);
	if (status != B_OK)
		return Fail(kInputStep, status);
	close(input[1]);
	status = make_pipe(fEnd);
	if (status != B_OK) {
		close(input[0]);
		return Fail(kInputStep, status);
	}
	int slave = -1;
	status = open_pseudo_terminal(&fMaster, &slave);
	if (status != B_OK) {
		fMaster = -1;
		close(input[0]);
		return Fail(kTerminalStep, status);
	}
	// The size is there before the engine's first look at it.
	SetTerminalSize(80, 25);
	status = Load(job, program, environment, input[0], slave);
	close(slave);
	close(input[0]);
	if (status != B_OK)
		return Fail(kEngineStep, status);
	status = Follow();
	if (status != B_OK) {
		KillAndReap();
		return Fail(kMonitorStep, status);
	}
	return B_OK;
}


bigtime_t
VorlaEngineRun::Elapsed() const
{
	if (fStartTime == 0)
		return 0;
	bigtime_t end = fEnded.load() ? fEndTime.load() : system_time();
	return end - fStartTime;
}


status_t
VorlaEngineRun::SetTerminalSize(int32 columns, int32 rows)
{
	if (fMaster < 0 || columns <= 0 || rows <= 0)
		return B_BAD_VALUE;
	struct winsize size = {};
	size.ws_col = (unsigned short)columns;
	size.ws_row = (unsigned short)rows;
	return ioctl(fMaster, TIOCSWINSZ, &size) == 0 ? B_OK : B_ERROR;
}


void
VorlaEngineRun::WaitForEnd() const
{
	if (fMonitorThread < 0)
		return;
	struct pollfd end = { fEnd[0], POLLIN, 0 };
	while (!fEnded.load()) {
		if (poll(&end, 1, -1) < 0 && errno != EINTR)
			break;
	}
}


void
VorlaEngineRun::Abort()
{
	// A child already reaped is no longer in the kit's table: the signal
	// then fails instead of reaching a process that got its number.
	thread_id child = fChild.load();
	if (child >= 0)
		send_signal(child, SIGKILL);
}


// Whatever was made for the run goes; the run stays failed.
status_t
VorlaEngineRun::Fail(Step step, status_t status)
{
	fFailedStep = step;
	fStartTime = 0;
	close_descriptor(fMaster);
	close_descriptor(fEnd[0]);
	close_descriptor(fEnd[1]);
	return status;
}


// The child gets its descriptors and directory from load_image_etc itself:
// the caller's own standard descriptors and working directory are never
// changed, so runs started at once from several threads cannot take each
// other's terminal.
status_t
VorlaEngineRun::Load(const VorlaAbstractJob& job, const char* program,
	const VorlaEnvironmentJob& environment, int input, int slave)
{
	VorlaCommandArguments arguments(job, program);
	const std::vector<std::string> variables = engine_environment(
		VorlaCommandArguments(environment, NULL));
	std::vector<const char*> environmentVector;
	for (const std::string& variable : variables)
		environmentVector.push_back(variable.c_str());
	environmentVector.push_back(NULL);
	const BPath directory = job.CurrentDirectory();
	const int descriptors[3] = { input, slave, slave };
	fArguments.assign(arguments.Vector(),
		arguments.Vector() + arguments.Count());
	fStartTime = system_time();
	fResult = VorlaRunResult(job, environment);
	thread_id child = load_image_etc(arguments.Count(), arguments.Vector(),
		environmentVector.data(), descriptors,
		directory.InitCheck() == B_OK ? directory.Path() : NULL);
	if (child < 0)
		return child;
	fChild = child;
	return B_OK;
}


// The monitor's wait lets the engine go: until then it waits in the kit,
// already in its own process group.
status_t
VorlaEngineRun::Follow()
{
	thread_id monitor = spawn_thread(MonitorStub, "engine monitor",
		B_LOW_PRIORITY, this);
	if (monitor < 0)
		return monitor;
	status_t status = resume_thread(monitor);
	if (status != B_OK) {
		kill_thread(monitor);
		wait_for_thread(monitor, NULL);
		return status;
	}
	fMonitorThread = monitor;
	return B_OK;
}


void
VorlaEngineRun::KillAndReap()
{
	thread_id child = fChild.exchange(B_BAD_THREAD_ID);
	if (child < 0)
		return;
	send_signal(child, SIGKILL);
	while (wait_for_thread(child, NULL) == B_INTERRUPTED) {
	}
}


int32
VorlaEngineRun::MonitorStub(void* run)
{
	return static_cast<VorlaEngineRun*>(run)->Monitor();
}


int32
VorlaEngineRun::Monitor()
{
	const thread_id child = fChild.load();
	status_t exitValue = B_OK;
	status_t result;
	while ((result = wait_for_thread(child, &exitValue)) == B_INTERRUPTED) {
	}
	fExitStatus = result == B_OK ? exitValue : 127;
	fEndTime = system_time();
	fChild = B_BAD_THREAD_ID;
	if (fEndHook)
		fEndHook();
	fEnded = true;
	char byte = 1;
	ssize_t ignored = write(fEnd[1], &byte, 1);
	(void)ignored;
	return 0;
}
