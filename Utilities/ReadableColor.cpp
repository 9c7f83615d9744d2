/*
 * Judges and blends colours: Contrast() rests on the Luminance() of both colours, while Mixed()
 * works on the plain channel values.
 */
#include "ReadableColor.h"

#include <math.h>

#include <algorithm>


const float ReadableColor::kTextContrast = 4.5f;


float
ReadableColor::Luminance(rgb_color color)
{
	auto linear = [](uint8 channel) {
		float value = channel / 255.0f;
		return value <= 0.04045f ? value / 12.92f
			: powf((value + 0.055f) / 1.055f, 2.4f);
	};
	return 0.2126f * linear(color.red) + 0.7152f * linear(color.green)
		+ 0.0722f * linear(color.blue);
}


float
ReadableColor::Contrast(rgb_color a, rgb_color b)
{
	float la = Luminance(a);
	float lb = Luminance(b);
	// The order of the colours doesn't matter; black and white give 1.05 / 0.05 = 21.
	return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}


rgb_color
ReadableColor::Mixed(rgb_color from, rgb_color to, float amount)
{
	auto mix = [amount](uint8 a, uint8 b) {
		// Adding 0.5 rounds to the nearest: 10 to 21 at 0.5 gives 16.
		return (uint8)(a + (b - a) * amount + 0.5f);
	};
	return make_color(mix(from.red, to.red), mix(from.green, to.green),
		mix(from.blue, to.blue));
}
