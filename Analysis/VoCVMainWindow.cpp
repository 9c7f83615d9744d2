#include "VoCVMainWindow.h"

#include <iterator>

#include "VoCVJob.h"

namespace {

typedef VorlaCVAnalysisJob Job;
typedef VorlaCVAnalysisMainWindow Window;


// Built at first use: the labels are the job classes' names of the slots,
// which are not constants of this unit.
const VorlaAbstractAnalysisMainWindow::Tables&
tables()
{
	static const VorlaAbstractWindow::FilenameDescriptor filenames[] = {
		Window::FilenameRow(Job::kClassName, "sinp",
			VorlaAbstractWindow::kMandatoryFilename, Job::kSoundInputFile),
		Window::FilenameRow(Job::kClassName, "outp",
			VorlaAbstractWindow::kMandatoryFilename, Job::kAnalysisOutputFile)
	};
	static const VorlaAbstractWindow::NumberDescriptor numbers[] = {
		Window::NumberRow(Job::kClassName, "srat", "%.0f",
			Job::kSampleRate),
		Window::NumberRow(Job::kClassName, "chnl", "%.0f",
			Job::kChannelNumber),
		Window::NumberRow(Job::kClassName, "btim", "%.3f",
			Job::kBeginTime),
		Window::NumberRow(Job::kClassName, "durn", "%.3f",
			Job::kDuration)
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


VorlaCVAnalysisMainWindow::VorlaCVAnalysisMainWindow(BPoint position,
	const char* title, const VorlaCVAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, tables())
{
}


VorlaCVAnalysisMainWindow::~VorlaCVAnalysisMainWindow()
{
}


BWindow*
create_cv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaCVAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaCVAnalysisJob&>(job));
}
