/*
 * Builds the main window of a synthesis job from the controls the job class describes: a box of
 * inputs, a box of outputs and a row of buttons. The constructor creates the controls, measures
 * them, aligns them to a common width and only then stacks the boxes, as each step needs the sizes
 * the one before it found. UpdateControlValues() refills the controls through the same row tables.
 * A dropped file goes to the row its type or extension names, and otherwise wherever the base
 * class puts it.
 */
#include "VoSynthMainWindow.h"

#include <string.h>
#include <strings.h>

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

#include <algorithm>

#include "MenuTextControl.h"
#include "VoJobFileDrops.h"
#include "VoSynthJob.h"
#include "VoSynthOptionsWindow.h"

namespace {

typedef VorlaSynthesisMainWindow Window;

// Rows are looked up here by code, which lets them differ from the slots: row 7 is "mido", slot 8,
// and row 8 is "tscr", slot 7.
const JobClassDescriptor& kJobClass = VorlaSynthesisJob::kDescriptor;

// In the window's order, which differs from the slots' in the last two.
const char* const kFilenameCodes[Window::kFilenameRows] = {
	"orch", "scor", "extr", "sinp", "linp", "midi", "outp", "mido", "tscr"
};
const char* const kCheckBoxCodes[Window::kCheckBoxRows] = { "rtmi" };


const BPoint kOptionsWindowOffset(80, 60);


// Fills a MIDI field's pop-up menu with the names of the endpoints the
// filter accepts.
class MenuCallback : public MenuTextControl::Callback {
public:
	// A pointer to a member function, so one class serves both fields, with IsProducer() for the
	// inputs and IsConsumer() for the outputs.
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

	// Makes a new menu at each call, so it lists the endpoints present at that moment. Without a
	// MIDI roster the menu is empty rather than NULL. Each item gets its own copy of the message
	// because a menu item owns and deletes the one it is given.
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
			// NextEndpoint() hands out a reference that has to be given back, whether or not the
			// filter accepted the endpoint.
			endpoint->Release();
		}
		return menu;
	}

private:
	// The pointer is kept and not the text, so the title must outlive the callback, as a string
	// literal does.
	const char* fTitle;
	Filter fFilter;
};


// Files dropped anywhere on the window go into the row their type, or else
// their extension, names.
struct MimeMap {
	const char* type;
	int32 row;
};

struct ExtensionMap {
	const char* extension;
	const char* type;
	int32 row;
};

const MimeMap kMimeMaps[] = {
	{ "text/x-vorla-orchestra", Window::kOrchestraRow },
	{ "text/x-vorla-score", Window::kScoreRow },
	{ "audio/midi", Window::kMidiInputRow }
};

const ExtensionMap kExtensionMaps[] = {
	{ ".orc", "text/x-vorla-orchestra", Window::kOrchestraRow },
	{ ".sco", "text/x-vorla-score", Window::kScoreRow },
	{ ".srt", "text/x-vorla-score", Window::kScoreRow },
	{ ".xtr", NULL, Window::kExtractRow },
	{ ".extract", NULL, Window::kExtractRow },
	{ ".midi", "audio/midi", Window::kMidiInputRow },
	{ ".mid", "audio/midi", Window::kMidiInputRow },
	{ ".mf", "audio/midi", Window::kMidiInputRow }
};


// Built from the same two tables typed_row() searches, so a kind added to either is both accepted
// and placed.
BDropTypes
typed_drop_types()
{
	BDropTypes types;
	for (const MimeMap& map : kMimeMaps)
		types.Add(map.type);
	for (const ExtensionMap& map : kExtensionMaps)
		types.Add(map.extension);
	return types;
}


// The row of a file of a kind the window knows; -1 for any other file.
int32
typed_row(const entry_ref& ref)
{
	BPath path;
	// The link is not followed, so a dropped symbolic link is judged by the extension of its own
	// name.
	if (BEntry(&ref, false).GetPath(&path) != B_OK)
		return -1;
	BNode node(&ref);
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	// The type is tried before the extension: a file typed audio/midi but named tune.sco goes to
	// the MIDI input row.
	if (info.GetType(type) == B_OK) {
		for (const MimeMap& map : kMimeMaps) {
			if (strcasecmp(type, map.type) == 0)
				return map.row;
		}
	}
	const char* extension = strrchr(path.Path(), '.');
	if (extension == NULL)
		return -1;
	// Extensions are compared with case, unlike types. A match also gives the file the type
	// listed, so the type alone places it at the next drop; extract files have none listed and
	// keep what they had.
	for (const ExtensionMap& map : kExtensionMaps) {
		if (strcmp(extension, map.extension) != 0)
			continue;
		// A failure to retype is of no consequence: the field is filled.
		if (map.type != NULL)
			info.SetType(map.type);
		return map.row;
	}
	return -1;
}


}	// namespace


VorlaSynthesisMainWindow::VorlaSynthesisMainWindow(BPoint position,
	const char* title, const VorlaSynthesisJob& job)
	:
	VorlaRunnableMainWindow(position, title, job, "Synthesize",
		"Failed to start synthesis."),
	fFilenameRows(Rows<FilenameDescriptor>(kJobClass, kFilenameCodes)),
	fCheckBoxRows(Rows<CheckBoxDescriptor>(kJobClass, kCheckBoxCodes))
{
	const float m = LayoutMargin();

	ControlDimensions fieldSizes[kFilenameRows];
	CreateControls(kFilenameRows, fFilenameRows.data(), fFilenameFields,
		fieldSizes, *this);
	// The callback can be set only on a field that was really created with a menu, hence the
	// checked cast.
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

	// Adds to the types the base drop handling takes instead of replacing them, because
	// SetDropTypes() is given the complete set.
	BDropTypes dropTypes = VorlaJobFileDrops::Types();
	dropTypes.Add(typed_drop_types());
	SetDropTypes(dropTypes);

	ControlDimensions boxSizes[kCheckBoxRows];
	CreateControls(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		boxSizes, *this);

	float D = 0;
	float W = 0;
	Measure(fieldSizes, kFilenameRows, W, D);
	// Takes the largest of what the fields, the check box and the button row need, so that both
	// boxes can be built with the same width.
	W = std::max({ W, boxSizes[0].width, D + kEntryWidth + kChooserRoom,
		ButtonRowWidth() });

	AlignFields(fFilenameFields, fieldSizes, kFilenameRows, W, D);

	// Rows 0 to 5 and the check box, then rows 6 to 8.
	GroupBuilder inputRows(m);
	// kSoundOutputRow, 6, serves as a count here and as an offset below: this box takes the six
	// rows before it, the other the remaining 9 - 6 = 3. Inserting a row therefore moves the split
	// along with the enum.
	inputRows.Add(fFilenameFields, fieldSizes, kSoundOutputRow);
	inputRows.Add(fCheckBoxes, boxSizes, kCheckBoxRows);
	BBox* inputs = inputRows.Build("inputs", "Inputs", W);
	inputs->MoveBy(m, m);
	BackgroundView()->AddChild(inputs);

	GroupBuilder outputRows(m);
	outputRows.Add(fFilenameFields + kSoundOutputRow,
		fieldSizes + kSoundOutputRow, kFilenameRows - (int32)kSoundOutputRow);
	BBox* outputs = outputRows.Build("outputs", "Outputs", W);
	outputs->MoveTo(inputs->Frame().left, inputs->Frame().bottom + m);
	BackgroundView()->AddChild(outputs);

	// The outputs box must already be in place, since the buttons go one margin below its bottom
	// edge and the window is then fitted to theirs.
	const float bottom = AddButtonRow(m, outputs->Frame().bottom + m);
	FitWindow(W + 4 * m, bottom + m, RecordedWidth());

	AddOptionsWindow(position + kOptionsWindowOffset, m,
		Button(kAbortButton));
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


// Rows and controls are matched by index, so the tables and counts must be those the constructor
// created the controls with.
void
VorlaSynthesisMainWindow::UpdateControlValues()
{
	SetControlValues(kFilenameRows, fFilenameRows.data(), fFilenameFields,
		*this);
	SetControlValues(kCheckBoxRows, fCheckBoxRows.data(), fCheckBoxes,
		*this);
	VorlaAbstractMainWindow::UpdateControlValues();
}


// For a file of a known kind the drop point does not matter: a score dropped on the orchestra
// field still fills the score row.
BTextControl*
VorlaSynthesisMainWindow::DroppedFileField(BPoint where, const entry_ref& ref)
{
	int32 row = typed_row(ref);
	if (row < 0)
		return VorlaAbstractMainWindow::DroppedFileField(where, ref);
	return fFilenameFields[row];
}


// The job must be a VorlaSynthesisJob. The cast is to a reference, so any other kind throws
// std::bad_cast rather than giving NULL.
BWindow*
create_synthesis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job)
{
	return new VorlaSynthesisMainWindow(position, title,
		dynamic_cast<const VorlaSynthesisJob&>(job));
}
