#ifndef VO_START_FAILURE_H
#define VO_START_FAILURE_H

#include <string>

#include <SupportDefs.h>

#include "VoEngineRun.h"

// Why a run did not start, in the words a person reads in an alert or on a
// terminal: the part that failed and what the system said of it.
class VorlaStartFailure {
public:
	// What the system said, in lower case ("too many open files").
	static std::string StatusText(status_t status);
	// One sentence: "No pseudo-terminal: too many open files.", or the
	// program and its fault when it could not be started.
	static std::string Sentence(VorlaEngineRun::Step step,
		const char* program, status_t status);
};

#endif	// VO_START_FAILURE_H
