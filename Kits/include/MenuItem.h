#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <Archivable.h>
#include <Invoker.h>

class BMenu;
class BMessage;

// An item of a menu. An item with a submenu may have its own message and
// shortcut too: choosing the item itself then sends that message.
class BMenuItem : public BArchivable, public BInvoker {
public:
								BMenuItem(const char* label, BMessage* message,
									char shortcut = 0, uint32 modifiers = 0);
								BMenuItem(BMenu* submenu,
									BMessage* message = NULL);
	virtual						~BMenuItem();

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	virtual	void				SetMarked(bool marked);
			bool				IsMarked() const;
	virtual	void				SetShortcut(char shortcut, uint32 modifiers);
			char				Shortcut(uint32* modifiers = NULL) const;

			BMenu*				Submenu() const;
			BMenu*				Menu() const;

	// With no target of its own the item sends to its menu's window.
	virtual	status_t			Invoke(BMessage* message = NULL);

	// Kit-private.
			int32				_Id() const { return fId; }

protected:
	virtual	const void*			_SourcePointer() const;

private:
	friend class BMenu;

			char*				fLabel;
			BMenu*				fSubmenu;
			BMenu*				fMenu;
			char				fShortcut;
			uint32				fModifiers;
			bool				fEnabled;
			bool				fMarked;
			int32				fId;
};

class BSeparatorItem : public BMenuItem {
public:
								BSeparatorItem();
	virtual						~BSeparatorItem();
	virtual	void				SetEnabled(bool enabled);
};

#endif	// _MENU_ITEM_H
