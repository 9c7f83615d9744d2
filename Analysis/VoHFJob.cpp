/*
 * Supplies what sets an HF analysis apart from the other analyses: the utility, the switches for
 * its transcript and its 10 numbers, and the window title. The base class fetches UtilityName()
 * and Switches() while it builds the command line, and adds the sound and analysis files itself.
 * Copying, archiving and comparing settle the concrete type here and leave the slot values to
 * VorlaAbstractJob.
 */
#include "VoHFJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

#include "VoJobWindowFactory.h"

namespace {

const char* const kWindowTitleFormat = "Vorla HF Analysis: %s";

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaHFAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kStartingFrequency, "-f", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kHarmonicPartials, "-h", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kMaximumAmplitude, "-M", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kAmplitudeThreshold, "-m", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kBreakpoints, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaHFAnalysisJob::kLowPassCutoff, "-l", "%.0f" }
};

}	// namespace


const char* const VorlaHFAnalysisJob::kUtilityName = "strida";


VorlaHFAnalysisJob::VorlaHFAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractAnalysisJob(untitled, filenameCount, numberCount)
{
}


VorlaHFAnalysisJob::VorlaHFAnalysisJob(const VorlaHFAnalysisJob& other)
	:
	VorlaAbstractAnalysisJob(other)
{
}


VorlaHFAnalysisJob::VorlaHFAnalysisJob(BMessage* archive)
	:
	VorlaAbstractAnalysisJob(archive)
{
}


VorlaHFAnalysisJob::~VorlaHFAnalysisJob()
{
}


VorlaHFAnalysisJob&
VorlaHFAnalysisJob::operator=(const VorlaHFAnalysisJob& other)
{
	// The base operator does the copying, as this class has no fields of its own to add.
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaHFAnalysisJob::Instantiate(BMessage* archive)
{
	// The name must match the one Archive() stores; otherwise the result is NULL.
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaHFAnalysisJob(archive);
}


status_t
VorlaHFAnalysisJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaHFAnalysisJob::New() const
{
	// The new job gets 3 file name slots, the last for the transcript, and 10 number slots.
	return new VorlaHFAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaHFAnalysisJob::Clone() const
{
	// Copies through the concrete type, so a caller holding only a VorlaAbstractJob still gets an
	// HF job.
	return new VorlaHFAnalysisJob(*this);
}


// Takes over the slots of another HF job; a job of any other class makes the cast throw
// std::bad_cast before anything is changed.
VorlaAbstractJob&
VorlaHFAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaHFAnalysisJob&>(other);
	return *this;
}


bool
VorlaHFAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	// The type is checked first, because slot numbers mean different things in different job
	// classes.
	if (dynamic_cast<const VorlaHFAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


const char*
VorlaHFAnalysisJob::UtilityName() const
{
	return kUtilityName;
}


const VorlaAbstractJob::SlotSwitch*
VorlaHFAnalysisJob::Switches(size_t& count) const
{
	// The formats in the table fix the precision: a begin time of 1.25 is written as 1.250, a
	// starting frequency of 99.7 as 100.
	count = std::size(kSwitches);
	return kSwitches;
}


const char*
VorlaHFAnalysisJob::JobClass() const
{
	return kJobClass;
}


char*
VorlaHFAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}


BWindow*
VorlaHFAnalysisJob::CreateWindow(BPoint defaultPosition) const
{
	return create_job_window(kClassName, *this, defaultPosition);
}
