#ifndef VO_SYNTH_OPTIONS_WINDOW_H
#define VO_SYNTH_OPTIONS_WINDOW_H

#include "VoAbstractOptionsWindow.h"

class BCheckBox;
class BRadioButton;
class BTextControl;
class VorlaSynthesisMainWindow;

// The rarely changed settings of a synthesis job: twelve switches, five
// numeric overrides and the sample format, file format and display choices.
class VorlaSynthesisOptionsWindow : public VorlaAbstractOptionsWindow {
public:
	VorlaSynthesisOptionsWindow(BPoint position, const char* title,
		VorlaSynthesisMainWindow& window);
	virtual ~VorlaSynthesisOptionsWindow();

	virtual void UpdateControlValues();

	enum {
		kCheckBoxRows = 12,
		kNumberRows = 5,
		kRadioButtonRows = 15
	};

private:
	const std::array<CheckBoxDescriptor, kCheckBoxRows> fCheckBoxRows;
	const std::array<NumberDescriptor, kNumberRows> fNumberRows;
	const std::array<RadioButtonDescriptor, kRadioButtonRows> fRadioButtonRows;
	BCheckBox* fCheckBoxes[kCheckBoxRows];
	BTextControl* fNumberFields[kNumberRows];
	BRadioButton* fRadioButtons[kRadioButtonRows];
};

#endif	// VO_SYNTH_OPTIONS_WINDOW_H
