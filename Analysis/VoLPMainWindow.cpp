#include "VoLPMainWindow.h"

#include <iterator>

#include <Button.h>

#include "VoLPJob.h"
#include "VoLPOptionsWindow.h"

namespace {

typedef VorlaLPAnalysisJob Job;
typedef VorlaLPAnalysisMainWindow Window;

const BPoint kOptionsWindowOffset(80, 60);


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
			VorlaAbstractWindow::kPlainFilename, Job::kTranscriptFile),
		Window::FilenameRow(Job::kClassName, "cmnt",
			VorlaAbstractWindow::kPlainFilename, Job::kFileComment)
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
		Window::NumberRow(Job::kClassName, "npls", "%.0f",
			Job::kNumberOfPoles),
		Window::NumberRow(Job::kClassName, "hpsz", "%.0f",
			Job::kHopSize),
		Window::NumberRow(Job::kClassName, "minf", "%.0f",
			Job::kMinimumFrequency),
		Window::NumberRow(Job::kClassName, "maxf", "%.0f",
			Job::kMaximumFrequency)
	};
	static const VorlaAbstractAnalysisMainWindow::Tables tables = {
		std::size(filenames), filenames,
		Job::kFileComment,
		std::size(numbers), numbers,
		0, NULL,
		"params"
	};
	return tables;
}

}	// namespace


VorlaLPAnalysisMainWindow::VorlaLPAnalysisMainWindow(BPoint position,
	const char* title, const VorlaLPAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, tables())
{
	AddOptionsWindow(position + kOptionsWindowOffset, LayoutMargin(),
		Button(kAbortButton));
}


VorlaLPAnalysisMainWindow::~VorlaLPAnalysisMainWindow()
{
}


VorlaAbstractOptionsWindow*
VorlaLPAnalysisMainWindow::CreateOptionsWindow(BPoint position,
	const char* title)
{
	return new VorlaLPAnalysisOptionsWindow(position, title, *this);
}


BWindow*
create_lp_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaLPAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaLPAnalysisJob&>(job));
}
