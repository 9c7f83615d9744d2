#include "VoAbstractOptionsWindow.h"

#include <InterfaceDefs.h>

#include "VoAbstractMainWindow.h"


VorlaAbstractOptionsWindow::VorlaAbstractOptionsWindow(BPoint position,
	const char* title, VorlaAbstractMainWindow& owner)
	:
	VorlaAbstractWindow(position, title, B_FLOATING_WINDOW_LOOK,
		B_FLOATING_SUBSET_WINDOW_FEEL),
	fOwner(owner),
	fOwnerMessenger(&owner)
{
	AddToSubset(&owner);
	CreateBackgroundView(Bounds(), title, ui_color(B_PANEL_BACKGROUND_COLOR));
}


VorlaAbstractOptionsWindow::~VorlaAbstractOptionsWindow()
{
}


bool
VorlaAbstractOptionsWindow::QuitRequested()
{
	Hide();
	fOwnerMessenger.SendMessage(kMsgOptionsClosed);
	return false;
}
