/*
 * Keeps an ordered list of items, some with submenus, and so forms a tree that FindItem(),
 * _FindId() and _FindShortcut() walk depth first. A menu owns the items in its list, and an item's
 * fMenu tells which menu that is. Changes to the list or to the enabled state go through
 * _Changed(), which marks a menu bar at the root as dirty. _Describe() turns the tree into records
 * for the display, and _FindId() leads from an id in them back to the item.
 */
#include <Menu.h>

#include <ctype.h>
#include <string.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include <InterfacePrivate.h>

BMenu::BMenu(const char* name, menu_layout layout)
	:
	BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
	fLayout(layout),
	fSuperitem(NULL),
	fEnabled(true),
	fRadioMode(false),
	fLabelFromMarked(false),
	fMenuId(BPrivate::display_new_id())
{
}


BMenu::~BMenu()
{
	for (BMenuItem* item : fItems) {
		// Cut the link first, so that an item being deleted does not point to a menu that is still
		// walking its list.
		item->fMenu = NULL;
		delete item;
	}
	fItems.clear();
}


bool
BMenu::AddItem(BMenuItem* item)
{
	return AddItem(item, CountItems());
}


bool
BMenu::AddItem(BMenuItem* item, int32 index)
{
	// An item can be in one menu only and must be removed before it is added elsewhere. An index
	// equal to CountItems() appends.
	if (item == NULL || item->fMenu != NULL || index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	item->fMenu = this;
	_Changed();
	return true;
}


bool
BMenu::AddItem(BMenu* submenu)
{
	return AddItem(submenu, CountItems());
}


bool
BMenu::AddItem(BMenu* submenu, int32 index)
{
	if (submenu == NULL || submenu->fSuperitem != NULL)
		return false;
	BMenuItem* item = new BMenuItem(submenu);
	if (!AddItem(item, index)) {
		// Undo both links before deleting the item: the submenu stays with the caller, and a set
		// fSuperitem would make the next AddItem() refuse it.
		item->fSubmenu = NULL;
		submenu->fSuperitem = NULL;
		delete item;
		return false;
	}
	return true;
}


bool
BMenu::AddSeparatorItem()
{
	return AddItem(new BSeparatorItem);
}


bool
BMenu::RemoveItem(BMenuItem* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}


// Passes ownership of the item to the caller, who can add it to another menu or delete it.
BMenuItem*
BMenu::RemoveItem(int32 index)
{
	if (index < 0 || index >= CountItems())
		return NULL;
	BMenuItem* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	item->fMenu = NULL;
	_Changed();
	return item;
}


bool
BMenu::RemoveItems(int32 index, int32 count, bool deleteItems)
{
	if (index < 0 || count < 0 || index + count > CountItems())
		return false;
	for (int32 i = 0; i < count; i++) {
		// The index stays the same because the list closes up after each removal: removing 2 items
		// at 1 takes the old items 1 and 2.
		BMenuItem* item = RemoveItem(index);
		if (deleteItems)
			delete item;
	}
	return true;
}


bool
BMenu::RemoveItem(BMenu* submenu)
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->Submenu() == submenu) {
			// Unlike RemoveItem(int32), this deletes the item that held the submenu.
			delete RemoveItem(i);
			return true;
		}
	}
	return false;
}


BMenuItem*
BMenu::ItemAt(int32 index) const
{
	if (index < 0 || index >= CountItems())
		return NULL;
	return fItems[index];
}


BMenu*
BMenu::SubmenuAt(int32 index) const
{
	BMenuItem* item = ItemAt(index);
	return item != NULL ? item->Submenu() : NULL;
}


int32
BMenu::CountItems() const
{
	return (int32)fItems.size();
}


int32
BMenu::IndexOf(BMenuItem* item) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i] == item)
			return i;
	}
	return -1;
}


int32
BMenu::IndexOf(BMenu* submenu) const
{
	for (int32 i = 0; i < CountItems(); i++) {
		if (fItems[i]->Submenu() == submenu)
			return i;
	}
	return -1;
}


BMenuItem*
BMenu::FindItem(const char* label) const
{
	if (label == NULL)
		return NULL;
	for (BMenuItem* item : fItems) {
		// An item is compared before its submenu is searched, and the first match in that order
		// wins, even if a later item at this level fits too.
		if (item->Label() != NULL && strcmp(item->Label(), label) == 0)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(label))
				return found;
		}
	}
	return NULL;
}


BMenuItem*
BMenu::FindItem(uint32 command) const
{
	for (BMenuItem* item : fItems) {
		if (item->Message() != NULL && item->Message()->what == command)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->FindItem(command))
				return found;
		}
	}
	return NULL;
}


// Looks at this menu's own items only, not into submenus.
BMenuItem*
BMenu::FindMarked() const
{
	for (BMenuItem* item : fItems) {
		if (item->IsMarked())
			return item;
	}
	return NULL;
}


status_t
BMenu::SetTargetForItems(BHandler* target)
{
	// Items in submenus keep their targets; each submenu needs a call of its own.
	for (BMenuItem* item : fItems)
		item->SetTarget(target);
	return B_OK;
}


status_t
BMenu::SetTargetForItems(BMessenger messenger)
{
	for (BMenuItem* item : fItems)
		item->SetTarget(messenger);
	return B_OK;
}


void
BMenu::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	_Changed();
}


bool BMenu::IsEnabled() const { return fEnabled; }
// Neither this nor SetLabelFromMarked() calls _Changed(), as _Describe() sends neither setting to
// the display.
void BMenu::SetRadioMode(bool on) { fRadioMode = on; }
bool BMenu::IsRadioMode() const { return fRadioMode; }
void BMenu::SetLabelFromMarked(bool on) { fLabelFromMarked = on; }
bool BMenu::IsLabelFromMarked() const { return fLabelFromMarked; }
menu_layout BMenu::Layout() const { return fLayout; }


BMenu*
BMenu::Supermenu() const
{
	return fSuperitem != NULL ? fSuperitem->Menu() : NULL;
}


BMenuItem*
BMenu::Superitem() const
{
	return fSuperitem;
}


void
BMenu::_Changed()
{
	// Only the root can be a menu bar, so climb there first. A tree without a bar has no flag to
	// set.
	BMenu* root = this;
	while (root->Supermenu() != NULL)
		root = root->Supermenu();
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(root))
		bar->fMenuDirty = true;
}


void
BMenu::_Describe(std::vector<BPrivate::DisplayMenuItem>& items) const
{
	for (BMenuItem* item : fItems) {
		BPrivate::DisplayMenuItem entry;
		entry.id = item->_Id();
		entry.separator = dynamic_cast<BSeparatorItem*>(item) != NULL;
		entry.label = item->Label() != NULL ? item->Label() : "";
		entry.shortcut = item->Shortcut(&entry.modifiers);
		// A disabled submenu makes the item that opens it appear disabled as well.
		entry.enabled = item->IsEnabled()
			&& (item->Submenu() == NULL || item->Submenu()->IsEnabled());
		entry.marked = item->IsMarked();
		entry.hasMessage = item->Message() != NULL;
		if (item->Submenu() != NULL) {
			entry.hasSubmenu = true;
			entry.submenuId = item->Submenu()->fMenuId;
			// The children are filled in before the entry is moved into the list, as it must not
			// be used afterwards.
			item->Submenu()->_Describe(entry.items);
		}
		items.push_back(std::move(entry));
	}
}


void
BMenu::_Refresh()
{
}


void
BMenu::_RefreshAll()
{
	// Comes before the loop, so that the loop sees the items as _Refresh() leaves them.
	_Refresh();
	for (BMenuItem* item : fItems) {
		if (item->Submenu() != NULL)
			item->Submenu()->_RefreshAll();
	}
}


BMenuItem*
BMenu::_FindId(int32 id) const
{
	for (BMenuItem* item : fItems) {
		if (item->_Id() == id)
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->_FindId(id))
				return found;
		}
	}
	return NULL;
}


BMenuItem*
BMenu::_FindShortcut(char key, uint32 modifiers) const
{
	// A disabled menu hides the shortcuts of its whole subtree.
	if (!fEnabled)
		return NULL;
	// B_COMMAND_KEY is left out, so it makes no difference to the match. Shift, option and control
	// must agree exactly: an item with 'S' and shift answers to 's' with shift, but not without.
	const uint32 kCompared = B_SHIFT_KEY | B_OPTION_KEY | B_CONTROL_KEY;
	for (BMenuItem* item : fItems) {
		uint32 itemModifiers = 0;
		char shortcut = item->Shortcut(&itemModifiers);
		if (shortcut != 0 && item->IsEnabled()
			&& tolower((unsigned char)shortcut) == tolower((unsigned char)key)
			&& (itemModifiers & kCompared) == (modifiers & kCompared))
			return item;
		if (item->Submenu() != NULL) {
			if (BMenuItem* found = item->Submenu()->_FindShortcut(key, modifiers))
				return found;
		}
	}
	return NULL;
}
