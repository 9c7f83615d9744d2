#ifndef _DESKTOP_OPEN_H
#define _DESKTOP_OPEN_H

// Opening files the desktop's way, shared by the application and tracker
// kits.

#include <string>

#include <SupportDefs.h>

namespace BPrivate {

// The desktop's default application for the file or folder at `path` (by
// its content type, as the desktop's mimeapps.list says) is found before
// this returns and then started in a thread of its own with the file's URI,
// so that a slow start never holds the caller. B_ENTRY_NOT_FOUND for a path
// that does not exist, B_LAUNCH_FAILED_NO_PREFERRED_APP when no application
// takes the file's type.
status_t open_with_default_application(const std::string& path);

// The same, the start too in the calling thread; B_LAUNCH_FAILED when the
// application could not be started.
status_t open_with_default_application_now(const std::string& path);

}	// namespace BPrivate

#endif	// _DESKTOP_OPEN_H
