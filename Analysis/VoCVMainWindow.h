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

#endif	// VO_CV_MAIN_WINDOW_H
