/*
 * Shows a menu through the display and turns the answer, an item id, back into an item. Go()
 * describes the items, then either queues the opening with the calling window, waits in a detached
 * thread, or blocks until the answer comes. A locked table maps pop-up ids to menus, and the
 * destructor removes the menu from it.
 */
#include <PopUpMenu.h>

#include <map>
#include <mutex>
#include <thread>

#include <Looper.h>
#include <MenuItem.h>
#include <OS.h>
#include <Window.h>

#include <InterfacePrivate.h>

namespace {

std::mutex sPopUpLock;
std::map<int32, BPopUpMenu*> sPopUps;

}	// namespace


namespace BPrivate {

void
popup_register(int32 id, BPopUpMenu* menu)
{
	std::lock_guard<std::mutex> guard(sPopUpLock);
	sPopUps[id] = menu;
}


BPopUpMenu*
popup_find(int32 id)
{
	std::lock_guard<std::mutex> guard(sPopUpLock);
	auto found = sPopUps.find(id);
	return found != sPopUps.end() ? found->second : NULL;
}


// Finds and removes under one lock, so two callers with the same id cannot both get the menu.
BPopUpMenu*
popup_take(int32 id)
{
	std::lock_guard<std::mutex> guard(sPopUpLock);
	auto found = sPopUps.find(id);
	if (found == sPopUps.end())
		return NULL;
	BPopUpMenu* menu = found->second;
	sPopUps.erase(found);
	return menu;
}

void
popup_forget(BPopUpMenu* menu)
{
	std::lock_guard<std::mutex> guard(sPopUpLock);
	// The whole table is walked because a menu can stand under several ids; erase() gives the next
	// entry, so that branch must not advance.
	for (auto entry = sPopUps.begin(); entry != sPopUps.end();) {
		if (entry->second == menu)
			entry = sPopUps.erase(entry);
		else
			++entry;
	}
}

}	// namespace BPrivate


BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked,
	menu_layout layout)
	:
	BMenu(name, layout),
	fAutoDestruct(false),
	fDeliversMessage(false),
	fEditItemsOf(0)
{
	SetRadioMode(radioMode);
	SetLabelFromMarked(labelFromMarked);
}


BPopUpMenu::~BPopUpMenu()
{
	// Its owner may delete a menu that is still showing: the answer that
	// comes later must find nothing rather than this menu.
	BPrivate::popup_forget(this);
}


void
BPopUpMenu::SetAsyncAutoDestruct(bool on)
{
	fAutoDestruct = on;
}


bool
BPopUpMenu::AsyncAutoDestruct() const
{
	return fAutoDestruct;
}


BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool, bool asynchronous)
{
	// The hook runs before the items are described, so changes a subclass makes there are shown.
	AttachedToWindow();
	_RefreshAll();
	std::shared_ptr<BPrivate::DisplayMenu> menu
		= std::make_shared<BPrivate::DisplayMenu>();
	menu->id = _MenuId();
	_Describe(menu->items);

	int32 id = BPrivate::display_new_id();
	BPrivate::DisplayPopUpOpen open;
	open.popup = id;
	open.name = Name() != NULL ? Name() : "";
	open.menu = menu;
	open.where = where;
	open.editItemsOf = fEditItemsOf;
	// Holds for one showing only; the next Go() starts from 0 unless it is set again.
	fEditItemsOf = 0;

	BWindow* window = dynamic_cast<BWindow*>(
		BLooper::LooperForThread(find_thread(NULL)));
	fDeliversMessage = deliversMessage;
	if (asynchronous && window != NULL) {
		open.target = BMessenger(window);
		// The window learns of the menu before the opening is queued, so the id is known when an
		// answer comes.
		window->_AddPopUp(this, id);
		window->_Queue(std::move(open));
		return NULL;
	}

	std::shared_ptr<BPrivate::DisplayReply> reply
		= std::make_shared<BPrivate::DisplayReply>();
	open.reply = reply;
	if (window != NULL && window->IsLocked())
		window->Flush();
	BPrivate::display_submit(std::move(open));
	if (asynchronous) {
		// No window to come back to: wait in a thread of our own.
		std::thread([this, reply, deliversMessage] {
			// The thread uses this menu after Go() has returned, so the menu has to live until the
			// answer is handled.
			int32 chosen = reply->Wait();
			BMenuItem* item = chosen >= 0 ? _FindId(chosen) : NULL;
			if (item != NULL && deliversMessage)
				item->Invoke();
			if (fAutoDestruct)
				delete this;
		}).detach();
		return NULL;
	}
	// A negative answer means no item, and Go() then returns NULL.
	int32 chosen = reply->Wait();
	BMenuItem* item = chosen >= 0 ? _FindId(chosen) : NULL;
	if (item != NULL && deliversMessage)
		item->Invoke();
	return item;
}
