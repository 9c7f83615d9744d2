/*
 * Stores one menu entry's label, shortcut, submenu and flags, and turns the choice of it into a
 * message. Setters keep the new value and, while the item sits in a menu, report it through the
 * menu's _Changed(). Invoke() sends a stamped copy of the message to the item's own target or,
 * failing that, to a looper it looks up.
 */
#include <MenuItem.h>

#include <stdlib.h>
#include <string.h>

#include <Looper.h>
#include <Menu.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Window.h>

#include <InterfacePrivate.h>

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut,
	uint32 modifiers)
	:
	BInvoker(message, NULL),
	fLabel(label != NULL ? strdup(label) : NULL),
	fSubmenu(NULL),
	fMenu(NULL),
	fShortcut(shortcut),
	fModifiers(modifiers),
	fEnabled(true),
	fMarked(false),
	fId(BPrivate::display_new_id())
{
}


BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
	:
	BInvoker(message, NULL),
	fLabel(submenu != NULL && submenu->Name() != NULL
		? strdup(submenu->Name()) : NULL),
	fSubmenu(submenu),
	fMenu(NULL),
	fShortcut(0),
	fModifiers(0),
	fEnabled(true),
	fMarked(false),
	fId(BPrivate::display_new_id())
{
	// The back link ties the submenu to this item, which also owns it: the destructor deletes the
	// submenu.
	if (submenu != NULL)
		submenu->fSuperitem = this;
}


BMenuItem::~BMenuItem()
{
	// The item leaves its menu before anything is freed, so the menu keeps no pointer to a dead
	// item.
	if (fMenu != NULL)
		fMenu->RemoveItem(this);
	delete fSubmenu;
	free(fLabel);
}


void
BMenuItem::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	if (fMenu != NULL)
		fMenu->_Changed();
}


const char* BMenuItem::Label() const { return fLabel; }


void
BMenuItem::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	if (fMenu != NULL)
		fMenu->_Changed();
}


bool BMenuItem::IsEnabled() const { return fEnabled; }


void
BMenuItem::SetMarked(bool marked)
{
	if (marked == fMarked)
		return;
	fMarked = marked;
	if (fMenu != NULL)
		fMenu->_Changed();
}


bool BMenuItem::IsMarked() const { return fMarked; }


void
BMenuItem::SetShortcut(char shortcut, uint32 modifiers)
{
	fShortcut = shortcut;
	fModifiers = modifiers;
	if (fMenu != NULL)
		fMenu->_Changed();
}


char
BMenuItem::Shortcut(uint32* modifiers) const
{
	if (modifiers != NULL)
		*modifiers = fModifiers;
	return fShortcut;
}


BMenu* BMenuItem::Submenu() const { return fSubmenu; }
BMenu* BMenuItem::Menu() const { return fMenu; }


status_t
BMenuItem::Invoke(BMessage* message)
{
	if (message == NULL)
		message = Message();
	if (message == NULL)
		return B_BAD_VALUE;
	// The extra fields go on a copy, so neither the caller's message nor the stored one gathers
	// them from call to call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", _SourcePointer());
	copy.AddInt32("index", fMenu != NULL ? fMenu->IndexOf(this) : -1);
	if (_HasTarget())
		return _Send(&copy);

	// Without a target of its own the item talks to its menu's window, or
	// to the looper of the thread that opened it.
	BLooper* looper = NULL;
	// The walk does not stop at the first window found, so the outermost menu that has one
	// decides.
	for (BMenu* menu = fMenu; menu != NULL; menu = menu->Supermenu()) {
		if (menu->Window() != NULL)
			looper = menu->Window();
	}
	if (looper == NULL)
		looper = BLooper::LooperForThread(find_thread(NULL));
	if (looper == NULL)
		return B_BAD_PORT_ID;
	return BMessenger(looper).SendMessage(&copy);
}


const void*
BMenuItem::_SourcePointer() const
{
	return static_cast<const BMenuItem*>(this);
}


BSeparatorItem::BSeparatorItem()
	:
	BMenuItem("", NULL)
{
	// The qualified call is needed because this class's own SetEnabled() ignores its argument,
	// which keeps a separator disabled for good.
	BMenuItem::SetEnabled(false);
}


BSeparatorItem::~BSeparatorItem()
{
}


void
BSeparatorItem::SetEnabled(bool)
{
}
