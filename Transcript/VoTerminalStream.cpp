#include "VoTerminalStream.h"

#include <string.h>

#include <algorithm>

#include <vterm.h>

namespace {

// A line that never ends is broken here, as a terminal wraps it, so that a
// runaway program cannot make one line of unbounded size.
const size_t kMaxLineCells = 1 << 16;
const size_t kTabWidth = 8;
const int kMaxSeparators = 15;
const char32_t kReplacement = 0xfffd;

const char kEscape = 0x1b;
const unsigned char kBackspace = 0x08;
const unsigned char kTab = 0x09;
const unsigned char kLineFeed = 0x0a;
const unsigned char kCarriageReturn = 0x0d;
const unsigned char kStartOfString = 0x98;
const unsigned char kStringTerminator = 0x9c;
const unsigned char kPrivacyMessage = 0x9e;
const unsigned char kApplicationProgram = 0x9f;

// The palette's usual values: xterm's sixteen colours, then the 6 × 6 × 6
// cube and the 24 greys.
const uint8_t kBaseColors[16][3] = {
	{0, 0, 0}, {205, 0, 0}, {0, 205, 0}, {205, 205, 0},
	{0, 0, 238}, {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
	{127, 127, 127}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
	{92, 92, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
const uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};


long
ArgumentOr(long argument, long fallback)
{
	return CSI_ARG_OR(argument, fallback);
}


uint8_t
ColorComponent(long argument)
{
	long value = ArgumentOr(argument, 0);
	return (uint8_t)(value > 255 ? 255 : value);
}


void
AppendUtf8(std::string& text, char32_t code)
{
	if (code < 0x80)
		text += (char)code;
	else if (code < 0x800) {
		text += (char)(0xc0 | (code >> 6));
		text += (char)(0x80 | (code & 0x3f));
	} else if (code < 0x10000) {
		text += (char)(0xe0 | (code >> 12));
		text += (char)(0x80 | ((code >> 6) & 0x3f));
		text += (char)(0x80 | (code & 0x3f));
	} else {
		text += (char)(0xf0 | (code >> 18));
		text += (char)(0x80 | ((code >> 12) & 0x3f));
		text += (char)(0x80 | ((code >> 6) & 0x3f));
		text += (char)(0x80 | (code & 0x3f));
	}
}

}	// namespace


// #pragma mark - Color and Style


VorlaTerminalStream::Color
VorlaTerminalStream::Color::Indexed(uint8_t index)
{
	Color color;
	color.kind = kIndexed;
	color.index = index;
	if (index < 16) {
		color.red = kBaseColors[index][0];
		color.green = kBaseColors[index][1];
		color.blue = kBaseColors[index][2];
	} else if (index < 232) {
		int cube = index - 16;
		color.red = kCubeLevels[cube / 36];
		color.green = kCubeLevels[(cube / 6) % 6];
		color.blue = kCubeLevels[cube % 6];
	} else {
		uint8_t grey = (uint8_t)(8 + 10 * (index - 232));
		color.red = color.green = color.blue = grey;
	}
	return color;
}


VorlaTerminalStream::Color
VorlaTerminalStream::Color::Direct(uint8_t red, uint8_t green, uint8_t blue)
{
	Color color;
	color.kind = kDirect;
	color.red = red;
	color.green = green;
	color.blue = blue;
	return color;
}


bool
VorlaTerminalStream::Color::operator==(const Color& other) const
{
	return kind == other.kind && index == other.index && red == other.red
		&& green == other.green && blue == other.blue;
}


bool
VorlaTerminalStream::Style::IsPlain() const
{
	return foreground.IsDefault() && background.IsDefault() && attributes == 0;
}


bool
VorlaTerminalStream::Style::operator==(const Style& other) const
{
	return foreground == other.foreground && background == other.background
		&& attributes == other.attributes;
}


// #pragma mark - VorlaTerminalStream


VorlaTerminalStream::VorlaTerminalStream()
	:
	fTerminal(vterm_new(25, 80)),
	fColumn(0),
	fLineChanged(false),
	fInIgnoredString(false),
	fGuard(kGuardGround),
	fSeparators(0),
	fMaybeInString(false),
	fStringOpened(false),
	fPartialCode(0),
	fPartialNeeded(0),
	fPartialLow(0x80),
	fPartialHigh(0xbf)
{
	static const VTermParserCallbacks callbacks = {
		TextStub, ControlStub, EscapeStub, CsiStub, StringStub, StringStub,
		NULL};
	// The bytes of text reach the text callback undecoded: the decoding
	// below replaces each maximal bad subsequence by one U+FFFD and keeps a
	// character whose bytes come in several writes.
	vterm_set_utf8(fTerminal, 1);
	vterm_parser_set_callbacks(fTerminal, &callbacks, this);
}


VorlaTerminalStream::~VorlaTerminalStream()
{
	vterm_free(fTerminal);
}


void
VorlaTerminalStream::Write(const char* bytes, size_t length)
{
	size_t done = 0;
	while (done < length) {
		if (ParserAtRest())
			done += WritePlain(bytes + done, length - done);
		if (done < length)
			done += WriteThroughParser(bytes + done, length - done);
	}
}


namespace {

bool
is_plain(unsigned char byte)
{
	return (byte >= 0x20 && byte < 0x7f) || byte == '\n' || byte == '\r';
}

}	// namespace


// Whether the parser is between sequences and strings, so that printable
// ASCII, newlines and carriage returns mean what they say without it.
bool
VorlaTerminalStream::ParserAtRest() const
{
	return fGuard == kGuardGround && !fMaybeInString && fHeld.empty()
		&& !fInIgnoredString && fPartialNeeded == 0;
}


// Takes the plain bytes at the start, the parser left out; how many.
size_t
VorlaTerminalStream::WritePlain(const char* bytes, size_t length)
{
	size_t at = 0;
	while (at < length) {
		unsigned char byte = (unsigned char)bytes[at];
		if (byte == '\n') {
			NewLine();
			at++;
		} else if (byte == '\r') {
			fColumn = 0;
			at++;
		} else if (byte >= 0x20 && byte < 0x7f) {
			size_t end = at + 1;
			while (end < length && (unsigned char)bytes[end] >= 0x20
					&& (unsigned char)bytes[end] < 0x7f)
				end++;
			PutPlain(bytes + at, end - at);
			at = end;
		} else
			break;
	}
	return at;
}


// Hands the parser the bytes up to where it is at rest again before a plain
// byte (or all of them); how many were taken.
size_t
VorlaTerminalStream::WriteThroughParser(const char* bytes, size_t length)
{
	size_t start = 0;
	size_t i = 0;
	while (i < length) {
		unsigned char byte = (unsigned char)bytes[i];
		if (i > start && is_plain(byte) && fGuard == kGuardGround
				&& !fMaybeInString)
			break;
		i++;
		if (ReachesParser(byte)) {
			if (fStringOpened) {
				// Callbacks that follow from here on are the string's end
				// or come after it.
				fStringOpened = false;
				Parse(bytes + start, i - start);
				fMaybeInString = true;
				return i;
			}
			continue;
		}
		Parse(bytes + start, i - 1 - start);
		start = i;
	}
	Parse(bytes + start, i - start);
	return i;
}


// NUL and DEL never reach the parser, which ignores them anyway. Nor do the
// parameters of a control sequence past its 16th: libvterm 0.1.4 writes the
// 17th past the end of its array of them. The sequences are followed here
// only as far as that needs.
bool
VorlaTerminalStream::ReachesParser(unsigned char byte)
{
	if (byte == '\0' || byte == 0x7f)
		return false;
	switch (fGuard) {
		case kGuardGround:
			break;
		case kGuardEscape:
			// Nor does a control between an ESC and what follows it: in a
			// string, one before the backslash of ESC \ makes the parser
			// read past the bytes written. Only a final byte ends the
			// escape: the parser keeps it open across text.
			if (byte < 0x20 && byte != (unsigned char)kEscape)
				return false;
			if (byte == '[') {
				fGuard = kGuardSequence;
				fSeparators = 0;
			} else if (byte >= 0x30 && byte <= 0x7e) {
				fGuard = kGuardGround;
				fStringOpened = strchr("]PX^_", byte) != NULL;
			}
			break;
		case kGuardSequence:
			if (byte >= 0x30 && byte <= 0x3f) {
				if (byte == ';' || byte == ':')
					fSeparators++;
				if (fSeparators > kMaxSeparators)
					return false;
			} else if (byte >= 0x40 && byte <= 0x7e)
				fGuard = kGuardGround;
			break;
	}
	if (byte == (unsigned char)kEscape)
		fGuard = kGuardEscape;
	return true;
}


// An ESC and the controls after it are never the last bytes the parser is
// given: libvterm 0.1.4, given the ESC of an ESC \ that ends an OSC or DCS
// string in one write and its backslash in the next, reads far past the
// bytes written. They wait for the byte after them.
void
VorlaTerminalStream::Parse(const char* bytes, size_t length)
{
	if (length == 0)
		return;
	std::string joined;
	if (!fHeld.empty()) {
		joined.swap(fHeld);
		joined.append(bytes, length);
		bytes = joined.data();
		length = joined.size();
	}
	size_t end = length;
	while (end > 0 && (unsigned char)bytes[end - 1] < 0x20
			&& bytes[end - 1] != kEscape)
		end--;
	if (end > 0 && bytes[end - 1] == kEscape) {
		fHeld.assign(bytes + end - 1, length - end + 1);
		length = end - 1;
	}
	if (length > 0)
		vterm_input_write(fTerminal, bytes, length);
}


void
VorlaTerminalStream::TakeFinished(std::string& text, std::vector<Run>& runs)
{
	int32_t base = (int32_t)text.size();
	for (const Run& run : fFinishedRuns) {
		if (!runs.empty() && runs.back().style == run.style)
			continue;
		runs.push_back(Run{base + run.offset, run.style});
	}
	text += fFinished;
	fFinished.clear();
	fFinishedRuns.clear();
}


void
VorlaTerminalStream::GetLine(std::string& text, std::vector<Run>& runs) const
{
	text.clear();
	runs.clear();
	if (!fPlain.empty()) {
		text = fPlain;
		runs = fPlainRuns;
	} else
		Encode(fLine, text, runs);
	const_cast<VorlaTerminalStream*>(this)->fLineChanged = false;
}


// #pragma mark - the parser's callbacks


int
VorlaTerminalStream::TextStub(const char* bytes, size_t length, void* user)
{
	return static_cast<VorlaTerminalStream*>(user)->Text(bytes, length);
}


int
VorlaTerminalStream::ControlStub(unsigned char control, void* user)
{
	static_cast<VorlaTerminalStream*>(user)->Control(control);
	return 1;
}


int
VorlaTerminalStream::EscapeStub(const char* bytes, size_t length, void* user)
{
	static_cast<VorlaTerminalStream*>(user)->Escape(bytes, length);
	return 1;
}


int
VorlaTerminalStream::CsiStub(const char* leader, const long arguments[],
	int count, const char* intermediates, char command, void* user)
{
	static_cast<VorlaTerminalStream*>(user)->Csi(leader, arguments, count,
		intermediates, command);
	return 1;
}


// OSC and DCS strings (a window title among them) are dropped.
int
VorlaTerminalStream::StringStub(const char*, size_t, void* user)
{
	static_cast<VorlaTerminalStream*>(user)->EndIgnoredString();
	return 1;
}


// Takes the text up to the next control character, which the parser hands
// to the control callback (or drops, as it does NUL and DEL).
int
VorlaTerminalStream::Text(const char* bytes, size_t length)
{
	fMaybeInString = false;
	size_t taken = 0;
	while (taken < length) {
		unsigned char byte = (unsigned char)bytes[taken];
		if (byte < 0x20 || byte == 0x7f)
			break;
		if (fInIgnoredString) {
			taken++;
			continue;
		}
		if (byte < 0x80 && fPartialNeeded == 0) {
			size_t end = taken + 1;
			while (end < length && (unsigned char)bytes[end] >= 0x20
					&& (unsigned char)bytes[end] < 0x7f)
				end++;
			PutPlain(bytes + taken, end - taken);
			taken = end;
			continue;
		}
		Decode(byte);
		taken++;
	}
	return (int)taken;
}


void
VorlaTerminalStream::Control(unsigned char control)
{
	if (control == kStringTerminator) {
		fInIgnoredString = false;
		return;
	}
	if (fInIgnoredString)
		return;
	switch (control) {
		case kBackspace:
			FlushPartialCharacter();
			if (fColumn > 0)
				fColumn--;
			break;
		case kTab:
			FlushPartialCharacter();
			ToCells();
			MoveTo((long)((fColumn / kTabWidth + 1) * kTabWidth));
			break;
		case kLineFeed:
			FlushPartialCharacter();
			NewLine();
			break;
		case kCarriageReturn:
			FlushPartialCharacter();
			fColumn = 0;
			break;
		case kStartOfString:
		case kPrivacyMessage:
		case kApplicationProgram:
			FlushPartialCharacter();
			fInIgnoredString = true;
			break;
		default:
			// Not shown, and the text around it goes on as if it were not
			// there (a character may even continue across it).
			break;
	}
}


void
VorlaTerminalStream::Escape(const char* bytes, size_t length)
{
	EndIgnoredString();
	// A full reset; every other escape means nothing to a log.
	if (length == 1 && bytes[0] == 'c')
		fStyle = Style();
}


void
VorlaTerminalStream::Csi(const char* leader, const long arguments[],
	int count, const char* intermediates, char command)
{
	EndIgnoredString();
	if (leader != NULL && leader[0] != '\0')
		return;
	long first = count > 0 ? arguments[0] : CSI_ARG_MISSING;
	if (intermediates != NULL && intermediates[0] != '\0') {
		// A soft reset.
		if (strcmp(intermediates, "!") == 0 && command == 'p')
			fStyle = Style();
		return;
	}
	switch (command) {
		case 'm':
			SelectGraphicRendition(arguments, count);
			break;
		case 'K':
			EraseInLine(ArgumentOr(first, 0));
			break;
		case 'C':
		case 'a':
			MoveTo((long)fColumn + CSI_ARG_COUNT(first));
			break;
		case 'D':
			MoveTo((long)fColumn - CSI_ARG_COUNT(first));
			break;
		case 'G':
		case '`':
			MoveTo(CSI_ARG_COUNT(first) - 1);
			break;
		default:
			// Vertical moves and screen erases would reach lines a log has
			// already kept.
			break;
	}
}


// What ends an ignored string also ends a character begun before it.
void
VorlaTerminalStream::EndIgnoredString()
{
	fMaybeInString = false;
	fInIgnoredString = false;
	FlushPartialCharacter();
}


// #pragma mark - the line


void
VorlaTerminalStream::Decode(unsigned char byte)
{
	if (fPartialNeeded > 0) {
		if (byte >= fPartialLow && byte <= fPartialHigh) {
			fPartialCode = (fPartialCode << 6) | (byte & 0x3f);
			fPartialLow = 0x80;
			fPartialHigh = 0xbf;
			if (--fPartialNeeded == 0)
				Put(fPartialCode);
			return;
		}
		// The bytes so far are one bad subsequence; this one starts anew.
		FlushPartialCharacter();
	}
	if (byte < 0x80) {
		Put(byte);
		return;
	}
	fPartialLow = 0x80;
	fPartialHigh = 0xbf;
	if (byte >= 0xc2 && byte <= 0xdf) {
		fPartialNeeded = 1;
		fPartialCode = byte & 0x1f;
	} else if (byte >= 0xe0 && byte <= 0xef) {
		fPartialNeeded = 2;
		fPartialCode = byte & 0x0f;
		if (byte == 0xe0)
			fPartialLow = 0xa0;
		else if (byte == 0xed)
			fPartialHigh = 0x9f;
	} else if (byte >= 0xf0 && byte <= 0xf4) {
		fPartialNeeded = 3;
		fPartialCode = byte & 0x07;
		if (byte == 0xf0)
			fPartialLow = 0x90;
		else if (byte == 0xf4)
			fPartialHigh = 0x8f;
	} else
		Put(kReplacement);
}


void
VorlaTerminalStream::FlushPartialCharacter()
{
	if (fPartialNeeded == 0)
		return;
	fPartialNeeded = 0;
	fPartialLow = 0x80;
	fPartialHigh = 0xbf;
	Put(kReplacement);
}


// Printable ASCII in the current style, a byte a cell.
void
VorlaTerminalStream::PutPlain(const char* bytes, size_t length)
{
	while (length > 0) {
		if (!fLine.empty() || fColumn > fPlain.size()) {
			Put((unsigned char)*bytes++);
			length--;
			continue;
		}
		if (fColumn >= kMaxLineCells)
			NewLine();
		size_t take = std::min(length, kMaxLineCells - fColumn);
		if (fColumn == fPlain.size()) {
			if (fPlainRuns.empty() || fPlainRuns.back().style != fStyle)
				fPlainRuns.push_back(Run{(int32_t)fColumn, fStyle});
			fPlain.append(bytes, take);
		} else if (fPlainRuns.size() == 1 && fPlainRuns.front().style == fStyle) {
			// A progress line rewritten in its own style.
			size_t inside = std::min(take, fPlain.size() - fColumn);
			fPlain.replace(fColumn, inside, bytes, inside);
			fPlain.append(bytes + inside, take - inside);
		} else {
			ToCells();
			continue;
		}
		fColumn += take;
		bytes += take;
		length -= take;
		fLineChanged = true;
	}
}


void
VorlaTerminalStream::ToCells()
{
	if (fPlain.empty())
		return;
	fLine.reserve(fPlain.size());
	size_t run = 0;
	for (size_t i = 0; i < fPlain.size(); i++) {
		while (run + 1 < fPlainRuns.size()
				&& (size_t)fPlainRuns[run + 1].offset <= i)
			run++;
		fLine.push_back(Cell{(char32_t)(unsigned char)fPlain[i],
			fPlainRuns[run].style});
	}
	fPlain.clear();
	fPlainRuns.clear();
}


void
VorlaTerminalStream::Put(char32_t code)
{
	ToCells();
	if (fColumn >= kMaxLineCells)
		NewLine();
	Cell cell{code, fStyle};
	if (fColumn < fLine.size())
		fLine[fColumn] = cell;
	else {
		if (fColumn > fLine.size())
			fLine.resize(fColumn, Cell{' ', Style()});
		fLine.push_back(cell);
	}
	fColumn++;
	fLineChanged = true;
}


void
VorlaTerminalStream::NewLine()
{
	int32_t base = (int32_t)fFinished.size();
	std::vector<Run> runs;
	if (!fPlain.empty()) {
		runs.swap(fPlainRuns);
		for (Run& run : runs)
			run.offset += base;
		fFinished += fPlain;
		fPlain.clear();
	} else
		Encode(fLine, fFinished, runs);
	fFinished += '\n';
	for (const Run& run : runs) {
		if (fFinishedRuns.empty() || fFinishedRuns.back().style != run.style)
			fFinishedRuns.push_back(run);
	}
	if (runs.empty() && fFinishedRuns.empty())
		fFinishedRuns.push_back(Run{base, Style()});
	fLine.clear();
	fColumn = 0;
	fLineChanged = true;
}


void
VorlaTerminalStream::EraseInLine(long mode)
{
	ToCells();
	switch (mode) {
		case 0:
			if (fColumn < fLine.size())
				fLine.resize(fColumn);
			break;
		case 1:
			for (size_t i = 0; i <= fColumn && i < fLine.size(); i++)
				fLine[i] = Cell{' ', Style()};
			break;
		case 2:
			fLine.clear();
			break;
		default:
			return;
	}
	fLineChanged = true;
}


void
VorlaTerminalStream::MoveTo(long column)
{
	ToCells();
	if (column < 0)
		column = 0;
	if (column > (long)kMaxLineCells)
		column = (long)kMaxLineCells;
	fColumn = (size_t)column;
}


void
VorlaTerminalStream::SelectGraphicRendition(const long arguments[], int count)
{
	if (count == 0) {
		fStyle = Style();
		return;
	}
	int i = 0;
	while (i < count) {
		long argument = arguments[i];
		long value = ArgumentOr(argument, 0);
		int next = i + 1;
		// Sub-parameters after a colon belong to their parameter.
		if (CSI_ARG_HAS_MORE(argument) && value != 38 && value != 48
				&& value != 58) {
			while (next < count && CSI_ARG_HAS_MORE(arguments[next - 1]))
				next++;
			if (value == 4 && i + 1 < count) {
				if (ArgumentOr(arguments[i + 1], 1) == 0)
					fStyle.attributes &= ~kUnderline;
				else
					fStyle.attributes |= kUnderline;
			}
			i = next;
			continue;
		}
		if (value >= 30 && value <= 37)
			fStyle.foreground = Color::Indexed((uint8_t)(value - 30));
		else if (value >= 90 && value <= 97)
			fStyle.foreground = Color::Indexed((uint8_t)(value - 90 + 8));
		else if (value >= 40 && value <= 47)
			fStyle.background = Color::Indexed((uint8_t)(value - 40));
		else if (value >= 100 && value <= 107)
			fStyle.background = Color::Indexed((uint8_t)(value - 100 + 8));
		else {
			switch (value) {
				case 0:
					fStyle = Style();
					break;
				case 1:
					fStyle.attributes |= kBold;
					break;
				case 2:
					fStyle.attributes |= kFaint;
					break;
				case 3:
					fStyle.attributes |= kItalic;
					break;
				case 4:
				case 21:
					fStyle.attributes |= kUnderline;
					break;
				case 7:
					fStyle.attributes |= kInverse;
					break;
				case 22:
					fStyle.attributes &= ~(kBold | kFaint);
					break;
				case 23:
					fStyle.attributes &= ~kItalic;
					break;
				case 24:
					fStyle.attributes &= ~kUnderline;
					break;
				case 27:
					fStyle.attributes &= ~kInverse;
					break;
				case 38:
					next = ExtendedColor(arguments, count, i, fStyle.foreground);
					break;
				case 39:
					fStyle.foreground = Color::Default();
					break;
				case 48:
					next = ExtendedColor(arguments, count, i, fStyle.background);
					break;
				case 49:
					fStyle.background = Color::Default();
					break;
				case 58: {
					// The underline's colour: read, so that its numbers are
					// not taken for attributes, and not kept.
					Color ignored;
					next = ExtendedColor(arguments, count, i, ignored);
					break;
				}
				default:
					break;
			}
		}
		i = next;
	}
}


// Reads the colour of a 38, 48 or 58 at `at`, in its semicolon form (38;5;N,
// 38;2;R;G;B) or its colon form (38:5:N, 38:2:R:G:B, 38:2:SPACE:R:G:B); the
// index of the parameter after it.
int
VorlaTerminalStream::ExtendedColor(const long arguments[], int count, int at,
	Color& color)
{
	std::vector<long> values;
	int next = at + 1;
	if (CSI_ARG_HAS_MORE(arguments[at])) {
		while (next < count) {
			values.push_back(arguments[next]);
			if (!CSI_ARG_HAS_MORE(arguments[next++]))
				break;
		}
	} else if (next < count) {
		long kind = ArgumentOr(arguments[next], 0);
		int wanted = kind == 5 ? 2 : kind == 2 ? 4 : 1;
		for (int i = 0; i < wanted && next < count; i++)
			values.push_back(arguments[next++]);
	}
	if (values.empty())
		return next;
	long kind = ArgumentOr(values[0], 0);
	size_t size = values.size();
	if (kind == 5 && size >= 2)
		color = Color::Indexed(ColorComponent(values[1]));
	else if (kind == 2 && size >= 4) {
		color = Color::Direct(ColorComponent(values[size - 3]),
			ColorComponent(values[size - 2]), ColorComponent(values[size - 1]));
	}
	return next;
}


void
VorlaTerminalStream::Encode(const std::vector<Cell>& cells,
	std::string& text, std::vector<Run>& runs)
{
	for (const Cell& cell : cells) {
		if (runs.empty() || runs.back().style != cell.style)
			runs.push_back(Run{(int32_t)text.size(), cell.style});
		AppendUtf8(text, cell.code);
	}
}
