#ifndef VORLA_DISPLAY_COLOR_SCHEME_H
#define VORLA_DISPLAY_COLOR_SCHEME_H

// Whether the desktop asks for light or dark windows, and the palette the
// display then gives every widget. Asked once, as the QApplication is made:
// ui_color() answers from the palette, and what it answered is cached.

#include <optional>
#include <string>

class QPalette;

namespace BPrivate {

class DisplayColorScheme {
public:
	enum Scheme { kLight, kDark };

	// What the user's environment asks for: VORLA_COLOR_SCHEME ("dark" or
	// "light") first, then a GTK_THEME ending in ":dark", then GNOME's
	// color-scheme setting, where its schema is installed.
	static	Scheme				Desktop();
	// The same rule over given values (an absent one as NULL or empty).
	static	Scheme				Decide(const char* override,
									const char* gtkTheme,
									const std::optional<std::string>&
										gnomeScheme);
	// org.gnome.desktop.interface color-scheme, or nothing when the schema
	// or its key is not installed.
	static	std::optional<std::string> GnomeColorScheme();

	// Gives the application a dark palette when the desktop asks for one
	// and the platform's own palette is light. In the display thread,
	// right after the QApplication is made.
	static	void				ApplyToApplication();

	static	QPalette			DarkPalette();
	static	bool				IsDark(const QPalette& palette);
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_COLOR_SCHEME_H
