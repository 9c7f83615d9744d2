#include "VoApplication.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <Alert.h>
#include <Entry.h>
#include <File.h>
#include <FilePanel.h>
#include <LinkPolicy.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <NodeInfo.h>
#include <Path.h>
#include <Roster.h>
#include <Window.h>

#include "VoAbstractMainWindow.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoEnvMainWindow.h"
#include "VoEngineProgram.h"
#include "VoEnvironmentSettings.h"
#include "VoHFJob.h"
#include "VoJobClasses.h"
#include "VoJobWindows.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"
#include "VoTranscriptWindow.h"


namespace {

const char* const kSignature = "application/x-kel-vorla";
const char* const kServerSignature = "application/x-kel-vorlaserver.1.0";
const BPoint kFirstWindowPosition(100, 100);
const BPoint kEnvironmentPosition(200, 200);
const int32 kListBlockSize = 20;
const int32 kShortcutCount = 10;


// Whether the file `ref` leads to holds a job that is no environment: one
// that was opened as a document of the user's.
bool
holds_document(const entry_ref& ref)
{
	BEntry target(&ref, true);
	BMessage archive;
	if (target.InitCheck() != B_OK || !target.IsFile())
		return false;
	BFile file(&target, B_READ_ONLY);
	if (file.InitCheck() != B_OK || archive.Unflatten(&file) != B_OK)
		return false;
	VorlaAbstractJob* job = instantiate_job(&archive);
	bool document = job != NULL
		&& dynamic_cast<VorlaEnvironmentJob*>(job) == NULL;
	delete job;
	return document;
}


std::string
path_of_ref(const entry_ref& ref)
{
	if (ref.name == NULL || ref.directory_path() == NULL)
		return std::string();
	return std::string(ref.directory_path()) + "/" + ref.name;
}


// Links and other spellings of a path name the same file.
bool
same_file(const std::string& a, const std::string& b)
{
	struct stat first;
	struct stat second;
	return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0
		&& stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
		&& first.st_ino == second.st_ino;
}


// The slot of a synthesis job that the file fills, by the type the package
// installs for it or else by its extension; -1 for any other file.
int32
synthesis_slot(const BEntry& entry, const std::string& path)
{
	static const struct {
		const char* type;
		const char* extension;
		int32 slot;
	} kKinds[] = {
		{ "text/x-vorla-orchestra", ".orc", VorlaSynthesisJob::kOrchestraFile },
		{ "text/x-vorla-score", ".sco", VorlaSynthesisJob::kScoreFile }
	};
	char type[B_MIME_TYPE_LENGTH] = "";
	BNode node(&entry);
	BNodeInfo info(&node);
	if (info.InitCheck() != B_OK || info.GetType(type) != B_OK)
		type[0] = '\0';
	for (const auto& kind : kKinds) {
		if (strcasecmp(type, kind.type) == 0)
			return kind.slot;
	}
	size_t dot = path.rfind('.');
	if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
		return -1;
	for (const auto& kind : kKinds) {
		if (strcasecmp(path.c_str() + dot, kind.extension) == 0)
			return kind.slot;
	}
	return -1;
}


// The other file of an orchestra and score pair: the same name with the
// other extension, beside it; empty when there is none.
std::string
partner_of(const std::string& path, int32 slot)
{
	size_t dot = path.rfind('.');
	if (dot == std::string::npos)
		return std::string();
	std::string partner = path.substr(0, dot)
		+ (slot == VorlaSynthesisJob::kOrchestraFile ? ".sco" : ".orc");
	struct stat st;
	if (stat(partner.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return std::string();
	return partner;
}

}	// namespace


BWindow* VorlaApplication::smpEnvironmentWindow = NULL;


VorlaApplication::VorlaApplication()
	:
	BApplication(kSignature),
	fOpenPanel(NULL),
	fEnginePanel(NULL),
	fOpenPanelShowing(false),
	fDocumentOpened(false),
	fPrototypes(kListBlockSize),
	fWindows(kListBlockSize),
	fRunsAbortAgreed(false),
	fHoldEnvironment(false),
	fHeldEnvironment(NULL),
	fPublishedEnvironment(NULL),
	fEnvironmentCopy(NULL),
	fUserSettings(kSettingsUsable)
{
	for (BWindow*& shortcut : fShortcuts)
		shortcut = NULL;
	fPrototypes.AddItem(new VorlaSynthesisJob(false));
	fPrototypes.AddItem(new VorlaHFAnalysisJob(false,
		VorlaHFAnalysisJob::kFilenameCount, VorlaHFAnalysisJob::kNumberCount));
	fPrototypes.AddItem(new VorlaLPAnalysisJob(false,
		VorlaLPAnalysisJob::kFilenameCount, VorlaLPAnalysisJob::kNumberCount));
	fPrototypes.AddItem(new VorlaPVAnalysisJob(false,
		VorlaPVAnalysisJob::kFilenameCount, VorlaPVAnalysisJob::kNumberCount));
	fPrototypes.AddItem(new VorlaCVAnalysisJob(false,
		VorlaCVAnalysisJob::kFilenameCount, VorlaCVAnalysisJob::kNumberCount));
}


VorlaApplication::~VorlaApplication()
{
	delete fOpenPanel;
	delete fEnginePanel;
	delete fHeldEnvironment;
	delete fEnvironmentCopy;
	// Every editor window has gone when the application ends (the last one
	// to close quits it), so nothing points at the prototypes any more.
	for (int32 i = 0; i < fPrototypes.CountItems(); i++)
		delete static_cast<VorlaAbstractJob*>(fPrototypes.ItemAt(i));
}


const char*
VorlaApplication::GetSignature()
{
	return kSignature;
}


BPath
VorlaApplication::GetDirectory()
{
	app_info info;
	BEntry entry;
	BEntry parent;
	BPath path;
	if (be_app == NULL || be_app->GetAppInfo(&info) != B_OK
		|| entry.SetTo(&info.ref, false) != B_OK
		|| entry.GetParent(&parent) != B_OK
		|| parent.GetPath(&path) != B_OK) {
		return BPath();
	}
	return path;
}


VorlaEnvironmentJob
VorlaApplication::EnvironmentJob()
{
	return VorlaEnvironmentHost::Current();
}


// Without the window (before start-up has made it, or after the quit
// sequence) the last copy stands, or the process's own variables.
VorlaEnvironmentJob
VorlaApplication::CopyEnvironment() const
{
	std::lock_guard<std::mutex> guard(fRegistryLock);
	if (fEnvironmentCopy != NULL)
		return *fEnvironmentCopy;
	return VorlaEnvironmentJob(false, VorlaEnvironmentJob::kVariableCount);
}


void
VorlaApplication::PublishEnvironment(const VorlaEnvironmentJob& job)
{
	VorlaEnvironmentJob* copy = new VorlaEnvironmentJob(job);
	std::lock_guard<std::mutex> guard(fRegistryLock);
	delete fEnvironmentCopy;
	fEnvironmentCopy = copy;
}


// #pragma mark - Start


// What the user waits for comes first. The settings are read before the
// first window (a settings file may hold a document, which takes the
// untitled window's place), but the hidden environment window they fill
// and the display server's launch, which forks this whole process, wait
// until the display has put the windows on screen: until then they would
// only take the machine from it.
void
VorlaApplication::ReadyToRun()
{
	fHoldEnvironment = true;
	ReadSettings();
	if (!HasEnvironment()) {
		VorlaEnvironmentJob defaults(false,
			VorlaEnvironmentJob::kVariableCount);
		SetEnvironment(defaults);
	}

	if (!fDocumentOpened) {
		VorlaSynthesisJob job(true);
		BWindow* window = job.CreateWindow(kFirstWindowPosition);
		if (window != NULL)
			window->Show();
	}

	// The display applies what the windows send in the order they sent it:
	// once it has applied the last window made, every one shown is on
	// screen.
	BWindow* last = WindowAt(CountWindows() - 1);
	if (last != NULL && last->Lock()) {
		last->Sync();
		last->Unlock();
	}
	fHoldEnvironment = false;
	ReleaseEnvironment();

	status_t status = be_roster->Launch(kServerSignature);
	if (status != B_OK && status != B_ALREADY_RUNNING) {
		BAlert* alert = new BAlert("Server Failure",
			"Failed to start Vorla Server.\n"
			"Graphics displays will not be available.",
			"Sorry", NULL, NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
		alert->Go();
	}
}


void
VorlaApplication::ArgvReceived(int32 argc, char** argv)
{
	for (int32 i = 1; i < argc; i++)
		OpenDocument(BEntry(argv[i], false));
}


void
VorlaApplication::RefsReceived(BMessage* message)
{
	type_code type;
	int32 count = 0;
	if (message->GetInfo("refs", &type, &count) != B_OK || count <= 0)
		return;
	for (int32 i = count - 1; i >= 0; i--) {
		entry_ref ref;
		if (message->FindRef("refs", i, &ref) == B_OK)
			OpenDocument(BEntry(&ref, false));
	}
}


bool
VorlaApplication::OpenFile(const BEntry& given)
{
	BEntry entry;
	if (!FollowOwnLink(given, entry) || !entry.IsFile())
		return false;
	BFile file(&entry, B_READ_ONLY);
	BMessage archive;
	if (file.InitCheck() != B_OK || archive.Unflatten(&file) != B_OK)
		return false;
	VorlaAbstractJob* job = instantiate_job(&archive);
	if (job == NULL)
		return false;

	if (VorlaEnvironmentJob* environment
			= dynamic_cast<VorlaEnvironmentJob*>(job)) {
		SetEnvironment(*environment);
	} else if (ShowOpenWindow(entry)) {
		fDocumentOpened = true;
	} else {
		entry_ref ref;
		if (entry.GetRef(&ref) == B_OK) {
			job->SetEntry(ref);
			BWindow* window = job->CreateWindow(kFirstWindowPosition);
			if (window != NULL) {
				window->Show();
				fDocumentOpened = true;
				be_roster->AddToRecentDocuments(&ref, kSignature);
				// Registered at once: the same file may follow in this
				// message, before the window's own notice arrives.
				RegisterWindow(window, ref.name, path_of_ref(ref));
			}
		}
	}
	delete job;
	return true;
}


void
VorlaApplication::OpenDocument(const BEntry& given)
{
	BEntry entry;
	if (!FollowOwnLink(given, entry) || !entry.IsFile())
		return;
	if (OpenFile(entry) || OpenWithNewSynthesisJob(entry))
		return;
	BPath path;
	entry.GetPath(&path);
	std::string text = std::string("'")
		+ (path.Path() != NULL ? path.Path() : "") + "' is not a Vorla job.";
	BAlert* alert = new BAlert("Not a Job", text.c_str(), "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go();
}


// An editor of the file brings its window to the front.
bool
VorlaApplication::ShowOpenWindow(const BEntry& entry)
{
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return false;
	for (const WindowEntry& open : fRegistry) {
		if (same_file(open.path, path.Path()))
			return open.messenger.SendMessage(kMsgShowWindow) == B_OK;
	}
	return false;
}


bool
VorlaApplication::OpenWithNewSynthesisJob(const BEntry& entry)
{
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return false;
	int32 slot = synthesis_slot(entry, path.Path());
	if (slot < 0)
		return false;
	VorlaSynthesisJob job(true);
	job.SetFilename(slot, path.Path());
	std::string partner = partner_of(path.Path(), slot);
	if (!partner.empty()) {
		job.SetFilename(slot == VorlaSynthesisJob::kOrchestraFile
			? VorlaSynthesisJob::kScoreFile : VorlaSynthesisJob::kOrchestraFile,
			partner.c_str());
	}
	BWindow* window = job.CreateWindow(kFirstWindowPosition);
	if (window == NULL)
		return false;
	window->Show();
	fDocumentOpened = true;
	return true;
}


// A link of the user's to a file of the user's is opened as that file; any
// other link is not opened at all.
bool
VorlaApplication::FollowOwnLink(const BEntry& given, BEntry& entry)
{
	// What cannot be named is no link: opening it fails on its own.
	BPath path;
	if (given.GetPath(&path) != B_OK) {
		entry = given;
		return true;
	}
	BPath target;
	switch (follow_own_link(path.Path(), &target)) {
		case B_LINK_NONE:
			entry = given;
			return true;
		case B_LINK_FOLLOWED:
			return entry.SetTo(target.Path(), false) == B_OK;
		case B_LINK_REFUSED:
			break;
	}
	fprintf(stderr, "Not following %s: the link, or the file it leads "
		"to, belongs to another user\n", path.Path());
	return false;
}


// The user's settings file first, then the common one. A user's file that
// is there but cannot be read, or is a link that may not be followed, is
// kept as it is: the quit will not replace it.
void
VorlaApplication::ReadSettings()
{
	for (int32 place = 0; place < VorlaEnvironmentSettings::kPlaceCount
			&& !HasEnvironment(); place++) {
		BPath path;
		if (VorlaEnvironmentSettings::FindFile(place, path) != B_OK)
			continue;
		bool user = place == VorlaEnvironmentSettings::kUserPlace;
		BEntry entry;
		if (!FollowOwnLink(BEntry(path.Path(), false), entry)) {
			if (user)
				fUserSettings = kSettingsRefused;
			continue;
		}
		if (!OpenFile(entry) && user && entry.Exists())
			fUserSettings = kSettingsUnread;
	}
}


void
VorlaApplication::SetEnvironment(const VorlaEnvironmentJob& given)
{
	// A settings file may hold fewer variables than there are; the window's
	// fields would then edit slots that do not exist.
	VorlaEnvironmentJob job(given);
	while (job.CountFilenames() < VorlaEnvironmentJob::kVariableCount)
		job.AddFilename("");
	// Runs started before the window has it already take it.
	PublishEnvironment(job);

	if (fHoldEnvironment && !HasEnvironment()) {
		fHeldEnvironment = new VorlaEnvironmentJob(job);
		return;
	}
	// A second environment while one is held is a change to the first, as
	// it would be to the window's: the held one gets its window first.
	ReleaseEnvironment();
	if (smpEnvironmentWindow == NULL) {
		CreateEnvironmentWindow(job);
		return;
	}
	if (smpEnvironmentWindow->Lock()) {
		dynamic_cast<VorlaAbstractMainWindow&>(*smpEnvironmentWindow)
			.SetCurrentJob(job);
		smpEnvironmentWindow->Unlock();
	}
}


bool
VorlaApplication::HasEnvironment() const
{
	return smpEnvironmentWindow != NULL || fHeldEnvironment != NULL;
}


// The held environment gets its window.
void
VorlaApplication::ReleaseEnvironment() const
{
	if (fHeldEnvironment == NULL)
		return;
	CreateEnvironmentWindow(*fHeldEnvironment);
	delete fHeldEnvironment;
	fHeldEnvironment = NULL;
}


void
VorlaApplication::CreateEnvironmentWindow(const VorlaEnvironmentJob& job) const
{
	BWindow* window = job.CreateWindow(kEnvironmentPosition);
	if (window == NULL)
		return;
	smpEnvironmentWindow = window;
	{
		std::lock_guard<std::mutex> guard(fRegistryLock);
		fPublishedEnvironment = window;
	}
	window->Run();
}


void
VorlaApplication::ShowFilePanel()
{
	if (fOpenPanel == NULL) {
		BMessenger target(this);
		fOpenPanel = new BFilePanel(B_OPEN_PANEL, &target, NULL, 0, true,
			NULL, NULL, false, true);
	}
	fOpenPanel->Show();
	fOpenPanelShowing = true;
}


void
VorlaApplication::AboutRequested()
{
	BPath engine;
	std::string reason;
	std::string text = "Vorla shell for BeOS\n"
		"A front end to the Vorla sound-synthesis engine and its analysis "
		"utilities.\n\nEngine: ";
	text += VorlaEngineProgram::Find(engine, reason) == B_OK ? engine.Path()
		: reason;
	BAlert* alert = new BAlert("About", text.c_str(), "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go();
}


// File > Engine...: an open panel for a file, in the folder of the engine
// that runs now.
void
VorlaApplication::ShowEnginePanel()
{
	if (fEnginePanel == NULL) {
		BMessenger target(this);
		BMessage chosen(kMsgEngineChosen);
		fEnginePanel = new BFilePanel(B_OPEN_PANEL, &target, NULL,
			B_FILE_NODE, false, &chosen, NULL, false, true);
		fEnginePanel->SetButtonLabel(B_DEFAULT_BUTTON, "Use as Engine");
	}
	BPath engine;
	BPath folder;
	std::string reason;
	if (VorlaEngineProgram::Find(engine, reason) == B_OK
		&& engine.GetParent(&folder) == B_OK)
		fEnginePanel->SetPanelDirectory(folder.Path());
	fEnginePanel->Show();
}


void
VorlaApplication::ChooseEngine(BMessage* message)
{
	entry_ref ref;
	BPath program;
	if (message->FindRef("refs", &ref) != B_OK
		|| program.SetTo(&ref) != B_OK)
		return;
	if (VorlaEngineProgram::Choose(program.Path()) == B_OK)
		return;
	BPath settings;
	VorlaEngineProgram::SettingsFile(settings);
	std::string text = std::string("The engine could not be kept in ")
		+ (settings.InitCheck() == B_OK ? settings.Path() : "the settings")
		+ ".";
	BAlert* alert = new BAlert("", text.c_str(), "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->Go(NULL);
}


// #pragma mark - Window registry


void
VorlaApplication::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgMainWindowCreated:
			ProcessWindowCreated(message);
			break;
		case kMsgMainWindowDestroyed:
			ProcessWindowDestroyed(message);
			break;
		case kMsgMainWindowRenamed:
			ProcessWindowRenamed(message);
			break;
		case kMsgTranscriptOpened:
		case kMsgTranscriptRunEnded:
		case kMsgTranscriptClosed:
			ProcessTranscript(message);
			break;
		case kMsgOpenPanel:
			ShowFilePanel();
			break;
		case kMsgChooseEngine:
			ShowEnginePanel();
			break;
		case kMsgEngineChosen:
			ChooseEngine(message);
			break;
		case B_CANCEL:
			if (message->GetPointer("source", NULL) != fEnginePanel)
				fOpenPanelShowing = false;
			break;
		default:
			BApplication::MessageReceived(message);
			break;
	}
}


BWindow*
VorlaApplication::RegisteredWindow(BMessage* message) const
{
	void* pointer = NULL;
	if (message->FindPointer(kFieldWindow, &pointer) != B_OK
		|| pointer == NULL || pointer == smpEnvironmentWindow) {
		return NULL;
	}
	return static_cast<BWindow*>(pointer);
}


void
VorlaApplication::ProcessWindowCreated(BMessage* message)
{
	BWindow* window = RegisteredWindow(message);
	const char* name = "";
	message->FindString(kFieldName, &name);
	entry_ref ref;
	std::string path;
	if (message->FindRef(kFieldRef, &ref) == B_OK)
		path = path_of_ref(ref);
	RegisterWindow(window, name, path);
}


void
VorlaApplication::RegisterWindow(BWindow* window, const char* name,
	const std::string& path)
{
	if (window == NULL || fWindows.HasItem(window))
		return;
	// The window may already be gone again: the messenger is found by the
	// pointer's registration, never through the pointer itself.
	BMessenger messenger(NULL, window);
	if (!messenger.IsValid())
		return;
	fWindows.AddItem(window);
	SetShortcut(NULL, window);
	fRegistry.push_back(WindowEntry{window, messenger, name, DigitOf(window),
		path});
	PublishRegistry();
}


void
VorlaApplication::ProcessWindowDestroyed(BMessage* message)
{
	BWindow* window = RegisteredWindow(message);
	if (window == NULL || !fWindows.RemoveItem(window))
		return;
	SetShortcut(window, NULL);
	for (size_t i = 0; i < fRegistry.size(); i++) {
		if (fRegistry[i].window == window) {
			fRegistry.erase(fRegistry.begin() + i);
			break;
		}
	}
	PublishRegistry();
	QuitWhenNothingIsOpen();
}


void
VorlaApplication::ProcessTranscript(BMessage* message)
{
	void* window = NULL;
	if (message->FindPointer(kFieldTranscript, &window) != B_OK)
		return;
	switch (message->what) {
		case kMsgTranscriptOpened:
			fTranscripts[window] = true;
			break;
		case kMsgTranscriptRunEnded:
			if (fTranscripts.count(window) != 0)
				fTranscripts[window] = false;
			break;
		case kMsgTranscriptClosed:
			fTranscripts.erase(window);
			QuitWhenNothingIsOpen();
			break;
	}
}


// Closing an editor leaves its runs to their transcripts: the program ends
// with the last window of either kind.
void
VorlaApplication::QuitWhenNothingIsOpen()
{
	if (fWindows.IsEmpty() && fTranscripts.empty())
		PostMessage(B_QUIT_REQUESTED);
}


int32
VorlaApplication::CountRunsGoing() const
{
	int32 runs = 0;
	for (const auto& transcript : fTranscripts)
		runs += transcript.second ? 1 : 0;
	return runs;
}


bool
VorlaApplication::AskAbortRuns(int32 runs) const
{
	std::string text = runs == 1 ? "1 run is still going."
		: std::to_string(runs) + " runs are still going.";
	BAlert* alert = new BAlert("Runs Going", text.c_str(), "Cancel",
		"Abort and Quit", NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	return alert->Go() == 1;
}


void
VorlaApplication::ProcessWindowRenamed(BMessage* message)
{
	BWindow* window = RegisteredWindow(message);
	const char* name;
	if (window == NULL || message->FindString(kFieldName, &name) != B_OK)
		return;
	entry_ref ref;
	for (WindowEntry& entry : fRegistry) {
		if (entry.window != window)
			continue;
		entry.name = name;
		if (message->FindRef(kFieldRef, &ref) == B_OK)
			entry.path = path_of_ref(ref);
	}
	PublishRegistry();
}


void
VorlaApplication::SetShortcut(BWindow* from, BWindow* to)
{
	for (BWindow*& shortcut : fShortcuts) {
		if (shortcut == from) {
			shortcut = to;
			return;
		}
	}
}


int32
VorlaApplication::DigitOf(BWindow* window) const
{
	for (int32 i = 0; i < kShortcutCount; i++) {
		if (fShortcuts[i] == window)
			return i;
	}
	return -1;
}


void
VorlaApplication::PublishRegistry()
{
	for (WindowEntry& entry : fRegistry)
		entry.digit = DigitOf(entry.window);
	std::lock_guard<std::mutex> guard(fRegistryLock);
	fPublished = fRegistry;
	fPublishedEnvironment = smpEnvironmentWindow;
}


void
VorlaApplication::ConstructWindowMenu(BMenu& menu)
{
	for (int32 i = menu.CountItems() - 1; i >= 0; i--)
		delete menu.RemoveItem(i);

	// A copy, not the application's lock: the quit sequence holds that lock
	// while it waits for each window, and this runs in a window's thread.
	std::vector<WindowEntry> windows;
	BWindow* environment;
	{
		std::lock_guard<std::mutex> guard(fRegistryLock);
		windows = fPublished;
		environment = fPublishedEnvironment;
	}

	if (environment != NULL) {
		BMenuItem* item = new BMenuItem("Environment",
			new BMessage(kMsgShowWindow), 'E');
		item->SetTarget(BMessenger(NULL, environment));
		menu.AddItem(item);
		menu.AddSeparatorItem();
	}
	for (const WindowEntry& entry : windows)
		CreateWindowMenuItem((void*)&entry, &menu);
}


bool
VorlaApplication::CreateWindowMenuItem(void* window, void* menu)
{
	const WindowEntry& entry = *static_cast<const WindowEntry*>(window);
	char shortcut = entry.digit >= 0 ? (char)('0' + entry.digit) : 0;
	BMenuItem* item = new BMenuItem(entry.name.c_str(),
		new BMessage(kMsgShowWindow), shortcut);
	item->SetTarget(entry.messenger);
	static_cast<BMenu*>(menu)->AddItem(item);
	return false;
}


// #pragma mark - Quit


bool
VorlaApplication::TryClosingWindow(void* window, void* allClosed)
{
	BWindow* editor = static_cast<BWindow*>(window);
	if (!editor->Lock())
		return false;
	if (editor->QuitRequested())
		editor->Quit();
	else {
		editor->Unlock();
		*static_cast<bool*>(allClosed) = false;
	}
	return false;
}


bool
VorlaApplication::QuitRequested()
{
	if (fOpenPanelShowing) {
		ShowFilePanel();
		return false;
	}
	// Asked once: a quit that an editor's save panel held back goes on
	// with the answer given before it.
	BMessage* request = CurrentMessage();
	if (request == NULL || !request->GetBool(kFieldQuitResumed, false))
		fRunsAbortAgreed = false;
	int32 runs = CountRunsGoing();
	if (runs > 0 && !fRunsAbortAgreed) {
		if (!AskAbortRuns(runs))
			return false;
		fRunsAbortAgreed = true;
	}

	bool allClosed = true;
	// A copy: a window closed here may announce its end while the list is
	// walked.
	BList windows(fWindows);
	windows.DoForEach(TryClosingWindow, &allClosed);

	if (allClosed && smpEnvironmentWindow != NULL
		&& smpEnvironmentWindow->Lock()) {
		while (SaveEnvironment() == kSaveFailed && AskRetrySaving()) {
		}
		smpEnvironmentWindow->Quit();
		smpEnvironmentWindow = NULL;
		PublishRegistry();
	}
	return allClosed;
}


VorlaApplication::save_result
VorlaApplication::SaveEnvironment()
{
	BPath path;
	VorlaEnvironmentSettings::FindFile(VorlaEnvironmentSettings::kUserPlace,
		path);
	fUnsavedSettings = path.Path() != NULL ? path.Path() : "";
	if (VorlaEnvironmentSettings::FindSaveFile(path) != B_OK)
		return kSaveFailed;
	if (fUserSettings == kSettingsRefused)
		return kSaveSkipped;
	if (fUserSettings == kSettingsUnread) {
		fprintf(stderr, "%s could not be read, so it is kept as it is "
			"and the environment is not saved\n", path.Path());
		return kSaveSkipped;
	}
	BEntry entry;
	entry_ref ref;
	if (!FollowOwnLink(BEntry(path.Path(), false), entry))
		return kSaveSkipped;
	if (entry.GetRef(&ref) != B_OK)
		return kSaveFailed;
	// The user's document, saved perhaps on the way out, is not replaced by
	// the settings.
	if (holds_document(ref))
		return kSaveSkipped;
	return EnvironmentJob().Save(&ref) == B_OK ? kSaved : kSaveFailed;
}


bool
VorlaApplication::AskRetrySaving() const
{
	std::string file = fUnsavedSettings.empty()
		? std::string(VorlaEnvironmentSettings::kFileName) : fUnsavedSettings;
	std::string text = "The environment could not be saved to '" + file
		+ "'.";
	BAlert* alert = new BAlert("Settings Failure", text.c_str(), "Retry",
		"Quit Anyway", NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	return alert->Go() == 0;
}
