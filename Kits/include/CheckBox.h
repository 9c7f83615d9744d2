/*
 * A BControl without fields of its own: its label, value and enabled state are the inherited ones,
 * and it overrides sizing and display events.
 */
#ifndef _CHECK_BOX_H
#define _CHECK_BOX_H

#include <Control.h>

class BCheckBox : public BControl {
public:
								BCheckBox(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BCheckBox();

	virtual	void				GetPreferredSize(float* width, float* height);

protected:
	virtual	void				_DisplayEvent(BMessage* message);
};

#endif	// _CHECK_BOX_H
