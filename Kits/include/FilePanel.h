#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <atomic>
#include <memory>
#include <string>

#include <Entry.h>
#include <Messenger.h>
#include <StorageDefs.h>

class BDirectory;
class BEntry;
class BMessage;
class BNode;
struct stat;

enum file_panel_mode {
	B_OPEN_PANEL,
	B_SAVE_PANEL
};

enum file_panel_button {
	B_CANCEL_BUTTON,
	B_DEFAULT_BUTTON
};

// Node flavours (B_FILE_NODE, B_SYMLINK_NODE, B_DIRECTORY_NODE) come from
// the storage kit.

class BRefFilter {
public:
	virtual						~BRefFilter();
	virtual	bool				Filter(const entry_ref* ref, BNode* node,
									struct stat* stat, const char* mimeType) = 0;
};

// An open or save panel, shown by the display. An open panel sends its
// message (B_REFS_RECEIVED unless given) with "refs"; a save panel sends its
// message (B_SAVE_REQUESTED unless given) with "directory" (entry_ref) and
// "name" (string). Whenever the panel hides, B_CANCEL goes to the target.
class BFilePanel {
public:
								BFilePanel(file_panel_mode mode = B_OPEN_PANEL,
									BMessenger* target = NULL,
									const entry_ref* directory = NULL,
									uint32 nodeFlavors = 0,
									bool allowMultipleSelection = true,
									BMessage* message = NULL,
									BRefFilter* filter = NULL,
									bool modal = false,
									bool hideWhenDone = true);
	virtual						~BFilePanel();

			void				Show();
			void				Hide();
			bool				IsShowing() const;

			void				SetTarget(BMessenger target);
			BMessenger			Messenger() const;
			void				SetMessage(BMessage* message);
			void				SetPanelDirectory(const entry_ref* directory);
			void				SetPanelDirectory(const BEntry* directory);
			void				SetPanelDirectory(const BDirectory* directory);
			void				SetPanelDirectory(const char* directory);
			void				GetPanelDirectory(entry_ref* directory) const;
			void				SetSaveText(const char* text);
			void				SetButtonLabel(file_panel_button button,
									const char* label);
			void				SetHideWhenDone(bool on);
			bool				HidesWhenDone() const;
			file_panel_mode		PanelMode() const;
			void				Refresh();

private:
			void				_Update(bool setDirectory);

			int32				fId;
			file_panel_mode		fMode;
			BMessenger			fTarget;
			BMessage*			fMessage;
			std::string			fDirectory;
			std::string			fSaveText;
			std::string			fButtonLabel;
			uint32				fNodeFlavors;
			bool				fMultiple;
			bool				fHideWhenDone;
			std::shared_ptr<std::atomic<bool>> fShowing;
};

#endif	// _FILE_PANEL_H
