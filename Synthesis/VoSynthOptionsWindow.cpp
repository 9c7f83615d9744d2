/*
 * Builds the options window of a synthesis job from tables of control codes and keeps its controls
 * in step with the owning main window. The constructor looks the codes up in the job class
 * descriptor, creates the controls, measures them and only then stacks them in titled boxes. Row i
 * of a table, its control and its measured size share one index, so the order of codes decides
 * where a control appears. UpdateControlValues later walks the same tables to refresh what is
 * shown.
 */
#include "VoSynthOptionsWindow.h"

#include <Box.h>
#include <CheckBox.h>
#include <RadioButton.h>
#include <TextControl.h>

#include <algorithm>

#include "VoSynthJob.h"
#include "VoSynthMainWindow.h"

namespace {

typedef VorlaSynthesisOptionsWindow Window;

const JobClassDescriptor& kJobClass = VorlaSynthesisJob::kDescriptor;

const char* const kCheckBoxCodes[Window::kCheckBoxRows] = {
	"vbxl", "ampm", "oorm", "warn", "htbt", "neoj",
	"ppsc", "iton", "inho", "rsfh", "dsfl", "teot"
};
const char* const kNumberCodes[Window::kNumberRows] = {
	"swsf", "hwsf", "sovr", "kovr", "tmpo"
};
// The choice groups below are cut from this list by position: rows 0 to 6, 7 to 10 and 11 to 14. A
// code inserted here shifts the start of each later group, and 7 + 4 + 4 must remain
// kRadioButtonRows.
const char* const kRadioButtonCodes[Window::kRadioButtonRows] = {
	"sgn8", "uns8", "alaw", "ulaw", "sg16", "sg32", "flot",
	"nhdr", "sndf", "aiff", "wave",
	"sdpy", "adpy", "pdpy", "gdpy"
};


// Rows of the two switch columns and the three choice groups.
const int32 kFirstColumnRows = 6;
const int32 kSampleFormatRow = 0;
const int32 kSampleFormatRows = 7;
const int32 kFileFormatRow = 7;
const int32 kFileFormatRows = 4;
const int32 kDisplayRow = 11;
const int32 kDisplayRows = 4;

}	// namespace


VorlaSynthesisOptionsWindow::VorlaSynthesisOptionsWindow(BPoint position,
	const char* title, VorlaSynthesisMainWindow& window)
	:
	VorlaAbstractOptionsWindow(position, title, window),
	fCheckBoxRows(Rows<CheckBoxDescriptor>(kJobClass, kCheckBoxCodes)),
	fNumberRows(Rows<NumberDescriptor>(kJobClass, kNumberCodes)),
	fRadioButtonRows(Rows<RadioButtonDescriptor>(kJobClass, kRadioButtonCodes))
{
	const float m = LayoutMargin();

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		boxSizes, window);
	ControlDimensions fieldSizes[kNumberRows];
	CreateControls(kNumberRows, fNumberRows.data(), fNumberFields, fieldSizes,
		window);
	ControlDimensions radioSizes[kRadioButtonRows];
	CreateControls(kRadioButtonRows, fRadioButtonRows.data(), fRadioButtons,
		radioSizes, window);

	// The widths have to be known before a box is built, since the groups share the one content
	// width W.
	float C = 0;
	float D = 0;
	float R = 0;
	Measure(boxSizes, kCheckBoxRows, C);
	Measure(radioSizes, kRadioButtonRows, R);
	float W = std::max(C, R);
	Measure(fieldSizes, kNumberRows, W, D);
	// Two switch columns need 2 * C, and each choice group gets a third of W. With R = 90 and m =
	// 10 the last term is 330, so a third is 110: the widest button plus a margin on either side.
	W = std::max({ W, 2 * C, D + kEntryWidth, 3 * R + 6 * m });

	AlignFields(fNumberFields, fieldSizes, kNumberRows, W, D);

	// Only the first column of switches sets the group's height.
	GroupBuilder switchRows(m);
	switchRows.Add(fCheckBoxes, boxSizes, kFirstColumnRows);
	switchRows.StartColumn(W / 2 + m);
	switchRows.Add(fCheckBoxes + kFirstColumnRows, boxSizes + kFirstColumnRows,
		kCheckBoxRows - kFirstColumnRows);
	BBox* switches = switchRows.Build("switches", "Switches", W);
	switches->MoveBy(m, m);

	GroupBuilder numberRows(m);
	numberRows.Add(fNumberFields, fieldSizes, kNumberRows);
	BBox* numbers = numberRows.Build("numbers", "Numeric Parameters", W);
	// Each box is placed from the frame of the one before it, so the earlier box must already be
	// in its final position.
	numbers->MoveTo(switches->Frame().left, switches->Frame().bottom + m);

	// The three choice groups are as tall as the sample formats.
	GroupBuilder sampleFormatRows(m);
	// Radio buttons switch off their siblings in the same parent view, so each choice needs a box
	// of its own.
	sampleFormatRows.Add(fRadioButtons + kSampleFormatRow,
		radioSizes + kSampleFormatRow, kSampleFormatRows);
	// Read after Add, so that it covers the seven rows; the groups of four rows reuse it.
	const float H = sampleFormatRows.Bottom() + m;
	BBox* sampleFormats = sampleFormatRows.Build("sampleFormats",
		"Sample Formats", W / 3, H);
	sampleFormats->MoveTo(numbers->Frame().left, numbers->Frame().bottom + m);

	GroupBuilder fileFormatRows(m);
	fileFormatRows.Add(fRadioButtons + kFileFormatRow,
		radioSizes + kFileFormatRow, kFileFormatRows);
	BBox* fileFormats = fileFormatRows.Build("fileFormats", "File Formats",
		W / 3, H);
	fileFormats->MoveTo(sampleFormats->Frame().right + m,
		sampleFormats->Frame().top);

	GroupBuilder displayRows(m);
	displayRows.Add(fRadioButtons + kDisplayRow, radioSizes + kDisplayRow,
		kDisplayRows);
	BBox* displays = displayRows.Build("displays", "Displays", W / 3, H);
	displays->MoveTo(fileFormats->Frame().right + m, fileFormats->Frame().top);
	// Stretches the last box to a right edge of W + 3 * m, which leaves one margin inside the
	// window width set below.
	displays->ResizeTo(W + 3 * m - displays->Frame().left,
		displays->Frame().Height());

	BackgroundView()->AddChild(switches);
	BackgroundView()->AddChild(numbers);
	BackgroundView()->AddChild(sampleFormats);
	BackgroundView()->AddChild(fileFormats);
	BackgroundView()->AddChild(displays);

	// The choice groups share top and height, so the bottom of the first stands for the whole row.
	FitWindow(W + 4 * m, sampleFormats->Frame().bottom + m);
}


VorlaSynthesisOptionsWindow::~VorlaSynthesisOptionsWindow()
{
}


void
VorlaSynthesisOptionsWindow::UpdateControlValues()
{
	SetControlValues(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		fOwner);
	SetControlValues(kNumberRows, fNumberRows.data(), fNumberFields, fOwner);
	SetControlValues(kRadioButtonRows, fRadioButtonRows.data(),
		fRadioButtons, fOwner);
}
