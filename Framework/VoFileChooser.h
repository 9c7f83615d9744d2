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
// of the field's file, else of the job.
class VorlaFileChooser {
public:
	VorlaFileChooser();
	~VorlaFileChooser();

	// The chooser button's view name for a field's.
	static std::string ButtonName(const char* field);
	// Whether the file-name field of that view name names a file or a
	// folder (a comment kept in a file-name slot does not).
	static bool NamesAFile(const char* field);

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
