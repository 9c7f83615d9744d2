#include "ColoredTextControl.h"

#include <TextView.h>


ColoredTextControl::ColoredTextControl(BRect frame, const char* name,
	const char* label, const char* text, rgb_color color, BMessage* message,
	uint32 resizingMode, uint32 flags)
	:
	BTextControl(frame, name, label, text, message, resizingMode, flags),
	fColor(color)
{
}


ColoredTextControl::~ColoredTextControl()
{
}


void
ColoredTextControl::AllAttached()
{
	BTextControl::AllAttached();
	TextView()->SetViewColor(fColor);
	TextView()->SetLowColor(fColor);
}
