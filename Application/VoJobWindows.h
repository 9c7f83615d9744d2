#ifndef VO_JOB_WINDOWS_H
#define VO_JOB_WINDOWS_H

// Makes every job's CreateWindow build its editor window. Call it once
// before the first window is made (main does; so do the window tests).
void register_job_windows();

#endif	// VO_JOB_WINDOWS_H
