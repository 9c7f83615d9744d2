#ifndef VO_JOB_CLASSES_H
#define VO_JOB_CLASSES_H

class BMessage;
class VorlaAbstractJob;

// Makes the six job classes known to instantiate_object. Call it once before
// job files are read; calling it again does no harm.
void register_job_classes();

// The job an archive describes (through instantiate_object), or NULL when it
// describes no job; an object that is not a job is deleted.
VorlaAbstractJob* instantiate_job(BMessage* archive);

#endif	// VO_JOB_CLASSES_H
