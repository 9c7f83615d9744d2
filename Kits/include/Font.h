#ifndef _FONT_H
#define _FONT_H

#include <SupportDefs.h>

#define B_FONT_FAMILY_LENGTH	63
#define B_FONT_STYLE_LENGTH		63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Which properties SetFontAndColor() and friends take over.
enum {
	B_FONT_FAMILY_AND_STYLE	= 0x00000001,
	B_FONT_SIZE				= 0x00000002,
	B_FONT_SHEAR			= 0x00000004,
	B_FONT_ROTATION			= 0x00000008,
	B_FONT_SPACING			= 0x00000010,
	B_FONT_ENCODING			= 0x00000020,
	B_FONT_FACE				= 0x00000040,
	B_FONT_FLAGS			= 0x00000080,
	B_FONT_ALL				= 0x000000FF
};

enum {
	B_ITALIC_FACE		= 0x0001,
	B_UNDERSCORE_FACE	= 0x0002,
	B_NEGATIVE_FACE		= 0x0004,
	B_OUTLINED_FACE		= 0x0008,
	B_STRIKEOUT_FACE	= 0x0010,
	B_BOLD_FACE			= 0x0020,
	B_REGULAR_FACE		= 0x0040
};

struct font_height {
	float ascent;
	float descent;
	float leading;
};

// A font of the desktop. be_plain_font is the desktop's general font,
// be_bold_font its bold form and be_fixed_font its fixed-width font; they
// may be asked for metrics before the first window exists (the answer then
// waits until the display runs).
class BFont {
public:
								BFont();
								BFont(const BFont& font);
								BFont(const BFont* font);

			BFont&				operator=(const BFont& font);
			bool				operator==(const BFont& font) const;
			bool				operator!=(const BFont& font) const;

			status_t			SetFamilyAndStyle(const font_family family,
									const font_style style);
			void				GetFamilyAndStyle(font_family* family,
									font_style* style) const;
			void				SetSize(float size);
			float				Size() const;
			void				SetFace(uint16 face);
			uint16				Face() const;

			void				GetHeight(font_height* height) const;
			float				StringWidth(const char* string) const;
			float				StringWidth(const char* string,
									int32 length) const;

	// Kit-private: 0 for a font of its own, else which desktop font; the
	// size and face as set (0: the desktop's).
			int32				_SystemFont() const { return fSystem; }
			float				_SetSize() const { return fSize; }
			uint16				_SetFace() const { return fFace; }

	enum { _kOwnFont = 0, _kPlainFont, _kBoldFont, _kFixedFont };
	constexpr explicit			BFont(int32 systemFont)
									: fSystem(systemFont), fSize(0),
									  fFace(0), fFamily(), fStyle() {}

private:
			int32				fSystem;
			float				fSize;			// 0: the desktop's size
			uint16				fFace;			// 0: the desktop's face
			font_family			fFamily;		// empty: the desktop's
			font_style			fStyle;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif	// _FONT_H
