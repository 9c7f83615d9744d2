#ifndef VO_JOB_CLASSES_H
#define VO_JOB_CLASSES_H

#include <Archivable.h>
#include <SupportDefs.h>

#include <stddef.h>

class BMessage;
class VorlaAbstractJob;

// One control of a job class's editor or options window that edits the job,
// known by its control code (the control's view name, "orch", "tmpo",
// "vbxl", "wave"): which slot or option bits it edits and how.
struct JobControlDescriptor {
	enum Kind {
		kFilenameField,		// filename slot `slot`
		kNumberField,		// number slot `slot`, shown with `format`
		kSwitch,			// on when any bit of `mask` is set
		kChoice				// chosen when (options & mask) == value
	};

	// How a window shows a filename field.
	enum FilenameKind {
		kPlainFilename = 0,
		kMandatoryFilename = 1,	// coloured: the job needs it
		kMenuFilename = 2		// with a pop-up menu of choices
	};

	const char*	code;
	Kind		kind;
	int32		slot;
	const char*	format;
	uint32		mask;
	uint32		value;
	// The label of a switch or choice; fields take their slot's label.
	const char*	label;
	// Filename fields only.
	FilenameKind filenameKind;
};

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
	// Every control that edits a job of the class, fields first.
	const JobControlDescriptor*	controls;
	size_t						controlCount;
};

// Every job class, in this order.
enum JobClassIndex {
	kSynthesisJobClass = 0,
	kCVJobClass,
	kHFJobClass,
	kLPJobClass,
	kPVJobClass,
	kEnvironmentJobClass
};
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

// The control of that code in the class, or NULL. Codes are case-sensitive.
const JobControlDescriptor* find_job_control(const JobClassDescriptor& jobClass,
	const char* code);

// What the control shows: a switch's or choice's label, a field's slot label.
const char* job_control_label(const JobClassDescriptor& jobClass,
	const JobControlDescriptor& control);

// Makes the job classes known to instantiate_object. Call it once before
// job files are read; calling it again does no harm.
void register_job_classes();

// The job an archive describes (through instantiate_object), or NULL when it
// describes no job; an object that is not a job is deleted.
VorlaAbstractJob* instantiate_job(BMessage* archive);

#endif	// VO_JOB_CLASSES_H
