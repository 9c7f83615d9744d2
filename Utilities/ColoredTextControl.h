#ifndef COLORED_TEXT_CONTROL_H
#define COLORED_TEXT_CONTROL_H

#include <GraphicsDefs.h>
#include <TextControl.h>

// A text field whose entry box is painted in a colour of its creator's.
class ColoredTextControl : public BTextControl {
public:
	ColoredTextControl(BRect frame, const char* name, const char* label,
		const char* text, rgb_color color, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~ColoredTextControl();

	virtual void AllAttached();

	rgb_color Color() const { return fColor; }

	// The desktop's entry background moved `amount` (0 to 1) of the way
	// towards `hue`, and less where the desktop's entry text would no
	// longer read on it: pale on a light palette, deep on a dark one.
	static rgb_color TintedEntryColor(rgb_color hue, float amount);
	// The same over given entry colours.
	static rgb_color TintedEntryColor(rgb_color background, rgb_color text,
		rgb_color hue, float amount);

private:
	rgb_color fColor;
};

#endif	// COLORED_TEXT_CONTROL_H
