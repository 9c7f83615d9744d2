#ifndef _RECENT_ITEMS_H
#define _RECENT_ITEMS_H

#include <SupportDefs.h>

class BHandler;
class BMenu;
class BMessage;

class BRecentFilesList {
public:
	// A menu of the roster's recent documents, refreshed whenever it opens:
	// one item per document (its name), each sending a copy of
	// `openFileMessage` (B_REFS_RECEIVED when NULL) with "refs" to `target`.
	static	BMenu*				NewFileListMenu(const char* title,
									BMessage* openFileMessage,
									BMessage* openFolderMessage,
									const BHandler* target, int32 maxItems,
									bool navMenuFolders, const char* ofType,
									const char* openedByAppSig);
	static	BMenu*				NewFileListMenu(const char* title,
									BMessage* openFileMessage,
									BMessage* openFolderMessage,
									const BHandler* target, int32 maxItems,
									bool navMenuFolders,
									const char* fileTypes[],
									int32 fileTypesCount,
									const char* openedByAppSig);
};

#endif	// _RECENT_ITEMS_H
