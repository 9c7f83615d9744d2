#include "VoEnvMainWindow.h"

#include <algorithm>

#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"


const VorlaAbstractWindow::FilenameDescriptor
VorlaEnvironmentMainWindow::kTextControlDescriptors[kTextControlCount] = {
	{"sfdir", VorlaEnvironmentJob::kVariableNames[0], kPlainFilename, 0},
	{"ssdir", VorlaEnvironmentJob::kVariableNames[1], kPlainFilename, 1},
	{"sadir", VorlaEnvironmentJob::kVariableNames[2], kPlainFilename, 2}
};


namespace {

// Room beside the widest label for every entry box.
const float kEntryWidth = 200;
const float kEntryInset = 10;

}	// namespace


VorlaEnvironmentMainWindow::VorlaEnvironmentMainWindow(BPoint position,
	const char* title, const VorlaEnvironmentJob& job)
	:
	VorlaAbstractMainWindow(position, title, job)
{
	ControlDimensions dimensions[kTextControlCount];
	CreateControls(kTextControlCount, kTextControlDescriptors, fTextControls,
		dimensions, *this);

	float width = 0;
	float divider = 0;
	for (const ControlDimensions& control : dimensions) {
		width = std::max(width, control.width);
		divider = std::max(divider, control.divider);
	}
	width = std::max(width, divider + kEntryWidth);

	float margin = LayoutMargin();
	float y = margin;
	for (int32 i = 0; i < kTextControlCount; i++) {
		BTextControl* field = fTextControls[i];
		field->ResizeTo(width, dimensions[i].height);
		field->SetDivider(divider);
		BTextView* entry = field->TextView();
		entry->ResizeTo(width - divider - kEntryInset,
			entry->Bounds().Height());
		field->MoveTo(margin, y);
		y += dimensions[i].height;
		BackgroundView()->AddChild(field);
	}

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
	SetControlValues(kTextControlCount, kTextControlDescriptors,
		fTextControls, *this);
	VorlaAbstractMainWindow::UpdateControlValues();
}


// Reported after every change of the job: what is committed here is what
// the next run of any window gets.
void
VorlaEnvironmentMainWindow::ValidJob(bool)
{
	if (VorlaEnvironmentHost* host = VorlaEnvironmentHost::Get()) {
		host->PublishEnvironment(
			dynamic_cast<const VorlaEnvironmentJob&>(CurrentJob()));
	}
}


BWindow*
create_environment_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaEnvironmentMainWindow(position, title,
		dynamic_cast<const VorlaEnvironmentJob&>(job));
}
