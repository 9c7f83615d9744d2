/*
 * Answers questions about a job class from its descriptor's tables, and turns a number field's
 * text into a value or a problem code. The lookups give NULL for what the class does not have, and
 * job_control_label goes through the slot lookups for fields, so a field's label is kept in one
 * place.
 */
#include "VoJobClassDescriptor.h"

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdlib.h>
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


job_number_problem
read_job_number(JobControlDescriptor::NumberRange range, const char* text,
	double* value)
{
	*value = NAN;
	if (text == NULL || text[0] == '\0')
		return kNumberTaken;
	// strtod would skip leading space, and read "nan", "inf" and "1e999"
	// (as infinity): none is a value the engine can take.
	if (isspace((unsigned char)text[0]))
		return kNotANumber;
	char* end = NULL;
	// strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
	// refuse a good number.
	errno = 0;
	double number = strtod(text, &end);
	// "12x" stops at the x and "5 " at the space, so both are refused; *value is still NAN then.
	if (end == text || *end != '\0' || errno == ERANGE || !isfinite(number))
		return kNotANumber;
	// Zero fails kPositive but passes kNotNegative; -3 fails both, with a different problem for
	// each.
	if (range == JobControlDescriptor::kPositive && !(number > 0))
		return kNumberNotPositive;
	if (range == JobControlDescriptor::kNotNegative && number < 0)
		return kNumberNegative;
	*value = number;
	return kNumberTaken;
}


const char*
job_number_problem_text(job_number_problem problem)
{
	switch (problem) {
		case kNumberTaken:
			break;
		case kNotANumber:
			return "is not a number";
		case kNumberNotPositive:
			return "is not more than 0";
		case kNumberNegative:
			return "is negative";
	}
	return "";
}
