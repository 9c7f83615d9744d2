#ifndef VO_ENV_MAIN_WINDOW_H
#define VO_ENV_MAIN_WINDOW_H

#include "VoAbstractMainWindow.h"

class VorlaEnvironmentJob;

// The one window of the engine's environment variables; closing it only
// hides it.
class VorlaEnvironmentMainWindow : public VorlaAbstractMainWindow {
public:
	VorlaEnvironmentMainWindow(BPoint position, const char* title,
		const VorlaEnvironmentJob& job);
	virtual ~VorlaEnvironmentMainWindow();

	virtual bool QuitRequested();
	virtual void UpdateControlValues();
	virtual void ValidJob(bool valid);

	enum {
		kTextControlCount = 3
	};

private:
	const std::array<FilenameDescriptor, kTextControlCount> fTextControlRows;
	BTextControl* fTextControls[kTextControlCount];
};

// The window of `job`, the environment job; registered with the job model at start
// (register_job_windows).
BWindow* create_environment_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_ENV_MAIN_WINDOW_H
