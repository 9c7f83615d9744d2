#include "VoPVJob.h"

#include <math.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>

namespace {

const char* const kWindowTitleFormat = "Vorla PV Analysis: %s";

enum StepKind { kText, kNumber };

// One conditional group of the command line: a switch and its value, added
// only when the slot is set.
struct Step {
	StepKind	kind;
	int32		slot;
	const char*	option;
	const char*	format;
};

const Step kSteps[] = {
	{ kText, VorlaPVAnalysisJob::kTranscriptFile, "--", NULL },
	{ kText, VorlaPVAnalysisJob::kVerboseOutputFile, "-V", NULL },
	{ kNumber, VorlaPVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ kNumber, VorlaPVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ kNumber, VorlaPVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ kNumber, VorlaPVAnalysisJob::kDuration, "-d", "%.3f" },
	{ kNumber, VorlaPVAnalysisJob::kFrameSize, "-n", "%.0f" },
	{ kNumber, VorlaPVAnalysisJob::kWindowOverlap, "-w", "%.0f" },
	{ kNumber, VorlaPVAnalysisJob::kHopSize, "-h", "%.0f" }
};

bool
IsSet(const char* text)
{
	return text != NULL && text[0] != '\0';
}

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
	char* buffer = CopyString(program != NULL ? program : "");
	unsigned long length = strlen(buffer);
	long arguments = 1;

	auto append = [&](const char* text) {
		length = AppendString(buffer, text != NULL ? text : "", '\0', length);
		arguments++;
	};
	auto appendNumber = [&](const char* format, double value) {
		length = AppendNumber(buffer, format, value, '\0', length);
		arguments++;
	};

	append("-U");
	append(kUtilityName);
	for (const Step& step : kSteps) {
		if (step.kind == kText) {
			const char* text = Filename(step.slot);
			if (!IsSet(text))
				continue;
			append(step.option);
			append(text);
		} else {
			double value = Number(step.slot);
			if (isnan(value))
				continue;
			append(step.option);
			appendNumber(step.format, value);
		}
	}

	if ((options & kVerbose) != 0)
		append("-v");
	if ((options & kGraphicalDisplays) != 0)
		append("-g");

	append(Filename(kSoundInputFile));
	append(Filename(kAnalysisOutputFile));

	count = arguments;
	return SplitArguments(buffer, arguments);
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
