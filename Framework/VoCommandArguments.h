#ifndef VO_COMMAND_ARGUMENTS_H
#define VO_COMMAND_ARGUMENTS_H

#include <SupportDefs.h>

class VorlaAbstractJob;

// A job's argument vector (or an environment job's list of variables), as
// the job's CopyCommandArguments builds it, owned: the vector goes with the
// object. Read-only; ends at its null element, as execve wants it.
class VorlaCommandArguments {
public:
	// `program` is element 0 of a run's vector; an environment job ignores it.
	VorlaCommandArguments(const VorlaAbstractJob& job, const char* program);
	~VorlaCommandArguments();

	int32 Count() const { return fCount; }
	const char* operator[](int32 index) const { return fVector[index]; }
	const char** Vector() const { return (const char**)fVector; }

private:
	VorlaCommandArguments(const VorlaCommandArguments&) = delete;
	VorlaCommandArguments& operator=(const VorlaCommandArguments&) = delete;

	char** fVector;
	int32 fCount;
};

#endif	// VO_COMMAND_ARGUMENTS_H
