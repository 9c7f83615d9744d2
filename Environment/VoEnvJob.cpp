/*
 * Keeps the engine's environment variables as the filename slots of a job: a new job takes them
 * from the process through getenv, and CopyCommandArguments packs the set ones into NAME=value
 * strings. The index in kVariableNames is the slot number throughout, also in kControls below.
 */
#include "VoEnvJob.h"

#include <iterator>

#include <stdlib.h>

const char* const VorlaEnvironmentJob::kVariableNames[kVariableCount] = {
	"SFDIR",
	"SSDIR",
	"SADIR"
};


VorlaEnvironmentJob::VorlaEnvironmentJob(bool untitled,
		unsigned long filenameCount)
	:
	VorlaJobType(untitled, filenameCount, 0, 0)
{
	for (int32 i = 0; i < kVariableCount; i++) {
		const char* value = getenv(kVariableNames[i]);
		if (value != NULL)
			SetFilename(i, value);
	}
}


VorlaEnvironmentJob::VorlaEnvironmentJob(BMessage* archive)
	:
	VorlaJobType(archive)
{
}


bool
VorlaEnvironmentJob::IsValid() const
{
	return true;
}


BPath
VorlaEnvironmentJob::CurrentDirectory() const
{
	return BPath();
}


char**
VorlaEnvironmentJob::CopyCommandArguments(const char*, long&) const
{
	char* buffer = NULL;
	unsigned long length = 0;
	long count = 0;
	for (int32 i = 0; i < kVariableCount; i++) {
		const char* value = Filename(i);
		if (!IsSet(value))
			continue;
		// With "/a" in slot 0 and "/b" in slot 2 the buffer becomes SFDIR=/a, a NUL, SADIR=/b. The
		// first append drops its separator, and length is carried along because strlen would stop
		// at the NUL between the strings. With nothing set, the vector holds just its null
		// element.
		length = AppendString(buffer, kVariableNames[i], '\0', length);
		length = AppendString(buffer, value, '=', length);
		count++;
	}
	return SplitArguments(buffer, count);
}


// #pragma mark - The class's controls


namespace {

using namespace job_controls;

typedef VorlaEnvironmentJob Job;

const Control kControls[] = {
	filename_field("sfdir", 0,
		"SFDIR: the folder the engine writes sound files in"),
	filename_field("ssdir", 1,
		"SSDIR: the folder the engine looks for sound files in"),
	filename_field("sadir", 2,
		"SADIR: the folder the engine keeps analysis files in")
};

static_assert(std::size(Job::kVariableNames) == Job::kVariableCount);
}	// namespace


const JobClassDescriptor VorlaEnvironmentJob::kDescriptor = {
	kClassName, "environment", kJobClass, Instantiate, Make,
	kVariableNames, kVariableCount, NULL, 0,
	kControls, std::size(kControls)
};
