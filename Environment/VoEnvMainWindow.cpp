/*
 * Lays out one filename field for each environment variable and publishes the job through the host
 * whenever its validity is reported, so that runs in other threads can copy it. The window
 * outlives its closing: a quit hides it, and showing it again brings back the same job.
 */
#include "VoEnvMainWindow.h"

#include <algorithm>

#include <TextControl.h>
#include <View.h>

#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"


namespace {

typedef VorlaEnvironmentMainWindow Window;

// These codes are those of kControls in the job's descriptor; a control renamed there must be
// renamed here too.
const char* const kTextControlCodes[Window::kTextControlCount] = {
	"sfdir", "ssdir", "sadir"
};

}	// namespace


VorlaEnvironmentMainWindow::VorlaEnvironmentMainWindow(BPoint position,
	const char* title, const VorlaEnvironmentJob& job)
	:
	VorlaAbstractMainWindow(position, title, job),
	fTextControlRows(Rows<FilenameDescriptor>(
		VorlaEnvironmentJob::kDescriptor, kTextControlCodes))
{
	// The environment is no document: every quit keeps it.
	SetMarksUnsavedChanges(false);
	ControlDimensions dimensions[kTextControlCount];
	CreateControls(kTextControlCount, fTextControlRows.data(), fTextControls,
		dimensions, *this);

	float width = 0;
	float divider = 0;
	Measure(dimensions, kTextControlCount, width, divider);
	// Widened where needed, so that the entry beside the labels has at least kEntryWidth plus the
	// room for the chooser.
	width = std::max(width, divider + kEntryWidth + kChooserRoom);
	AlignFields(fTextControls, dimensions, kTextControlCount, width, divider);

	float margin = LayoutMargin();
	GroupBuilder rows(margin, margin);
	rows.Add(fTextControls, dimensions, kTextControlCount);
	rows.AddTo(BackgroundView());

	FitWindow(2 * margin + width,
		margin + fTextControls[kTextControlCount - 1]->Frame().bottom);
}


VorlaEnvironmentMainWindow::~VorlaEnvironmentMainWindow()
{
}


bool
VorlaEnvironmentMainWindow::QuitRequested()
{
	// Hide calls nest: a second one would need a second Show before the window came back.
	if (!IsHidden())
		Hide();
	return false;
}


void
VorlaEnvironmentMainWindow::UpdateControlValues()
{
	SetControlValues(kTextControlCount, fTextControlRows.data(),
		fTextControls, *this);
	VorlaAbstractMainWindow::UpdateControlValues();
}


// Reported after every change of the job: what is committed here is what
// the next run of any window gets.
void
VorlaEnvironmentMainWindow::ValidJob(bool)
{
	// The flag can be ignored, since the job holds committed values even while other text is being
	// typed.
	if (VorlaEnvironmentHost* host = VorlaEnvironmentHost::Get()) {
		host->PublishEnvironment(
			dynamic_cast<const VorlaEnvironmentJob&>(CurrentJob()));
	}
}


BWindow*
create_environment_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	// The reference cast throws std::bad_cast for a job of another class.
	return new VorlaEnvironmentMainWindow(position, title,
		dynamic_cast<const VorlaEnvironmentJob&>(job));
}
