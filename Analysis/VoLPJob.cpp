#include "VoLPJob.h"

#include <iterator>
#include <typeinfo>

#include <Message.h>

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
	{ Switch::kFilenameSlot, VorlaLPAnalysisJob::kFileComment, "-C", NULL },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMinimumFrequency, "-P", "%.0f" },
	{ Switch::kNumberSlot, VorlaLPAnalysisJob::kMaximumFrequency, "-Q", "%.0f" }
};

}	// namespace


const char* const VorlaLPAnalysisJob::kClassName = "VorlaLPAnalysisJob";
const char* const VorlaLPAnalysisJob::kUtilityName = "dorvek";


VorlaLPAnalysisJob::VorlaLPAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaLPAnalysisJob::VorlaLPAnalysisJob(const VorlaLPAnalysisJob& other)
	:
	VorlaAbstractJob(other)
{
}


VorlaLPAnalysisJob::VorlaLPAnalysisJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
{
}


VorlaLPAnalysisJob::~VorlaLPAnalysisJob()
{
}


VorlaLPAnalysisJob&
VorlaLPAnalysisJob::operator=(const VorlaLPAnalysisJob& other)
{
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
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaLPAnalysisJob::New() const
{
	return new VorlaLPAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaLPAnalysisJob::Clone() const
{
	return new VorlaLPAnalysisJob(*this);
}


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
	if (&other == this)
		return true;
	return EqualSlots(other);
}


bool
VorlaLPAnalysisJob::IsValid() const
{
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


BPath
VorlaLPAnalysisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
}


char**
VorlaLPAnalysisJob::CopyCommandArguments(const char* program, long& count) const
{
	const uint32 options = Options();
	ArgumentList arguments(program);
	arguments.Add("-U");
	arguments.Add(kUtilityName);
	arguments.AddSwitches(*this, kSwitches, std::size(kSwitches));

	// The verbosity is passed even when silent.
	arguments.Add("-v");
	arguments.AddNumber("%.0f", (double)(options & kVerbosityMask));
	if ((options & kStoreFilterPoles) != 0)
		arguments.Add("-a");
	if ((options & kGraphicalDisplays) != 0)
		arguments.Add("-g");

	arguments.Add(Filename(kSoundInputFile));
	arguments.Add(Filename(kAnalysisOutputFile));

	return arguments.Detach(count);
}


const char*
VorlaLPAnalysisJob::JobClass() const
{
	return "LP Analysis";
}


char*
VorlaLPAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}
