#ifndef READABLE_COLOR_H
#define READABLE_COLOR_H

#include <GraphicsDefs.h>

// How well text of one colour reads on another, as the contrast of two
// colours is judged for screens: 1 for the same luminance, 21 for black on
// white.
class ReadableColor {
public:
	// Relative luminance, 0 to 1.
	static float Luminance(rgb_color color);
	static float Contrast(rgb_color a, rgb_color b);
	// `amount` of the way from `from` to `to`, 0 to 1; opaque.
	static rgb_color Mixed(rgb_color from, rgb_color to, float amount);

	// Contrast body text needs to read comfortably.
	static const float kTextContrast;
};

#endif	// READABLE_COLOR_H
