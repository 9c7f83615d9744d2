/*
 * Describes a run of the wenfa utility as a job: filenames and numbers sit in slots of the base
 * class, and this class adds the switch table, the option flags and the names. Archive() and
 * Instantiate() work as a pair around the class name. New() makes a fresh untitled job, Clone() a
 * copy. Become() and operator==() check the real type first and then leave the slots to the base
 * class.
 */
#include "VoPVJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

#include "VoJobWindowFactory.h"

namespace {

const char* const kWindowTitleFormat = "Vorla PV Analysis: %s";

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kFilenameSlot, VorlaPVAnalysisJob::kVerboseOutputFile, "-V", NULL },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kFrameSize, "-n", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kWindowOverlap, "-w", "%.0f" },
	{ Switch::kNumberSlot, VorlaPVAnalysisJob::kHopSize, "-h", "%.0f" }
};

}	// namespace


const char* const VorlaPVAnalysisJob::kUtilityName = "wenfa";


VorlaPVAnalysisJob::VorlaPVAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractAnalysisJob(untitled, filenameCount, numberCount)
{
}


VorlaPVAnalysisJob::VorlaPVAnalysisJob(const VorlaPVAnalysisJob& other)
	:
	VorlaAbstractAnalysisJob(other)
{
}


VorlaPVAnalysisJob::VorlaPVAnalysisJob(BMessage* archive)
	:
	VorlaAbstractAnalysisJob(archive)
{
}


VorlaPVAnalysisJob::~VorlaPVAnalysisJob()
{
}


VorlaPVAnalysisJob&
VorlaPVAnalysisJob::operator=(const VorlaPVAnalysisJob& other)
{
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaPVAnalysisJob::Instantiate(BMessage* archive)
{
	// An archive of another class yields NULL; otherwise the caller owns the new object.
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaPVAnalysisJob(archive);
}


status_t
VorlaPVAnalysisJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaPVAnalysisJob::New() const
{
	return new VorlaPVAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaPVAnalysisJob::Clone() const
{
	return new VorlaPVAnalysisJob(*this);
}


// For a job of another class the reference cast throws std::bad_cast before a slot has changed.
VorlaAbstractJob&
VorlaPVAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaPVAnalysisJob&>(other);
	return *this;
}


bool
VorlaPVAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	// The pointer cast gives NULL instead of throwing, so a job of another class just compares
	// unequal.
	if (dynamic_cast<const VorlaPVAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


const char*
VorlaPVAnalysisJob::UtilityName() const
{
	return kUtilityName;
}


// The sound input and the analysis output have no row in the table. Under printf rules its formats
// turn a sample rate of 44100 into 44100 and a begin time of 1.5 into 1.500.
const VorlaAbstractJob::SlotSwitch*
VorlaPVAnalysisJob::Switches(size_t& count) const
{
	count = std::size(kSwitches);
	return kSwitches;
}


void
VorlaPVAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	// The flags are tested one by one: 0x3 gives -v and then -g, 0x2 gives -g alone.
	const uint32 options = Options();
	if ((options & kVerbose) != 0)
		arguments.Add("-v");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


const char*
VorlaPVAnalysisJob::JobClass() const
{
	return kJobClass;
}


char*
VorlaPVAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}


BWindow*
VorlaPVAnalysisJob::CreateWindow(BPoint defaultPosition) const
{
	// The window is asked for by class name, so this unit needs no header of the window class.
	return create_job_window(kClassName, *this, defaultPosition);
}
