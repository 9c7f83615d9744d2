#ifndef VORLA_INTERFACE_PRIVATE_H
#define VORLA_INTERFACE_PRIVATE_H

#include <DisplayProtocol.h>

class BFont;
class BPopUpMenu;

namespace BPrivate {

DisplayFont display_font_of(const BFont& font);

// Registers the display as the application's event loop; safe to call
// any number of times.
void ensure_display_driver();

// Pop-up menus opened asynchronously, by id, until they are done.
void popup_register(int32 id, BPopUpMenu* menu);
void popup_forget(BPopUpMenu* menu);
BPopUpMenu* popup_find(int32 id);
BPopUpMenu* popup_take(int32 id);

}	// namespace BPrivate

#endif	// VORLA_INTERFACE_PRIVATE_H
