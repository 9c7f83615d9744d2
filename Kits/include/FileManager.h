#ifndef _FILE_MANAGER_H
#define _FILE_MANAGER_H

#include <Entry.h>
#include <SupportDefs.h>

// Shows the file in its folder in the desktop's file manager, selected:
// through the file manager's session-bus interface
// (org.freedesktop.FileManager1.ShowItems), else, when no file manager
// answers there, by opening the folder with the desktop's default
// application for folders. B_OK once the file is found there; the rest
// happens in a thread of its own, so that a slow bus or file manager never
// holds the caller. B_BAD_VALUE for a ref without a directory,
// B_ENTRY_NOT_FOUND for a file that is not there.
status_t show_in_file_manager(const entry_ref& ref);

#endif	// _FILE_MANAGER_H
