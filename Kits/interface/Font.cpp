/*
 * Describes a font either as one of the system's fonts, named by fSystem, or as one with its own
 * family and style. A size of 0 or less and a face of 0 mean "not set", and the display is asked
 * for the missing values when they are needed. display_font_of() translates a BFont for such
 * calls, and measuring goes through it as well.
 */
#include <Font.h>

#include <stdio.h>
#include <string.h>

#include <InterfacePrivate.h>

namespace {

void
copy_name(char* destination, const char* source, size_t size)
{
	// Cuts a long name to fit and still terminates it: a size of 8 keeps at most 7 characters.
	snprintf(destination, size, "%s", source != NULL ? source : "");
}


// constinit has these ready before any constructor of a static object runs, so such constructors
// can already copy be_plain_font.
constinit BFont sPlainFont(BFont::_kPlainFont);
constinit BFont sBoldFont(BFont::_kBoldFont);
constinit BFont sFixedFont(BFont::_kFixedFont);

}	// namespace

const BFont* be_plain_font = &sPlainFont;
const BFont* be_bold_font = &sBoldFont;
const BFont* be_fixed_font = &sFixedFont;


namespace BPrivate {

DisplayFont
display_font_of(const BFont& font)
{
	DisplayFont result;
	result.system = font._SystemFont();
	font_family family;
	font_style style;
	// Only an own font has names to pass on. Asking a system font for them here would never end,
	// since GetFamilyAndStyle() calls this function to resolve them.
	if (result.system == BFont::_kOwnFont) {
		font.GetFamilyAndStyle(&family, &style);
		result.family = family;
		result.style = style;
	}
	result.size = font._SetSize();
	result.face = font._SetFace();
	return result;
}

}	// namespace BPrivate


BFont::BFont()
	:
	BFont(*be_plain_font)
{
}


BFont::BFont(const BFont& font)
	:
	fSystem(font.fSystem),
	fSize(font.fSize),
	fFace(font.fFace)
{
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
}


BFont::BFont(const BFont* font)
	:
	BFont(font != NULL ? *font : *be_plain_font)
{
}


BFont&
BFont::operator=(const BFont& font)
{
	fSystem = font.fSystem;
	fSize = font.fSize;
	fFace = font.fFace;
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	return *this;
}


bool
BFont::operator==(const BFont& font) const
{
	// Compares the settings, not what they resolve to: the plain font differs from an own font of
	// the same family because fSystem differs.
	return fSystem == font.fSystem && fSize == font.fSize && fFace == font.fFace
		&& strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0;
}


bool
BFont::operator!=(const BFont& font) const
{
	return !(*this == font);
}


status_t
BFont::SetFamilyAndStyle(const font_family family, const font_style style)
{
	if (family == NULL && style == NULL)
		return B_BAD_VALUE;
	// A system font is first pinned to its current names, so that a caller changing only the
	// family keeps the resolved style. A size already set, such as 14, stays. fSystem must change
	// last, since display_font_of() reads it to resolve the names.
	if (fSystem != _kOwnFont) {
		BPrivate::DisplayFont resolved
			= BPrivate::display_resolve_font(BPrivate::display_font_of(*this));
		copy_name(fFamily, resolved.family.c_str(), sizeof(fFamily));
		copy_name(fStyle, resolved.style.c_str(), sizeof(fStyle));
		if (fSize <= 0)
			fSize = resolved.size;
		fSystem = _kOwnFont;
	}
	if (family != NULL)
		copy_name(fFamily, family, sizeof(fFamily));
	if (style != NULL)
		copy_name(fStyle, style, sizeof(fStyle));
	return B_OK;
}


void
BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	if (fSystem != _kOwnFont) {
		BPrivate::DisplayFont resolved
			= BPrivate::display_resolve_font(BPrivate::display_font_of(*this));
		if (family != NULL)
			copy_name(*family, resolved.family.c_str(), sizeof(font_family));
		if (style != NULL)
			copy_name(*style, resolved.style.c_str(), sizeof(font_style));
		return;
	}
	if (family != NULL)
		copy_name(*family, fFamily, sizeof(font_family));
	if (style != NULL)
		copy_name(*style, fStyle, sizeof(font_style));
}


void
BFont::SetSize(float size)
{
	// Zero and negative sizes are ignored and leave the old size in place.
	if (size > 0)
		fSize = size;
}


float
BFont::Size() const
{
	if (fSize > 0)
		return fSize;
	BPrivate::DisplayFont font;
	font.system = fSystem;
	font.face = fFace;
	return BPrivate::display_resolve_font(font).size;
}


void
BFont::SetFace(uint16 face)
{
	fFace = face;
}


uint16
BFont::Face() const
{
	if (fFace != 0)
		return fFace;
	// No face was set, so the bold system font reports itself as bold and the others as regular.
	return fSystem == _kBoldFont ? B_BOLD_FACE : B_REGULAR_FACE;
}


void
BFont::GetHeight(font_height* height) const
{
	if (height == NULL)
		return;
	BPrivate::DisplayFontHeight metrics
		= BPrivate::display_font_height(BPrivate::display_font_of(*this));
	height->ascent = metrics.ascent;
	height->descent = metrics.descent;
	height->leading = metrics.leading;
}


float
BFont::StringWidth(const char* string) const
{
	if (string == NULL)
		return 0;
	return StringWidth(string, (int32)strlen(string));
}


float
BFont::StringWidth(const char* string, int32 length) const
{
	if (string == NULL || length <= 0)
		return 0;
	// The length is in bytes and is only an upper limit: "ab" with a length of 10 measures two
	// bytes, as strnlen() stops at the terminator.
	return BPrivate::display_string_width(BPrivate::display_font_of(*this),
		std::string(string, strnlen(string, length)));
}
