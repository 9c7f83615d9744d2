#ifndef VO_HF_MAIN_WINDOW_H
#define VO_HF_MAIN_WINDOW_H

#include "VoAbstractAnalysisMainWindow.h"

class VorlaHFAnalysisJob;

// The editor of a heterodyne-filter analysis job.
class VorlaHFAnalysisMainWindow : public VorlaAbstractAnalysisMainWindow {
public:
	VorlaHFAnalysisMainWindow(BPoint position, const char* title,
		const VorlaHFAnalysisJob& job);
	virtual ~VorlaHFAnalysisMainWindow();
};

// The window of `job`, an HF analysis job; registered with the job model at start
// (register_job_windows).
BWindow* create_hf_analysis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_HF_MAIN_WINDOW_H
