#include "VoJobHost.h"

#include <Application.h>


const char* const VorlaJobHost::kFieldWindow = "VoWindow";
const char* const VorlaJobHost::kFieldName = "VoName";
const char* const VorlaJobHost::kFieldRef = "VoRef";
const char* const VorlaJobHost::kFieldQuitResumed = "VoQuitResumed";


VorlaJobHost::~VorlaJobHost()
{
}


VorlaJobHost*
VorlaJobHost::Get()
{
	return dynamic_cast<VorlaJobHost*>(be_app);
}
