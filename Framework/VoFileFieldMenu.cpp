#include "VoFileFieldMenu.h"

#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <TextControl.h>

#include "VoAbstractMainWindow.h"
#include "VoFileChooser.h"

namespace {

BMenuItem*
field_item(const char* label, uint32 code, const BTextControl& field)
{
	BMessage* message = new BMessage(code);
	message->AddString(VorlaFileChooser::kFieldName, field.Name());
	return new BMenuItem(label, message);
}

}	// namespace


// The field and the window are the menu's owners: the field owns the menu
// and lives in the window, so the menu never outlives either.
VorlaFileFieldMenu::VorlaFileFieldMenu(const BTextControl& field,
	const VorlaAbstractMainWindow& window)
	:
	BPopUpMenu("file field menu", false, false),
	fField(field),
	fWindow(window),
	fOpenItem(field_item("Open", kMsgOpenFieldFile, field)),
	fShowItem(field_item("Show in Folder", kMsgShowFieldFile, field))
{
	AddItem(field_item(VorlaFileChooser::ChoosesFolder(field.Name())
		? "Choose Folder\xe2\x80\xa6" : "Choose File\xe2\x80\xa6",
		kMsgChooseFile, field));
	AddItem(fOpenItem);
	AddItem(fShowItem);
	SetTargetForItems(BMessenger(&window));
}


void
VorlaFileFieldMenu::AttachedToWindow()
{
	BPopUpMenu::AttachedToWindow();
	const VorlaFileChooser::FieldFile file
		= VorlaFileChooser::Locate(fField, fWindow.CurrentJob());
	fOpenItem->SetEnabled(file.exists);
	fShowItem->SetEnabled(file.exists || !file.folder.empty());
}
