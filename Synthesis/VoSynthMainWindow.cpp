#include "VoSynthMainWindow.h"

#include <string.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Entry.h>
#include <Message.h>
#include <MenuItem.h>
#include <Mime.h>
#include <MidiEndpoint.h>
#include <MidiRoster.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>

#include "MenuTextControl.h"
#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"
#include "VoJobClasses.h"
#include "VoSynthJob.h"
#include "VoSynthOptionsWindow.h"
#include "VoTranscriptWindow.h"

namespace {

typedef VorlaSynthesisJob Job;
typedef VorlaSynthesisMainWindow Window;

VorlaAbstractWindow::FilenameDescriptor
filename_row(const char* name, int32 kind, int32 slot)
{
	return { name, job_filename_slot_name(*find_job_class(Job::kClassName),
		slot), kind, slot };
}


// Built at first use: the labels are the job class's names of the slots,
// which are not constants of this unit.
const VorlaAbstractWindow::FilenameDescriptor*
filename_descriptors()
{
	static const VorlaAbstractWindow::FilenameDescriptor
		descriptors[Window::kFilenameRows] = {
		filename_row("orch", VorlaAbstractWindow::kMandatoryFilename,
			Job::kOrchestraFile),
		filename_row("scor", VorlaAbstractWindow::kMandatoryFilename,
			Job::kScoreFile),
		filename_row("extr", VorlaAbstractWindow::kPlainFilename,
			Job::kExtractFile),
		filename_row("sinp", VorlaAbstractWindow::kPlainFilename,
			Job::kSoundInputFile),
		filename_row("linp", VorlaAbstractWindow::kPlainFilename,
			Job::kLineInput),
		filename_row("midi", VorlaAbstractWindow::kMenuFilename,
			Job::kMidiInput),
		filename_row("outp", VorlaAbstractWindow::kPlainFilename,
			Job::kSoundOutputFile),
		filename_row("mido", VorlaAbstractWindow::kMenuFilename,
			Job::kMidiOutput),
		filename_row("tscr", VorlaAbstractWindow::kPlainFilename,
			Job::kTranscriptFile)
	};
	return descriptors;
}

const VorlaAbstractWindow::CheckBoxDescriptor
	kCheckBoxDescriptors[Window::kCheckBoxRows] = {
	{ "rtmi", "Realtime MIDI Input", Job::kRealtimeMidiInput }
};

const VorlaAbstractWindow::ButtonDescriptor
	kButtonDescriptors[Window::kButtonRows] = {
	{ "strt", "Synthesize", kMsgStartJob },
	{ "abrt", "Abort", kMsgAbortJob }
};

const BPoint kOptionsWindowOffset(80, 60);


// Fills a MIDI field's pop-up menu with the names of the endpoints the
// filter accepts.
class MenuCallback : public MenuTextControl::Callback {
public:
	typedef bool (BMidiEndpoint::*Filter)() const;

	MenuCallback(const char* title, Filter filter)
		:
		fTitle(title),
		fFilter(filter)
	{
	}

	virtual ~MenuCallback()
	{
	}

	virtual BPopUpMenu* operator()(const BMessage& message,
		BHandler* target) const
	{
		BPopUpMenu* menu = new BPopUpMenu(fTitle, false, false,
			B_ITEMS_IN_COLUMN);
		if (BMidiRoster::MidiRoster() == NULL)
			return menu;

		int32 id = 0;
		while (BMidiEndpoint* endpoint = BMidiRoster::NextEndpoint(&id)) {
			if ((endpoint->*fFilter)()) {
				BMenuItem* item = new BMenuItem(endpoint->Name(),
					new BMessage(message));
				item->SetTarget(target, NULL);
				menu->AddItem(item);
			}
			endpoint->Release();
		}
		return menu;
	}

private:
	const char* fTitle;
	Filter fFilter;
};


struct MimeMap {
	const char* type;
	int32 row;
};

struct ExtensionMap {
	const char* extension;
	const char* type;
	int32 row;
};


// Stacks the views at x = margin from y = 2 × margin, each directly below
// the previous, and returns the y below the last.
float
stack_views(BView* const* views, const float* heights, int32 count,
	float margin)
{
	float y = 2 * margin;
	for (int32 i = 0; i < count; i++) {
		views[i]->MoveTo(margin, y);
		y += heights[i];
	}
	return y;
}


BBox*
new_group(const char* name, const char* label, BRect frame)
{
	BBox* box = new BBox(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	box->SetLabel(label);
	return box;
}

}	// namespace


VorlaSynthesisMainWindow::VorlaSynthesisMainWindow(BPoint position,
	const char* title, const VorlaSynthesisJob& job)
	:
	VorlaAbstractMainWindow(position, title, job),
	fRun("Failed to start synthesis.")
{
	const float m = LayoutMargin();

	ControlDimensions fieldSizes[kFilenameRows];
	CreateControls(kFilenameRows, filename_descriptors(), fFilenameFields,
		fieldSizes, *this);
	if (MenuTextControl* field
			= dynamic_cast<MenuTextControl*>(fFilenameFields[kMidiInputRow])) {
		field->SetCallback(new MenuCallback("MIDI Inputs",
			&BMidiEndpoint::IsProducer));
	}
	if (MenuTextControl* field
			= dynamic_cast<MenuTextControl*>(fFilenameFields[kMidiOutputRow])) {
		field->SetCallback(new MenuCallback("MIDI Outputs",
			&BMidiEndpoint::IsConsumer));
	}

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes,
		boxSizes, *this);
	ControlDimensions buttonSizes[kButtonRows];
	CreateControls(kButtonRows, kButtonDescriptors, fButtons, buttonSizes,
		*this);
	fRun.SetButtons(fButtons[kStartButton], fButtons[kAbortButton]);

	float D = 0;
	float W = 0;
	for (int32 i = 0; i < kFilenameRows; i++) {
		D = std::max(D, fieldSizes[i].divider);
		W = std::max(W, fieldSizes[i].width);
	}
	const float B = std::max(buttonSizes[kStartButton].width,
		buttonSizes[kAbortButton].width);
	W = std::max({ W, boxSizes[0].width, D + 200, 2 * B });

	for (int32 i = 0; i < kFilenameRows; i++) {
		BTextControl* field = fFilenameFields[i];
		field->ResizeTo(W, fieldSizes[i].height);
		field->SetDivider(D);
		field->TextView()->ResizeTo(W - D - 10,
			field->TextView()->Bounds().Height());
	}
	for (int32 i = 0; i < kButtonRows; i++)
		fButtons[i]->ResizeTo(B, buttonSizes[i].height);

	// Rows 0 to 5 and the check box, then rows 6 to 8.
	BView* inputViews[7];
	float inputHeights[7];
	for (int32 i = 0; i <= kMidiInputRow; i++) {
		inputViews[i] = fFilenameFields[i];
		inputHeights[i] = fieldSizes[i].height;
	}
	inputViews[6] = fCheckBoxes[0];
	inputHeights[6] = boxSizes[0].height;
	float y = stack_views(inputViews, inputHeights, 7, m);
	BBox* inputs = new_group("inputs", "Inputs", BRect(0, 0, W + 2 * m, y + m));
	inputs->MoveBy(m, m);
	for (BView* view : inputViews)
		inputs->AddChild(view);
	BackgroundView()->AddChild(inputs);

	BView* outputViews[3];
	float outputHeights[3];
	for (int32 i = 0; i < 3; i++) {
		outputViews[i] = fFilenameFields[kSoundOutputRow + i];
		outputHeights[i] = fieldSizes[kSoundOutputRow + i].height;
	}
	y = stack_views(outputViews, outputHeights, 3, m);
	BBox* outputs = new_group("outputs", "Outputs",
		BRect(0, 0, W + 2 * m, y + m));
	outputs->MoveTo(inputs->Frame().left, inputs->Frame().bottom + m);
	for (BView* view : outputViews)
		outputs->AddChild(view);
	BackgroundView()->AddChild(outputs);

	BButton* start = fButtons[kStartButton];
	BButton* abort = fButtons[kAbortButton];
	start->MoveTo(m, outputs->Frame().bottom + m);
	abort->MoveTo(start->Frame().right + m, start->Frame().top);
	BackgroundView()->AddChild(start);
	BackgroundView()->AddChild(abort);

	BackgroundView()->ResizeTo(W + 4 * m, start->Frame().bottom + m);
	ResizeTo(W + 4 * m, BackgroundView()->Frame().bottom);

	start->MakeDefault(true);
	ReportValidity();
	abort->SetEnabled(false);

	AddOptionsWindow(position + kOptionsWindowOffset, m, abort);
}


VorlaSynthesisMainWindow::~VorlaSynthesisMainWindow()
{
}


VorlaAbstractOptionsWindow*
VorlaSynthesisMainWindow::CreateOptionsWindow(BPoint position,
	const char* title)
{
	return new VorlaSynthesisOptionsWindow(position, title, *this);
}


void
VorlaSynthesisMainWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgStartJob:
			StartRun();
			break;
		case kMsgAbortJob:
			AbortRun();
			break;
		case kMsgRunFinished:
			ProcessRunFinished();
			break;
		case kMsgRunFailed:
			ProcessRunFailed();
			break;
		default:
			VorlaAbstractMainWindow::MessageReceived(message);
			break;
	}
}


void
VorlaSynthesisMainWindow::UpdateControlValues()
{
	SetControlValues(kFilenameRows, filename_descriptors(), fFilenameFields,
		*this);
	SetControlValues(kCheckBoxRows, kCheckBoxDescriptors, fCheckBoxes, *this);
	VorlaAbstractMainWindow::UpdateControlValues();
}


void
VorlaSynthesisMainWindow::ValidJob(bool valid)
{
	fRun.ValidJob(valid);
}


void
VorlaSynthesisMainWindow::StartRun()
{
	if (HasUncommittedEdit() || !CurrentJob().IsValid())
		return;
	fRun.Start(*this, CurrentJob(), VorlaEnvironmentHost::Current());
}


void
VorlaSynthesisMainWindow::AbortRun()
{
	fRun.Abort();
}


void
VorlaSynthesisMainWindow::ProcessRunFinished()
{
	fRun.Finished();
	ReportValidity();
}


void
VorlaSynthesisMainWindow::ProcessRunFailed()
{
	fRun.Failed();
	ReportValidity();
}


void
VorlaSynthesisMainWindow::AcceptDroppedRef(BPoint where, const entry_ref* ref)
{
	static const MimeMap mimeMaps[] = {
		{ "text/x-vorla-orchestra", kOrchestraRow },
		{ "text/x-vorla-score", kScoreRow },
		{ "audio/midi", kMidiInputRow }
	};
	static const ExtensionMap extensionMaps[] = {
		{ ".orc", "text/x-vorla-orchestra", kOrchestraRow },
		{ ".sco", "text/x-vorla-score", kScoreRow },
		{ ".srt", "text/x-vorla-score", kScoreRow },
		{ ".xtr", NULL, kExtractRow },
		{ ".extract", NULL, kExtractRow },
		{ ".midi", "audio/midi", kMidiInputRow },
		{ ".mid", "audio/midi", kMidiInputRow },
		{ ".mf", "audio/midi", kMidiInputRow }
	};

	BEntry entry(ref, false);
	BPath path;
	if (entry.GetPath(&path) != B_OK) {
		VorlaAbstractMainWindow::AcceptDroppedRef(where, ref);
		return;
	}

	int32 row = -1;
	BNode node(ref);
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	if (info.GetType(type) == B_OK) {
		for (const MimeMap& map : mimeMaps) {
			if (strcmp(type, map.type) == 0) {
				row = map.row;
				break;
			}
		}
	}

	const char* extension = strrchr(path.Path(), '.');
	if (row < 0 && extension != NULL) {
		for (const ExtensionMap& map : extensionMaps) {
			if (strcmp(extension, map.extension) != 0)
				continue;
			row = map.row;
			// A failure to retype is of no consequence: the field is filled.
			if (map.type != NULL)
				info.SetType(map.type);
			break;
		}
	}

	if (row < 0) {
		VorlaAbstractMainWindow::AcceptDroppedRef(where, ref);
		return;
	}
	fFilenameFields[row]->SetText(path.Path());
	fFilenameFields[row]->Invoke();
}


BWindow*
create_synthesis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaSynthesisMainWindow(position, title,
		dynamic_cast<const VorlaSynthesisJob&>(job));
}
