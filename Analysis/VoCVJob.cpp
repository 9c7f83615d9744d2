#include "VoCVJob.h"

#include <math.h>
#include <string.h>

#include <typeinfo>

#include <Message.h>

namespace {

const char* const kWindowTitleFormat = "Vorla CV Analysis: %s";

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
	{ kNumber, VorlaCVAnalysisJob::kSampleRate, "-s", "%.0f" },
	{ kNumber, VorlaCVAnalysisJob::kChannelNumber, "-c", "%.0f" },
	{ kNumber, VorlaCVAnalysisJob::kBeginTime, "-b", "%.3f" },
	{ kNumber, VorlaCVAnalysisJob::kDuration, "-d", "%.3f" }
};

bool
IsSet(const char* text)
{
	return text != NULL && text[0] != '\0';
}

}	// namespace


const char* const VorlaCVAnalysisJob::kClassName = "VorlaCVAnalysisJob";
const char* const VorlaCVAnalysisJob::kUtilityName = "ruvex";


VorlaCVAnalysisJob::VorlaCVAnalysisJob(bool untitled,
		unsigned long filenameCount, unsigned long numberCount)
	:
	VorlaAbstractJob(untitled, filenameCount, numberCount, 0)
{
}


VorlaCVAnalysisJob::VorlaCVAnalysisJob(const VorlaCVAnalysisJob& other)
	:
	VorlaAbstractJob(other)
{
}


VorlaCVAnalysisJob::VorlaCVAnalysisJob(BMessage* archive)
	:
	VorlaAbstractJob(archive)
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
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new VorlaCVAnalysisJob(archive);
}


status_t
VorlaCVAnalysisJob::Archive(BMessage* archive, bool deep) const
{
	status_t status = VorlaAbstractJob::Archive(archive, deep);
	if (status == B_OK)
		status = archive->AddString(kClassNameLabel, kClassName);
	return status;
}


VorlaAbstractJob*
VorlaCVAnalysisJob::New() const
{
	return new VorlaCVAnalysisJob(true, kFilenameCount, kNumberCount);
}


VorlaAbstractJob*
VorlaCVAnalysisJob::Clone() const
{
	return new VorlaCVAnalysisJob(*this);
}


VorlaAbstractJob&
VorlaCVAnalysisJob::Become(const VorlaAbstractJob& other)
{
	*this = dynamic_cast<const VorlaCVAnalysisJob&>(other);
	return *this;
}


bool
VorlaCVAnalysisJob::operator==(const VorlaAbstractJob& other) const
{
	if (dynamic_cast<const VorlaCVAnalysisJob*>(&other) == NULL)
		return false;
	if (&other == this)
		return true;
	return EqualSlots(other);
}


bool
VorlaCVAnalysisJob::IsValid() const
{
	return IsSet(Filename(kSoundInputFile))
		&& IsSet(Filename(kAnalysisOutputFile));
}


BPath
VorlaCVAnalysisJob::CurrentDirectory() const
{
	return FirstFileDirectory();
}


char**
VorlaCVAnalysisJob::CopyCommandArguments(const char* program, long& count) const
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
VorlaCVAnalysisJob::JobClass() const
{
	return "CV Analysis";
}


char*
VorlaCVAnalysisJob::CopyWindowTitle() const
{
	return CopyTitle(kWindowTitleFormat);
}
