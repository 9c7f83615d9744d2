#ifndef VO_JOB_TYPE_H
#define VO_JOB_TYPE_H

#include <Message.h>

#include "VoAbstractJob.h"
#include "VoJobWindowFactory.h"

// The members every concrete job has in the same form. Job is the concrete
// class, deriving from VorlaJobType<Job, Base>; it names its archives' class
// (kClassName), what JobClass() answers (kJobClass) and its editor's title
// (kWindowTitleFormat, "%s" standing for the job's name), and has a
// constructor from the untitled flag alone, which New() calls, and one from
// an archive. Base is the abstract job it extends.
template<class Job, class Base = VorlaAbstractJob>
class VorlaJobType : public Base {
public:
	using Base::Base;
	// A job with the concrete job's slot counts (kFilenameCount,
	// kNumberCount), for a family whose base takes the counts alone.
	explicit VorlaJobType(bool untitled);

	// A default job of the class, untitled or not, for its descriptor.
	static VorlaAbstractJob* Make(bool untitled) { return new Job(untitled); }
	// NULL for an archive of any other class.
	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* archive, bool deep = true) const;

	virtual VorlaAbstractJob* New() const;
	virtual VorlaAbstractJob* Clone() const;
	// Throws std::bad_cast, changing nothing, for a job of another class.
	virtual VorlaAbstractJob& Become(const VorlaAbstractJob& other);
	virtual bool operator==(const VorlaAbstractJob& other) const;
	virtual const char* JobClass() const;
	virtual const char* FullName() const;
	virtual char* CopyWindowTitle() const;
	virtual BWindow* CreateWindow(BPoint defaultPosition) const;
};


template<class Job, class Base>
VorlaJobType<Job, Base>::VorlaJobType(bool untitled)
	:
	Base(untitled, Job::kFilenameCount, Job::kNumberCount)
{
}


template<class Job, class Base>
BArchivable*
VorlaJobType<Job, Base>::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, Job::kClassName))
		return NULL;
	return new Job(archive);
}


template<class Job, class Base>
status_t
VorlaJobType<Job, Base>::Archive(BMessage* archive, bool deep) const
{
	status_t status = Base::Archive(archive, deep);
	if (status == B_OK) {
		status = archive->AddString(VorlaAbstractJob::kClassNameLabel,
			Job::kClassName);
	}
	return status;
}


template<class Job, class Base>
VorlaAbstractJob*
VorlaJobType<Job, Base>::New() const
{
	return new Job(true);
}


template<class Job, class Base>
VorlaAbstractJob*
VorlaJobType<Job, Base>::Clone() const
{
	return new Job(static_cast<const Job&>(*this));
}


template<class Job, class Base>
VorlaAbstractJob&
VorlaJobType<Job, Base>::Become(const VorlaAbstractJob& other)
{
	static_cast<Job&>(*this) = dynamic_cast<const Job&>(other);
	return *this;
}


template<class Job, class Base>
bool
VorlaJobType<Job, Base>::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const Job*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return this->EqualSlots(other);
}


template<class Job, class Base>
const char*
VorlaJobType<Job, Base>::JobClass() const
{
	return Job::kJobClass;
}


template<class Job, class Base>
const char*
VorlaJobType<Job, Base>::FullName() const
{
	if constexpr (requires { Job::kDescriptor.fullName; }) {
		if (Job::kDescriptor.fullName != NULL)
			return Job::kDescriptor.fullName;
	}
	return Job::kJobClass;
}


template<class Job, class Base>
char*
VorlaJobType<Job, Base>::CopyWindowTitle() const
{
	return this->CopyTitle(Job::kWindowTitleFormat);
}


template<class Job, class Base>
BWindow*
VorlaJobType<Job, Base>::CreateWindow(BPoint defaultPosition) const
{
	return create_job_window(Job::kClassName, *this, defaultPosition);
}

#endif	// VO_JOB_TYPE_H
