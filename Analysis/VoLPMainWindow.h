#ifndef VO_LP_MAIN_WINDOW_H
#define VO_LP_MAIN_WINDOW_H

#include "VoAbstractAnalysisMainWindow.h"

class VorlaLPAnalysisJob;

// The editor of a linear-prediction analysis job; its message level and
// two switches are in its options window.
class VorlaLPAnalysisMainWindow : public VorlaAbstractAnalysisMainWindow {
public:
	VorlaLPAnalysisMainWindow(BPoint position, const char* title,
		const VorlaLPAnalysisJob& job);
	virtual ~VorlaLPAnalysisMainWindow();

private:
	virtual VorlaAbstractOptionsWindow* CreateOptionsWindow(BPoint position,
		const char* title);
};

// The window of `job`, an LP analysis job; registered with the job model at start
// (register_job_windows).
BWindow* create_lp_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_LP_MAIN_WINDOW_H
