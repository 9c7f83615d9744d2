#include "VoEnvJob.h"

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
		length = AppendString(buffer, kVariableNames[i], '\0', length);
		length = AppendString(buffer, value, '=', length);
		count++;
	}
	return SplitArguments(buffer, count);
}
