#ifndef VORLA_DISPLAY_ENTRY_TEXT_H
#define VORLA_DISPLAY_ENTRY_TEXT_H

// The text of a one-line entry between the window's bytes and the widget's
// UTF-16. A file name may hold bytes that are no UTF-8; each such byte is
// carried as a lone low surrogate (U+DC80 to U+DCFF), which no UTF-8 text
// decodes to, and turned back into the same byte on the way back, so that
// an edit elsewhere in the text keeps it.

#include <string>

class QString;

namespace BPrivate {

QString entry_text_to_display(const std::string& bytes);
std::string entry_text_from_display(const QString& text);

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_ENTRY_TEXT_H
