/*
 * Paints a text field's entry box in a fixed colour and works out tints on which the entry text
 * still reads.
 */
#include "ColoredTextControl.h"

#include <InterfaceDefs.h>
#include <TextView.h>

#include "ReadableColor.h"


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
	// Glyph edges blend into the low colour, so it has to match the view colour.
	TextView()->SetLowColor(fColor);
}


rgb_color
ColoredTextControl::TintedEntryColor(rgb_color hue, float amount)
{
	return TintedEntryColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR),
		ui_color(B_DOCUMENT_TEXT_COLOR), hue, amount);
}


rgb_color
ColoredTextControl::TintedEntryColor(rgb_color background, rgb_color text,
	rgb_color hue, float amount)
{
	const int kSteps = 8;
	// Strongest tint first: an amount of 0.8 tries 0.8, 0.7 and so on down to 0.1.
	for (int step = kSteps; step > 0; step--) {
		rgb_color tinted = ReadableColor::Mixed(background, hue,
			amount * step / kSteps);
		if (ReadableColor::Contrast(tinted, text)
				>= ReadableColor::kTextContrast)
			return tinted;
	}
	// Even an eighth of the amount cost too much contrast, so the hue is dropped entirely.
	return background;
}
