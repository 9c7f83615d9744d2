/*
 * Lays out the options of a linear-prediction job as two check boxes and three radio buttons, each
 * described by a table row that pairs a label with option bits. The constructor creates and
 * measures the controls, then places them in two groups side by side. UpdateControlValues() passes
 * on the same tables and arrays, so row i must stay with control i.
 */
#include "VoLPOptionsWindow.h"

#include <Box.h>
#include <CheckBox.h>
#include <RadioButton.h>

#include <algorithm>

#include "VoLPJob.h"
#include "VoLPMainWindow.h"

namespace {

typedef VorlaLPAnalysisJob Job;
typedef VorlaLPAnalysisOptionsWindow Window;

const VorlaAbstractWindow::CheckBoxDescriptor
	kCheckBoxDescriptors[Window::kCheckBoxRows] = {
	{ "stpl", "Store Filter Poles", Job::kStoreFilterPoles },
	{ "disp", "Graphical Displays", Job::kGraphicalDisplays }
};

// The rows share one mask because the message levels are values of one field in the options; a
// check box needs just its own bit.
const VorlaAbstractWindow::RadioButtonDescriptor
	kRadioButtonDescriptors[Window::kRadioButtonRows] = {
	{ "slnt", "Silent", Job::kVerbosityMask, Job::kSilent },
	{ "vrbs", "Verbose", Job::kVerbosityMask, Job::kVerbose },
	{ "dbug", "Debug", Job::kVerbosityMask, Job::kDebug }
};

}	// namespace


VorlaLPAnalysisOptionsWindow::VorlaLPAnalysisOptionsWindow(BPoint position,
	const char* title, VorlaLPAnalysisMainWindow& window)
	:
	VorlaAbstractOptionsWindow(position, title, window)
{
	const float m = LayoutMargin();

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes, boxSizes,
		window);
	ControlDimensions radioSizes[kRadioButtonRows];
	CreateControls(kRadioButtonRows, kRadioButtonDescriptors, fRadioButtons,
		radioSizes, window);

	float C = 0;
	float R = 0;
	for (const ControlDimensions& size : boxSizes)
		C = std::max(C, size.width);
	for (const ControlDimensions& size : radioSizes)
		R = std::max(R, size.width);
	// No single control is wider than C or R, so the two groups side by side
	// decide the width.
	const float W = std::max({ C, R, C + R + 3 * m });

	// The radio stack sets the height of both groups, so the check boxes have to fit in it.
	const float H = StackViews(fRadioButtons, radioSizes, kRadioButtonRows, m,
		m) + m;
	BBox* messages = NewGroup("messages", "Messages", BRect(0, 0, R + 2 * m, H));
	messages->MoveBy(m, m);
	AddViews(messages, fRadioButtons, kRadioButtonRows);

	StackViews(fCheckBoxes, boxSizes, kCheckBoxRows, m, m);
	BBox* switches = NewGroup("switches", "Switches", BRect(0, 0, C + 2 * m, H));
	switches->MoveTo(messages->Frame().right + m, messages->Frame().top);
	AddViews(switches, fCheckBoxes, kCheckBoxRows);

	BackgroundView()->AddChild(messages);
	BackgroundView()->AddChild(switches);
	// W holds three margins and four more are added: with m = 10, R = 80 and C = 150 the groups
	// span 10 to 110 and 120 to 290, and the width of 300 leaves one margin at the right.
	BackgroundView()->ResizeTo(W + 4 * m, messages->Frame().bottom + m);
	ResizeTo(W + 4 * m, BackgroundView()->Frame().bottom);
}


VorlaLPAnalysisOptionsWindow::~VorlaLPAnalysisOptionsWindow()
{
}


void
VorlaLPAnalysisOptionsWindow::UpdateControlValues()
{
	SetControlValues(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes, fOwner);
	SetControlValues(kRadioButtonRows, kRadioButtonDescriptors, fRadioButtons,
		fOwner);
}
