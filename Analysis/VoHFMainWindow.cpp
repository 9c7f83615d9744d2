#include "VoHFMainWindow.h"

#include <iterator>

#include "VoHFJob.h"

namespace {

typedef VorlaHFAnalysisJob Job;
typedef VorlaHFAnalysisMainWindow Window;


// Built at first use: the labels are the job classes' names of the slots,
// which are not constants of this unit.
const VorlaAbstractAnalysisMainWindow::Tables&
tables()
{
	static const VorlaAbstractWindow::FilenameDescriptor filenames[] = {
		Window::FilenameRow(Job::kClassName, "sinp",
			VorlaAbstractWindow::kMandatoryFilename, Job::kSoundInputFile),
		Window::FilenameRow(Job::kClassName, "outp",
			VorlaAbstractWindow::kMandatoryFilename, Job::kAnalysisOutputFile),
		Window::FilenameRow(Job::kClassName, "tscr",
			VorlaAbstractWindow::kPlainFilename, Job::kTranscriptFile)
	};
	static const VorlaAbstractWindow::NumberDescriptor numbers[] = {
		Window::NumberRow(Job::kClassName, "srat", "%.0f",
			Job::kSampleRate),
		Window::NumberRow(Job::kClassName, "chnl", "%.0f",
			Job::kChannelNumber),
		Window::NumberRow(Job::kClassName, "btim", "%.3f",
			Job::kBeginTime),
		Window::NumberRow(Job::kClassName, "durn", "%.3f",
			Job::kDuration),
		Window::NumberRow(Job::kClassName, "bfrq", "%.0f",
			Job::kStartingFrequency),
		Window::NumberRow(Job::kClassName, "nprt", "%.0f",
			Job::kHarmonicPartials),
		Window::NumberRow(Job::kClassName, "maxa", "%.0f",
			Job::kMaximumAmplitude),
		Window::NumberRow(Job::kClassName, "mina", "%.0f",
			Job::kAmplitudeThreshold),
		Window::NumberRow(Job::kClassName, "nbrk", "%.0f",
			Job::kBreakpoints),
		Window::NumberRow(Job::kClassName, "lfrq", "%.0f",
			Job::kLowPassCutoff)
	};
	static const VorlaAbstractAnalysisMainWindow::Tables tables = {
		std::size(filenames), filenames,
		std::size(filenames),
		std::size(numbers), numbers,
		0, NULL,
		"numbers"
	};
	return tables;
}

}	// namespace


VorlaHFAnalysisMainWindow::VorlaHFAnalysisMainWindow(BPoint position,
	const char* title, const VorlaHFAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, tables())
{
}


VorlaHFAnalysisMainWindow::~VorlaHFAnalysisMainWindow()
{
}


BWindow*
create_hf_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaHFAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaHFAnalysisJob&>(job));
}
