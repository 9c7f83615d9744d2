#ifndef VO_FILE_CHOOSER_H
#define VO_FILE_CHOOSER_H

#include <SupportDefs.h>

#include <string>

class BFilePanel;
class BMessage;
class BTextControl;
class BWindow;
class VorlaAbstractJob;

enum {
	// A field's chooser button was clicked, with kFieldName.
	kMsgChooseFile	= 'chfl',
	// The chooser's panel chose, with kFieldName and the panel's answer.
	kMsgFileChosen	= 'chfd'
};

// The panels of an editor's file-name fields' chooser buttons: an open
// panel for a file the engine reads, a save panel for one it writes, a
// folder for a directory of the environment, each starting in the folder
// of the field's file, else of the job. And the field's file on the
// desktop: opened with its default application, or shown in its folder.
class VorlaFileChooser {
public:
	// The file a field's text names, found where a run of the job finds
	// it.
	struct FieldFile {
		std::string	path;		// "": none a run could find
		bool		exists = false;
		// The folder a file the engine writes goes to, when the file is not
		// there yet and the folder is.
		std::string	folder;
	};

	VorlaFileChooser();
	~VorlaFileChooser();

	// The chooser button's view name for a field's.
	static std::string ButtonName(const char* field);
	// Whether the file-name field of that view name names a file or a
	// folder (a comment kept in a file-name slot does not).
	static bool NamesAFile(const char* field);
	static bool ChoosesFolder(const char* field);

	static FieldFile Locate(const BTextControl& field,
		const VorlaAbstractJob& job);
	// Opens the field's file with the desktop's default application for
	// it, or shows it in its folder (a file still to be written: the folder
	// it goes to). B_ENTRY_NOT_FOUND when there is nothing to show.
	static status_t Open(const BTextControl& field,
		const VorlaAbstractJob& job, bool inFolder);

	void Show(BWindow& window, const BTextControl& field,
		const VorlaAbstractJob& job);
	// The chosen file's path, "" when the answer holds none; `field` gets
	// the field's view name.
	static std::string Chosen(const BMessage& message, std::string& field);
	// Whether a B_CANCEL came from one of these panels.
	bool IsOwnCancel(const BMessage& message) const;

	static constexpr const char* kFieldName = "VoField";

private:
	enum Panel { kOpenPanel, kSavePanel, kFolderPanel, kPanelCount };

	static Panel PanelFor(const char* field);

	BFilePanel* fPanels[kPanelCount];
};

#endif	// VO_FILE_CHOOSER_H
