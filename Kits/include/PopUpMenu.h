#ifndef _POP_UP_MENU_H
#define _POP_UP_MENU_H

#include <Menu.h>

class BPopUpMenu : public BMenu {
public:
								BPopUpMenu(const char* name,
									bool radioMode = true,
									bool labelFromMarked = true,
									menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual						~BPopUpMenu();

	// Opens the menu at a point in screen coordinates; the menu's
	// AttachedToWindow() runs first, so that it can bring its items up to
	// date. Synchronous: returns the chosen item (or NULL) once the menu
	// closes; with deliversMessage the item is also invoked. Asynchronous
	// (from a window's thread): returns NULL at once; the choice arrives in
	// the window's thread and, with deliversMessage, invokes the item. With
	// async auto-destruct the menu deletes itself after that, once the
	// item's target has handled the item's message.
			BMenuItem*			Go(BPoint where, bool deliversMessage = false,
									bool openAnyway = false,
									bool asynchronous = false);
			void				SetAsyncAutoDestruct(bool on);
			bool				AsyncAutoDestruct() const;

private:
	friend class BWindow;
	friend class BTextControl;
			bool				fAutoDestruct;
			bool				fDeliversMessage;
			int32				fEditItemsOf;	// an entry's display id
};

#endif	// _POP_UP_MENU_H
