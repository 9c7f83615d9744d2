#include "VoPVMainWindow.h"

#include <iterator>

#include "VoPVJob.h"

namespace {

typedef VorlaPVAnalysisJob Job;
typedef VorlaPVAnalysisMainWindow Window;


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
		Window::FilenameRow(Job::kClassName, "trce",
			VorlaAbstractWindow::kPlainFilename, Job::kVerboseOutputFile)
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
		Window::NumberRow(Job::kClassName, "frsz", "%.0f",
			Job::kFrameSize),
		Window::NumberRow(Job::kClassName, "wolp", "%.0f",
			Job::kWindowOverlap),
		Window::NumberRow(Job::kClassName, "hpsz", "%.0f",
			Job::kHopSize)
	};
	static const VorlaAbstractWindow::CheckBoxDescriptor checkBoxes[] = {
		{ "disp", "Graphical Displays", Job::kGraphicalDisplays }
	};
	static const VorlaAbstractAnalysisMainWindow::Tables tables = {
		std::size(filenames), filenames,
		std::size(filenames),
		std::size(numbers), numbers,
		std::size(checkBoxes), checkBoxes,
		"numbers"
	};
	return tables;
}

}	// namespace


VorlaPVAnalysisMainWindow::VorlaPVAnalysisMainWindow(BPoint position,
	const char* title, const VorlaPVAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, tables())
{
}


VorlaPVAnalysisMainWindow::~VorlaPVAnalysisMainWindow()
{
}


BWindow*
create_pv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaPVAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaPVAnalysisJob&>(job));
}
