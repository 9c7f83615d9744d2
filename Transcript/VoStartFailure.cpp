/*
 * Turns a failed start of the engine into a sentence for a person. Sentence() gets the cause from
 * StatusText() and puts before it what could not be set up, or the program's name when the engine
 * itself is at fault.
 */
#include "VoStartFailure.h"

#include <stdio.h>

#include <Errors.h>


std::string
VorlaStartFailure::StatusText(status_t status)
{
	// Codes that mean the same to a reader share a text, written in lower case without a full stop
	// because Sentence() adds it after a colon.
	switch (status) {
		case B_ENTRY_NOT_FOUND:
		case B_FILE_NOT_FOUND:
			return "no such file or directory";
		case B_PERMISSION_DENIED:
		case B_NOT_ALLOWED:
			return "permission denied";
		case B_IS_A_DIRECTORY:
			return "is a directory";
		case B_NOT_A_DIRECTORY:
			return "a component of the path is not a directory";
		case B_NAME_TOO_LONG:
			return "name too long";
		case B_LINK_LIMIT:
			return "too many symbolic links";
		case B_DEVICE_FULL:
			return "no space left on device";
		case B_READ_ONLY_DEVICE:
			return "read-only file system";
		case B_FILE_EXISTS:
			return "file exists";
		case B_NO_MEMORY:
			return "out of memory";
		case B_NO_MORE_FDS:
			return "too many open files";
		case B_NO_MORE_THREADS:
			return "no more threads";
		case B_NOT_AN_EXECUTABLE:
			return "not an executable";
		case B_BUSY:
			return "busy";
		case B_IO_ERROR:
			return "input/output error";
		default:
		{
			char text[48];
			// Cast to unsigned for the hexadecimal form: -1 shows as "error 0xffffffff".
			snprintf(text, sizeof(text), "error %#x", (unsigned)status);
			return text;
		}
	}
}


std::string
VorlaStartFailure::Sentence(VorlaEngineRun::Step step, const char* program,
	status_t status)
{
	const std::string fault = StatusText(status);
	switch (step) {
		case VorlaEngineRun::kTerminalStep:
			return "No pseudo-terminal: " + fault + ".";
		case VorlaEngineRun::kInputStep:
			return "No pipe for the engine: " + fault + ".";
		case VorlaEngineRun::kMonitorStep:
			return "Cannot follow the engine: " + fault + ".";
		// These leave the switch for the form that names the program, as in "prog: is a
		// directory."
		case VorlaEngineRun::kEngineStep:
		case VorlaEngineRun::kNoFailure:
			break;
	}
	// A std::string cannot be built from NULL, so a missing name becomes empty.
	return std::string(program != NULL ? program : "") + ": " + fault + ".";
}
