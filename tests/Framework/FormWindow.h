/*
 * Builds a form from constant row tables and records what happens to it for the test thread.
 * CreateControls turns a table into controls and preferred sizes, the constructor places them, and
 * SetControlValues later takes the same table and array to show the job, so the two must agree in
 * order and length. FormWindow writes its events to the shared form_record().
 * register_form_windows() has to run before the program opens its first window, as
 * EditorTest::SetUp does.
 */
#ifndef FORM_WINDOW_H
#define FORM_WINDOW_H

// A job editor window of the tests' own, built on the framework as the real
// windows are: one table of each descriptor kind for a synthesis job, an
// options window, and a "Go" button that ValidJob enables. It stands in for
// the synthesis window, so the framework is tested on its own.

#include <math.h>

#include <algorithm>
#include <atomic>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <InterfaceDefs.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <View.h>

#include "VoAbstractMainWindow.h"
#include "VoAbstractOptionsWindow.h"
#include "VoJobWindowFactory.h"
#include "VoJobWindows.h"
#include "VoSynthJob.h"

enum {
	// The code is positive as an int32, so its negation in kFormCheckBoxes is negative and stands
	// apart from the option masks.
	kMsgCommand = 'cmd!'
};

// What the test thread may read while the window runs.
struct FormWindowRecord {
	std::atomic<int32> validReports{0};
	std::atomic<bool> lastValid{false};
	std::atomic<int32> commands{0};
	std::atomic<int32> windows{0};
	// Set by the FormWindow constructor and not cleared when a window goes away. It is stored from
	// a FormWindow*, so it must be cast back to exactly that type.
	std::atomic<void*> last{nullptr};
};

inline FormWindowRecord& form_record()
{
	static FormWindowRecord record;
	return record;
}

typedef VorlaAbstractWindow::FilenameDescriptor FilenameRow;
typedef VorlaAbstractWindow::NumberDescriptor NumberRow;
typedef VorlaAbstractWindow::CheckBoxDescriptor CheckBoxRow;
typedef VorlaAbstractWindow::RadioButtonDescriptor RadioRow;
typedef VorlaAbstractWindow::ButtonDescriptor ButtonRow;

// Tests index the controls by position in this table, so a new row belongs at the end. The last
// value is the job's slot: 40 lies beyond those a synthesis job has, to try a slot without data.
inline const FilenameRow kFormFilenames[] = {
	{"orch", "Orchestra", VorlaAbstractWindow::kMandatoryFilename, 0},
	{"score", "Score", VorlaAbstractWindow::kMandatoryFilename, 1},
	{"midi", "MIDI", VorlaAbstractWindow::kMenuFilename, 2},
	{"plain", "Plain", VorlaAbstractWindow::kPlainFilename, 3},
	{"beyond", "Beyond", VorlaAbstractWindow::kPlainFilename, 40}
};
inline const NumberRow kFormNumbers[] = {
	{"rate", "Rate", "%.0f", 0, JobControlDescriptor::kAnyNumber},
	{"scale", "Scale", "%.3f", 1, JobControlDescriptor::kAnyNumber},
	{"beyondnum", "Beyond", "%.0f", 40, JobControlDescriptor::kAnyNumber}
};
inline const CheckBoxRow kFormCheckBoxes[] = {
	{"bit0", "Bit 0", 0x1},
	{"bits12", "Bits 1 and 2", 0x6},
	{"command", "Command", -(int32)kMsgCommand}
};
// The rows share the mask 0x30 and cover three of its four values; 0x30 itself is left out, so a
// job can hold a choice that no button shows.
inline const RadioRow kFormRadios[] = {
	{"none", "None", 0x30, 0x00},
	{"low", "Low", 0x30, 0x10},
	{"high", "High", 0x30, 0x20}
};
inline const ButtonRow kFormButtons[] = {
	{"go", "Go", kMsgStartJob}
};
inline const NumberRow kFormOptionNumbers[] = {
	{"gain", "Gain", "%.3f", 2, JobControlDescriptor::kAnyNumber}
};

// Takes the array by reference so that N is deduced; a pointer does not compile. Being constexpr,
// the result can size the control arrays.
template<class Row, size_t N>
constexpr uint32 rows(const Row (&)[N]) { return N; }


// Stacks controls from preferred sizes, one below the other.
inline float
stack(BView* parent, BView* const* controls,
	const VorlaAbstractWindow::ControlDimensions* dimensions, uint32 count,
	float x, float y, float* width)
{
	// A control at y 10 with height 20 puts the next one at 32. *width only grows, so successive
	// calls can share it to find the widest control.
	for (uint32 i = 0; i < count; i++) {
		controls[i]->MoveTo(x, y);
		parent->AddChild(controls[i]);
		y += dimensions[i].height + 2;
		*width = std::max(*width, x + dimensions[i].width);
	}
	return y;
}


class FormOptionsWindow : public VorlaAbstractOptionsWindow {
public:
	FormOptionsWindow(BPoint position, const char* title,
		VorlaAbstractMainWindow& owner)
		:
		VorlaAbstractOptionsWindow(position, title, owner)
	{
		ControlDimensions dimensions[1];
		// The owner, not this window, is passed as the main window, so the field's messages go to
		// the window that holds the job.
		CreateControls(1, kFormOptionNumbers, fNumbers, dimensions, owner);
		float width = 0;
		// The cast relies on BView being the first base of the control classes, so that the
		// pointers keep their value.
		float bottom = stack(BackgroundView(), (BView* const*)fNumbers,
			dimensions, 1, 10, 10, &width);
		BackgroundView()->ResizeTo(width + 10, bottom + 10);
		ResizeTo(width + 10, bottom + 10);
	}

	virtual void UpdateControlValues()
	{
		SetControlValues(1, kFormOptionNumbers, fNumbers, fOwner);
	}

private:
	BTextControl* fNumbers[1];
};


class FormWindow : public VorlaAbstractMainWindow {
public:
	FormWindow(BPoint position, const char* title,
		const VorlaAbstractJob& job)
		:
		VorlaAbstractMainWindow(position, title, job)
	{
		form_record().windows++;
		form_record().last = this;
		ControlDimensions names[rows(kFormFilenames)];
		ControlDimensions numbers[rows(kFormNumbers)];
		ControlDimensions boxes[rows(kFormCheckBoxes)];
		ControlDimensions radios[rows(kFormRadios)];
		ControlDimensions buttons[rows(kFormButtons)];
		CreateControls(rows(kFormFilenames), kFormFilenames, fFilenames,
			names, *this);
		CreateControls(rows(kFormNumbers), kFormNumbers, fNumbers, numbers,
			*this);
		CreateControls(rows(kFormCheckBoxes), kFormCheckBoxes, fCheckBoxes,
			boxes, *this);
		CreateControls(rows(kFormRadios), kFormRadios, fRadios, radios,
			*this);
		CreateControls(rows(kFormButtons), kFormButtons, fButtons, buttons,
			*this);
		// Keeps the frames as CreateControls left them, before the layout below moves and widens
		// the fields.
		for (uint32 i = 0; i < rows(kFormFilenames); i++) {
			fCreatedFrames[i] = fFilenames[i]->Frame();
			fCreatedSizes[i] = names[i];
		}

		BView* background = BackgroundView();
		float width = 0;
		float y = 10;
		for (uint32 i = 0; i < rows(kFormFilenames); i++) {
			fFilenames[i]->ResizeTo(names[i].width + 150, names[i].height);
			fFilenames[i]->MoveTo(10, y);
			background->AddChild(fFilenames[i]);
			y += names[i].height + 2;
			width = std::max(width, 10 + names[i].width + 150);
		}
		y = stack(background, (BView* const*)fNumbers, numbers,
			rows(kFormNumbers), 10, y, &width);
		y = stack(background, (BView* const*)fCheckBoxes, boxes,
			rows(kFormCheckBoxes), 10, y, &width);
		// Radio buttons turn off their siblings in the same parent, so they get a box of their
		// own. Its height of 100 is provisional until the buttons are stacked in it.
		BBox* group = new BBox(BRect(10, y, 200, y + 100), "group");
		float groupWidth = 0;
		float groupBottom = stack(group, (BView* const*)fRadios, radios,
			rows(kFormRadios), 10, 10, &groupWidth);
		group->ResizeTo(std::max(groupWidth + 10, 190.0f), groupBottom + 5);
		background->AddChild(group);
		y = group->Frame().bottom + 5;
		y = stack(background, (BView* const*)fButtons, buttons,
			rows(kFormButtons), 10, y, &width);
		width = std::max(width, 300.0f);
		background->ResizeTo(width + 10, y + 40);
		ResizeTo(width + 10, background->Frame().bottom);

		// The window must already have its final width here, as the position is taken 20 to the
		// right of its frame.
		AddOptionsWindow(Frame().LeftTop() + BPoint(Frame().Width() + 20, 0),
			10, fButtons[0]);
		// Comes after the buttons are made, because ValidJob uses fButtons[0].
		ReportValidity();
	}

	virtual VorlaAbstractOptionsWindow* CreateOptionsWindow(BPoint position,
		const char* title)
	{
		return new FormOptionsWindow(position, title, *this);
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == kMsgCommand) {
			form_record().commands++;
			return;
		}
		VorlaAbstractMainWindow::MessageReceived(message);
	}

	virtual void UpdateControlValues()
	{
		SetControlValues(rows(kFormFilenames), kFormFilenames, fFilenames,
			*this);
		SetControlValues(rows(kFormNumbers), kFormNumbers, fNumbers, *this);
		SetControlValues(rows(kFormCheckBoxes), kFormCheckBoxes,
			fCheckBoxes, *this);
		SetControlValues(rows(kFormRadios), kFormRadios, fRadios, *this);
		VorlaAbstractMainWindow::UpdateControlValues();
	}

	virtual void ValidJob(bool valid)
	{
		fButtons[0]->SetEnabled(valid);
		form_record().lastValid = valid;
		// Counted last, so a test that sees the new count also finds lastValid from this report or
		// a later one.
		form_record().validReports++;
	}

	// For tests that look at the builder's results directly.
	BTextControl* fFilenames[rows(kFormFilenames)];
	BTextControl* fNumbers[rows(kFormNumbers)];
	BCheckBox* fCheckBoxes[rows(kFormCheckBoxes)];
	BRadioButton* fRadios[rows(kFormRadios)];
	BButton* fButtons[rows(kFormButtons)];
	BRect fCreatedFrames[rows(kFormFilenames)];
	ControlDimensions fCreatedSizes[rows(kFormFilenames)];
};


inline BWindow*
create_form_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new FormWindow(position, title, job);
}


// The job windows of the program, except that synthesis jobs get a form
// window.
inline void
register_form_windows()
{
	// The program's windows are registered first; in the other order its own synthesis window
	// would replace the form window.
	register_job_windows();
	set_job_window_constructor(VorlaSynthesisJob::kClassName,
		create_form_window);
}

#endif	// FORM_WINDOW_H
