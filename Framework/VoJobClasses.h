#ifndef VO_JOB_CLASSES_H
#define VO_JOB_CLASSES_H

#include <Archivable.h>

#include <stddef.h>

class BMessage;
class VorlaAbstractJob;

// What is known of one job class without an instance: its names, how to make
// one, and what its slots mean in the editor windows' words.
struct JobClassDescriptor {
	const char*			className;	// the archive's "class"
	const char*			typeName;	// vorla-job's word for it, "synthesis"
	const char*			jobClass;	// JobClass() of its jobs, "Synthesis"
	instantiation_func	instantiate;
	// A default job of the class, with its full slot counts; an untitled
	// one takes the next "Untitled N" name.
	VorlaAbstractJob*	(*newJob)(bool untitled);
	// One label per slot, as many as a new job has; NULL for a slot that no
	// window shows.
	const char* const*	filenameSlots;
	size_t				filenameSlotCount;
	const char* const*	numberSlots;
	size_t				numberSlotCount;
};

// Every job class, in the order synthesis, cv, hf, lp, pv, environment.
extern const JobClassDescriptor kJobClasses[];
extern const size_t kJobClassCount;

// The class of that archive class name or vorla-job type name, or NULL.
const JobClassDescriptor* find_job_class(const char* className);
const JobClassDescriptor* find_job_type(const char* typeName);

// The label of slot `index`, or NULL where the slot has none (beyond the
// class's slots, or unused).
const char* job_filename_slot_name(const JobClassDescriptor& jobClass,
	size_t index);
const char* job_number_slot_name(const JobClassDescriptor& jobClass,
	size_t index);

// Makes the job classes known to instantiate_object. Call it once before
// job files are read; calling it again does no harm.
void register_job_classes();

// The job an archive describes (through instantiate_object), or NULL when it
// describes no job; an object that is not a job is deleted.
VorlaAbstractJob* instantiate_job(BMessage* archive);

#endif	// VO_JOB_CLASSES_H
