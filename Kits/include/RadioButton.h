#ifndef _RADIO_BUTTON_H
#define _RADIO_BUTTON_H

#include <Control.h>

// Turning one on turns off the radio buttons among its siblings.
class BRadioButton : public BControl {
public:
								BRadioButton(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BRadioButton();

	virtual	void				SetValue(int32 value);
	virtual	void				GetPreferredSize(float* width, float* height);

protected:
	virtual	void				_DisplayEvent(BMessage* message);
};

#endif	// _RADIO_BUTTON_H
