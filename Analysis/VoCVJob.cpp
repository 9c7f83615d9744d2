/*
 * Describes a CV analysis job to the rest of the program: its switch table, its utility name, and
 * the copying, archiving and comparing that need the concrete class. The slot values live in the
 * base class, so the methods here mostly check the type and pass the work on. The command line is
 * put together in VorlaAbstractAnalysisJob, which asks for UtilityName() and Switches().
 */
#include "VoCVJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

#include "VoJobWindowFactory.h"

namespace {

const char* const kWindowTitleFormat = "Vorla CV Analysis: %s";

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaCVAnalysisJob::kDuration, "-d", "%.3f" }
};

}	// namespace


const char* const VorlaCVAnalysisJob::kUtilityName = "ruvex";


VorlaCVAnalysisJob::VorlaCVAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractAnalysisJob(untitled, filenameCount, numberCount)
{
}


VorlaCVAnalysisJob::VorlaCVAnalysisJob(const VorlaCVAnalysisJob& other)
	:
	VorlaAbstractAnalysisJob(other)
{
}


VorlaCVAnalysisJob::VorlaCVAnalysisJob(BMessage* archive)
	:
	VorlaAbstractAnalysisJob(archive)
{
}


VorlaCVAnalysisJob::~VorlaCVAnalysisJob()
{
}


VorlaCVAnalysisJob&
VorlaCVAnalysisJob::operator=(const VorlaCVAnalysisJob& other)
{
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaCVAnalysisJob::Instantiate(BMessage* archive)
{
	// An archive of some other class gives NULL, and no job is built from it.
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaCVAnalysisJob(archive);
}


status_t
VorlaCVAnalysisJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	// The class name is added only once the base has archived, so an error from the base is the
	// one returned.
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaCVAnalysisJob::New() const
{
	// Starts untitled, with 2 file name slots and 4 number slots.
	return new VorlaCVAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaCVAnalysisJob::Clone() const
{
	return new VorlaCVAnalysisJob(*this);
}


// other must be a CV job: the reference cast throws std::bad_cast otherwise.
VorlaAbstractJob&
VorlaCVAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaCVAnalysisJob&>(other);
	return *this;
}


bool
VorlaCVAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	// The pointer cast yields NULL for another job class, so such jobs compare unequal instead of
	// throwing.
	if (dynamic_cast<const VorlaCVAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


const char*
VorlaCVAnalysisJob::UtilityName() const
{
	return kUtilityName;
}


const VorlaAbstractJob::SlotSwitch*
VorlaCVAnalysisJob::Switches(size_t& count) const
{
	count = std::size(kSwitches);
	return kSwitches;
}


const char*
VorlaCVAnalysisJob::JobClass() const
{
	return kJobClass;
}


char*
VorlaCVAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}


BWindow*
VorlaCVAnalysisJob::CreateWindow(BPoint defaultPosition) const
{
	return create_job_window(kClassName, *this, defaultPosition);
}
