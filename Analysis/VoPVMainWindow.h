#ifndef VO_PV_MAIN_WINDOW_H
#define VO_PV_MAIN_WINDOW_H

#include "VoAbstractAnalysisMainWindow.h"

class VorlaPVAnalysisJob;

// The editor of a phase-vocoder analysis job, with its graphical displays
// switch.
class VorlaPVAnalysisMainWindow : public VorlaAbstractAnalysisMainWindow {
public:
	VorlaPVAnalysisMainWindow(BPoint position, const char* title,
		const VorlaPVAnalysisJob& job);
	virtual ~VorlaPVAnalysisMainWindow();
};

// The window of `job`, a PV analysis job; registered with the job model at start
// (register_job_windows).
BWindow* create_pv_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_PV_MAIN_WINDOW_H
