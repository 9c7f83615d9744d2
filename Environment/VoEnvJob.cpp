/*
 * Holds three environment variables as a job, one per filename slot, so that they can be edited,
 * saved and compared as other jobs are. The values come from the process when a job is built by
 * count, or else from an archive or another job. CopyCommandArguments() turns the slots into
 * NAME=value strings instead of a command line.
 */
#include "VoEnvJob.h"

#include <stdlib.h>

#include <typeinfo>

#include <Message.h>

#include "VoJobWindowFactory.h"

// The index is the slot number, so another order here would pair the values of existing jobs with
// other names.
const char* const VorlaEnvironmentJob::kVariableNames[kVariableCount] = {
	"SFDIR",
	"SSDIR",
	"SADIR"
};


VorlaEnvironmentJob::VorlaEnvironmentJob(bool untitled,
		unsigned long filenameCount)
	:
	VorlaAbstractJob(untitled, filenameCount, 0, 0)
{
	// filenameCount must cover these slots. A variable missing from the process leaves its slot as
	// the base class made it.
	for (int32 i = 0; i < kVariableCount; i++) {
		const char* value = getenv(kVariableNames[i]);
		if (value != NULL)
			SetFilename(i, value);
	}
}


VorlaEnvironmentJob::VorlaEnvironmentJob(const VorlaEnvironmentJob& other)
	:
	VorlaAbstractJob(other)
{
}


VorlaEnvironmentJob::VorlaEnvironmentJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
{
}


VorlaEnvironmentJob::~VorlaEnvironmentJob()
{
}


VorlaEnvironmentJob&
VorlaEnvironmentJob::operator=(const VorlaEnvironmentJob& other)
{
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaEnvironmentJob::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaEnvironmentJob(archive);
}


status_t
VorlaEnvironmentJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaEnvironmentJob::New() const
{
	// The new job starts from the process's variables, read by the constructor, not from the
	// values of this job.
	return new VorlaEnvironmentJob(true, kVariableCount);
}


VorlaAbstractJob*
VorlaEnvironmentJob::Clone() const
{
	return new VorlaEnvironmentJob(*this);
}


VorlaAbstractJob&
VorlaEnvironmentJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaEnvironmentJob&>(other);
	return *this;
}


bool
VorlaEnvironmentJob::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const VorlaEnvironmentJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


bool
VorlaEnvironmentJob::IsValid() const
{
	// No slot is mandatory: an environment with nothing set still counts as valid.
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
	// With SFDIR set to /a, SSDIR unset and SADIR set to /b, the result is SFDIR=/a and SADIR=/b
	// with a count of 2. With none set, buffer stays NULL and count 0.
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


const char*
VorlaEnvironmentJob::JobClass() const
{
	return kJobClass;
}


char*
VorlaEnvironmentJob::CopyWindowTitle() const
{
	return CopyString(kJobClass);
}


BWindow*
VorlaEnvironmentJob::CreateWindow(BPoint defaultPosition) const
{
	return create_job_window(kClassName, *this, defaultPosition);
}
