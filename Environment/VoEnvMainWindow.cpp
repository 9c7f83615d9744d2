#include "VoEnvMainWindow.h"

#include <algorithm>

#include <TextControl.h>
#include <View.h>

#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoJobWindows.h"


namespace {

typedef VorlaEnvironmentMainWindow Window;

const char* const kTextControlCodes[Window::kTextControlCount] = {
	"sfdir", "ssdir", "sadir"
};


// Built at first use, from the registry's table, which is not a constant of
// this unit.
const VorlaAbstractWindow::FilenameDescriptor*
text_control_descriptors()
{
	static const auto rows = VorlaAbstractWindow::Rows<
		VorlaAbstractWindow::FilenameDescriptor>(
			kJobClasses[kEnvironmentJobClass], kTextControlCodes);
	return rows.data();
}

}	// namespace


VorlaEnvironmentMainWindow::VorlaEnvironmentMainWindow(BPoint position,
	const char* title, const VorlaEnvironmentJob& job)
	:
	VorlaAbstractMainWindow(position, title, job)
{
	ControlDimensions dimensions[kTextControlCount];
	CreateControls(kTextControlCount, text_control_descriptors(), fTextControls,
		dimensions, *this);

	float width = 0;
	float divider = 0;
	Measure(dimensions, kTextControlCount, width, divider);
	width = std::max(width, divider + kEntryWidth);
	AlignFields(fTextControls, dimensions, kTextControlCount, width, divider);

	float margin = LayoutMargin();
	GroupBuilder rows(margin, margin);
	rows.Add(fTextControls, dimensions, kTextControlCount);
	rows.AddTo(BackgroundView());

	BView* background = BackgroundView();
	background->ResizeTo(2 * margin + width,
		margin + fTextControls[kTextControlCount - 1]->Frame().bottom);
	ResizeTo(background->Frame().Width(), background->Frame().bottom);
}


VorlaEnvironmentMainWindow::~VorlaEnvironmentMainWindow()
{
}


bool
VorlaEnvironmentMainWindow::QuitRequested()
{
	if (!IsHidden())
		Hide();
	return false;
}


void
VorlaEnvironmentMainWindow::UpdateControlValues()
{
	SetControlValues(kTextControlCount, text_control_descriptors(),
		fTextControls, *this);
	VorlaAbstractMainWindow::UpdateControlValues();
}


void
VorlaEnvironmentMainWindow::ValidJob(bool)
{
}


BWindow*
create_environment_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaEnvironmentMainWindow(position, title,
		dynamic_cast<const VorlaEnvironmentJob&>(job));
}
