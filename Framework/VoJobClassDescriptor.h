#ifndef VO_JOB_CLASS_DESCRIPTOR_H
#define VO_JOB_CLASS_DESCRIPTOR_H

#include <Archivable.h>
#include <SupportDefs.h>

#include <stddef.h>

#include <algorithm>
#include <array>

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

	// The values a number field takes, besides none (empty text): the
	// engine's sizes, rates, tempo and counts are positive.
	enum NumberRange {
		kAnyNumber = 0,
		kPositive,		// more than 0
		kNotNegative	// 0 or more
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
	// Number fields only.
	NumberRange	range;
	// What the control's tooltip says: the engine switch it sets and what
	// that does, "-o FILE: write the sound to FILE".
	const char*	toolTip = NULL;
};

// What is wrong with a number field's text, if anything.
enum job_number_problem {
	kNumberTaken = 0,
	kNotANumber,		// not wholly a finite number
	kNumberNotPositive,
	kNumberNegative
};

// Reads a number field's text as every editor and vorla-job set do: the
// whole text one finite number (no space around it) within `range`, or
// empty for none (NAN).
job_number_problem read_job_number(JobControlDescriptor::NumberRange range,
	const char* text, double* value);
// What the problem is, in words that follow the text: "is not a number".
const char* job_number_problem_text(job_number_problem problem);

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
	// What the New menus call the class ("Heterodyne Filter"): jobClass
	// when NULL.
	const char*			fullName = NULL;
};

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

// The rows of a class's table of controls.
namespace job_controls {

typedef JobControlDescriptor Control;

inline constexpr Control
filename_field(const char* code, int32 slot, const char* toolTip,
	Control::FilenameKind filenameKind = Control::kPlainFilename)
{
	return { code, Control::kFilenameField, slot, NULL, 0, 0, NULL,
		filenameKind, Control::kAnyNumber, toolTip };
}

inline constexpr Control
mandatory_filename_field(const char* code, int32 slot, const char* toolTip)
{
	return filename_field(code, slot, toolTip, Control::kMandatoryFilename);
}

inline constexpr Control
menu_filename_field(const char* code, int32 slot, const char* toolTip)
{
	return filename_field(code, slot, toolTip, Control::kMenuFilename);
}

inline constexpr Control
number_field(const char* code, const char* format, int32 slot,
	const char* toolTip, Control::NumberRange range = Control::kAnyNumber)
{
	return { code, Control::kNumberField, slot, format, 0, 0, NULL,
		Control::kPlainFilename, range, toolTip };
}

inline constexpr Control
positive_number_field(const char* code, const char* format, int32 slot,
	const char* toolTip)
{
	return number_field(code, format, slot, toolTip, Control::kPositive);
}

inline constexpr Control
non_negative_number_field(const char* code, const char* format, int32 slot,
	const char* toolTip)
{
	return number_field(code, format, slot, toolTip, Control::kNotNegative);
}

inline constexpr Control
switch_box(const char* code, const char* label, uint32 mask,
	const char* toolTip)
{
	return { code, Control::kSwitch, -1, NULL, mask, 0, label,
		Control::kPlainFilename, Control::kAnyNumber, toolTip };
}

inline constexpr Control
choice(const char* code, const char* label, uint32 mask, uint32 value,
	const char* toolTip)
{
	return { code, Control::kChoice, -1, NULL, mask, value, label,
		Control::kPlainFilename, Control::kAnyNumber, toolTip };
}

// The rows of several tables one after the other: a family's rows and a
// member's own.
template<class Row, size_t... Counts>
constexpr std::array<Row, (Counts + ...)>
joined(const std::array<Row, Counts>&... parts)
{
	std::array<Row, (Counts + ...)> rows{};
	size_t next = 0;
	((std::copy(parts.begin(), parts.end(), rows.begin() + next),
		next += parts.size()), ...);
	return rows;
}

}	// namespace job_controls

#endif	// VO_JOB_CLASS_DESCRIPTOR_H
