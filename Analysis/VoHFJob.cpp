#include "VoHFJob.h"

#include <math.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>

namespace {

const char* const kWindowTitleFormat = "Vorla HF Analysis: %s";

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
	{ kText, VorlaHFAnalysisJob::kTranscriptFile, "--", NULL },
	{ kNumber, VorlaHFAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ kNumber, VorlaHFAnalysisJob::kDuration, "-d", "%.3f" },
	{ kNumber, VorlaHFAnalysisJob::kStartingFrequency, "-f", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kHarmonicPartials, "-h", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kMaximumAmplitude, "-M", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kAmplitudeThreshold, "-m", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kBreakpoints, "-n", "%.0f" },
	{ kNumber, VorlaHFAnalysisJob::kLowPassCutoff, "-l", "%.0f" }
};

bool
IsSet(const char* text)
{
	return text != NULL && text[0] != '\0';
}

}	// namespace


const char* const VorlaHFAnalysisJob::kClassName = "VorlaHFAnalysisJob";
const char* const VorlaHFAnalysisJob::kUtilityName = "strida";


VorlaHFAnalysisJob::VorlaHFAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaHFAnalysisJob::VorlaHFAnalysisJob(const VorlaHFAnalysisJob& other)
	:
	VorlaAbstractJob(other)
{
}


VorlaHFAnalysisJob::VorlaHFAnalysisJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
{
}


VorlaHFAnalysisJob::~VorlaHFAnalysisJob()
{
}


VorlaHFAnalysisJob&
VorlaHFAnalysisJob::operator=(const VorlaHFAnalysisJob& other)
{
	if (&other != this)
		VorlaAbstractJob::operator=(other);
	return *this;
}


BArchivable*
VorlaHFAnalysisJob::Instantiate(BMessage* archive)
{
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
	return new VorlaHFAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaHFAnalysisJob::Clone() const
{
	return new VorlaHFAnalysisJob(*this);
}


VorlaAbstractJob&
VorlaHFAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaHFAnalysisJob&>(other);
	return *this;
}


bool
VorlaHFAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const VorlaHFAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


bool
VorlaHFAnalysisJob::IsValid() const
{
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


BPath
VorlaHFAnalysisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
}


char**
VorlaHFAnalysisJob::CopyCommandArguments(const char* program, long& count) const
{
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

	append(Filename(kSoundInputFile));
	append(Filename(kAnalysisOutputFile));

	count = arguments;
	return SplitArguments(buffer, arguments);
}


const char*
VorlaHFAnalysisJob::JobClass() const
{
	return "HF Analysis";
}


char*
VorlaHFAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}
