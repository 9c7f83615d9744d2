/*
 * Finds job classes by linear search of one fixed descriptor table and registers that table's
 * instantiate functions, through which instantiate_job turns an archive into a job the caller must
 * delete.
 */
#include "VoJobClasses.h"

#include <string.h>

#include <iterator>

#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"


// The header fixes the array at six: a shorter list here would leave null entries, which the
// searches below dereference.
const JobClassList kJobClasses = { {
	&VorlaSynthesisJob::kDescriptor,
	&VorlaCVAnalysisJob::kDescriptor,
	&VorlaHFAnalysisJob::kDescriptor,
	&VorlaLPAnalysisJob::kDescriptor,
	&VorlaPVAnalysisJob::kDescriptor,
	&VorlaEnvironmentJob::kDescriptor
} };

const size_t kJobClassCount = std::size(kJobClasses.classes);


const JobClassDescriptor*
find_job_class(const char* className)
{
	if (className == NULL)
		return NULL;
	for (const JobClassDescriptor* jobClass : kJobClasses.classes) {
		if (strcmp(jobClass->className, className) == 0)
			return jobClass;
	}
	return NULL;
}


const JobClassDescriptor*
find_job_type(const char* typeName)
{
	if (typeName == NULL)
		return NULL;
	for (const JobClassDescriptor* jobClass : kJobClasses.classes) {
		if (strcmp(jobClass->typeName, typeName) == 0)
			return jobClass;
	}
	return NULL;
}


void
register_job_classes()
{
	for (const JobClassDescriptor* jobClass : kJobClasses.classes)
		register_instantiation_func(jobClass->className, jobClass->instantiate);
}


VorlaAbstractJob*
instantiate_job(BMessage* archive)
{
	BArchivable* object = instantiate_object(archive);
	// The cast gives NULL for a NULL object too, and deleting NULL does nothing, so a failed
	// instantiation needs no check.
	VorlaAbstractJob* job = dynamic_cast<VorlaAbstractJob*>(object);
	if (job == NULL)
		delete object;
	return job;
}
