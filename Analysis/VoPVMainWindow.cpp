/*
 * Lists the control codes of the phase-vocoder editor for the shared window to build from.
 */
#include "VoPVMainWindow.h"

#include "VoPVJob.h"

namespace {

// All four file names go into "Files"; the one check box code makes a "Switches" group appear.
const VorlaAbstractAnalysisMainWindow::Tables kTables = {
	VorlaPVAnalysisJob::kDescriptor,
	{ "sinp", "outp", "tscr", "trce" }, 4,
	{ "srat", "chnl", "btim", "durn", "frsz", "wolp", "hpsz" },
	{ "disp" },
	"numbers"
};

}	// namespace


VorlaPVAnalysisMainWindow::VorlaPVAnalysisMainWindow(BPoint position,
	const char* title, const VorlaPVAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, kTables)
{
}


VorlaPVAnalysisMainWindow::~VorlaPVAnalysisMainWindow()
{
}


BWindow*
create_pv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	// Throws std::bad_cast if the job is of another class.
	return new VorlaPVAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaPVAnalysisJob&>(job));
}
