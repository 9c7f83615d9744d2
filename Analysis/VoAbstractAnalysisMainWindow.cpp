/*
 * Lays out an analysis editor window from tables of control codes. The constructor turns the codes
 * into descriptor rows, creates one control for each row, measures them for a common width, then
 * stacks the groups above the button row. Rows and controls stay in parallel vectors, which
 * UpdateControlValues passes on together to refresh what is shown.
 */
#include "VoAbstractAnalysisMainWindow.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Message.h>
#include <TextControl.h>

#include <algorithm>


// The control vectors take their sizes from the row vectors, so the row members must stay declared
// first: members are initialized in declaration order.
VorlaAbstractAnalysisMainWindow::VorlaAbstractAnalysisMainWindow(
	BPoint position, const char* title, const VorlaAbstractJob& job,
	const Tables& tables)
	:
	VorlaRunnableMainWindow(position, title, job, "Analyze",
		"Failed to start analysis."),
	fFilenameRows(Rows<FilenameDescriptor>(tables.jobClass, tables.filenames)),
	fNumberRows(Rows<NumberDescriptor>(tables.jobClass, tables.numbers)),
	fCheckBoxRows(Rows<CheckBoxDescriptor>(tables.jobClass,
		tables.checkBoxes)),
	fFilenameFields(fFilenameRows.size()),
	fNumberFields(fNumberRows.size()),
	fCheckBoxes(fCheckBoxRows.size())
{
	const float m = LayoutMargin();
	const uint32 filenameCount = fFilenameRows.size();
	const uint32 numberCount = fNumberRows.size();
	const uint32 checkBoxCount = fCheckBoxRows.size();

	std::vector<ControlDimensions> fieldSizes(filenameCount);
	CreateControls(filenameCount, fFilenameRows.data(), fFilenameFields.data(),
		fieldSizes.data(), *this);
	std::vector<ControlDimensions> numberSizes(numberCount);
	CreateControls(numberCount, fNumberRows.data(), fNumberFields.data(),
		numberSizes.data(), *this);
	std::vector<ControlDimensions> boxSizes(checkBoxCount);
	CreateControls(checkBoxCount, fCheckBoxRows.data(), fCheckBoxes.data(),
		boxSizes.data(), *this);

	// Both kinds of text field are measured into the same W and D, and AlignFields gets that same
	// pair for each, so the fields line up across the two groups.
	float D = 0;
	float W = 0;
	Measure(fieldSizes.data(), filenameCount, W, D);
	Measure(numberSizes.data(), numberCount, W, D);
	Measure(boxSizes.data(), checkBoxCount, W);
	// Takes the largest need: the measured controls, D plus an entry with its chooser, or the
	// button row.
	W = std::max({ W, D + kEntryWidth + kChooserRoom, ButtonRowWidth() });

	AlignFields(fFilenameFields.data(), fieldSizes.data(), filenameCount, W,
		D);
	AlignFields(fNumberFields.data(), numberSizes.data(), numberCount, W, D);

	// The clamp keeps the unsigned filenameCount - filesRows from wrapping. With four file names
	// and filesRows 3, three go into "Files" and the fourth opens "Parameters".
	const uint32 filesRows = std::min(tables.filesRows, filenameCount);
	GroupBuilder files(m);
	files.Add(fFilenameFields.data(), fieldSizes.data(), filesRows);
	GroupBuilder parameters(m);
	parameters.Add(fFilenameFields.data() + filesRows,
		fieldSizes.data() + filesRows, filenameCount - filesRows);
	parameters.Add(fNumberFields.data(), numberSizes.data(), numberCount);

	BBox* last = files.Build("files", "Files", W);
	last->MoveTo(m, m);
	BackgroundView()->AddChild(last);

	BBox* numbers = parameters.Build(tables.parametersName, "Parameters", W);
	numbers->MoveTo(last->Frame().left, last->Frame().bottom + m);
	BackgroundView()->AddChild(numbers);
	last = numbers;

	// Without check boxes the group is left out, and last stays on "Parameters", so the buttons
	// follow that directly.
	if (checkBoxCount > 0) {
		GroupBuilder switches(m);
		switches.Add(fCheckBoxes.data(), boxSizes.data(), checkBoxCount);
		BBox* box = switches.Build("switches", "Switches", W);
		box->MoveTo(last->Frame().left, last->Frame().bottom + m);
		BackgroundView()->AddChild(box);
		last = box;
	}

	const float bottom = AddButtonRow(m, last->Frame().bottom + m);
	FitWindow(W + 4 * m, bottom + m, RecordedWidth());
}


VorlaAbstractAnalysisMainWindow::~VorlaAbstractAnalysisMainWindow()
{
}


void
VorlaAbstractAnalysisMainWindow::UpdateControlValues()
{
	SetControlValues(fFilenameRows.size(), fFilenameRows.data(),
		fFilenameFields.data(), *this);
	SetControlValues(fNumberRows.size(), fNumberRows.data(),
		fNumberFields.data(), *this);
	SetControlValues(fCheckBoxRows.size(), fCheckBoxRows.data(),
		fCheckBoxes.data(), *this);
	// This override replaces the inherited version, so the base's own update has to be called
	// here.
	VorlaAbstractMainWindow::UpdateControlValues();
}
