#ifndef VO_JOB_CLASSES_H
#define VO_JOB_CLASSES_H

// Makes the six job classes known to instantiate_object. Call it once before
// job files are read; calling it again does no harm.
void register_job_classes();

#endif	// VO_JOB_CLASSES_H
