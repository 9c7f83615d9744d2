// vorla-job set: edits a job file by the codes of its windows' controls.

#include <ctype.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Entry.h>
#include <Path.h>

#include "JobCommands.h"
#include "VoAbstractJob.h"
#include "VoJobClasses.h"

namespace vorla_job {

namespace {

// One CODE=VALUE or CODE argument, checked and ready to apply.
struct Assignment {
	// Not NULL once parse_assignment has returned, which apply relies on; its kind decides which
	// of the fields below counts.
	const JobControlDescriptor*	control;
	std::string					text;
	// NaN means unset, the state a number field is cleared to.
	double						number;
	bool						on;
};

// Matches the class by the text of its name. No return follows the loop because fail throws.
const JobClassDescriptor&
class_of(const VorlaAbstractJob& job, const char* file)
{
	for (size_t i = 0; i < kJobClassCount; i++) {
		if (strcmp(kJobClasses[i].jobClass, job.JobClass()) == 0)
			return kJobClasses[i];
	}
	fail(file, "a job of an unknown class");
}

std::string
code_list(const JobClassDescriptor& jobClass)
{
	std::string list;
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		if (i > 0)
			list += ' ';
		list += jobClass.controls[i].code;
	}
	return list;
}

// What the field shows is what it stores: the number read back from its
// format, as the editor windows keep it.
double
number_as_shown(const char* format, double value)
{
	// The first call only measures; the extra byte allocated below holds the terminating NUL. With
	// a format of "%.2f", 2.71828 becomes "2.72" and is stored as 2.72.
	int length = snprintf(NULL, 0, format, value);
	if (length < 0)
		return value;
	std::string text((size_t)length + 1, '\0');
	snprintf(text.data(), text.size(), format, value);
	// The number must come first in the format: strtod ignores text after it but gives 0 when
	// other text precedes it.
	return strtod(text.c_str(), NULL);
}

// Turns one argument into an Assignment by looking up its code and checking the value as the
// control's kind demands. The job is only asked for its slot counts, never changed; the first
// problem found ends the command through fail.
Assignment
parse_assignment(const char* file, const JobClassDescriptor& jobClass,
	const VorlaAbstractJob& job, const char* argument)
{
	// Splits at the first equals sign, so a file name may contain more of them: "orch=a=b.orc"
	// gives "a=b.orc".
	const char* equals = strchr(argument, '=');
	const std::string code = equals != NULL
		? std::string(argument, equals - argument) : std::string(argument);
	if (code.empty())
		fail(file, "'" + escaped(argument) + "' names no control code");

	// These defaults are results too: an empty number keeps NaN, and "off" keeps false.
	Assignment assignment = { find_job_control(jobClass, code.c_str()), "",
		NAN, false };
	const JobControlDescriptor* control = assignment.control;
	if (control == NULL) {
		fail(file, "unknown control code '" + escaped(code.c_str())
			+ "' for a " + jobClass.typeName + " job (codes: "
			+ code_list(jobClass) + ")");
	}
	const std::string name = escaped(code.c_str());
	// NULL for a bare "tmpo" but an empty string for "tmpo=": the first is refused, the second
	// clears the field.
	const char* value = equals != NULL ? equals + 1 : NULL;

	switch (control->kind) {
		case JobControlDescriptor::kFilenameField:
		case JobControlDescriptor::kNumberField:
		{
			if (value == NULL)
				fail(file, name + " needs a value: " + name + "=VALUE, or "
					+ name + "= to clear it");
			// Counted in the job itself, since a file may hold fewer slots than its class has
			// controls for.
			unsigned long slots = control->kind
					== JobControlDescriptor::kFilenameField
				? job.CountFilenames() : job.CountNumbers();
			if ((unsigned long)control->slot >= slots)
				fail(file, "the job has no slot for " + name);
			if (control->kind == JobControlDescriptor::kFilenameField) {
				assignment.text = value;
				break;
			}
			if (value[0] == '\0')
				break;
			// As the editors' fields take it: a typing error must not
			// become a value.
			job_number_problem problem = read_job_number(control->range,
				value, &assignment.number);
			if (problem != kNumberTaken)
				fail(file, name + ": '" + escaped(value) + "' "
					+ job_number_problem_text(problem));
			assignment.number = number_as_shown(control->format,
				assignment.number);
			break;
		}
		case JobControlDescriptor::kSwitch:
			if (value == NULL)
				fail(file, name + " is a switch: " + name + "=on or " + name
					+ "=off");
			if (strcmp(value, "on") == 0)
				assignment.on = true;
			else if (strcmp(value, "off") != 0)
				fail(file, name + ": '" + escaped(value)
					+ "' is neither on nor off");
			break;
		case JobControlDescriptor::kChoice:
			// Even "wave=" is refused, because its value is empty rather than NULL.
			if (value != NULL)
				fail(file, name + " is a choice and takes no value");
			break;
	}
	return assignment;
}

void
apply(VorlaAbstractJob& job, const Assignment& assignment)
{
	const JobControlDescriptor& control = *assignment.control;
	// Read afresh for each assignment, so that switches and choices set earlier in the same
	// command are kept.
	unsigned long options = job.Options();
	switch (control.kind) {
		case JobControlDescriptor::kFilenameField:
			job.SetFilename(control.slot, assignment.text.c_str());
			break;
		case JobControlDescriptor::kNumberField:
			job.SetNumber(control.slot, assignment.number);
			break;
		case JobControlDescriptor::kSwitch:
			// With options 0x05 and mask 0x04, off gives 0x01 and on leaves 0x05.
			job.SetOptions(assignment.on ? options | control.mask
				: options & ~(unsigned long)control.mask);
			break;
		case JobControlDescriptor::kChoice:
			// The mask spans the whole choice group, so the former choice is cleared before the
			// new one is set. Options 0x13 with mask 0x70 and value 0x20 become 0x03, then 0x23.
			job.SetOptions((options & ~(unsigned long)control.mask)
				| control.value);
			break;
	}
}

}	// namespace


int
set_job_controls(int count, char** arguments)
{
	if (count < 2)
		fail(NULL, "usage: vorla-job set FILE CODE=VALUE|CODE ...");
	const char* file = arguments[0];
	std::unique_ptr<VorlaAbstractJob> job = read_job(file);
	const JobClassDescriptor& jobClass = class_of(*job, file);

	// Every argument is checked before the first change, so that a bad one
	// leaves the file as it was.
	std::vector<Assignment> assignments;
	for (int i = 1; i < count; i++)
		assignments.push_back(parse_assignment(file, jobClass, *job,
			arguments[i]));

	// Saving replaces the file by a new one, which a read-only file must
	// not allow.
	BPath path;
	// read_job has already followed a symbolic link, so this entry names the file behind it and
	// needs no further traversal.
	BEntry entry(&job->GetEntry(), false);
	if (entry.GetPath(&path) == B_OK && access(path.Path(), W_OK) != 0)
		fail(file, errno_reason(errno));

	// Applied in command line order, so a later assignment to the same control wins: "vbxl=on
	// vbxl=off" ends off.
	for (const Assignment& assignment : assignments)
		apply(*job, assignment);
	status_t status = job->Save();
	if (status != B_OK)
		fail(file, status_reason(status));
	// The only normal way out: failures leave as an exception, which main turns into a message and
	// exit status 2.
	return 0;
}

}	// namespace vorla_job
