#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <GraphicsDefs.h>
#include <SupportDefs.h>

// Keys, as they arrive in B_KEY_DOWN and as shortcut characters.
enum {
	B_BACKSPACE		= 0x08,
	// Same value as B_ENTER, so a switch cannot have a case for both.
	B_RETURN		= 0x0a,
	B_ENTER			= 0x0a,
	B_SPACE			= 0x20,
	B_TAB			= 0x09,
	B_ESCAPE		= 0x1b,
	B_LEFT_ARROW	= 0x1c,
	B_RIGHT_ARROW	= 0x1d,
	B_UP_ARROW		= 0x1e,
	B_DOWN_ARROW	= 0x1f,
	B_DELETE		= 0x7f
};

// The function keys, for BWindow::AddShortcut: above every character, so
// that none is taken for one.
enum {
	B_F1_KEY		= 0x101,
	B_F2_KEY,
	B_F3_KEY,
	B_F4_KEY,
	B_F5_KEY,
	B_F6_KEY,
	B_F7_KEY,
	B_F8_KEY,
	B_F9_KEY,
	B_F10_KEY,
	B_F11_KEY,
	B_F12_KEY
};

// Modifier keys. Shortcuts of characters always need the command key, which
// is Ctrl; those of function keys need none.
enum {
	// Single bits, to be or'ed together and tested with a mask.
	B_SHIFT_KEY		= 0x00000001,
	B_COMMAND_KEY	= 0x00000002,
	B_CONTROL_KEY	= 0x00000004,
	B_CAPS_LOCK		= 0x00000008,
	B_OPTION_KEY	= 0x00000040,
	B_MENU_KEY		= 0x00000080
};

enum border_style {
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER
};

enum orientation {
	B_HORIZONTAL,
	B_VERTICAL
};

enum alignment {
	B_ALIGN_LEFT,
	B_ALIGN_RIGHT,
	B_ALIGN_CENTER
};

#define B_V_SCROLL_BAR_WIDTH	14.0f
#define B_H_SCROLL_BAR_HEIGHT	14.0f

// Resizing modes: how a view follows its parent's edges.
#define _rule_(l, t, r, b)	(((l) << 12) | ((t) << 8) | ((r) << 4) | (b))
// Each edge must fit the four bits _rule_() gives it; 0 is left free to mean no rule for that
// side.
enum {
	_VIEW_TOP_		= 1,
	_VIEW_LEFT_		= 2,
	_VIEW_BOTTOM_	= 3,
	_VIEW_RIGHT_	= 4,
	_VIEW_CENTER_	= 5
};

#define B_FOLLOW_NONE			0
// Packs to 0x2143: left 2, top 1, right 4, bottom 3.
#define B_FOLLOW_ALL_SIDES		_rule_(_VIEW_LEFT_, _VIEW_TOP_, _VIEW_RIGHT_, _VIEW_BOTTOM_)
#define B_FOLLOW_ALL			B_FOLLOW_ALL_SIDES
// 0x2020; or'ed with B_FOLLOW_TOP, 0x0101, it gives 0x2121. Only a horizontal and a vertical mode
// combine this way: or'ing B_FOLLOW_LEFT with B_FOLLOW_RIGHT gives 0x6060, and 6 is no edge, hence
// the separate B_FOLLOW_LEFT_RIGHT, 0x2040.
#define B_FOLLOW_LEFT			_rule_(_VIEW_LEFT_, 0, _VIEW_LEFT_, 0)
#define B_FOLLOW_RIGHT			_rule_(_VIEW_RIGHT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_LEFT_RIGHT		_rule_(_VIEW_LEFT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_H_CENTER		_rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)
#define B_FOLLOW_TOP			_rule_(0, _VIEW_TOP_, 0, _VIEW_TOP_)
#define B_FOLLOW_BOTTOM			_rule_(0, _VIEW_BOTTOM_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_TOP_BOTTOM		_rule_(0, _VIEW_TOP_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_V_CENTER		_rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)

// Colours of the desktop, as ui_color() answers them.
enum color_which {
	// The values have gaps (9, and 17 to 99), so they do not serve as indexes into a dense table.
	B_PANEL_BACKGROUND_COLOR = 1,
	B_MENU_BACKGROUND_COLOR = 2,
	B_WINDOW_TAB_COLOR = 3,
	B_KEYBOARD_NAVIGATION_COLOR = 4,
	B_DESKTOP_COLOR = 5,
	B_MENU_SELECTION_BACKGROUND_COLOR = 6,
	B_MENU_ITEM_TEXT_COLOR = 7,
	B_MENU_SELECTED_ITEM_TEXT_COLOR = 8,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12,
	B_CONTROL_BACKGROUND_COLOR = 13,
	B_CONTROL_TEXT_COLOR = 14,
	B_CONTROL_BORDER_COLOR = 15,
	B_CONTROL_HIGHLIGHT_COLOR = 16,
	B_SHINE_COLOR = 100,
	B_SHADOW_COLOR = 101
};

rgb_color ui_color(color_which which);
// Whether a window of the application is the desktop's active window; asks
// the screen, so it may wait briefly.
bool application_is_active();

// Tints for tint_color(): below 1 lightens towards white, above 1 darkens
// towards black.
#define B_LIGHTEN_MAX_TINT			0.0f
#define B_LIGHTEN_2_TINT			0.385f
#define B_LIGHTEN_1_TINT			0.590f
#define B_NO_TINT					1.0f
#define B_DARKEN_1_TINT				1.147f
#define B_DARKEN_2_TINT				1.295f
#define B_DARKEN_3_TINT				1.407f
#define B_DARKEN_4_TINT				1.555f
#define B_DARKEN_MAX_TINT			2.0f
#define B_DISABLED_LABEL_TINT		B_DARKEN_3_TINT
#define B_HIGHLIGHT_BACKGROUND_TINT	B_DARKEN_2_TINT
#define B_DISABLED_MARK_TINT		B_LIGHTEN_2_TINT

// Takes and returns the colour by value, so the caller's own colour stays as it was.
rgb_color tint_color(rgb_color color, float tint);

#endif	// _INTERFACE_DEFS_H
