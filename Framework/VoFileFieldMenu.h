#ifndef VO_FILE_FIELD_MENU_H
#define VO_FILE_FIELD_MENU_H

#include <PopUpMenu.h>

class BMenuItem;
class BTextControl;
class VorlaAbstractMainWindow;

// A file-name field's context menu, below the field's own edit items:
// Choose File… (the field's chooser panel), Open (the desktop's default
// application for the file) and Show in Folder. Open and Show in Folder
// are enabled for a file that is there, found where a run finds it, as
// the menu opens; a file the engine writes that is not there yet can still
// be shown as the folder it goes to, when that folder is there.
class VorlaFileFieldMenu : public BPopUpMenu {
public:
	VorlaFileFieldMenu(const BTextControl& field,
		const VorlaAbstractMainWindow& window);

	virtual void AttachedToWindow();

private:
	const BTextControl& fField;
	const VorlaAbstractMainWindow& fWindow;
	BMenuItem* fOpenItem;
	BMenuItem* fShowItem;
};

#endif	// VO_FILE_FIELD_MENU_H
