#include <InterfaceDefs.h>

#include <math.h>

#include <DisplayProtocol.h>

const pattern B_SOLID_HIGH = {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
const pattern B_MIXED_COLORS = {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}};
const pattern B_SOLID_LOW = {{0, 0, 0, 0, 0, 0, 0, 0}};

const rgb_color B_TRANSPARENT_COLOR = {0x77, 0x74, 0x77, 0x00};


rgb_color
ui_color(color_which which)
{
	return BPrivate::display_ui_color(which);
}


namespace {

uint8
tint_component(uint8 value, float tint)
{
	float result;
	if (tint < 1.0f)
		result = value + (255 - value) * (1.0f - tint);
	else
		result = value * (2.0f - tint);
	if (result < 0)
		result = 0;
	if (result > 255)
		result = 255;
	return (uint8)lroundf(result);
}

}	// namespace


rgb_color
tint_color(rgb_color color, float tint)
{
	if (tint < 0)
		tint = 0;
	if (tint > 2)
		tint = 2;
	rgb_color result;
	result.red = tint_component(color.red, tint);
	result.green = tint_component(color.green, tint);
	result.blue = tint_component(color.blue, tint);
	result.alpha = color.alpha;
	return result;
}
