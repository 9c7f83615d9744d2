/*
 * Finds the environment host by casting the application object, and falls back on the process's
 * own variables where there is none.
 */
#include "VoEnvironmentHost.h"

#include <Application.h>

#include "VoEnvJob.h"


VorlaEnvironmentHost::~VorlaEnvironmentHost()
{
}


VorlaEnvironmentHost*
VorlaEnvironmentHost::Get()
{
	return dynamic_cast<VorlaEnvironmentHost*>(be_app);
}


VorlaEnvironmentJob
VorlaEnvironmentHost::Current()
{
	if (VorlaEnvironmentHost* host = Get())
		return host->CopyEnvironment();
	// Not untitled, so no "Untitled" number is used up.
	return VorlaEnvironmentJob(false, VorlaEnvironmentJob::kVariableCount);
}
