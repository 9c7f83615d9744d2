/*
 * Converts entry text between bytes that may not be UTF-8 and a QString, so that text left alone
 * comes back byte for byte. entry_text_to_display() decodes well-formed sequences and maps each
 * other byte to a lone low surrogate, which entry_text_from_display() maps back. This stays
 * unambiguous because decode() refuses encoded surrogates.
 */
#include "DisplayEntryText.h"

#include <QString>

namespace BPrivate {

namespace {

const char32_t kReplacement = 0xFFFD;
// Added to a byte from 0x80 to 0xFF: 0xE9 becomes U+DCE9.
const char16_t kEscapeBase = 0xDC00;


// The code point of the well-formed UTF-8 sequence at `bytes[i]` and its
// length; 0 when the byte there starts none (overlong forms, surrogates and
// code points beyond U+10FFFF are none either).
size_t
decode(const std::string& bytes, size_t i, char32_t* codePoint)
{
	unsigned char lead = (unsigned char)bytes[i];
	size_t length;
	// `least` is the smallest value that needs the length; a lower one is an overlong form, such
	// as C0 80 for 0.
	char32_t value, least;
	if (lead < 0x80) {
		*codePoint = lead;
		return 1;
	} else if ((lead & 0xe0) == 0xc0) {
		length = 2, value = lead & 0x1f, least = 0x80;
	} else if ((lead & 0xf0) == 0xe0) {
		length = 3, value = lead & 0x0f, least = 0x800;
	} else if ((lead & 0xf8) == 0xf0) {
		length = 4, value = lead & 0x07, least = 0x10000;
	} else
		return 0;
	// The text ends inside the sequence; this also keeps the loop within the string.
	if (i + length > bytes.size())
		return 0;
	for (size_t k = 1; k < length; k++) {
		unsigned char next = (unsigned char)bytes[i + k];
		if ((next & 0xc0) != 0x80)
			return 0;
		// Six bits from each following byte: C3 A9 starts with 3 and becomes 3 << 6 | 0x29, which
		// is 0xE9.
		value = (value << 6) | (next & 0x3f);
	}
	if (value < least || value > 0x10FFFF
		|| (value >= 0xD800 && value <= 0xDFFF))
		return 0;
	*codePoint = value;
	return length;
}


void
append_utf8(char32_t value, std::string* out)
{
	if (value < 0x80) {
		*out += (char)value;
	} else if (value < 0x800) {
		*out += (char)(0xc0 | (value >> 6));
		*out += (char)(0x80 | (value & 0x3f));
	} else if (value < 0x10000) {
		*out += (char)(0xe0 | (value >> 12));
		*out += (char)(0x80 | ((value >> 6) & 0x3f));
		*out += (char)(0x80 | (value & 0x3f));
	} else {
		*out += (char)(0xf0 | (value >> 18));
		*out += (char)(0x80 | ((value >> 12) & 0x3f));
		*out += (char)(0x80 | ((value >> 6) & 0x3f));
		*out += (char)(0x80 | (value & 0x3f));
	}
}

}	// namespace


QString
entry_text_to_display(const std::string& bytes)
{
	QString text;
	text.reserve((qsizetype)bytes.size());
	for (size_t i = 0; i < bytes.size();) {
		char32_t codePoint;
		size_t length = decode(bytes, i, &codePoint);
		if (length == 0) {
			// Consumes a single byte, so decoding resumes right after it: E9 61 gives U+DCE9 and
			// then "a". The byte is at least 0x80, as lower ones always decode.
			text += QChar(char16_t(kEscapeBase + (unsigned char)bytes[i]));
			i++;
			continue;
		}
		if (codePoint >= 0x10000) {
			// Two UTF-16 units are needed here: U+1F600 becomes D83D DE00.
			char16_t pair[2] = {QChar::highSurrogate(codePoint),
				QChar::lowSurrogate(codePoint)};
			text.append(QString(reinterpret_cast<const QChar*>(pair), 2));
		} else
			text += QChar(char16_t(codePoint));
		i += length;
	}
	return text;
}


std::string
entry_text_from_display(const QString& text)
{
	std::string bytes;
	bytes.reserve((size_t)text.size());
	for (qsizetype i = 0; i < text.size(); i++) {
		char16_t unit = text.at(i).unicode();
		// Real pairs are tested first, or a low half from DC80 to DCFF would be taken for a raw
		// byte. A lone surrogate outside that range becomes U+FFFD, as UTF-8 cannot hold it.
		if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
			&& QChar::isLowSurrogate(text.at(i + 1).unicode())) {
			append_utf8(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()),
				&bytes);
			i++;
		} else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xff)
			bytes += (char)(unit - kEscapeBase);
		else if (QChar::isSurrogate(unit))
			append_utf8(kReplacement, &bytes);
		else
			append_utf8(unit, &bytes);
	}
	return bytes;
}

}	// namespace BPrivate
