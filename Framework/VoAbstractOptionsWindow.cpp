/*
 * Runs a settings window in a thread of its own beside the editor that owns the job. Its controls
 * are filled from a clone of that job, not from the owner's live one. The owner packs new values
 * with MakeShowJobMessage() or MakeShowNumberMessage(), and MessageReceived() unpacks them here,
 * into the clone or straight into one field. Closing hides the window and tells the owner, so the
 * same object can be shown again.
 */
#include "VoAbstractOptionsWindow.h"

#include <ctype.h>

#include <Application.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

#include "VoAbstractJob.h"
#include "VoAbstractMainWindow.h"
#include "VoJobFileDrops.h"
#include "VoJobHost.h"

namespace {

// The Make functions write under these names and the Process methods look them up, so both ends
// must use the same constant.
const char* const kFieldOptions = "VoOptions";
const char* const kFieldNumber = "VoNumber";
const char* const kFieldFilename = "VoFilename";
const char* const kFieldName = "VoName";
const char* const kFieldText = "VoText";
const char* const kFieldKey = "VoKey";

// Ctrl+E and Ctrl+0 to 9: the items of the editors' Window menu.
const uint32 kMsgWindowShortcut = 'owsc';
const char kWindowKeys[] = "E0123456789";

}	// namespace


// Made in the owner's thread, under its lock: the copy is taken here.
VorlaAbstractOptionsWindow::VorlaAbstractOptionsWindow(BPoint position,
	const char* title, VorlaAbstractMainWindow& owner)
	:
	VorlaAbstractWindow(position, title, B_FLOATING_WINDOW_LOOK,
		B_FLOATING_SUBSET_WINDOW_FEEL),
	fOwner(owner),
	fOwnerMessenger(&owner),
	fShownJob(owner.CurrentJob().Clone())
{
	// A window with the subset feel floats only above windows in its subset, so the owner has to
	// be put there.
	AddToSubset(&owner);
	CreateBackgroundView(Bounds(), title, ui_color(B_PANEL_BACKGROUND_COLOR));
	AddWindowShortcuts();
}


VorlaAbstractOptionsWindow::~VorlaAbstractOptionsWindow()
{
	delete fShownJob;
}


void
VorlaAbstractOptionsWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgShowJob:
			ProcessShowJob(message);
			break;
		case kMsgShowNumber:
			ProcessShowNumber(message);
			break;
		case kMsgWindowShortcut:
			ProcessWindowShortcut(message);
			break;
		case B_SIMPLE_DATA:
			VorlaJobFileDrops::Open(*message, NULL);
			break;
		default:
			VorlaAbstractWindow::MessageReceived(message);
			break;
	}
}


bool
VorlaAbstractOptionsWindow::QuitRequested()
{
	Hide();
	fOwnerMessenger.SendMessage(kMsgOptionsClosed);
	return false;
}


void
VorlaAbstractOptionsWindow::MakeShowJobMessage(const VorlaAbstractJob& job,
	BMessage* message)
{
	message->MakeEmpty();
	message->what = kMsgShowJob;
	message->AddInt32(kFieldOptions, (int32)job.Options());
	for (unsigned long i = 0; i < job.CountNumbers(); i++)
		message->AddDouble(kFieldNumber, job.Number(i));
	for (unsigned long i = 0; i < job.CountFilenames(); i++) {
		const char* text = job.Filename(i);
		// Names are matched by position on arrival, so a NULL one travels as an empty string.
		// Leaving it out would move the later names down: "a", NULL, "c" would fill slots 0 and 1
		// instead of 0 to 2.
		message->AddString(kFieldFilename, text != NULL ? text : "");
	}
}


void
VorlaAbstractOptionsWindow::MakeShowNumberMessage(const char* name,
	const char* text, BMessage* message)
{
	message->MakeEmpty();
	message->what = kMsgShowNumber;
	message->AddString(kFieldName, name);
	message->AddString(kFieldText, text);
}


const VorlaAbstractJob&
VorlaAbstractOptionsWindow::ShownJob(const VorlaAbstractMainWindow&) const
{
	return *fShownJob;
}


void
VorlaAbstractOptionsWindow::ProcessShowJob(BMessage* message)
{
	int32 options;
	if (message->FindInt32(kFieldOptions, &options) == B_OK)
		fShownJob->SetOptions((uint32)options);
	double number;
	// Stops at the first missing value or at the clone's own count, whichever comes first; slots
	// beyond the message keep their old values.
	for (int32 i = 0; message->FindDouble(kFieldNumber, i, &number) == B_OK
			&& (unsigned long)i < fShownJob->CountNumbers(); i++) {
		fShownJob->SetNumber(i, number);
	}
	const char* text;
	for (int32 i = 0; message->FindString(kFieldFilename, i, &text) == B_OK
			&& (unsigned long)i < fShownJob->CountFilenames(); i++) {
		fShownJob->SetFilename(i, text);
	}
	// Comes last because the controls read the clone through ShownJob().
	UpdateControlValues();
}


// The keys of the editors' File and Window menus work here too: this
// window has no menus.
void
VorlaAbstractOptionsWindow::AddWindowShortcuts()
{
	AddShortcut('W', B_COMMAND_KEY, new BMessage(B_QUIT_REQUESTED));
	AddShortcut(B_ESCAPE, 0, new BMessage(B_QUIT_REQUESTED));
	// Sent to the application, so this quits the program, where the two above reach
	// QuitRequested() and only hide the window.
	AddShortcut('Q', B_COMMAND_KEY, new BMessage(B_QUIT_REQUESTED), be_app);
	for (const char* key = kWindowKeys; *key != '\0'; key++) {
		BMessage* message = new BMessage(kMsgWindowShortcut);
		message->AddInt32(kFieldKey, *key);
		AddShortcut(*key, B_COMMAND_KEY, message);
	}
}


// Does what the same key does in the editors' Window menu, made afresh as
// an editor makes it when it opens.
void
VorlaAbstractOptionsWindow::ProcessWindowShortcut(BMessage* message)
{
	VorlaJobHost* host = VorlaJobHost::Get();
	int32 key;
	if (host == NULL || message->FindInt32(kFieldKey, &key) != B_OK)
		return;
	BMenu menu("Window");
	host->ConstructWindowMenu(menu);
	for (int32 i = 0; BMenuItem* item = menu.ItemAt(i); i++) {
		// An item without a shortcut gives 0, which matches none of the keys. Folding case lets
		// 'E' find an item made with 'e'.
		if (tolower((unsigned char)item->Shortcut()) == tolower(key)) {
			item->Invoke();
			return;
		}
	}
}


void
VorlaAbstractOptionsWindow::ProcessShowNumber(BMessage* message)
{
	const char* name;
	const char* text;
	if (message->FindString(kFieldName, &name) != B_OK
		|| message->FindString(kFieldText, &text) != B_OK) {
		return;
	}
	BTextControl* field = dynamic_cast<BTextControl*>(FindView(name));
	if (field == NULL)
		return;
	field->SetText(text);
	field->TextView()->SelectAll();
}
