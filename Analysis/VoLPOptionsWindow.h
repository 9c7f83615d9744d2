/*
 * Declares the options window, which pairs fixed arrays of descriptor rows with arrays of the
 * controls made from them.
 */
#ifndef VO_LP_OPTIONS_WINDOW_H
#define VO_LP_OPTIONS_WINDOW_H

#include "VoAbstractOptionsWindow.h"

class BCheckBox;
class BRadioButton;
class VorlaLPAnalysisMainWindow;

// The message level and the two switches of a linear-prediction job.
class VorlaLPAnalysisOptionsWindow : public VorlaAbstractOptionsWindow {
public:
	VorlaLPAnalysisOptionsWindow(BPoint position, const char* title,
		VorlaLPAnalysisMainWindow& window);
	virtual ~VorlaLPAnalysisOptionsWindow();

	virtual void UpdateControlValues();

	// These counts size the code tables, the rows and the controls alike, so they must change
	// together with the codes.
	enum {
		kCheckBoxRows = 2,
		kRadioButtonRows = 3
	};

private:
	const std::array<CheckBoxDescriptor, kCheckBoxRows> fCheckBoxRows;
	const std::array<RadioButtonDescriptor, kRadioButtonRows> fRadioButtonRows;
	// Filled by CreateControls in the constructor; entry i belongs to descriptor row i.
	BCheckBox* fCheckBoxes[kCheckBoxRows];
	BRadioButton* fRadioButtons[kRadioButtonRows];
};

#endif	// VO_LP_OPTIONS_WINDOW_H
