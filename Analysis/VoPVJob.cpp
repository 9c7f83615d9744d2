#include "VoPVJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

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


const char* const VorlaPVAnalysisJob::kClassName = "VorlaPVAnalysisJob";
const char* const VorlaPVAnalysisJob::kUtilityName = "wenfa";


VorlaPVAnalysisJob::VorlaPVAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaPVAnalysisJob::VorlaPVAnalysisJob(const VorlaPVAnalysisJob& other)
	:
	VorlaAbstractJob(other)
{
}


VorlaPVAnalysisJob::VorlaPVAnalysisJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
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


VorlaAbstractJob&
VorlaPVAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaPVAnalysisJob&>(other);
	return *this;
}


bool
VorlaPVAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const VorlaPVAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


bool
VorlaPVAnalysisJob::IsValid() const
{
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


BPath
VorlaPVAnalysisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
}


char**
VorlaPVAnalysisJob::CopyCommandArguments(const char* program, long& count) const
{
	const uint32 options = Options();
	ArgumentList arguments(program);
	arguments.Add("-U");
	arguments.Add(kUtilityName);
	arguments.AddSwitches(*this, kSwitches, std::size(kSwitches));

	if ((options & kVerbose) != 0)
		arguments.Add("-v");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");

	arguments.Add(Filename(kSoundInputFile));
	arguments.Add(Filename(kAnalysisOutputFile));

	return arguments.Detach(count);
}


const char*
VorlaPVAnalysisJob::JobClass() const
{
	return "PV Analysis";
}


char*
VorlaPVAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}
