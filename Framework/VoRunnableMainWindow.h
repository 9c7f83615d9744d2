#ifndef VO_RUNNABLE_MAIN_WINDOW_H
#define VO_RUNNABLE_MAIN_WINDOW_H

#include "VoAbstractMainWindow.h"
#include "VoEditorRun.h"

class BButton;
class BMenuItem;

// An editor whose job runs the engine: the start and "Abort" buttons in a
// row below its groups, and the run they drive. The start button follows the
// job's validity while no run is going.
class VorlaRunnableMainWindow : public VorlaAbstractMainWindow {
public:
	virtual ~VorlaRunnableMainWindow();

	virtual void MessageReceived(BMessage* message);
	virtual void MenusBeginning();
	virtual void ValidJob(bool valid);

	enum {
		kStartButton = 0,
		kAbortButton,
		kButtonRows
	};

protected:
	// `startLabel` is the start button's ("Synthesize"), `failure` the
	// alert's text when a run cannot be started.
	VorlaRunnableMainWindow(BPoint position, const char* title,
		const VorlaAbstractJob& job, const char* startLabel,
		const char* failure);

	// The width the two buttons need side by side, margin not counted.
	float ButtonRowWidth() const { return 2 * fButtonWidth; }
	// Adds the buttons at `top`, the start button at the margin and Abort
	// beside it, and returns the row's bottom. Called last by the
	// constructor of a window, once its controls are there: it makes the
	// start button the default and reports the job's validity.
	float AddButtonRow(float margin, float top);
	BButton* Button(int32 row) const { return fButtons[row]; }

private:
	void AddRunMenu(const char* startLabel);
	void StartRun();
	void AbortRun();
	void ProcessRunFinished();
	void ProcessRunFailed();

	BButton* fButtons[kButtonRows];
	BMenuItem* fRunItems[kButtonRows];
	ControlDimensions fButtonSizes[kButtonRows];
	float fButtonWidth;
	VorlaEditorRun fRun;
};

#endif	// VO_RUNNABLE_MAIN_WINDOW_H
