/*
 * Shows the options of a synthesis job: twelve switches, five numbers and three groups of radio
 * buttons. Tables tie the controls to option bits or number slots, and the constructor measures
 * and arranges them in table order, so a moved row also moves on screen. The controls are created
 * for the main window passed in, and UpdateControlValues() refills them from fOwner.
 */
#include "VoSynthOptionsWindow.h"

#include <Box.h>
#include <CheckBox.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>

#include "VoJobClasses.h"
#include "VoSynthJob.h"
#include "VoSynthMainWindow.h"

namespace {

typedef VorlaSynthesisJob Job;
typedef VorlaSynthesisOptionsWindow Window;

// Order matters: the first kFirstColumnRows entries form the left column, the others the right
// one.
const VorlaAbstractWindow::CheckBoxDescriptor
	kCheckBoxDescriptors[Window::kCheckBoxRows] = {
	{ "vbxl", "Verbose Orchestra Translation", Job::kVerboseTranslation },
	{ "ampm", "Display Note Amplitude Messages", Job::kAmplitudeMessages },
	{ "oorm", "Display Out-of-Range Messages", Job::kOutOfRangeMessages },
	{ "warn", "Display Warnings", Job::kWarningMessages },
	{ "htbt", "Show Heartbeat", Job::kHeartbeat },
	{ "neoj", "Notify at End of Job", Job::kNotifyAtEnd },
	{ "ppsc", "Preprocess Score", Job::kPreprocessScore },
	{ "iton", "Init-Time Processing Only", Job::kInitTimeOnly },
	{ "inho", "Inhibit Soundfile Output", Job::kInhibitSoundOutput },
	{ "rsfh", "Rewrite Soundfile Header", Job::kRewriteHeader },
	{ "dsfl", "Defer Soundfile Loading", Job::kDeferSoundfileLoading },
	{ "teot", "Terminate at End of MIDI Track", Job::kTerminateAtTrackEnd }
};

// The label comes from the job class, and "%.0f" shows the number without decimals, just as the
// command line gets it: 0.6 would show as 1.
VorlaAbstractWindow::NumberDescriptor
number_row(const char* name, int32 slot)
{
	return { name, job_number_slot_name(*find_job_class(Job::kClassName),
		slot), "%.0f", slot };
}


// Built at first use: the labels are the job class's names of the slots,
// which are not constants of this unit.
const VorlaAbstractWindow::NumberDescriptor*
number_descriptors()
{
	static const VorlaAbstractWindow::NumberDescriptor
		descriptors[Window::kNumberRows] = {
		number_row("swsf", Job::kSoftwareBufferSize),
		number_row("hwsf", Job::kHardwareBufferSize),
		number_row("sovr", Job::kSampleRateOverride),
		number_row("kovr", Job::kControlRateOverride),
		number_row("tmpo", Job::kTempo)
	};
	return descriptors;
}

// A button carries the mask of its field and the value it stands for, so buttons with the same
// mask exclude each other in the option word. The sequence must match the row constants below.
const VorlaAbstractWindow::RadioButtonDescriptor
	kRadioButtonDescriptors[Window::kRadioButtonRows] = {
	{ "sgn8", "8-Bit Signed", Job::kSampleFormatMask, Job::kSigned8 },
	{ "uns8", "8-Bit Unsigned", Job::kSampleFormatMask, Job::kUnsigned8 },
	{ "alaw", "A-Law", Job::kSampleFormatMask, Job::kALaw },
	{ "ulaw", "\xc2\xb5-Law", Job::kSampleFormatMask, Job::kMuLaw },
	{ "sg16", "16-Bit Signed", Job::kSampleFormatMask, Job::kSigned16 },
	{ "sg32", "32-Bit Signed", Job::kSampleFormatMask, Job::kSigned32 },
	{ "flot", "32-Bit Float", Job::kSampleFormatMask, Job::kFloat32 },
	{ "nhdr", "Raw Data", Job::kFileFormatMask, Job::kRawData },
	{ "sndf", "IRCAM", Job::kFileFormatMask, Job::kIrcam },
	{ "aiff", "AIFF", Job::kFileFormatMask, Job::kAiff },
	{ "wave", "WAV", Job::kFileFormatMask, Job::kWav },
	{ "sdpy", "None", Job::kDisplayMask, Job::kNoDisplays },
	{ "adpy", "ASCII", Job::kDisplayMask, Job::kAsciiDisplays },
	{ "pdpy", "PostScript", Job::kDisplayMask, Job::kPostScriptDisplays },
	{ "gdpy", "Graphics", Job::kDisplayMask, Job::kGraphicsDisplays }
};

// Rows of the two switch columns and the three choice groups.
const int32 kFirstColumnRows = 6;
// The groups lie end to end in the table: 0 + 7 gives 7, 7 + 4 gives 11, and 11 + 4 covers the 15
// entries. A radio button added to one group shifts the starts after it.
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
	VorlaAbstractOptionsWindow(position, title, window)
{
	const float m = LayoutMargin();

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes, boxSizes,
		window);
	ControlDimensions fieldSizes[kNumberRows];
	CreateControls(kNumberRows, number_descriptors(), fNumberFields, fieldSizes,
		window);
	ControlDimensions radioSizes[kRadioButtonRows];
	CreateControls(kRadioButtonRows, kRadioButtonDescriptors, fRadioButtons,
		radioSizes, window);

	// C is the widest check box, D the widest number label, R the widest radio button and W the
	// common width.
	float C = 0;
	float D = 0;
	float R = 0;
	float W = 0;
	for (const ControlDimensions& size : boxSizes) {
		C = std::max(C, size.width);
		W = std::max(W, size.width);
	}
	for (const ControlDimensions& size : fieldSizes) {
		D = std::max(D, size.divider);
		W = std::max(W, size.width);
	}
	for (const ControlDimensions& size : radioSizes) {
		R = std::max(R, size.width);
		W = std::max(W, size.width);
	}
	// Makes room for two switch columns, a text area 200 wide and three radio groups. With R 90
	// and m 8 the last term is 318, so a third is 106: one button with a margin on both sides.
	W = std::max({ W, 2 * C, D + 200, 3 * R + 6 * m });

	for (int32 i = 0; i < kNumberRows; i++) {
		BTextControl* field = fNumberFields[i];
		field->ResizeTo(W, fieldSizes[i].height);
		field->SetDivider(D);
		field->TextView()->ResizeTo(W - D - 10,
			field->TextView()->Bounds().Height());
	}

	// Only the first column of switches sets the group's height.
	float y = StackViews(fCheckBoxes, boxSizes, kFirstColumnRows, m, m);
	// The second column starts in the middle of the box, which is W + 2 * m wide.
	StackViews(fCheckBoxes + kFirstColumnRows, boxSizes + kFirstColumnRows,
		kCheckBoxRows - kFirstColumnRows, W / 2 + m, m);
	BBox* switches = NewGroup("switches", "Switches",
		BRect(0, 0, W + 2 * m, y + m));
	switches->MoveBy(m, m);

	y = StackViews(fNumberFields, fieldSizes, kNumberRows, m, m);
	BBox* numbers = NewGroup("numbers", "Numeric Parameters",
		BRect(0, 0, W + 2 * m, y + m));
	numbers->MoveTo(switches->Frame().left, switches->Frame().bottom + m);

	// The sample formats have the most rows, seven against four, so their height H serves the
	// other two boxes as well and the three line up.
	const float H = StackViews(fRadioButtons + kSampleFormatRow,
		radioSizes + kSampleFormatRow, kSampleFormatRows, m, m) + m;
	BBox* sampleFormats = NewGroup("sampleFormats", "Sample Formats",
		BRect(0, 0, W / 3, H));
	sampleFormats->MoveTo(numbers->Frame().left, numbers->Frame().bottom + m);

	StackViews(fRadioButtons + kFileFormatRow, radioSizes + kFileFormatRow,
		kFileFormatRows, m, m);
	BBox* fileFormats = NewGroup("fileFormats", "File Formats",
		BRect(0, 0, W / 3, H));
	fileFormats->MoveTo(sampleFormats->Frame().right + m,
		sampleFormats->Frame().top);

	StackViews(fRadioButtons + kDisplayRow, radioSizes + kDisplayRow,
		kDisplayRows, m, m);
	BBox* displays = NewGroup("displays", "Displays", BRect(0, 0, W / 3, H));
	displays->MoveTo(fileFormats->Frame().right + m, fileFormats->Frame().top);
	// Ends the last box at W + 3 * m, the right edge of the boxes above, which start at m and are
	// W + 2 * m wide.
	displays->ResizeTo(W + 3 * m - displays->Frame().left,
		displays->Frame().Height());

	// The positions set above count from a box's corner, so the controls belong in the boxes, not
	// in the background view.
	AddViews(switches, fCheckBoxes, kCheckBoxRows);
	AddViews(numbers, fNumberFields, kNumberRows);
	AddViews(sampleFormats, fRadioButtons + kSampleFormatRow,
		kSampleFormatRows);
	AddViews(fileFormats, fRadioButtons + kFileFormatRow, kFileFormatRows);
	AddViews(displays, fRadioButtons + kDisplayRow, kDisplayRows);
	BackgroundView()->AddChild(switches);
	BackgroundView()->AddChild(numbers);
	BackgroundView()->AddChild(sampleFormats);
	BackgroundView()->AddChild(fileFormats);
	BackgroundView()->AddChild(displays);

	BackgroundView()->ResizeTo(W + 4 * m, sampleFormats->Frame().bottom + m);
	ResizeTo(W + 4 * m, BackgroundView()->Frame().bottom);
}


VorlaSynthesisOptionsWindow::~VorlaSynthesisOptionsWindow()
{
}


void
VorlaSynthesisOptionsWindow::UpdateControlValues()
{
	// The tables must be the ones the controls were created from, since a control and its
	// descriptor share an index.
	SetControlValues(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes, fOwner);
	SetControlValues(kNumberRows, number_descriptors(), fNumberFields, fOwner);
	SetControlValues(kRadioButtonRows, kRadioButtonDescriptors, fRadioButtons,
		fOwner);
}
