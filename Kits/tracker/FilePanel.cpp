/*
 * Drives an open or save panel by submitting commands, keyed by the panel's id, to the display
 * side. The object holds the settings; a setter that changes one stores it and has _Update() send
 * the whole set again. A choice comes back as a message that the converter registered by the first
 * constructor turns into the one the target expects. Whether the panel is showing is kept in a
 * flag shared with the display side.
 */
#include <FilePanel.h>

#include <unistd.h>

#include <mutex>

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>

#include <DispatchConverter.h>
#include <DisplayProtocol.h>
#include <WindowAccess.h>


namespace {

// What a panel's choice becomes, in the target's looper rather than in the
// display thread because it touches the files: B_REFS_RECEIVED with the
// chosen "refs", or B_SAVE_REQUESTED with the "directory" and "name" to save
// as (the panel's own message, if it has one). A document saved over is
// recorded as recent.
BMessage
chosen_message(const BMessage& chosen)
{
	bool save = chosen.GetBool("save", false);
	BMessage message(save ? B_SAVE_REQUESTED : B_REFS_RECEIVED);
	// A panel's own message takes the place of the default, what code included, and the fields
	// below are added to whatever it already holds.
	chosen.FindMessage("message", &message);
	const char* path;
	// A path that cannot be resolved is skipped, so the other choices still arrive.
	for (int32 i = 0; chosen.FindString("path", i, &path) == B_OK; i++) {
		if (!save) {
			entry_ref ref;
			if (get_ref_for_path(path, &ref) == B_OK)
				message.AddRef("refs", &ref);
			continue;
		}
		// Saving as /home/me/song.txt gives a "directory" ref to /home/me and the "name" song.txt.
		// The ref is made from the parent because the document itself need not exist yet.
		BPath document(path);
		BPath parent;
		entry_ref directory;
		if (document.InitCheck() != B_OK || document.GetParent(&parent) != B_OK
			|| get_ref_for_path(parent.Path(), &directory) != B_OK)
			continue;
		message.AddRef("directory", &directory);
		message.AddString("name", document.Leaf());
		// A new file is recorded by whoever writes it, once it is there
		// and has its type.
		entry_ref saved;
		if (be_roster != NULL && BEntry(path).IsFile()
			&& get_ref_for_path(path, &saved) == B_OK)
			be_roster->AddToRecentDocuments(&saved);
	}
	return message;
}


// Before the first panel can answer, every looper learns what its answers
// become.
void
convert_choices()
{
	// Panels may be constructed in several threads at once; call_once() lets one register the
	// converter and holds the others until that is done.
	static std::once_flag once;
	std::call_once(once, [] {
		BPrivate::set_dispatch_converter(BPrivate::kMsgDisplayPanelChosen,
			chosen_message);
	});
}

}	// namespace


BRefFilter::~BRefFilter()
{
}


// The message is copied, so the caller keeps its own. Without a target the answers go to the
// application, and multiple selection is dropped for a save panel whatever the caller asked for.
BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target,
	const entry_ref* directory, uint32 nodeFlavors, bool allowMultipleSelection,
	BMessage* message, BRefFilter*, bool, bool hideWhenDone)
	:
	fId(BPrivate::display_new_id()),
	fMode(mode),
	fTarget(target != NULL ? *target : be_app_messenger),
	fMessage(message != NULL ? new BMessage(*message) : NULL),
	fNodeFlavors(nodeFlavors),
	fMultiple(allowMultipleSelection && mode == B_OPEN_PANEL),
	fHideWhenDone(hideWhenDone),
	fShowing(std::make_shared<std::atomic<bool>>(false))
{
	convert_choices();
	if (directory != NULL) {
		BPath path(directory);
		if (path.InitCheck() == B_OK)
			fDirectory = path.Path();
	}
	_Update(true);
}


BFilePanel::~BFilePanel()
{
	BPrivate::display_submit(BPrivate::DisplayPanelDestroy{fId});
	delete fMessage;
}


// Sends a snapshot of all settings, creating the panel if need be. setDirectory is true only from
// the constructor and SetPanelDirectory(), so a new label or message does not ask the panel to
// change folders.
void
BFilePanel::_Update(bool setDirectory)
{
	std::shared_ptr<BPrivate::DisplayPanel> panel
		= std::make_shared<BPrivate::DisplayPanel>();
	panel->save = fMode == B_SAVE_PANEL;
	panel->multiple = fMultiple;
	// No flavors at all counts as no restriction; otherwise files can be chosen only if files or
	// symbolic links are among the flavors, so B_DIRECTORY_NODE alone gives false.
	panel->filesChosen = fNodeFlavors == 0
		|| (fNodeFlavors & (B_FILE_NODE | B_SYMLINK_NODE)) != 0;
	panel->directory = fDirectory;
	panel->name = fSaveText;
	panel->target = fTarget;
	// A copy again, because SetMessage() and the destructor delete fMessage while the display side
	// may still hold this snapshot.
	if (fMessage != NULL)
		panel->message = std::make_shared<const BMessage>(*fMessage);
	panel->hideWhenDone = fHideWhenDone;
	panel->buttonLabel = fButtonLabel;
	panel->source = this;
	panel->showing = fShowing;

	BPrivate::DisplayBatch batch;
	// Creating a panel that exists does nothing; the update then applies.
	batch.push_back(BPrivate::DisplayPanelCreate{fId, panel});
	batch.push_back(BPrivate::DisplayPanelUpdate{fId, panel, setDirectory});
	BPrivate::display_submit(std::move(batch));
}


// The flag is raised before the command is submitted, so IsShowing() is already true when this
// returns.
void
BFilePanel::Show()
{
	*fShowing = true;
	BPrivate::display_submit(BPrivate::DisplayPanelShow{fId,
		BPrivate::WindowAccess::CallersDisplayId()});
}


// Only submits the request. The flag is not touched here, so IsShowing() need not turn false at
// once.
void
BFilePanel::Hide()
{
	BPrivate::display_submit(BPrivate::DisplayPanelHide{fId});
}


bool
BFilePanel::IsShowing() const
{
	return *fShowing;
}


void
BFilePanel::SetTarget(BMessenger target)
{
	fTarget = target;
	_Update(false);
}


BMessenger
BFilePanel::Messenger() const
{
	return fTarget;
}


void
BFilePanel::SetMessage(BMessage* message)
{
	delete fMessage;
	fMessage = message != NULL ? new BMessage(*message) : NULL;
	_Update(false);
}


// The overloads hand on to one another until the path version stores the directory and sends it. A
// NULL or unresolvable argument leaves the current directory as it was.
void
BFilePanel::SetPanelDirectory(const entry_ref* directory)
{
	if (directory == NULL)
		return;
	BPath path(directory);
	if (path.InitCheck() != B_OK)
		return;
	SetPanelDirectory(path.Path());
}


void
BFilePanel::SetPanelDirectory(const BEntry* directory)
{
	if (directory == NULL)
		return;
	BPath path;
	if (directory->GetPath(&path) != B_OK)
		return;
	SetPanelDirectory(path.Path());
}


void
BFilePanel::SetPanelDirectory(const BDirectory* directory)
{
	if (directory == NULL)
		return;
	BEntry entry;
	if (directory->GetEntry(&entry) != B_OK)
		return;
	SetPanelDirectory(&entry);
}


void
BFilePanel::SetPanelDirectory(const char* directory)
{
	if (directory == NULL)
		return;
	fDirectory = directory;
	_Update(true);
}


void
BFilePanel::GetPanelDirectory(entry_ref* directory) const
{
	if (directory == NULL)
		return;
	// With no directory set, the answer is the process's working directory.
	std::string path = fDirectory;
	if (path.empty()) {
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd)) != NULL)
			path = cwd;
	}
	get_ref_for_path(path.c_str(), directory);
}


void
BFilePanel::SetSaveText(const char* text)
{
	fSaveText = text != NULL ? text : "";
	_Update(false);
}


void
BFilePanel::SetButtonLabel(file_panel_button button, const char* label)
{
	// Only the default button's label is kept and sent; a call for another button changes nothing.
	if (button != B_DEFAULT_BUTTON)
		return;
	fButtonLabel = label != NULL ? label : "";
	_Update(false);
}


void
BFilePanel::SetHideWhenDone(bool on)
{
	fHideWhenDone = on;
	_Update(false);
}


bool
BFilePanel::HidesWhenDone() const
{
	return fHideWhenDone;
}


file_panel_mode
BFilePanel::PanelMode() const
{
	return fMode;
}


void
BFilePanel::Refresh()
{
	_Update(false);
}
