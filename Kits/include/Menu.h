/*
 * Declares a view that keeps an ordered list of items, through which menus nest. A BMenuItem
 * carries the submenu, and the submenu's fSuperitem leads back to that item, so walking a menu
 * tree alternates between the two classes. BMenuItem and BMenuBar are friends and can reach the
 * private fields directly, so a change to those fields concerns all three classes.
 */
#ifndef _MENU_H
#define _MENU_H

#include <vector>

#include <Messenger.h>
#include <View.h>

class BMenuItem;
class BMenuBar;

namespace BPrivate {
// The incomplete type is enough for a reference to a vector of it; callers of _Describe() need the
// full definition.
struct DisplayMenuItem;
}

enum menu_layout {
	B_ITEMS_IN_ROW = 0,
	B_ITEMS_IN_COLUMN,
	B_ITEMS_IN_MATRIX
};

// A list of items. The menu owns its items; the display shows what the menu
// holds whenever it opens, including changes made in MenusBeginning().
class BMenu : public BView {
public:
								BMenu(const char* name,
									menu_layout layout = B_ITEMS_IN_COLUMN);
	virtual						~BMenu();

			bool				AddItem(BMenuItem* item);
			bool				AddItem(BMenuItem* item, int32 index);
			bool				AddItem(BMenu* submenu);
			bool				AddItem(BMenu* submenu, int32 index);
			bool				AddSeparatorItem();
			bool				RemoveItem(BMenuItem* item);
			BMenuItem*			RemoveItem(int32 index);
			bool				RemoveItems(int32 index, int32 count,
									bool deleteItems = false);
			bool				RemoveItem(BMenu* submenu);

			BMenuItem*			ItemAt(int32 index) const;
			BMenu*				SubmenuAt(int32 index) const;
			int32				CountItems() const;
			int32				IndexOf(BMenuItem* item) const;
			int32				IndexOf(BMenu* submenu) const;
			// A literal 0 converts equally well to either parameter type, so FindItem(0) does not
			// compile; cast it to uint32 to search by command.
			BMenuItem*			FindItem(const char* label) const;
			BMenuItem*			FindItem(uint32 command) const;
			BMenuItem*			FindMarked() const;

	// A subclass that overrides just one of these two overloads hides the other.
	virtual	status_t			SetTargetForItems(BHandler* target);
	virtual	status_t			SetTargetForItems(BMessenger messenger);
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	virtual	void				SetRadioMode(bool on);
			bool				IsRadioMode() const;
	virtual	void				SetLabelFromMarked(bool on);
			bool				IsLabelFromMarked() const;

			menu_layout			Layout() const;
			BMenu*				Supermenu() const;
			BMenuItem*			Superitem() const;

	// Kit-private.
			void				_Changed();
			void				_Describe(std::vector<BPrivate::DisplayMenuItem>&
									items) const;
	// Called before the menu is shown or matched for shortcuts.
	virtual	void				_Refresh();
			void				_RefreshAll();
			BMenuItem*			_FindId(int32 id) const;
			BMenuItem*			_FindShortcut(char key, uint32 modifiers) const;
			int32				_MenuId() const { return fMenuId; }

private:
	friend class BMenuItem;
	friend class BMenuBar;

			std::vector<BMenuItem*> fItems;
			menu_layout			fLayout;
			BMenuItem*			fSuperitem;
			bool				fEnabled;
			bool				fRadioMode;
			bool				fLabelFromMarked;
			int32				fMenuId;
};

#endif	// _MENU_H
