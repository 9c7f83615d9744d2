// Reads arbitrary bytes as a job file, the way the shell opens one, and
// exercises whatever job comes out.

#include <stddef.h>
#include <stdint.h>

#include <memory>

#include <DataIO.h>
#include <Message.h>

#include "VoAbstractJob.h"
#include "VoJobClasses.h"

namespace {

// A broken rule ends in __builtin_trap(), which stops the process so that the fuzzer keeps the
// input. A message that makes no job is no failure and is passed over.
void
exercise(BMessage& archive)
{
	std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
	if (!job)
		return;

	BMessage again;
	if (job->Archive(&again, true) == B_OK) {
		BMallocIO flattened;
		if (again.Flatten(&flattened) == B_OK) {
			BMessage reread;
			if (reread.Unflatten((const char*)flattened.Buffer(),
					flattened.BufferLength()) != B_OK)
				__builtin_trap();
			std::unique_ptr<VorlaAbstractJob> copy(instantiate_job(&reread));
			// What was read once must read back as the same job.
			if (!copy || !(*copy == *job))
				__builtin_trap();
		}
	}

	long count = 0;
	char** arguments = job->CopyCommandArguments("vorla", count);
	for (long i = 0; arguments[i] != NULL; i++)
		(void)arguments[i][0];
	// One delete[] on the first pointer releases the words. It must come before the array goes,
	// since arguments[0] is read from that array.
	if (arguments[0] != NULL)
		delete[] arguments[0];
	delete[] arguments;

	char* title = job->CopyWindowTitle();
	delete[] title;
	job->IsValid();
	job->CurrentDirectory();

	std::unique_ptr<VorlaAbstractJob> clone(job->Clone());
	if (!(*clone == *job))
		__builtin_trap();
	clone->Become(*job);
	// A new job may or may not equal the one read, so the result is dropped and just the
	// comparison is run.
	std::unique_ptr<VorlaAbstractJob> fresh(job->New());
	(void)(*fresh == *job);
}

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	register_job_classes();
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage archive;
	if (archive.Unflatten((const char*)data, (ssize_t)size) == B_OK)
		exercise(archive);

	// The same bytes go through the stream overload too, so input that only one of the two ways
	// accepts is still exercised.
	BMemoryIO stream(data, size);
	BMessage streamed;
	if (streamed.Unflatten(&stream) == B_OK)
		exercise(streamed);
	return 0;
}
