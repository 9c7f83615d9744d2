/*
 * Decides whether the desktop wants light or dark windows and, for dark ones, gives the
 * QApplication a dark palette. Desktop() gathers the wishes from the environment and GSettings and
 * leaves the rule to Decide(), which reads neither and so can be called with chosen values.
 * ApplyToApplication() acts on the answer and needs an existing QApplication. Nothing is
 * remembered here: each call asks again.
 */
#include "DisplayColorScheme.h"

#include <stdlib.h>
#include <string.h>

#include <gio/gio.h>

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace BPrivate {

namespace {

const char* const kOverrideVariable = "VORLA_COLOR_SCHEME";
const char* const kGnomeInterfaceSchema = "org.gnome.desktop.interface";
const char* const kGnomeSchemeKey = "color-scheme";


// Compares case too: "Adwaita:dark" ends in ":dark", "Adwaita-dark" does not. The length test
// comes first, so that the pointer cannot land before the start of a short text.
bool
ends_with(const char* text, const char* tail)
{
	size_t length = strlen(text);
	size_t tailLength = strlen(tail);
	return length >= tailLength
		&& strcmp(text + length - tailLength, tail) == 0;
}


// Active and Inactive get the same colour, so a window looks the same when it loses the focus.
void
set_color(QPalette& palette, QPalette::ColorRole role, const QColor& normal,
	const QColor& disabled)
{
	palette.setColor(QPalette::Active, role, normal);
	palette.setColor(QPalette::Inactive, role, normal);
	palette.setColor(QPalette::Disabled, role, disabled);
}


void
set_color(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
	set_color(palette, role, color, color);
}

}	// namespace


DisplayColorScheme::Scheme
DisplayColorScheme::Desktop()
{
	const char* override = getenv(kOverrideVariable);
	const char* gtkTheme = getenv("GTK_THEME");
	// GSettings is read only when nothing before it decides, and only in a
	// session of a desktop (its bus) or with a backend named: it loads its
	// backend, which keeps threads of its own for the rest of the process.
	if ((override != NULL && *override != '\0')
		|| (gtkTheme != NULL && *gtkTheme != '\0'))
		return Decide(override, gtkTheme, std::nullopt);
	// Here an empty variable counts as set, unlike the two above, where empty means absent.
	if (getenv("DBUS_SESSION_BUS_ADDRESS") == NULL
		&& getenv("GSETTINGS_BACKEND") == NULL)
		return kLight;
	return Decide(NULL, NULL, GnomeColorScheme());
}


DisplayColorScheme::Scheme
DisplayColorScheme::Decide(const char* override, const char* gtkTheme,
	const std::optional<std::string>& gnomeScheme)
{
	// A word other than these two decides nothing and falls through to the theme.
	if (override != NULL && *override != '\0') {
		if (strcasecmp(override, "dark") == 0)
			return kDark;
		if (strcasecmp(override, "light") == 0)
			return kLight;
	}
	// A theme that is set decides both ways: plain "Adwaita" gives light even where GNOME prefers
	// dark.
	if (gtkTheme != NULL && *gtkTheme != '\0')
		return ends_with(gtkTheme, ":dark") ? kDark : kLight;
	if (gnomeScheme && *gnomeScheme == "prefer-dark")
		return kDark;
	return kLight;
}


std::optional<std::string>
DisplayColorScheme::GnomeColorScheme()
{
	// g_settings_new() aborts the process for a schema that is not
	// installed: look the schema and its key up first.
	GSettingsSchemaSource* source = g_settings_schema_source_get_default();
	if (source == NULL)
		return std::nullopt;
	// TRUE carries the search on into the parent sources.
	GSettingsSchema* schema = g_settings_schema_source_lookup(source,
		kGnomeInterfaceSchema, TRUE);
	if (schema == NULL)
		return std::nullopt;
	std::optional<std::string> value;
	// GLib treats reading a key that the schema lacks as a fatal error, so its presence is tested
	// before.
	if (g_settings_schema_has_key(schema, kGnomeSchemeKey)) {
		GSettings* settings = g_settings_new_full(schema, NULL, NULL);
		gchar* text = g_settings_get_string(settings, kGnomeSchemeKey);
		if (text != NULL)
			value = text;
		// The value holds its own copy by now, and g_free() accepts NULL.
		g_free(text);
		g_object_unref(settings);
	}
	// The lookup returned a reference that is ours to drop; the default source is only borrowed.
	g_settings_schema_unref(schema);
	return value;
}


void
DisplayColorScheme::ApplyToApplication()
{
	// A platform palette that is already dark keeps its own colours and style.
	if (Desktop() != kDark || IsDark(QApplication::palette()))
		return;
	// Fusion draws every control from the palette; a platform style may
	// keep light pictures of its own.
	if (QStyle* fusion = QStyleFactory::create("Fusion"))
		QApplication::setStyle(fusion);
	// Set after the style, over whatever colours that brought, and also when Fusion could not be
	// created.
	QApplication::setPalette(DarkPalette());
}


QPalette
DisplayColorScheme::DarkPalette()
{
	const QColor window(53, 53, 53);
	const QColor base(36, 36, 36);
	const QColor text(238, 238, 236);
	const QColor dimmed(130, 130, 130);
	QPalette palette;
	set_color(palette, QPalette::Window, window);
	set_color(palette, QPalette::WindowText, text, dimmed);
	set_color(palette, QPalette::Base, base, QColor(45, 45, 45));
	set_color(palette, QPalette::AlternateBase, QColor(44, 44, 44));
	set_color(palette, QPalette::Text, text, dimmed);
	set_color(palette, QPalette::PlaceholderText, dimmed);
	set_color(palette, QPalette::Button, QColor(60, 60, 60));
	set_color(palette, QPalette::ButtonText, text, dimmed);
	set_color(palette, QPalette::BrightText, QColor(255, 120, 120));
	set_color(palette, QPalette::Light, QColor(90, 90, 90));
	set_color(palette, QPalette::Midlight, QColor(72, 72, 72));
	set_color(palette, QPalette::Mid, QColor(44, 44, 44));
	set_color(palette, QPalette::Dark, QColor(28, 28, 28));
	set_color(palette, QPalette::Shadow, QColor(10, 10, 10));
	// A disabled selection loses its blue for grey, and its text is dimmed with it.
	set_color(palette, QPalette::Highlight, QColor(53, 132, 228),
		QColor(70, 70, 70));
	set_color(palette, QPalette::HighlightedText, QColor(255, 255, 255),
		dimmed);
	set_color(palette, QPalette::Link, QColor(120, 174, 237));
	set_color(palette, QPalette::LinkVisited, QColor(180, 150, 230));
	set_color(palette, QPalette::ToolTipBase, QColor(30, 30, 30));
	set_color(palette, QPalette::ToolTipText, text);
	return palette;
}


// Compares the two colours instead of using a fixed threshold. For DarkPalette() the window's
// lightness is about 0.21 and the text's about 0.93, so it is dark; equal values count as light.
bool
DisplayColorScheme::IsDark(const QPalette& palette)
{
	return palette.color(QPalette::Active, QPalette::Window).lightnessF()
		< palette.color(QPalette::Active, QPalette::WindowText).lightnessF();
}

}	// namespace BPrivate
