#ifndef JOB_COMMANDS_H
#define JOB_COMMANDS_H

// What the commands of vorla-job share. The helpers live in VorlaJobTool.cpp;
// each further command has a source file of its own.

#include <SupportDefs.h>

#include <memory>
#include <string>

class VorlaAbstractJob;

namespace vorla_job {

// Ends the command with a one-line message for the user, "FILE: reason"
// (the file name shown escaped), or just the reason when `file` is NULL.
[[noreturn]] void fail(const char* file, const std::string& reason);

// Text from a job file or the command line as one line that does nothing to
// a terminal.
std::string escaped(const char* text);

std::string status_reason(status_t status);
std::string errno_reason(int error);

// The job a job file holds, its entry set to the file; fails otherwise.
std::unique_ptr<VorlaAbstractJob> read_job(const char* file);

// The engine the shell would run (the user's choice, else vorla beside
// this program, else on the PATH); fails when there is none.
std::string default_program();

// vorla-job set FILE CODE=VALUE ...: `arguments` are what follows "set".
int set_job_controls(int count, char** arguments);

// vorla-job run [--program PATH] FILE: `arguments` are what follows "run".
int run_job(int count, char** arguments);

}	// namespace vorla_job

#endif	// JOB_COMMANDS_H
