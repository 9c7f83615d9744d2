/*
 * Supplies the LP analysis with its utility, its switches and its option bits. As the base class
 * builds the command line, it first adds the slot switches from the table and then calls
 * AddOptionSwitches(), which turns the bits into flags ahead of the two file names. The other
 * methods give abstract callers a way to create, copy, archive and compare LP jobs without knowing
 * their class. The slots and the option word are held by the base.
 */
#include "VoLPJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

#include "VoJobWindowFactory.h"

namespace {

const char* const kWindowTitleFormat = "Vorla LP Analysis: %s";

typedef VorlaAbstractJob::SlotSwitch Switch;

// The conditional groups, in command-line order.
const Switch kSwitches[] = {
	{ Switch::kFilenameSlot, VorlaLPAnalysisJob::kTranscriptFile, "--", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kDuration, "-d", "%.3f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kNumberOfPoles, "-p", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kHopSize, "-h", "%.0f" },
	{ Switch::kTextSlot, VorlaLPAnalysisJob::kFileComment, "-C", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMinimumFrequency, "-P", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMaximumFrequency, "-Q", "%.0f" }
};

}	// namespace


const char* const VorlaLPAnalysisJob::kUtilityName = "dorvek";


VorlaLPAnalysisJob::VorlaLPAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractAnalysisJob(untitled, filenameCount, numberCount)
{
}


VorlaLPAnalysisJob::VorlaLPAnalysisJob(const VorlaLPAnalysisJob& other)
	:
	VorlaAbstractAnalysisJob(other)
{
}


VorlaLPAnalysisJob::VorlaLPAnalysisJob(BMessage* archive)
	:
	VorlaAbstractAnalysisJob(archive)
{
}


VorlaLPAnalysisJob::~VorlaLPAnalysisJob()
{
}


VorlaLPAnalysisJob&
VorlaLPAnalysisJob::operator=(const VorlaLPAnalysisJob& other)
{
	// Self-assignment is skipped; for other jobs the base copies the state, since this class adds
	// no fields.
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaLPAnalysisJob::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaLPAnalysisJob(archive);
}


status_t
VorlaLPAnalysisJob::Archive(BMessage* archive, bool deep) const
{
	// The base archives its part first; if that fails, its status is returned and no class name is
	// added.
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaLPAnalysisJob::New() const
{
	// The new job gets 4 file name slots, counting the comment, and 8 number slots.
	return new VorlaLPAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaLPAnalysisJob::Clone() const
{
	return new VorlaLPAnalysisJob(*this);
}


// other must be an LP job, or the reference cast throws std::bad_cast and this job stays as it
// was.
VorlaAbstractJob&
VorlaLPAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaLPAnalysisJob&>(other);
	return *this;
}


bool
VorlaLPAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const VorlaLPAnalysisJob*>(&other) == NULL)
		return false;
	// A job equals itself, so the slot comparison can be left out.
	if (&other == this)
		return true;
	return EqualSlots(other);
}


const char*
VorlaLPAnalysisJob::UtilityName() const
{
	return kUtilityName;
}


const VorlaAbstractJob::SlotSwitch*
VorlaLPAnalysisJob::Switches(size_t& count) const
{
	count = std::size(kSwitches);
	return kSwitches;
}


// Splits the option word into a level and two flags. Options of 0x6 give 0x6 & 0x3 = 2, so -v goes
// with 2; bit 0x4 adds -a, and with 0x8 clear there is no -g.
void
VorlaLPAnalysisJob::AddOptionSwitches(ArgumentList& arguments) const
{
	const uint32 options = Options();
	// The verbosity is passed even when silent.
	arguments.Add("-v");
	// The mask keeps the flag bits out of the level: without it 0x6 would be passed as 6.
	arguments.AddNumber("%.0f", (double)(options & kVerbosityMask));
	if ((options & kStoreFilterPoles) != 0)
		arguments.Add("-a");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");
}


const char*
VorlaLPAnalysisJob::JobClass() const
{
	return kJobClass;
}


char*
VorlaLPAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}


BWindow*
VorlaLPAnalysisJob::CreateWindow(BPoint defaultPosition) const
{
	return create_job_window(kClassName, *this, defaultPosition);
}
