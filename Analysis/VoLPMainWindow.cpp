/*
 * Opens the linear-prediction editor: the shared window builds the main controls from the code
 * tables, and a separate options window holds the message level and switches.
 */
#include "VoLPMainWindow.h"

#include <Button.h>

#include "VoLPJob.h"
#include "VoLPOptionsWindow.h"

namespace {

const BPoint kOptionsWindowOffset(80, 60);

// The comment opens "Parameters".
const VorlaAbstractAnalysisMainWindow::Tables kTables = {
	VorlaLPAnalysisJob::kDescriptor,
	{ "sinp", "outp", "tscr", "cmnt" }, 3,
	{ "srat", "chnl", "btim", "durn", "npls", "hpsz", "minf", "maxf" },
	{},
	"params"
};

}	// namespace


VorlaLPAnalysisMainWindow::VorlaLPAnalysisMainWindow(BPoint position,
	const char* title, const VorlaLPAnalysisJob& job)
	:
	VorlaAbstractAnalysisMainWindow(position, title, job, kTables)
{
	// Runs after the base constructor, which has added the button row by then. The options window
	// is placed 80 right and 60 down from this one.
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
	// Passes itself as the owner, against which the options window creates and refreshes its
	// controls.
	return new VorlaLPAnalysisOptionsWindow(position, title, *this);
}


BWindow*
create_lp_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaLPAnalysisMainWindow(position, title,
		dynamic_cast<const VorlaLPAnalysisJob&>(job));
}
