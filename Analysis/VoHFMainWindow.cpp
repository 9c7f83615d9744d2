/*
 * Lists the control codes of the heterodyne-filter editor for the shared window to build from.
 */
#include "VoHFMainWindow.h"

#include "VoHFJob.h"

namespace {

// All three file names go into "Files", which leaves "Parameters" with the ten numbers.
const VorlaAbstractAnalysisMainWindow::Tables kTables = {
	VorlaHFAnalysisJob::kDescriptor,
	{ "sinp", "outp", "tscr" }, 3,
	{ "srat", "chnl", "btim", "durn", "bfrq", "nprt", "maxa", "mina",
		"nbrk", "lfrq" },
	{},
	"numbers"
};

}	// namespace


VorlaHFAnalysisMainWindow::VorlaHFAnalysisMainWindow(BPoint position,
	const char* title, const VorlaHFAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, kTables)
{
}


VorlaHFAnalysisMainWindow::~VorlaHFAnalysisMainWindow()
{
}


BWindow*
create_hf_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	// Throws std::bad_cast if the job is of another class.
	return new VorlaHFAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaHFAnalysisJob&>(job));
}
