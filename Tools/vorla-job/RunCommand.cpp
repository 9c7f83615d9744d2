// vorla-job run: runs the engine for a job file as the shell's transcript
// window does, with the terminal's output on standard output.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <OS.h>
#include <Path.h>

#include "JobCommands.h"
#include "VoAbstractJob.h"
#include "VoEngineRun.h"
#include "VoEnvJob.h"
#include "VoEnvironmentSettings.h"
#include "VoJobClasses.h"
#include "VoSoundSummary.h"

namespace vorla_job {

namespace {

// The write end of the pipe the signal handler reports to.
int sSignalPipe = -1;

void
note_signal(int signal)
{
	const int saved = errno;
	unsigned char number = (unsigned char)signal;
	ssize_t ignored = write(sSignalPipe, &number, 1);
	(void)ignored;
	errno = saved;
}

// A pipe whose two ends are close-on-exec.
void
make_pipe(int ends[2], const char* file)
{
	if (pipe2(ends, O_CLOEXEC) != 0)
		fail(file, errno_reason(errno));
}

// What the shell reads at start-up: the settings file of the user, else the
// common one, else the process's own variables. A file that holds no
// environment job is passed over, as the shell does.
VorlaEnvironmentJob
start_up_environment()
{
	for (int32 place = 0; place < VorlaEnvironmentSettings::kPlaceCount;
			place++) {
		BPath path;
		if (VorlaEnvironmentSettings::FindFile(place, path) != B_OK)
			continue;
		BEntry entry(path.Path(), false);
		if (!entry.IsFile())
			continue;
		BFile settings(&entry, B_READ_ONLY);
		BMessage archive;
		if (settings.InitCheck() != B_OK
			|| archive.Unflatten(&settings) != B_OK)
			continue;
		std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
		if (VorlaEnvironmentJob* environment
				= dynamic_cast<VorlaEnvironmentJob*>(job.get()))
			return *environment;
	}
	return VorlaEnvironmentJob(false, VorlaEnvironmentJob::kVariableCount);
}

// The engine's path as it will be executed: a relative one is taken from
// where vorla-job was started, not from the job's directory.
std::string
absolute_program(const char* program)
{
	if (program[0] == '/')
		return program;
	char* here = getcwd(NULL, 0);
	if (here == NULL)
		return program;
	std::string path = std::string(here) + "/" + program;
	free(here);
	return path;
}

bool
write_all(int fd, const char* data, size_t length)
{
	while (length > 0) {
		ssize_t written = write(fd, data, length);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		data += written;
		length -= (size_t)written;
	}
	return true;
}

// One read of the terminal copied to standard output.
enum CopyResult { kCopied, kTerminalClosed, kOutputClosed, kNothing };

CopyResult
copy_output(int master)
{
	char buffer[16384];
	ssize_t got = read(master, buffer, sizeof(buffer));
	if (got < 0 && errno == EINTR)
		return kCopied;
	if (got < 0 && errno == EAGAIN)
		return kNothing;
	if (got <= 0)
		return kTerminalClosed;
	return write_all(STDOUT_FILENO, buffer, (size_t)got)
		? kCopied : kOutputClosed;
}

// What vorla-job says when the engine cannot be started.
std::string
start_failure(VorlaEngineRun::Step step, const std::string& program,
	status_t status)
{
	switch (step) {
		case VorlaEngineRun::kTerminalStep:
			return "no pseudo-terminal: " + status_reason(status);
		case VorlaEngineRun::kMonitorStep:
			return "cannot follow the engine: " + status_reason(status);
		case VorlaEngineRun::kEngineStep:
			return escaped(program.c_str()) + ": " + status_reason(status);
		default:
			return status_reason(status);
	}
}

// Copies the terminal to standard output until the engine has ended; a
// signal caught meanwhile, or a standard output that has closed, aborts
// the run. The signal caught, or 0.
int
follow(VorlaEngineRun& run, int signals)
{
	const int master = run.Master();
	int caught = 0;
	bool terminalOpen = true;
	bool aborted = false;
	for (;;) {
		struct pollfd watched[3] = {
			{ run.EndDescriptor(), POLLIN, 0 },
			{ signals, POLLIN, 0 },
			{ terminalOpen ? master : -1, POLLIN, 0 }
		};
		if (poll(watched, 3, -1) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (watched[1].revents != 0) {
			unsigned char number = 0;
			if (read(signals, &number, 1) == 1 && caught == 0)
				caught = number;
			if (!aborted) {
				run.Abort();
				aborted = true;
			}
		}
		if (terminalOpen && watched[2].revents != 0) {
			CopyResult result = copy_output(master);
			if (result == kTerminalClosed)
				terminalOpen = false;
			else if (result == kOutputClosed && !aborted) {
				run.Abort();
				aborted = true;
				terminalOpen = false;
			}
		}
		if (watched[0].revents != 0)
			break;
	}

	// The engine has ended; what it wrote last is still in the terminal.
	// Children it left behind may keep the terminal open, so only what is
	// there now is read.
	fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
	while (terminalOpen && copy_output(master) == kCopied) {
	}
	run.WaitForEnd();
	return caught;
}

// The sound the run rendered, summed up on standard error after all the
// engine wrote; nothing when the run wrote none.
void
print_sound_summary(const VorlaRunResult& result)
{
	if (result.ResultKind() != VorlaRunResult::kSoundFile
		|| !result.WrittenByRun())
		return;
	VorlaSoundSummary summary;
	if (summary.Read(result.Path().c_str(), 0) == B_ENTRY_NOT_FOUND)
		return;
	fprintf(stderr, "%s\n", summary.Line().c_str());
}

}	// namespace


int
run_job(int count, char** arguments)
{
	const char* file = NULL;
	const char* program = NULL;
	bool options = true;
	for (int i = 0; i < count; i++) {
		const char* argument = arguments[i];
		if (options && strcmp(argument, "--") == 0)
			options = false;
		else if (options && strcmp(argument, "--program") == 0) {
			if (i + 1 >= count)
				fail(file, "--program needs a PATH");
			program = arguments[++i];
		} else if (options && strncmp(argument, "--program=", 10) == 0)
			program = argument + 10;
		else if (options && argument[0] == '-' && argument[1] != '\0')
			fail(file, "unknown option '" + escaped(argument) + "'");
		else if (file == NULL)
			file = argument;
		else
			fail(file, "unexpected argument '" + escaped(argument) + "'");
	}
	if (file == NULL)
		fail(NULL, "usage: vorla-job run [--program PATH] FILE");
	if (program != NULL && program[0] == '\0')
		fail(file, "--program needs a PATH");

	// A closed standard descriptor would be taken by one of the pipes below
	// and then lent to the engine in its place.
	for (int fd = 0; fd < 3; fd++) {
		if (fcntl(fd, F_GETFD) < 0 && errno == EBADF
			&& open("/dev/null", O_RDWR) < 0)
			fail(file, errno_reason(errno));
	}

	std::unique_ptr<VorlaAbstractJob> job = read_job(file);
	if (dynamic_cast<VorlaEnvironmentJob*>(job.get()) != NULL)
		fail(file, "an environment job is not run: it is the environment "
			"of the others");

	const std::string programPath = program != NULL
		? absolute_program(program) : default_program();
	const VorlaEnvironmentJob environmentJob = start_up_environment();

	int signalPipe[2];
	make_pipe(signalPipe, file);
	// Caught from before the start, so that a Ctrl+C while the engine
	// loads still aborts it.
	sSignalPipe = signalPipe[1];
	fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = note_signal;
	sigemptyset(&action.sa_mask);
	const int forwarded[] = { SIGINT, SIGTERM, SIGHUP };
	for (int number : forwarded)
		sigaction(number, &action, NULL);
	// A closed standard output shows as a failed write, which aborts.
	signal(SIGPIPE, SIG_IGN);

	int caught = 0;
	status_t exitStatus;
	VorlaRunResult result;
	{
		VorlaEngineRun run;
		status_t status = run.Start(programPath.c_str(), *job, environmentJob);
		if (status != B_OK)
			fail(file, start_failure(run.FailedStep(), programPath, status));
		caught = follow(run, signalPipe[0]);
		exitStatus = run.ExitStatus();
		result = run.Result();
	}

	if (caught != 0) {
		// Ended by the signal it was sent, as a shell or make expects of
		// an interrupted command.
		struct sigaction standard;
		memset(&standard, 0, sizeof(standard));
		standard.sa_handler = SIG_DFL;
		sigaction(caught, &standard, NULL);
		raise(caught);
	}
	print_sound_summary(result);
	return exitStatus;
}

}	// namespace vorla_job
