/*
 * A BControl that adds one piece of state, whether it is the default button, and hooks attaching,
 * detaching and display events to go with the inherited label, message and value.
 */
#ifndef _BUTTON_H
#define _BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
								BButton(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BButton();

	virtual	void				GetPreferredSize(float* width, float* height);
	virtual	void				MakeDefault(bool isDefault);
			bool				IsDefault() const;
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;
	virtual	void				_DisplayEvent(BMessage* message);

private:
	friend class BWindow;
			// BWindow, a friend, can reach this without calling MakeDefault().
			bool				fDefault;
};

#endif	// _BUTTON_H
