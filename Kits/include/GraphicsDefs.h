/*
 * Defines the plain value types for colours and fill patterns that the interface headers build on;
 * both are copied freely and own nothing.
 */
#ifndef _GRAPHICS_DEFS_H
#define _GRAPHICS_DEFS_H

#include <SupportDefs.h>

typedef struct pattern {
	uint8 data[8];
} pattern;

extern const pattern B_SOLID_HIGH;
extern const pattern B_MIXED_COLORS;
extern const pattern B_SOLID_LOW;

typedef struct rgb_color {
	uint8 red;
	uint8 green;
	uint8 blue;
	uint8 alpha;

	rgb_color& set_to(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		red = r;
		green = g;
		blue = b;
		alpha = a;
		return *this;
	}

	// Alpha counts too: equal red, green and blue with alpha 255 and 0 compare as different.
	bool operator==(const rgb_color& other) const
	{
		return red == other.red && green == other.green && blue == other.blue
			&& alpha == other.alpha;
	}

	bool operator!=(const rgb_color& other) const { return !(*this == other); }
} rgb_color;

extern const rgb_color B_TRANSPARENT_COLOR;

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	// Filled by position, so the order of the fields in rgb_color must stay.
	rgb_color color = {red, green, blue, alpha};
	return color;
}

#endif	// _GRAPHICS_DEFS_H
