#ifndef VO_JOB_WINDOW_FACTORY_H
#define VO_JOB_WINDOW_FACTORY_H

#include <Point.h>

class BWindow;
class VorlaAbstractJob;

// The job model makes editor windows without knowing the interface kit: the
// windows library registers one constructor per job class at start
// (register_job_windows, VoJobWindows.h).
typedef BWindow* (*job_window_constructor)(BPoint position,
	const char* title, const VorlaAbstractJob& job);

void set_job_window_constructor(const char* className,
	job_window_constructor constructor);

// CreateWindow of every job: the title from CopyWindowTitle, the position
// from WindowPosition(defaultPosition), the window of the job's class; NULL
// while no window is registered for it.
BWindow* create_job_window(const char* className,
	const VorlaAbstractJob& job, BPoint defaultPosition);

#endif	// VO_JOB_WINDOW_FACTORY_H
