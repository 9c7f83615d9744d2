#ifndef VO_ABSTRACT_MAIN_WINDOW_H
#define VO_ABSTRACT_MAIN_WINDOW_H

#include <map>
#include <string>

#include "VoAbstractWindow.h"
#include "VoFileChooser.h"

class BCheckBox;
class BEntry;
class BFilePanel;
class BMenu;
class BMenuBar;
class BMenuItem;
class BMessage;
class BTextControl;
struct entry_ref;
class VorlaAbstractJob;
class VorlaAbstractOptionsWindow;

// Codes an editor main window receives.
enum {
	kMsgFilenameModified	= 'mfnm',
	kMsgSetFilename			= 'sfnm',
	kMsgNumberModified		= 'mnum',
	kMsgSetNumber			= 'snum',
	kMsgSetOption			= 'sopt',
	kMsgSetOneOfN			= 's1on',
	kMsgNewJob				= 'jnew',
	kMsgSaveJob				= 'jsav',
	kMsgSaveJobAs			= 'jsva',
	kMsgRevertJob			= 'jrvt',
	kMsgShowOptions			= 'shop',
	kMsgOptionsClosed		= 'owcl',
	kMsgShowWindow			= 'show',
	// A file-name field's context menu, with VorlaFileChooser::kFieldName:
	// the field's file opened, or shown in its folder.
	kMsgOpenFieldFile		= 'offl',
	kMsgShowFieldFile		= 'sffl',
	// The buttons of the synthesis and analysis windows.
	kMsgStartJob			= 'strt',
	kMsgAbortJob			= 'abrt'
};

// The base of every job editor window: it owns the current and the saved
// job, applies the controls' edits, and carries the document commands.
class VorlaAbstractMainWindow : public VorlaAbstractWindow {
public:
	VorlaAbstractMainWindow(BPoint position, const char* title,
		const VorlaAbstractJob& job);
	virtual ~VorlaAbstractMainWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void FrameMoved(BPoint position);
	virtual void FrameResized(float width, float height);
	virtual void MenusBeginning();
	virtual void UpdateControlValues();
	virtual void ValidJob(bool valid) = 0;
	// The field a dropped file (no job file) fills: the one under `where`
	// unless the file's kind names another; NULL for none.
	virtual BTextControl* DroppedFileField(BPoint where, const entry_ref& ref);

	void SetCurrentJob(const VorlaAbstractJob& job);
	const VorlaAbstractJob& CurrentJob() const { return *fCurrentJob; }
	const VorlaAbstractJob& SavedJob() const { return *fSavedJob; }
	// Text typed into a field and not yet entered is a change too.
	bool HasUnsavedChanges() const;
	bool HasUncommittedEdit() const { return !fTypedText.empty(); }
	// Gives the job every field's typed text, as Enter in each would.
	void CommitTypedText();

	// The title without the mark of unsaved changes.
	const char* DocumentTitle() const { return fDocumentTitle.c_str(); }

	BTextControl* FindTextControl(BPoint where) const;
	// Posts `code` to the application with this window and its job's name,
	// so that the application never reads another window's state.
	void NotifyApplication(uint32 code);

	BMessage* CreateMessage(const ButtonDescriptor& descriptor) const;
	BMessage* CreateMessage(const CheckBoxDescriptor& descriptor) const;
	BMessage* CreateMessage(const RadioButtonDescriptor& descriptor) const;
	BMessage* CreateMessage(const FilenameDescriptor& descriptor,
		bool modified) const;
	BMessage* CreateMessage(const NumberDescriptor& descriptor,
		bool modified) const;

	// Adds the "Options" box. The options window itself is made by
	// CreateOptionsWindow(), at `position`, when the box first shows it.
	void AddOptionsWindow(BPoint position, float margin, BView* alignWith);
	// Null until the options window was first shown.
	VorlaAbstractOptionsWindow* OptionsWindow() const
		{ return fOptionsWindow; }
	char* CopyOptionsWindowTitle() const;

protected:
	// The options window of a job that has one, made hidden; null for the
	// others.
	virtual VorlaAbstractOptionsWindow* CreateOptionsWindow(BPoint position,
		const char* title);

	// The width the job's file records for the window; 0 for none.
	float RecordedWidth();

	// Reports ValidJob(no uncommitted edit and the job is valid), and marks
	// the title while there are unsaved changes.
	void ReportValidity();
	// A window whose job is no document (the environment) keeps its title.
	void SetMarksUnsavedChanges(bool marks);

	void ProcessFilenameModified(BMessage* message);
	void ProcessSetFilename(BMessage* message);
	void ProcessNumberModified(BMessage* message);
	void ProcessSetNumber(BMessage* message);
	void ProcessSetOption(BMessage* message);
	void ProcessSetOneOfN(BMessage* message);
	void ProcessDroppedData(BMessage* message);
	void ShowNumber(BTextControl* field, const char* text);

	void ProcessNewJob(BMessage* message);
	void ProcessSaveJob(BMessage* message);
	void ProcessSaveAsJob(BMessage* message);
	void ProcessRevertJob(BMessage* message);
	void ProcessFilePanelClosed();
	void ProcessShowOptions();
	void ProcessOptionsClosed();
	void ProcessShowWindow();

	BMenuBar* CreateMenuBar(BRect frame);
	bool SaveCurrentJob(const BEntry* entry);
	void ShowFilePanel();

	VorlaAbstractJob* fCurrentJob;
	VorlaAbstractJob* fSavedJob;

private:
	// A field's text that differs from the job's value, as it was last
	// typed: the fields of the options window live in its thread.
	struct TypedText {
		int32		slot;
		const char*	format;		// NULL for a file name
		std::string	text;
	};

	void NoteTypedText(BTextControl* field, int32 slot, const char* format,
		const char* jobText);
	void ApplyFilename(BTextControl* field, int32 slot, const char* text);
	void RefuseNumber(BTextControl* field, const char* text,
		job_number_problem problem);
	void ApplyNumber(BTextControl* field, int32 slot, const char* format,
		const char* text);
	bool QuitByApplication() const;
	// The window's width when the user made it wider than its least, else 0.
	float GivenWidth() const;
	void SetDocumentTitle(const char* title);
	void MarkUnsavedChanges();
	void FinishQuitAfterSave();

	BTextControl* FieldNamed(const BMessage* message) const;
	void ShowFileChooser(BMessage* message);
	void ProcessFileChosen(BMessage* message);
	void OpenFieldFile(BMessage* message, bool inFolder);
	// What a drop or a chooser gives a field: its text, entered.
	void FillField(BTextControl* field, const char* path);

	VorlaFileChooser fFileChooser;
	BMenuBar* fMenuBar;
	BMenuItem* fRevertItem;
	BMenu* fWindowMenu;
	BFilePanel* fSavePanel;
	bool fFilePanelShowing;
	VorlaAbstractOptionsWindow* fOptionsWindow;
	BCheckBox* fOptionsCheckBox;
	BPoint fOptionsPosition;
	std::map<BTextControl*, TypedText> fTypedText;
	// The application's quit waits for the save panel's answer.
	bool fQuitAfterSave;
	std::string fDocumentTitle;
	bool fMarksUnsavedChanges;
	bool fMarked;
};

#endif	// VO_ABSTRACT_MAIN_WINDOW_H
