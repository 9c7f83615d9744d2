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

#endif	// VO_LP_MAIN_WINDOW_H
