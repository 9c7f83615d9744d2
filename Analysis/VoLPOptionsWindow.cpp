/*
 * Shows a linear-prediction job's option bits as a group of radio buttons beside a group of check
 * boxes. The constructor looks up the descriptor rows by code, creates the controls against the
 * owning main window, measures them and places the two boxes. UpdateControlValues later passes the
 * same rows and controls to refresh them from the owner.
 */
#include "VoLPOptionsWindow.h"

#include <Box.h>
#include <CheckBox.h>
#include <RadioButton.h>

#include <algorithm>

#include "VoLPJob.h"
#include "VoLPMainWindow.h"

namespace {

typedef VorlaLPAnalysisOptionsWindow Window;

const JobClassDescriptor& kJobClass = VorlaLPAnalysisJob::kDescriptor;

// The enum in the header fixes the array sizes. Raising a count without adding a code here would
// leave a null pointer in the table.
const char* const kCheckBoxCodes[Window::kCheckBoxRows] = { "stpl", "disp" };
const char* const kRadioButtonCodes[Window::kRadioButtonRows] = {
	"slnt", "vrbs", "dbug"
};


}	// namespace


VorlaLPAnalysisOptionsWindow::VorlaLPAnalysisOptionsWindow(BPoint position,
	const char* title, VorlaLPAnalysisMainWindow& window)
	:
	VorlaAbstractOptionsWindow(position, title, window),
	fCheckBoxRows(Rows<CheckBoxDescriptor>(kJobClass, kCheckBoxCodes)),
	fRadioButtonRows(Rows<RadioButtonDescriptor>(kJobClass, kRadioButtonCodes))
{
	const float m = LayoutMargin();

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		boxSizes, window);
	ControlDimensions radioSizes[kRadioButtonRows];
	CreateControls(kRadioButtonRows, fRadioButtonRows.data(), fRadioButtons,
		radioSizes, window);

	// The groups stand side by side, so each is measured into a width of its own.
	float C = 0;
	float R = 0;
	Measure(boxSizes, kCheckBoxRows, C);
	Measure(radioSizes, kRadioButtonRows, R);
	// No single control is wider than C or R, so the two groups side by side
	// decide the width.
	const float W = std::max({ C, R, C + R + 3 * m });

	GroupBuilder messageRows(m);
	messageRows.Add(fRadioButtons, radioSizes, kRadioButtonRows);
	// The height comes from the three radio rows and is used for both boxes, so they end level;
	// the two check box rows need less.
	const float H = messageRows.Bottom() + m;
	BBox* messages = messageRows.Build("messages", "Messages", R + 2 * m, H);
	messages->MoveBy(m, m);

	GroupBuilder switchRows(m);
	switchRows.Add(fCheckBoxes, boxSizes, kCheckBoxRows);
	BBox* switches = switchRows.Build("switches", "Switches", C + 2 * m, H);
	switches->MoveTo(messages->Frame().right + m, messages->Frame().top);

	BackgroundView()->AddChild(messages);
	BackgroundView()->AddChild(switches);
	// When C + R + 3 * m is the largest, this gives C + R + 7 * m: 2 * m inside each box, plus a
	// margin at the left, between and at the right.
	FitWindow(W + 4 * m, messages->Frame().bottom + m);
}


VorlaLPAnalysisOptionsWindow::~VorlaLPAnalysisOptionsWindow()
{
}


void
VorlaLPAnalysisOptionsWindow::UpdateControlValues()
{
	SetControlValues(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		fOwner);
	SetControlValues(kRadioButtonRows, fRadioButtonRows.data(),
		fRadioButtons, fOwner);
}
