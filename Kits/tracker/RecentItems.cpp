/*
 * Builds menus of recently used documents. NewFileListMenu() gathers the types into a vector and
 * returns a RecentFilesMenu, which stores copies of the message, types and signature and has no
 * items until _Refresh() asks the roster. Choosing an item sends the stored message with the
 * document's ref added.
 */
#include <RecentItems.h>

#include <string>
#include <vector>

#include <AppDefs.h>
#include <Entry.h>
#include <Handler.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Message.h>
#include <Roster.h>

namespace {

// Lists the roster's recent documents afresh whenever it is about to show,
// and only then: the list is the desktop's, shared with every program, and
// may be long, so a window being made does not read it.
class RecentFilesMenu : public BMenu {
public:
	RecentFilesMenu(const char* title, BMessage* openFileMessage,
		const BHandler* target, int32 maxItems,
		std::vector<std::string> types, const char* openedByAppSig)
		:
		BMenu(title),
		fMessage(openFileMessage != NULL ? *openFileMessage
			: BMessage(B_REFS_RECEIVED)),
		fTarget(target),
		fMaxItems(maxItems),
		fTypes(types),
		fSignature(openedByAppSig != NULL ? openedByAppSig : ""),
		fHasSignature(openedByAppSig != NULL)
	{
	}

	virtual void _Refresh() override
	{
		// Removes and deletes the items of the last refresh, so that entries do not pile up.
		RemoveItems(0, CountItems(), true);
		if (be_roster == NULL || fMaxItems <= 0)
			return;
		BMessage refs;
		// These pointers lead into the strings of fTypes, which must stay unchanged until the
		// roster call returns.
		std::vector<const char*> types;
		for (const std::string& type : fTypes)
			types.push_back(type.c_str());
		const char* signature = fHasSignature ? fSignature.c_str() : NULL;
		if (types.size() <= 1)
			be_roster->GetRecentDocuments(&refs, fMaxItems,
				types.empty() ? NULL : types[0], signature);
		else
			be_roster->GetRecentDocuments(&refs, fMaxItems, types.data(),
				(int32)types.size(), signature);
		entry_ref ref;
		for (int32 i = 0; refs.FindRef("refs", i, &ref) == B_OK; i++) {
			// A menu item owns its message, so the template is copied for each document.
			BMessage* message = new BMessage(fMessage);
			message->AddRef("refs", &ref);
			BMenuItem* item = new BMenuItem(ref.name, message);
			if (fTarget != NULL)
				item->SetTarget(fTarget);
			AddItem(item);
		}
	}

private:
	BMessage					fMessage;
	// Not owned, and read at each refresh, so the handler must live as long as the menu is in use.
	const BHandler*				fTarget;
	int32						fMaxItems;
	std::vector<std::string>	fTypes;
	std::string					fSignature;
	// fSignature cannot hold NULL, so this remembers whether the caller named a program.
	bool						fHasSignature;
};

}	// namespace


BMenu*
BRecentFilesList::NewFileListMenu(const char* title, BMessage* openFileMessage,
	BMessage*, const BHandler* target, int32 maxItems, bool, const char* ofType,
	const char* openedByAppSig)
{
	std::vector<std::string> types;
	if (ofType != NULL)
		types.push_back(ofType);
	return new RecentFilesMenu(title, openFileMessage, target, maxItems, types,
		openedByAppSig);
}


BMenu*
BRecentFilesList::NewFileListMenu(const char* title, BMessage* openFileMessage,
	BMessage*, const BHandler* target, int32 maxItems, bool,
	const char* fileTypes[], int32 fileTypesCount, const char* openedByAppSig)
{
	std::vector<std::string> types;
	// A NULL array gives no types, and NULL entries are skipped; with none left the roster is
	// asked with a NULL type.
	for (int32 i = 0; fileTypes != NULL && i < fileTypesCount; i++) {
		if (fileTypes[i] != NULL)
			types.push_back(fileTypes[i]);
	}
	return new RecentFilesMenu(title, openFileMessage, target, maxItems, types,
		openedByAppSig);
}
