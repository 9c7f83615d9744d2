/*
 * Supplies the interface's constant patterns and colours, and answers colour and activity queries.
 * Named colours are looked up by mapping each to one of the display's fewer roles, so several
 * names can share a colour. Tinting is plain arithmetic on a given colour and asks the display
 * nothing.
 */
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
	using namespace BPrivate;
	// Stays in force for any `which` the switch doesn't list.
	display_color_role role = kDisplayWindowRole;
	switch (which) {
		case B_PANEL_BACKGROUND_COLOR:
		case B_MENU_BACKGROUND_COLOR:
			role = kDisplayWindowRole;
			break;
		case B_PANEL_TEXT_COLOR:
		case B_MENU_ITEM_TEXT_COLOR:
			role = kDisplayWindowTextRole;
			break;
		case B_DOCUMENT_BACKGROUND_COLOR:
		case B_CONTROL_BACKGROUND_COLOR:
			role = kDisplayBaseRole;
			break;
		case B_DOCUMENT_TEXT_COLOR:
			role = kDisplayTextRole;
			break;
		case B_CONTROL_TEXT_COLOR:
			role = kDisplayButtonTextRole;
			break;
		case B_CONTROL_BORDER_COLOR:
			role = kDisplayMidRole;
			break;
		case B_CONTROL_HIGHLIGHT_COLOR:
		case B_KEYBOARD_NAVIGATION_COLOR:
		case B_MENU_SELECTION_BACKGROUND_COLOR:
		case B_WINDOW_TAB_COLOR:
			role = kDisplayHighlightRole;
			break;
		case B_MENU_SELECTED_ITEM_TEXT_COLOR:
			role = kDisplayHighlightedTextRole;
			break;
		case B_SHINE_COLOR:
			role = kDisplayLightRole;
			break;
		case B_SHADOW_COLOR:
		case B_DESKTOP_COLOR:
			role = kDisplayDarkRole;
			break;
	}
	return display_ui_color(role);
}


namespace {

// Below 1 the value moves towards 255, above 1 towards 0, and 1 leaves it unchanged. For 200, a
// tint of 0.5 gives 200 + 55 * 0.5 = 227.5, rounded to 228; 1.5 gives 200 * 0.5 = 100.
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
	// Within 0 to 2 the extremes are white and black; alpha is passed through untinted.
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


bool
application_is_active()
{
	return BPrivate::display_application_active();
}
