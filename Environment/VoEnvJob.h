/*
 * Keeps the values of three named environment variables in the filename slots of the shared job
 * base, and overrides the virtual members through which a job is copied, compared, archived, run
 * and shown in a window.
 */
#ifndef VO_ENV_JOB_H
#define VO_ENV_JOB_H

#include "VoAbstractJob.h"

class VorlaEnvironmentJob : public VorlaAbstractJob {
public:
	VorlaEnvironmentJob(bool untitled, unsigned long filenameCount);
	VorlaEnvironmentJob(const VorlaEnvironmentJob& other);
	VorlaEnvironmentJob(BMessage* archive);
	virtual ~VorlaEnvironmentJob();

	VorlaEnvironmentJob& operator=(const VorlaEnvironmentJob& other);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual bool IsValid() const;
	virtual BPath CurrentDirectory() const;
	// The engine's environment: NAME=value for each set variable. Both
	// arguments are ignored; the list ends at its null element.
	virtual char** CopyCommandArguments(const char* program,
		long& count) const;
	virtual const char* JobClass() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;

	static constexpr const char* kClassName = "VorlaEnvironmentJob";
	// What JobClass() answers.
	static constexpr const char* kJobClass = "Environment Variables";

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
