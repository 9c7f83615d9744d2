/*
 * Finds the file that a text field in a window names, and puts up the panel that chooses another.
 * The field's view name alone settles the kind of panel, and fields of one kind share one panel,
 * made when first needed. Show stamps the field's name on the panel's message; when the answer
 * arrives, Chosen reads that name and the path back out of it. Locate works without the panels,
 * from the text and a job, and Open builds on what it finds.
 */
#include "VoFileChooser.h"

#include <string.h>
#include <sys/stat.h>

#include <memory>

#include <Entry.h>
#include <FileManager.h>
#include <FilePanel.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Roster.h>
#include <TextControl.h>
#include <Window.h>

#include "VoAbstractJob.h"
#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"
#include "VoRunResult.h"

namespace {

// Fields the engine writes to; the environment's name folders.
const char* const kOutputFields[] = { "outp", "tscr" };
const char* const kFolderFields[] = { "sfdir", "ssdir", "sadir" };
const char* const kTextFields[] = { "cmnt" };

bool
is_one_of(const char* name, const char* const* names, size_t count)
{
	for (size_t i = 0; i < count; i++) {
		if (strcmp(name, names[i]) == 0)
			return true;
	}
	return false;
}


// The folder of `text` when it names one that is there, relative names
// taken from the job's directory.
std::string
existing_folder(const std::string& text, const BPath& jobDirectory)
{
	if (text.empty())
		return "";
	std::string path = text;
	if (path[0] != '/' && jobDirectory.InitCheck() == B_OK)
		path = std::string(jobDirectory.Path()) + "/" + path;
	// The whole path is tried first, so a field that names a folder starts the panel inside that
	// folder, not beside it.
	struct stat st;
	if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
		return path;
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return "";
	// With the job in /home/job, "takes/a.wav" comes down to "/home/job/takes". For "/a.wav" the
	// slash is at 0, and a plain cut would leave an empty string instead of the root.
	std::string folder = slash == 0 ? "/" : path.substr(0, slash);
	return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? folder : "";
}

}	// namespace


VorlaFileChooser::VorlaFileChooser()
	:
	fPanels{}
{
}


VorlaFileChooser::~VorlaFileChooser()
{
	for (BFilePanel* panel : fPanels)
		delete panel;
}


std::string
VorlaFileChooser::ButtonName(const char* field)
{
	return std::string(field) + ".choose";
}


bool
VorlaFileChooser::NamesAFile(const char* field)
{
	return !is_one_of(field, kTextFields,
		sizeof(kTextFields) / sizeof(*kTextFields));
}


bool
VorlaFileChooser::ChoosesFolder(const char* field)
{
	return PanelFor(field) == kFolderPanel;
}


// The job as the field shows it, typed text and all, so that a name typed
// and not yet entered is the one found.
VorlaFileChooser::FieldFile
VorlaFileChooser::Locate(const BTextControl& field,
	const VorlaAbstractJob& job)
{
	FieldFile file;
	int32 slot = -1;
	if (field.Message() == NULL
		|| field.Message()->FindInt32("VoWhich", &slot) != B_OK)
		return file;
	// The typed text goes into a clone, so the job passed in keeps the name it had.
	std::unique_ptr<VorlaAbstractJob> shown(job.Clone());
	shown->SetFilename(slot, field.Text());
	file.path = VorlaRunResult::FilePath(*shown, slot,
		VorlaEnvironmentHost::Current());
	// A relative name with no run directory is found nowhere.
	if (file.path.empty() || file.path[0] != '/') {
		file.path.clear();
		return file;
	}
	struct stat st;
	file.exists = stat(file.path.c_str(), &st) == 0;
	if (!file.exists && PanelFor(field.Name()) == kSavePanel) {
		BPath folder;
		if (BPath(file.path.c_str()).GetParent(&folder) == B_OK
			&& stat(folder.Path(), &st) == 0 && S_ISDIR(st.st_mode))
			file.folder = folder.Path();
	}
	return file;
}


status_t
VorlaFileChooser::Open(const BTextControl& field, const VorlaAbstractJob& job,
	bool inFolder)
{
	const FieldFile file = Locate(field, job);
	entry_ref ref;
	if (file.exists && get_ref_for_path(file.path.c_str(), &ref) == B_OK)
		return inFolder ? show_in_file_manager(ref) : be_roster->Launch(&ref);
	if (inFolder && !file.folder.empty()
		&& get_ref_for_path(file.folder.c_str(), &ref) == B_OK)
		return be_roster->Launch(&ref);
	return B_ENTRY_NOT_FOUND;
}


VorlaFileChooser::Panel
VorlaFileChooser::PanelFor(const char* field)
{
	if (is_one_of(field, kOutputFields, sizeof(kOutputFields) / sizeof(*kOutputFields)))
		return kSavePanel;
	if (is_one_of(field, kFolderFields, sizeof(kFolderFields) / sizeof(*kFolderFields)))
		return kFolderPanel;
	return kOpenPanel;
}


void
VorlaFileChooser::Show(BWindow& window, const BTextControl& field,
	const VorlaAbstractJob& job)
{
	const Panel kind = PanelFor(field.Name());
	BFilePanel*& panel = fPanels[kind];
	if (panel == NULL) {
		BMessenger target(&window);
		// The panel hides when done, so the same one can be shown again. It allows a single
		// selection, which is why Chosen reads just the first ref.
		panel = new BFilePanel(kind == kSavePanel ? B_SAVE_PANEL : B_OPEN_PANEL,
			&target, NULL, kind == kFolderPanel ? B_DIRECTORY_NODE : 0, false,
			NULL, NULL, false, true);
	}
	// Set anew on every call: the shared panel would otherwise answer for the field it last
	// served.
	BMessage chosen(kMsgFileChosen);
	chosen.AddString(kFieldName, field.Name());
	panel->SetMessage(&chosen);

	const std::string text = field.Text() != NULL ? field.Text() : "";
	const BPath jobDirectory = job.CurrentDirectory();
	std::string folder = existing_folder(text, jobDirectory);
	if (folder.empty() && jobDirectory.InitCheck() == B_OK)
		folder = jobDirectory.Path();
	if (!folder.empty())
		panel->SetPanelDirectory(folder.c_str());
	if (kind == kSavePanel) {
		// The directory part is dropped from the suggested name: "takes/a.wav" offers "a.wav", and
		// "takes/" an empty name.
		size_t slash = text.rfind('/');
		panel->SetSaveText(slash == std::string::npos ? text.c_str()
			: text.c_str() + slash + 1);
	}
	panel->Show();
}


// An open or folder panel answers with "refs", a save panel with "directory" and "name". `field`
// is set before the path is worked out, so it may hold a name though the result is ""; if the
// message has no field name, it is left as it was.
std::string
VorlaFileChooser::Chosen(const BMessage& message, std::string& field)
{
	const char* name = NULL;
	if (message.FindString(kFieldName, &name) != B_OK)
		return "";
	field = name;
	entry_ref ref;
	BPath path;
	if (message.FindRef("refs", &ref) == B_OK)
		return path.SetTo(&ref) == B_OK ? path.Path() : "";
	const char* leaf = NULL;
	if (message.FindRef("directory", &ref) != B_OK
		|| message.FindString("name", &leaf) != B_OK
		|| path.SetTo(&ref) != B_OK || path.Append(leaf) != B_OK)
		return "";
	return path.Path();
}


bool
VorlaFileChooser::IsOwnCancel(const BMessage& message) const
{
	const void* source = message.GetPointer("source", NULL);
	for (BFilePanel* panel : fPanels) {
		// A message without a "source" yields NULL here, which without the first test would match
		// a panel not made yet.
		if (panel != NULL && source == panel)
			return true;
	}
	return false;
}
