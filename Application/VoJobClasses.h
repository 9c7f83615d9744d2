#ifndef VO_JOB_CLASSES_H
#define VO_JOB_CLASSES_H

#include <stddef.h>

#include "VoJobClassDescriptor.h"

class BMessage;
class VorlaAbstractJob;

// Every job class the program knows, in the order synthesis, cv, hf, lp,
// pv, environment: the one list of them, for whatever must know them all
// (the application, vorla-job, the readers of job files). Each class's own
// windows take its descriptor from the class itself.
struct JobClassList {
	const JobClassDescriptor& operator[](size_t index) const
		{ return *classes[index]; }

	const JobClassDescriptor* const classes[6];
};

extern const JobClassList kJobClasses;
extern const size_t kJobClassCount;

// The class of that archive class name or vorla-job type name, or NULL.
const JobClassDescriptor* find_job_class(const char* className);
const JobClassDescriptor* find_job_type(const char* typeName);

// Makes the job classes known to instantiate_object. Call it once before
// job files are read; calling it again does no harm.
void register_job_classes();

// The job an archive describes (through instantiate_object), or NULL when it
// describes no job; an object that is not a job is deleted.
VorlaAbstractJob* instantiate_job(BMessage* archive);

#endif	// VO_JOB_CLASSES_H
