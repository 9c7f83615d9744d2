/*
 * Lists the control codes of the convolution editor and hands them to the shared window, which
 * builds the layout from them.
 */
#include "VoCVMainWindow.h"

#include "VoCVJob.h"

namespace {

const VorlaAbstractAnalysisMainWindow::Tables kTables = {
	VorlaCVAnalysisJob::kDescriptor,
	{ "sinp", "outp" }, 2,
	{ "srat", "chnl", "btim", "durn" },
	{},
	"numbers"
};

}	// namespace


VorlaCVAnalysisMainWindow::VorlaCVAnalysisMainWindow(BPoint position,
	const char* title, const VorlaCVAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, kTables)
{
}


VorlaCVAnalysisMainWindow::~VorlaCVAnalysisMainWindow()
{
}


BWindow*
create_cv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	// A job of another class makes the reference cast throw std::bad_cast before a window exists.
	return new VorlaCVAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaCVAnalysisJob&>(job));
}
