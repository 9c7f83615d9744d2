#ifndef VORLA_WINDOW_ACCESS_H
#define VORLA_WINDOW_ACCESS_H

#include <SupportDefs.h>

class BWindow;

namespace BPrivate {

// What the other kits need of a window that its public API does not say.
class WindowAccess {
public:
	// The display's id of the window; 0 for none.
	static	int32				DisplayId(const BWindow* window);
	// The display's id of the window the calling thread runs or holds
	// locked, the window a question it asks now belongs to; 0: none.
	static	int32				CallersDisplayId();
};

}	// namespace BPrivate

#endif	// VORLA_WINDOW_ACCESS_H
