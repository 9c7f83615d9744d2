/*
 * Pairs the class name of each job class with the function that creates its window; a class added
 * to kJobClasses gets no window constructor here until it has its own pair.
 */
#include "VoJobWindows.h"

#include "VoCVMainWindow.h"
#include "VoEnvMainWindow.h"
#include "VoHFMainWindow.h"
#include "VoLPMainWindow.h"
#include "VoPVMainWindow.h"
#include "VoSynthMainWindow.h"

#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoJobClasses.h"
#include "VoJobWindowFactory.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"


void
register_job_windows()
{
	// Done here so that a program with windows needs just this one call before it reads job files.
	register_job_classes();
	set_job_window_constructor(VorlaSynthesisJob::kClassName,
		create_synthesis_window);
	set_job_window_constructor(VorlaCVAnalysisJob::kClassName,
		create_cv_analysis_window);
	set_job_window_constructor(VorlaHFAnalysisJob::kClassName,
		create_hf_analysis_window);
	set_job_window_constructor(VorlaLPAnalysisJob::kClassName,
		create_lp_analysis_window);
	set_job_window_constructor(VorlaPVAnalysisJob::kClassName,
		create_pv_analysis_window);
	set_job_window_constructor(VorlaEnvironmentJob::kClassName,
		create_environment_window);
}
