#include "VoCommandArguments.h"

#include "VoAbstractJob.h"


// Counted up to the null element: not every job sets the count it is
// handed (an environment job ignores it).
VorlaCommandArguments::VorlaCommandArguments(const VorlaAbstractJob& job,
		const char* program)
	:
	fVector(NULL),
	fCount(0)
{
	long unused = 0;
	fVector = job.CopyCommandArguments(program, unused);
	while (fVector[fCount] != NULL)
		fCount++;
}


// The strings are one buffer, which the first element points to.
VorlaCommandArguments::~VorlaCommandArguments()
{
	if (fVector[0] != NULL)
		delete[] fVector[0];
	delete[] fVector;
}
