#ifndef VO_JOB_WINDOWS_H
#define VO_JOB_WINDOWS_H

#include <Point.h>

class BWindow;
class VorlaAbstractJob;

// Makes every job's CreateWindow build its editor window. Call it once
// before the first window is made (main does; so do the window tests).
void register_job_windows();

// One per editor window unit, defined beside its window class: builds the
// window for `job`, which is of that window's job class.
BWindow* create_synthesis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);
BWindow* create_cv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);
BWindow* create_hf_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);
BWindow* create_lp_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);
BWindow* create_pv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);
BWindow* create_environment_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_JOB_WINDOWS_H
