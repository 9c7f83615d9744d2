#ifndef VO_CV_MAIN_WINDOW_H
#define VO_CV_MAIN_WINDOW_H

#include "VoAbstractAnalysisMainWindow.h"

class VorlaCVAnalysisJob;

// The editor of a convolution analysis job.
class VorlaCVAnalysisMainWindow : public VorlaAbstractAnalysisMainWindow {
public:
	VorlaCVAnalysisMainWindow(BPoint position, const char* title,
		const VorlaCVAnalysisJob& job);
	virtual ~VorlaCVAnalysisMainWindow();
};

// The window of `job`, a CV analysis job; registered with the job model at start
// (register_job_windows).
BWindow* create_cv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_CV_MAIN_WINDOW_H
