/*
 * Ties the windows to the application object: Get() casts be_app across to the host interface, so
 * only an application that also derives from VorlaJobHost is found, and before one exists the
 * answer is NULL.
 */
#include "VoJobHost.h"

#include <Application.h>

#include "VoTranscriptWindow.h"

namespace {

void
construct_window_menu(BMenu& menu)
{
	// Without a host the menu stays as it was passed in.
	if (VorlaJobHost* host = VorlaJobHost::Get())
		host->ConstructWindowMenu(menu);
}

}	// namespace


const char* const VorlaJobHost::kFieldWindow = "VoWindow";
const char* const VorlaJobHost::kFieldName = "VoName";
const char* const VorlaJobHost::kFieldRef = "VoRef";
const char* const VorlaJobHost::kFieldQuitResumed = "VoQuitResumed";


VorlaJobHost::VorlaJobHost()
{
	VorlaTranscriptWindow::SetWindowMenuBuilder(construct_window_menu);
}


VorlaJobHost::~VorlaJobHost()
{
}


VorlaJobHost*
VorlaJobHost::Get()
{
	return dynamic_cast<VorlaJobHost*>(be_app);
}
