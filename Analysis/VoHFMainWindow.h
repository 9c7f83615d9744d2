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

#endif	// VO_HF_MAIN_WINDOW_H
