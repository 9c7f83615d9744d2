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

const VorlaAbstractWindow::RadioButtonDescriptor
	kRadioButtonDescriptors[Window::kRadioButtonRows] = {
	{ "slnt", "Silent", Job::kVerbosityMask, Job::kSilent },
	{ "vrbs", "Verbose", Job::kVerbosityMask, Job::kVerbose },
	{ "dbug", "Debug", Job::kVerbosityMask, Job::kDebug }
};


BBox*
new_group(const char* name, const char* label, BRect frame)
{
	BBox* box = new BBox(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	box->SetLabel(label);
	return box;
}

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

	float y = 2 * m;
	for (int32 i = 0; i < kRadioButtonRows; i++) {
		fRadioButtons[i]->MoveTo(m, y);
		y += radioSizes[i].height;
	}
	const float H = y + m;
	BBox* messages = new_group("messages", "Messages", BRect(0, 0, R + 2 * m, H));
	messages->MoveBy(m, m);
	for (BRadioButton* button : fRadioButtons)
		messages->AddChild(button);

	y = 2 * m;
	for (int32 i = 0; i < kCheckBoxRows; i++) {
		fCheckBoxes[i]->MoveTo(m, y);
		y += boxSizes[i].height;
	}
	BBox* switches = new_group("switches", "Switches", BRect(0, 0, C + 2 * m, H));
	switches->MoveTo(messages->Frame().right + m, messages->Frame().top);
	for (BCheckBox* box : fCheckBoxes)
		switches->AddChild(box);

	BackgroundView()->AddChild(messages);
	BackgroundView()->AddChild(switches);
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
