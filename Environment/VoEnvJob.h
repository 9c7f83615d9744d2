#ifndef VO_ENV_JOB_H
#define VO_ENV_JOB_H

#include "VoJobClassDescriptor.h"
#include "VoJobType.h"

class VorlaEnvironmentJob : public VorlaJobType<VorlaEnvironmentJob> {
public:
	VorlaEnvironmentJob(bool untitled,
		unsigned long filenameCount = kVariableCount);
	VorlaEnvironmentJob(BMessage* archive);

	virtual bool IsValid() const;
	virtual BPath CurrentDirectory() const;
	// The engine's environment: NAME=value for each set variable. Both
	// arguments are ignored; the list ends at its null element.
	virtual char** CopyCommandArguments(const char* program,
		long& count) const;

	static constexpr const char* kClassName = "VorlaEnvironmentJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "Environment Variables";
	// What is known of the class without an instance: its slots' labels
	// and every control of its windows that edits its jobs.
	static const JobClassDescriptor kDescriptor;
	// The title names no file.
	static constexpr const char* kWindowTitleFormat = kJobClass;

	// Must agree with the number of names in the array below and with the window's own count of
	// three text controls.
	enum {
		kVariableCount = 3
	};
	// The index of a name is also its filename slot: name 2 belongs to the value in slot 2, as the
	// window's descriptors pair them.
	static const char* const kVariableNames[kVariableCount];
};

#endif	// VO_ENV_JOB_H
