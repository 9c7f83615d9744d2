/*
 * Runs an editor window over two clones of a job: fCurrentJob, which the controls change, and
 * fSavedJob, its last saved state; a difference between them means unsaved changes. Controls send
 * messages naming their slot or mask, and the Process methods apply them to the current job and
 * report its validity. Text not yet committed waits in fTypedText until CommitTypedText moves it
 * into the job, ahead of a save, revert or quit. fFilePanelShowing and fQuitAfterSave carry a quit
 * across the save panel. The options window has its own thread and is sent its new values by
 * message.
 */
#include "VoAbstractMainWindow.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <typeinfo>

#include <Alert.h>
#include <Application.h>
#include <CheckBox.h>
#include <Control.h>
#include <Directory.h>
#include <Entry.h>
#include <FilePanel.h>
#include <InterfaceDefs.h>
#include <List.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <RecentItems.h>
#include <Roster.h>
#include <Screen.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include "VoAbstractJob.h"
#include "VoAbstractOptionsWindow.h"
#include "VoJobFileDrops.h"
#include "VoJobHost.h"


namespace {

const BPoint kNewWindowOffset(40, 30);
const char* const kFieldNumberRange = "VoRange";
const int32 kRecentFilesCount = 10;


std::string
filled(const char* format, const char* text)
{
	// The first call measures the text. The second writes length + 1 bytes, its terminator falling
	// on the string's own at index length.
	int length = snprintf(NULL, 0, format, text);
	std::string result(length > 0 ? length : 0, '\0');
	if (length > 0)
		snprintf(&result[0], length + 1, format, text);
	return result;
}


// The alert for files of a drop that no field took.
std::string
unused_files_text(const std::vector<std::string>& names)
{
	std::string list;
	// Three names are joined as 'a', 'b' and 'c': a comma between the earlier ones, "and" before
	// the last.
	for (size_t i = 0; i < names.size(); i++) {
		if (i > 0)
			list += i + 1 == names.size() ? " and " : ", ";
		list += "'" + names[i] + "'";
	}
	return list + (names.size() == 1 ? " was" : " were")
		+ " not used: a field takes only the first file dropped on it.";
}


// Blocks the calling thread until a button is chosen and returns that button's index; the alert
// deletes itself. Where there is a choice Escape stands for button 0, so callers put the answer
// that changes nothing there, such as "Cancel" or "Don't Revert".
int32
show_alert(const std::string& text, const char* button0,
	const char* button1 = NULL, const char* button2 = NULL,
	button_width width = B_WIDTH_AS_USUAL,
	button_spacing spacing = B_EVEN_SPACING, alert_type type = B_INFO_ALERT)
{
	BAlert* alert = new BAlert("", text.c_str(), button0, button1, button2,
		width, spacing, type);
	if (button1 != NULL)
		alert->SetShortcut(0, B_ESCAPE);
	return alert->Go();
}


// The values a number field takes, as its own message says.
JobControlDescriptor::NumberRange
number_range(BTextControl* field)
{
	const BMessage* message = field->Message();
	return message != NULL
		? (JobControlDescriptor::NumberRange)message->GetInt32(
			kFieldNumberRange, JobControlDescriptor::kAnyNumber)
		: JobControlDescriptor::kAnyNumber;
}


// The control that sent a message, if it is a T.
template<class T>
T*
source_of(BMessage* message)
{
	// An invoked control adds itself as a BControl pointer, so the void pointer has to be cast
	// back to exactly that type before dynamic_cast can tell which control it is.
	void* source = NULL;
	if (message->FindPointer("source", &source) != B_OK || source == NULL)
		return NULL;
	return dynamic_cast<T*>(static_cast<BControl*>(source));
}


// The field that sent a filename or number message, with the slot it edits;
// NULL when the message lacks either.
BTextControl*
slot_field(BMessage* message, int32* slot)
{
	if (message->FindInt32("VoWhich", slot) != B_OK)
		return NULL;
	return source_of<BTextControl>(message);
}


// Whether a field's message is that of a number field.
bool
number_field(const BMessage* message)
{
	// CreateMessage adds VoFormat for number fields and not for filename fields, which tells the
	// two apart.
	return message != NULL && message->HasString("VoFormat");
}


BTextControl*
number_field(BMessage* message, int32* slot, const char** format)
{
	if (message->FindString("VoFormat", format) != B_OK)
		return NULL;
	return slot_field(message, slot);
}



}	// namespace


VorlaAbstractMainWindow::VorlaAbstractMainWindow(BPoint position,
	const char* title, const VorlaAbstractJob& job)
	:
	VorlaAbstractWindow(position, title, B_TITLED_WINDOW_LOOK,
		B_NORMAL_WINDOW_FEEL, B_NOT_V_RESIZABLE | B_NOT_ZOOMABLE),
	fCurrentJob(job.Clone()),
	fSavedJob(job.Clone()),
	fMenuBar(NULL),
	fRevertItem(NULL),
	fWindowMenu(NULL),
	fSavePanel(NULL),
	fFilePanelShowing(false),
	fOptionsWindow(NULL),
	fOptionsCheckBox(NULL),
	fOptionsPosition(0, 0),
	fQuitAfterSave(false),
	fDocumentTitle(title != NULL ? title : ""),
	fMarksUnsavedChanges(true),
	fMarked(false)
{
	// Needs fCurrentJob, whose type decides which item of the New menu gets the shortcut.
	fMenuBar = CreateMenuBar(Bounds());
	AddChild(fMenuBar);

	BRect frame = Bounds();
	BRect bar = fMenuBar->Frame();
	// Frames include both edges, so a bar from 0 to 18 is 19 pixels high and moves the background
	// down by 19.
	frame.OffsetBy(0, bar.bottom - bar.top + 1);
	CreateBackgroundView(frame, title, ui_color(B_PANEL_BACKGROUND_COLOR));

	NotifyApplication(kMsgMainWindowCreated);
}


VorlaAbstractMainWindow::~VorlaAbstractMainWindow()
{
	// Quit must be called with the window locked and deletes it together with its lock, so no
	// Unlock follows.
	if (fOptionsWindow != NULL && fOptionsWindow->Lock())
		fOptionsWindow->Quit();
	fOptionsWindow = NULL;
	delete fCurrentJob;
	// NotifyApplication below tests this pointer: null makes it leave out the name and ref instead
	// of reading a deleted job.
	fCurrentJob = NULL;
	delete fSavedJob;
	fSavedJob = NULL;
	delete fSavePanel;
	fSavePanel = NULL;
	NotifyApplication(kMsgMainWindowDestroyed);
}


void
VorlaAbstractMainWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgFilenameModified:
			ProcessFilenameModified(message);
			break;
		case kMsgSetFilename:
			ProcessSetFilename(message);
			break;
		case kMsgNumberModified:
			ProcessNumberModified(message);
			break;
		case kMsgSetNumber:
			ProcessSetNumber(message);
			break;
		case kMsgSetOption:
			ProcessSetOption(message);
			break;
		case kMsgSetOneOfN:
			ProcessSetOneOfN(message);
			break;
		case B_SIMPLE_DATA:
			ProcessDroppedData(message);
			break;
		case kMsgNewJob:
			ProcessNewJob(message);
			break;
		case kMsgSaveJob:
			ProcessSaveJob(message);
			break;
		case kMsgSaveJobAs:
			ProcessSaveAsJob(message);
			break;
		case kMsgRevertJob:
			ProcessRevertJob(message);
			break;
		case B_CANCEL:
			// A cancel that the file chooser claims as its own says nothing of the save panel and
			// must not drop a quit waiting for it.
			if (!fFileChooser.IsOwnCancel(*message))
				ProcessFilePanelClosed();
			break;
		case kMsgChooseFile:
			ShowFileChooser(message);
			break;
		case kMsgFileChosen:
			ProcessFileChosen(message);
			break;
		case kMsgOpenFieldFile:
			OpenFieldFile(message, false);
			break;
		case kMsgShowFieldFile:
			OpenFieldFile(message, true);
			break;
		case kMsgShowOptions:
			ProcessShowOptions();
			break;
		case kMsgOptionsClosed:
			ProcessOptionsClosed();
			break;
		case kMsgShowWindow:
			ProcessShowWindow();
			break;
		default:
			VorlaAbstractWindow::MessageReceived(message);
			break;
	}
}


bool
VorlaAbstractMainWindow::HasUnsavedChanges() const
{
	// Typing counts as a change before the job has it. Typing the job's own text back removes the
	// entry, and the window is unchanged again.
	return !fTypedText.empty() || !(*fSavedJob == *fCurrentJob);
}


void
VorlaAbstractMainWindow::ReportValidity()
{
	// While text is pending the job does not hold what the fields show, so it is not reported as
	// valid.
	ValidJob(fTypedText.empty() && fCurrentJob->IsValid());
	MarkUnsavedChanges();
}


void
VorlaAbstractMainWindow::SetMarksUnsavedChanges(bool marks)
{
	fMarksUnsavedChanges = marks;
	MarkUnsavedChanges();
}


void
VorlaAbstractMainWindow::SetDocumentTitle(const char* title)
{
	fDocumentTitle = title != NULL ? title : "";
	fMarked = !HasUnsavedChanges();
	MarkUnsavedChanges();
}


// As the desktop's documents say so: a "*" before the title.
void
VorlaAbstractMainWindow::MarkUnsavedChanges()
{
	bool marked = fMarksUnsavedChanges && HasUnsavedChanges();
	// Typing comes through here by way of ReportValidity; the title is set again just when the
	// mark changes.
	if (marked == fMarked)
		return;
	fMarked = marked;
	SetTitle(marked ? ("*" + fDocumentTitle).c_str() : fDocumentTitle.c_str());
}


// The options window shows a copy of the job, which it is sent: this
// window never waits for the options window's lock.
void
VorlaAbstractMainWindow::UpdateControlValues()
{
	if (fOptionsWindow == NULL)
		return;
	BMessage message;
	VorlaAbstractOptionsWindow::MakeShowJobMessage(*fCurrentJob, &message);
	fOptionsWindow->PostMessage(&message);
}


// The fields show the job from here on: what was typed into them is gone.
void
VorlaAbstractMainWindow::SetCurrentJob(const VorlaAbstractJob& job)
{
	// The order matters: the controls are filled from the new job, and ReportValidity would take
	// leftover typed text for an unsaved change.
	fCurrentJob->Become(job);
	fTypedText.clear();
	UpdateControlValues();
	ReportValidity();
}


// #pragma mark - Editing


void
VorlaAbstractMainWindow::ProcessFilenameModified(BMessage* message)
{
	int32 slot;
	BTextControl* field = slot_field(message, &slot);
	// The job keeps its old value while the user types; ProcessSetFilename commits the text.
	if (field != NULL)
		NoteTypedText(field, slot, NULL, SlotFilename(*fCurrentJob, slot));
	ReportValidity();
}


void
VorlaAbstractMainWindow::ProcessSetFilename(BMessage* message)
{
	int32 slot;
	BTextControl* field = slot_field(message, &slot);
	if (field != NULL)
		ApplyFilename(field, slot, field->Text());
	ReportValidity();
}


void
VorlaAbstractMainWindow::ProcessNumberModified(BMessage* message)
{
	const char* format;
	int32 slot;
	BTextControl* field = number_field(message, &slot, &format);
	if (field != NULL) {
		// Texts are compared, so the job's number is first formatted the way the field shows it.
		NoteTypedText(field, slot, format,
			NumberToString(format, SlotNumber(*fCurrentJob, slot)));
	}
	ReportValidity();
}


void
VorlaAbstractMainWindow::ProcessSetNumber(BMessage* message)
{
	const char* format;
	int32 slot;
	BTextControl* field = number_field(message, &slot, &format);
	if (field != NULL)
		ApplyNumber(field, slot, format, field->Text());
	ReportValidity();
}


void
VorlaAbstractMainWindow::NoteTypedText(BTextControl* field, int32 slot,
	const char* format, const char* jobText)
{
	const char* text = field->Text();
	// The map holds the fields whose text differs from the job's, so empty means nothing is
	// pending. The text is kept as well, for fields of the options window that CommitTypedText
	// does not read directly.
	if (strcmp(text, jobText) == 0)
		fTypedText.erase(field);
	else
		fTypedText[field] = TypedText{slot, format, text};
}


void
VorlaAbstractMainWindow::ApplyFilename(BTextControl* field, int32 slot,
	const char* text)
{
	fCurrentJob->SetFilename(slot, text);
	fTypedText.erase(field);
}


void
VorlaAbstractMainWindow::ApplyNumber(BTextControl* field, int32 slot,
	const char* format, const char* text)
{
	// The field's own text may be what `text` points to: showing the job's
	// value replaces it.
	const std::string typed = text != NULL ? text : "";
	double value;
	// This check decides whether the text is taken at all; StringToNumber then makes the value
	// that is stored.
	job_number_problem problem = read_job_number(number_range(field),
		typed.c_str(), &value);
	if (problem == kNumberTaken)
		fCurrentJob->SetNumber(slot, StringToNumber(format, typed.c_str()));
	// Done in both cases: an accepted number appears in the field's own format, a refused text
	// gives way to the job's old value. The alert comes last because it blocks, and by then the
	// job, the field and fTypedText agree.
	ShowNumber(field, NumberToString(format, SlotNumber(*fCurrentJob, slot)));
	fTypedText.erase(field);
	if (problem != kNumberTaken)
		RefuseNumber(field, typed.c_str(), problem);
}


// The field shows the job's value again, marked, and an alert says what was
// wrong with the text it replaced.
void
VorlaAbstractMainWindow::RefuseNumber(BTextControl* field, const char* text,
	job_number_problem problem)
{
	std::string message = std::string(field->Label()) + ": '" + text + "' "
		+ job_number_problem_text(problem) + ". The field keeps its value.";
	show_alert(message, "OK", NULL, NULL, B_WIDTH_AS_USUAL, B_EVEN_SPACING,
		B_WARNING_ALERT);
}


// Saves, closes and runs take what the window shows.
void
VorlaAbstractMainWindow::CommitTypedText()
{
	if (fTypedText.empty())
		return;
	std::map<BTextControl*, TypedText> typed;
	// Applying a field erases it from fTypedText, which would invalidate the loop's iterator, so
	// the loop runs over a map of its own.
	typed.swap(fTypedText);
	for (const auto& [field, typedText] : typed) {
		// A field of this window is read as it stands. One in the options window belongs to
		// another thread, so the text noted at its last change is used.
		const char* text = field->Window() == this
			? field->Text() : typedText.text.c_str();
		if (typedText.format == NULL)
			ApplyFilename(field, typedText.slot, text);
		else
			ApplyNumber(field, typedText.slot, typedText.format, text);
	}
	ReportValidity();
}


// A field of the options window shows the text in that window's thread.
void
VorlaAbstractMainWindow::ShowNumber(BTextControl* field, const char* text)
{
	if (field->Window() == this) {
		field->SetText(text);
		// Selected, so that the next key typed replaces the whole value.
		field->TextView()->SelectAll();
	} else if (fOptionsWindow != NULL) {
		BMessage message;
		VorlaAbstractOptionsWindow::MakeShowNumberMessage(field->Name(), text,
			&message);
		fOptionsWindow->PostMessage(&message);
	}
}


void
VorlaAbstractMainWindow::ProcessSetOption(BMessage* message)
{
	int32 mask;
	if (message->FindInt32("VoOption", &mask) == B_OK) {
		BCheckBox* box = source_of<BCheckBox>(message);
		if (box != NULL) {
			// With mask 4, options 1 become 5 when the box is on, and 5 become 1 when it is off;
			// the other bits stay.
			unsigned long options = fCurrentJob->Options();
			if (box->Value() == B_CONTROL_ON)
				options |= (uint32)mask;
			else
				options &= ~(uint32)mask;
			fCurrentJob->SetOptions(options);
		}
	}
	ReportValidity();
}


void
VorlaAbstractMainWindow::ProcessSetOneOfN(BMessage* message)
{
	int32 mask;
	int32 value;
	if (message->FindInt32("VoMask", &mask) == B_OK
		&& message->FindInt32("VoValue", &value) == B_OK) {
		// The mask covers the bits of the whole group, so the earlier choice is cleared with it:
		// options 5, mask 12 and value 8 give 8 | (5 & ~12) = 9.
		uint32 options = fCurrentJob->Options();
		fCurrentJob->SetOptions(((uint32)value & (uint32)mask)
			| (options & ~(uint32)mask));
	}
	ReportValidity();
}


// Job files open as documents. Every other file goes into the field it is
// meant for or else the one under the drop, and a field takes the first of
// them only: the rest are named as not used instead of each replacing the
// one before.
void
VorlaAbstractMainWindow::ProcessDroppedData(BMessage* message)
{
	// Without a drop there is no point to find a field by.
	if (!message->WasDropped())
		return;
	std::vector<entry_ref> files;
	VorlaJobFileDrops::Open(*message, &files);
	// The drop point comes in screen coordinates, while the search for a field uses the window's.
	BPoint point = ConvertFromScreen(message->DropPoint());
	std::set<BTextControl*> filled;
	std::vector<std::string> unused;
	for (const entry_ref& ref : files) {
		BTextControl* field = DroppedFileField(point, ref);
		BPath path;
		// A file whose field is already filled, or whose path cannot be had, is listed as unused.
		if (field != NULL && filled.count(field) == 0
			&& BEntry(&ref, false).GetPath(&path) == B_OK) {
			filled.insert(field);
			FillField(field, path.Path());
		} else
			unused.push_back(ref.name != NULL ? ref.name : "");
	}
	if (!unused.empty())
		show_alert(unused_files_text(unused), "OK");
}


BTextControl*
VorlaAbstractMainWindow::DroppedFileField(BPoint where, const entry_ref&)
{
	BTextControl* field = FindTextControl(where);
	// A file's path is no number.
	if (field == NULL || number_field(field->Message()))
		return NULL;
	return field;
}


void
VorlaAbstractMainWindow::FillField(BTextControl* field, const char* path)
{
	field->SetText(path);
	// SetText does not commit anything. Invoke sends the field's own message, so the path takes
	// the same way into the job as a name the user types and enters.
	field->Invoke();
}


BTextControl*
VorlaAbstractMainWindow::FieldNamed(const BMessage* message) const
{
	// The message names the field instead of pointing to it, so one that is not in this window
	// gives NULL.
	const char* name = NULL;
	if (message->FindString(VorlaFileChooser::kFieldName, &name) != B_OK)
		return NULL;
	return dynamic_cast<BTextControl*>(FindView(name));
}


void
VorlaAbstractMainWindow::ShowFileChooser(BMessage* message)
{
	if (BTextControl* field = FieldNamed(message))
		fFileChooser.Show(*this, *field, *fCurrentJob);
}


// The file may have gone since the menu opened: say so rather than nothing.
void
VorlaAbstractMainWindow::OpenFieldFile(BMessage* message, bool inFolder)
{
	BTextControl* field = FieldNamed(message);
	if (field == NULL)
		return;
	const status_t status = VorlaFileChooser::Open(*field, *fCurrentJob,
		inFolder);
	if (status == B_OK)
		return;
	std::string text = std::string(inFolder ? "The folder of " : "")
		+ "\"" + (field->Text() != NULL ? field->Text() : "") + "\" cannot be "
		+ (inFolder ? "shown: " : "opened: ");
	if (status == B_LAUNCH_FAILED_NO_PREFERRED_APP)
		text += "no application opens its type.";
	else if (status == B_ENTRY_NOT_FOUND)
		text += "it is not there.";
	else
		text += "error " + std::to_string(status) + ".";
	BAlert* alert = new BAlert("field file", text.c_str(), "OK");
	// Go(NULL) returns at once, unlike the Go() in show_alert, so the window keeps working while
	// the alert is open.
	alert->Go(NULL);
}


// The choice is committed as a drop is.
void
VorlaAbstractMainWindow::ProcessFileChosen(BMessage* message)
{
	std::string name;
	std::string path = VorlaFileChooser::Chosen(*message, name);
	BTextControl* field = dynamic_cast<BTextControl*>(FindView(name.c_str()));
	if (field != NULL && !path.empty())
		FillField(field, path.c_str());
}


BTextControl*
VorlaAbstractMainWindow::FindTextControl(BPoint where) const
{
	// The view under the point can be the text view inside a text control, so the search climbs
	// through the parents; NULL means that none of them is a text control.
	for (BView* view = FindView(where); view != NULL; view = view->Parent()) {
		BTextControl* field = dynamic_cast<BTextControl*>(view);
		if (field != NULL)
			return field;
	}
	return NULL;
}


void
VorlaAbstractMainWindow::NotifyApplication(uint32 code)
{
	BMessage message(code);
	message.AddPointer(VorlaJobHost::kFieldWindow, this);
	if (fCurrentJob != NULL) {
		const entry_ref& entry = fCurrentJob->GetEntry();
		message.AddString(VorlaJobHost::kFieldName,
			entry.name != NULL ? entry.name : "");
		// An untitled job has a name but no directory, and so is announced without a ref.
		if (entry.name != NULL && entry.directory_path() != NULL)
			message.AddRef(VorlaJobHost::kFieldRef, &entry);
	}
	if (be_app != NULL)
		be_app->PostMessage(&message);
}


// #pragma mark - Messages of the controls


BMessage*
VorlaAbstractMainWindow::CreateMessage(const ButtonDescriptor& descriptor) const
{
	return new BMessage(descriptor.what);
}


BMessage*
VorlaAbstractMainWindow::CreateMessage(
	const CheckBoxDescriptor& descriptor) const
{
	// A positive mask is an option bit. Zero or less carries a message code instead: a mask of -5
	// sends code 5, for a box that gives a command and edits no option.
	if (descriptor.mask <= 0)
		return new BMessage((uint32)-descriptor.mask);
	BMessage* message = new BMessage(kMsgSetOption);
	message->AddInt32("VoOption", descriptor.mask);
	return message;
}


BMessage*
VorlaAbstractMainWindow::CreateMessage(
	const RadioButtonDescriptor& descriptor) const
{
	BMessage* message = new BMessage(kMsgSetOneOfN);
	message->AddInt32("VoMask", (int32)descriptor.mask);
	message->AddInt32("VoValue", (int32)descriptor.value);
	return message;
}


BMessage*
VorlaAbstractMainWindow::CreateMessage(const FilenameDescriptor& descriptor,
	bool modified) const
{
	// A field has two messages that differ in their code alone: one notes text being typed, the
	// other commits it.
	BMessage* message
		= new BMessage(modified ? kMsgFilenameModified : kMsgSetFilename);
	message->AddInt32("VoWhich", descriptor.slot);
	return message;
}


BMessage*
VorlaAbstractMainWindow::CreateMessage(const NumberDescriptor& descriptor,
	bool modified) const
{
	BMessage* message
		= new BMessage(modified ? kMsgNumberModified : kMsgSetNumber);
	// Format and range travel with the message, so the handlers can read, check and show the
	// number without looking up the descriptor.
	message->AddString("VoFormat", descriptor.format);
	message->AddInt32("VoWhich", descriptor.slot);
	message->AddInt32(kFieldNumberRange, descriptor.range);
	return message;
}


// #pragma mark - Document commands


BMenuBar*
VorlaAbstractMainWindow::CreateMenuBar(BRect frame)
{
	BMenuBar* bar = new BMenuBar(frame, "MenuBar",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);

	BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
	BMenu* newMenu = new BMenu("New", B_ITEMS_IN_COLUMN);
	// Without a host the New menu stays empty and the recent files are listed without a signature.
	VorlaJobHost* host = VorlaJobHost::Get();
	if (host != NULL) {
		const BList& prototypes = host->Prototypes();
		for (int32 i = 0; i < prototypes.CountItems(); i++) {
			const VorlaAbstractJob* prototype
				= static_cast<const VorlaAbstractJob*>(prototypes.ItemAt(i));
			BMessage* message = new BMessage(kMsgNewJob);
			// The bare pointer is read again when the item is chosen, so the host's prototypes
			// must live as long as the menu.
			message->AddPointer("VoJob", prototype);
			// The shortcut goes to the prototype of this window's own class: it makes another job
			// of the same kind.
			char shortcut = typeid(*prototype) == typeid(*fCurrentJob)
				? 'N' : 0;
			BMenuItem* item = new BMenuItem(prototype->FullName(), message,
				shortcut);
			item->SetTarget(this);
			newMenu->AddItem(item);
		}
	}
	file->AddItem(newMenu);

	const char* signature = host != NULL ? host->Signature() : NULL;
	BMenu* recent = BRecentFilesList::NewFileListMenu("Open\xe2\x80\xa6",
		NULL, NULL, be_app, kRecentFilesCount, false, signature, signature);
	// This item has a submenu and a message as well: the submenu lists the recent files, while the
	// item itself asks the application for the open panel.
	BMenuItem* open = new BMenuItem(recent, new BMessage(kMsgOpenPanel));
	open->SetShortcut('O', 0);
	open->SetTarget(be_app);
	file->AddItem(open);
	file->AddSeparatorItem();

	BMenuItem* item = new BMenuItem("Save", new BMessage(kMsgSaveJob), 'S');
	item->SetTarget(this);
	file->AddItem(item);
	item = new BMenuItem("Save As\xe2\x80\xa6", new BMessage(kMsgSaveJobAs));
	item->SetTarget(this);
	file->AddItem(item);
	fRevertItem = new BMenuItem("Revert\xe2\x80\xa6",
		new BMessage(kMsgRevertJob));
	fRevertItem->SetTarget(this);
	file->AddItem(fRevertItem);
	item = new BMenuItem("Close", new BMessage(B_QUIT_REQUESTED), 'W');
	item->SetTarget(this);
	file->AddItem(item);
	file->AddSeparatorItem();

	item = new BMenuItem("Engine\xe2\x80\xa6", new BMessage(kMsgChooseEngine));
	item->SetTarget(be_app);
	file->AddItem(item);
	item = new BMenuItem("About Vorla\xe2\x80\xa6",
		new BMessage(B_ABOUT_REQUESTED), 'A');
	item->SetTarget(be_app);
	file->AddItem(item);
	file->AddSeparatorItem();
	// The same code as Close, but sent to the application: there it quits the program, here it
	// closes one window.
	item = new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q');
	item->SetTarget(be_app);
	file->AddItem(item);

	bar->AddItem(file);
	// Left empty here; the host fills it each time the menus open.
	fWindowMenu = new BMenu("Window", B_ITEMS_IN_COLUMN);
	bar->AddItem(fWindowMenu);
	return bar;
}


void
VorlaAbstractMainWindow::MenusBeginning()
{
	// Decided as the menus open, so edits need not keep the item up to date.
	fRevertItem->SetEnabled(HasUnsavedChanges()
		&& fCurrentJob->JobFileValid());
	if (VorlaJobHost* host = VorlaJobHost::Get())
		host->ConstructWindowMenu(*fWindowMenu);
}


void
VorlaAbstractMainWindow::FrameMoved(BPoint position)
{
	// Goes straight into the file's attributes and does nothing for an untitled job. It is no part
	// of the job's contents, so moving a window makes no unsaved change.
	fCurrentJob->NoteWindowPosition(position);
}


// Only the user resizes the window once it is shown: the width is theirs.
void
VorlaAbstractMainWindow::FrameResized(float, float)
{
	fCurrentJob->NoteWindowWidth(GivenWidth());
}


float
VorlaAbstractMainWindow::GivenWidth() const
{
	float leastWidth = 0;
	GetSizeLimits(&leastWidth, NULL, NULL, NULL);
	// With a least width of 300, a frame 420 wide gives 420 and one 300 wide gives 0.
	// NoteWindowWidth takes 0 as no width given and removes the attribute.
	return Frame().Width() > leastWidth ? Frame().Width() : 0;
}


// No wider than its screen, where a job saved on a larger one opens.
float
VorlaAbstractMainWindow::RecordedWidth()
{
	// 0 stands for no recorded width and passes through the minimum below unchanged.
	float width = fCurrentJob->WindowWidth(0);
	BScreen screen(this);
	if (screen.IsValid() && screen.Frame().Width() > 0)
		width = std::min(width, screen.Frame().Width());
	return width;
}


void
VorlaAbstractMainWindow::ProcessNewJob(BMessage* message)
{
	void* pointer = NULL;
	if (message->FindPointer("VoJob", &pointer) != B_OK || pointer == NULL)
		return;
	const VorlaAbstractJob* prototype
		= static_cast<const VorlaAbstractJob*>(pointer);
	// CreateWindow builds the window on a copy of the job, so this one is deleted afterwards
	// whether or not a window was made.
	VorlaAbstractJob* job = prototype->New();
	BPoint position = Frame().LeftTop() + kNewWindowOffset;
	BWindow* window = job->CreateWindow(position);
	if (window != NULL)
		window->Show();
	delete job;
}


void
VorlaAbstractMainWindow::ProcessSaveJob(BMessage*)
{
	CommitTypedText();
	// Without a file of its own the job needs a name first; the panel answers with kMsgSaveJobAs.
	if (fCurrentJob->JobFileValid())
		SaveCurrentJob(NULL);
	else
		ShowFilePanel();
}


void
VorlaAbstractMainWindow::ProcessSaveAsJob(BMessage* message)
{
	CommitTypedText();
	entry_ref directoryRef;
	const char* name;
	// The panel's message brings the directory and name. The menu and QuitRequested send the same
	// code without them, which opens the panel.
	if (message->FindRef("directory", &directoryRef) != B_OK
		|| message->FindString("name", &name) != B_OK) {
		ShowFilePanel();
		return;
	}

	// The panel hides once it has named the file; a quit resumed by this
	// save may ask this window again before the panel's own word of it.
	fFilePanelShowing = false;
	BDirectory directory(&directoryRef);
	BEntry entry(&directory, name, false);
	if (!SaveCurrentJob(&entry)) {
		// A quit does not go on over a failed save.
		fQuitAfterSave = false;
		return;
	}

	// Save has put the new entry into the job, so the title is made from the new name.
	// SetDocumentTitle goes first because the options window's title is built from
	// DocumentTitle().
	char* title = fCurrentJob->CopyWindowTitle();
	SetDocumentTitle(title);
	delete[] title;
	if (fOptionsWindow != NULL && fOptionsWindow->Lock()) {
		char* optionsTitle = CopyOptionsWindowTitle();
		fOptionsWindow->SetTitle(optionsTitle);
		delete[] optionsTitle;
		fOptionsWindow->Unlock();
	}
	NotifyApplication(kMsgMainWindowRenamed);
	FinishQuitAfterSave();
}


// A quit that waited for the save panel goes on; a window closed by its
// own Close stays, saved, until it is closed again.
void
VorlaAbstractMainWindow::FinishQuitAfterSave()
{
	if (!fQuitAfterSave)
		return;
	// Cleared before the message is posted, so one save resumes one quit.
	fQuitAfterSave = false;
	if (be_app != NULL) {
		BMessage quit(B_QUIT_REQUESTED);
		// Marks the message as a quit going on, so that the application can tell it from a new
		// one.
		quit.AddBool(VorlaJobHost::kFieldQuitResumed, true);
		be_app->PostMessage(&quit);
	}
}


bool
VorlaAbstractMainWindow::SaveCurrentJob(const BEntry* entry)
{
	status_t status;
	if (entry != NULL) {
		entry_ref ref;
		status = entry->GetRef(&ref);
		if (status == B_OK)
			status = fCurrentJob->Save(&ref);
	} else
		status = fCurrentJob->Save(NULL);

	if (status != B_OK) {
		show_alert(filled("An error occurred while saving '%s'.",
			DocumentTitle()),
			"OK");
		return false;
	}
	// Noted after the save because a first save creates the file whose attributes hold both
	// values.
	fCurrentJob->NoteWindowPosition(Frame().LeftTop());
	fCurrentJob->NoteWindowWidth(GivenWidth());
	// From here the two jobs compare equal, which lets MarkUnsavedChanges take the "*" away.
	fSavedJob->Become(*fCurrentJob);
	MarkUnsavedChanges();
	// Written and typed: the desktop lists it as a job from here on.
	VorlaJobHost* host = VorlaJobHost::Get();
	if (be_roster != NULL && host != NULL)
		be_roster->AddToRecentDocuments(&fCurrentJob->GetEntry(),
			host->Signature());
	return true;
}


void
VorlaAbstractMainWindow::ShowFilePanel()
{
	// The panel is made once and kept. Its folder is set just then, so a later opening does not
	// move it back to the job's folder.
	if (fSavePanel == NULL) {
		BMessenger target(this);
		BMessage message(kMsgSaveJobAs);
		fSavePanel = new BFilePanel(B_SAVE_PANEL, &target, NULL, 0, false,
			&message, NULL, false, true);
		BEntry parent;
		if (fCurrentJob->JobFileValid()
			&& BEntry(&fCurrentJob->GetEntry(), false).GetParent(&parent)
				== B_OK) {
			fSavePanel->SetPanelDirectory(&parent);
		}
	}
	fSavePanel->Show();
	fFilePanelShowing = true;
}


void
VorlaAbstractMainWindow::ProcessFilePanelClosed()
{
	fFilePanelShowing = false;
	// Giving up the name gives up the waiting quit too. Left set, the flag would make a later,
	// unrelated Save As quit the application.
	fQuitAfterSave = false;
}


void
VorlaAbstractMainWindow::ProcessRevertJob(BMessage*)
{
	CommitTypedText();
	if (!fCurrentJob->JobFileValid()) {
		show_alert("There is no saved version to revert to.", "OK");
		return;
	}
	// Asked again here, since the commit may leave no difference: a refused number puts the job's
	// own value back.
	if (!HasUnsavedChanges())
		return;
	int32 answer = show_alert(filled("Revert to the last saved version of "
		"'%s', discarding all changes?", DocumentTitle()), "Don't Revert",
		"Revert",
		NULL, B_WIDTH_FROM_WIDEST, B_EVEN_SPACING, B_WARNING_ALERT);
	if (answer != 1)
		return;
	// The copy in memory is taken and the file is not read again, so changes made to it from
	// elsewhere do not appear.
	SetCurrentJob(*fSavedJob);
}


bool
VorlaAbstractMainWindow::QuitRequested()
{
	// The panel still waits for a name, so it is shown again and the quit refused.
	if (fFilePanelShowing) {
		ShowFilePanel();
		return false;
	}
	CommitTypedText();
	if (!HasUnsavedChanges())
		return true;

	int32 answer = show_alert(filled("Changes to '%s' have not been saved yet.",
		DocumentTitle()), "Cancel", "Don't Save", "Save", B_WIDTH_FROM_WIDEST,
		B_OFFSET_SPACING, B_WARNING_ALERT);
	// The answers follow the button order: 0 is Cancel, which Escape also gives, 1 is Don't Save
	// and 2 is Save.
	switch (answer) {
		case 0:
			return false;
		case 1:
			return true;
		case 2:
			// A job with a file is saved on the spot, and a failed save keeps the window open.
			if (fCurrentJob->JobFileValid())
				return SaveCurrentJob(NULL);
			// A job without a file needs a name first, so this quit is refused and the posted
			// message, which names no file, opens the panel. The flag remembers whether the
			// application has to be asked to quit again after the save.
			fQuitAfterSave = QuitByApplication();
			PostMessage(kMsgSaveJobAs);
			return false;
		default:
			return true;
	}
}


// The application's quit sequence asks each window in its own thread.
bool
VorlaAbstractMainWindow::QuitByApplication() const
{
	// find_thread(NULL) gives the calling thread and Thread() this window's own; they differ when
	// the question comes from outside the window's message loop.
	return find_thread(NULL) != Thread();
}


// #pragma mark - Options window


// An options window takes as long to build as its main window, and most
// are never shown: it is made when the box first asks for it, so that
// opening a job does not wait for it.
void
VorlaAbstractMainWindow::AddOptionsWindow(BPoint position, float margin,
	BView* alignWith)
{
	fOptionsPosition = position;
	fOptionsCheckBox = new BCheckBox(BRect(0, 0, 0, 0), "shop", "Options",
		new BMessage(kMsgShowOptions), B_FOLLOW_RIGHT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_NAVIGABLE);
	fOptionsCheckBox->SetTarget(this);
	// The box is made with an empty rectangle, so it needs its size before its frame is used to
	// place it.
	fOptionsCheckBox->ResizeToPreferred();
	fOptionsCheckBox->SetValue(B_CONTROL_OFF);

	BRect background = BackgroundView()->Frame();
	BRect box = fOptionsCheckBox->Frame();
	float d = 0;
	if (alignWith != NULL) {
		BRect align = alignWith->Frame();
		// With alignWith 25 high and the box 19, d is 3: the box is raised by 3 and lies level
		// with the middle of a view that stands on the bottom margin.
		d = ((align.bottom - align.top) - (box.bottom - box.top)) / 2;
	}
	fOptionsCheckBox->MoveTo(
		(background.right - background.left) - (box.right - box.left) - margin,
		(background.bottom - background.top) - (box.bottom - box.top) - margin
			- d);
	BackgroundView()->AddChild(fOptionsCheckBox);
}


char*
VorlaAbstractMainWindow::CopyOptionsWindowTitle() const
{
	// Copied because callers free the title with delete[], and the string from filled ends with
	// this statement.
	return VorlaAbstractJob::CopyString(
		filled("Options for %s", DocumentTitle()).c_str());
}


VorlaAbstractOptionsWindow*
VorlaAbstractMainWindow::CreateOptionsWindow(BPoint, const char*)
{
	// For windows without options: ProcessShowOptions then leaves everything as it is.
	return NULL;
}


void
VorlaAbstractMainWindow::ProcessShowOptions()
{
	if (fOptionsCheckBox == NULL)
		return;
	if (fOptionsWindow == NULL) {
		// With the box off and no window made yet there is nothing to hide, so none is built.
		if (fOptionsCheckBox->Value() != B_CONTROL_ON)
			return;
		// Its controls take the current job's values as they are made.
		char* title = CopyOptionsWindowTitle();
		fOptionsWindow = CreateOptionsWindow(fOptionsPosition, title);
		delete[] title;
		if (fOptionsWindow == NULL)
			return;
		// Run starts the message loop without showing the window. A new window counts as hidden,
		// so the code below shows it.
		fOptionsWindow->Run();
	}
	if (!fOptionsWindow->Lock())
		return;
	// Show and Hide nest, so each is called just when the state has to change.
	bool hidden = fOptionsWindow->IsHidden();
	if (fOptionsCheckBox->Value() == B_CONTROL_ON) {
		if (hidden)
			fOptionsWindow->Show();
	} else if (!hidden)
		fOptionsWindow->Hide();
	fOptionsWindow->Unlock();
}


void
VorlaAbstractMainWindow::ProcessOptionsClosed()
{
	// The box follows the window. Left on, it would need two clicks to show the options again, the
	// first one turning it off.
	if (fOptionsCheckBox != NULL)
		fOptionsCheckBox->SetValue(B_CONTROL_OFF);
}


void
VorlaAbstractMainWindow::ProcessShowWindow()
{
	// A hidden window, such as the environment window after its Close, has to be shown; one
	// already open is brought to the front.
	if (IsHidden())
		Show();
	else
		Activate();
}
