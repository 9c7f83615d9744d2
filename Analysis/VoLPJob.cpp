#include "VoLPJob.h"

#include <math.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>

namespace {

const char* const kWindowTitleFormat = "Vorla LP Analysis: %s";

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
	{ kText, VorlaLPAnalysisJob::kTranscriptFile, "--", NULL },
	{ kNumber, VorlaLPAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ kNumber, VorlaLPAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ kNumber, VorlaLPAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ kNumber, VorlaLPAnalysisJob::kDuration, "-d", "%.3f" },
	{ kNumber, VorlaLPAnalysisJob::kNumberOfPoles, "-p", "%.0f" },
	{ kNumber, VorlaLPAnalysisJob::kHopSize, "-h", "%.0f" },
	{ kText, VorlaLPAnalysisJob::kFileComment, "-C", NULL },
	{ kNumber, VorlaLPAnalysisJob::kMinimumFrequency, "-P", "%.0f" },
	{ kNumber, VorlaLPAnalysisJob::kMaximumFrequency, "-Q", "%.0f" }
};

bool
IsSet(const char* text)
{
	return text != NULL && text[0] != '\0';
}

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

	// The verbosity is passed even when silent.
	append("-v");
	appendNumber("%.0f", (double)(options & kVerbosityMask));
	if ((options & kStoreFilterPoles) != 0)
		append("-a");
	if ((options & kGraphicalDisplays) != 0)
		append("-g");

	append(Filename(kSoundInputFile));
	append(Filename(kAnalysisOutputFile));

	count = arguments;
	return SplitArguments(buffer, arguments);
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
