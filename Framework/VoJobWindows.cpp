/*
 * Registers the job classes, then the constructor of the environment job's editor window.
 */
#include "VoJobWindows.h"

#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoJobWindowFactory.h"


void
register_job_windows()
{
	register_job_classes();
	set_job_window_constructor(VorlaEnvironmentJob::kClassName,
		create_environment_window);
}
