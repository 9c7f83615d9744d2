#include "VoJobClassDescriptor.h"

#include <string.h>


const char*
job_filename_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.filenameSlotCount
		? jobClass.filenameSlots[index] : NULL;
}


const char*
job_number_slot_name(const JobClassDescriptor& jobClass, size_t index)
{
	return index < jobClass.numberSlotCount
		? jobClass.numberSlots[index] : NULL;
}


const JobControlDescriptor*
find_job_control(const JobClassDescriptor& jobClass, const char* code)
{
	if (code == NULL)
		return NULL;
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		if (strcmp(jobClass.controls[i].code, code) == 0)
			return &jobClass.controls[i];
	}
	return NULL;
}


const char*
job_control_label(const JobClassDescriptor& jobClass,
	const JobControlDescriptor& control)
{
	switch (control.kind) {
		case JobControlDescriptor::kFilenameField:
			return job_filename_slot_name(jobClass, control.slot);
		case JobControlDescriptor::kNumberField:
			return job_number_slot_name(jobClass, control.slot);
		default:
			return control.label;
	}
}
