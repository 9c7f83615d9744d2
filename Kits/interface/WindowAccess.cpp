/*
 * Reads the display id of a given window or the caller's locked one.
 */
#include <WindowAccess.h>

#include <LooperList.h>
#include <Window.h>

namespace BPrivate {

int32
WindowAccess::DisplayId(const BWindow* window)
{
	// A null window yields 0.
	return window != NULL ? window->fDisplayId : 0;
}


int32
WindowAccess::CallersDisplayId()
{
	return DisplayId(window_locked_by_caller());
}

}	// namespace BPrivate
