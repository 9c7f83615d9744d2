/*
 * Keeps a settings window floating above its owner and turns each close request into hiding plus a
 * message, so the same window can be shown again.
 */
#include "VoAbstractOptionsWindow.h"

#include <Box.h>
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
	// The messenger reports an error if the owner is gone, where a call through fOwner would touch
	// a deleted window.
	fOwnerMessenger.SendMessage(kMsgOptionsClosed);
	// False keeps BWindow from quitting, so the hidden window lives on.
	return false;
}


BBox*
VorlaAbstractOptionsWindow::NewGroup(const char* name, const char* label,
	BRect frame)
{
	BBox* box = new BBox(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	box->SetLabel(label);
	return box;
}
