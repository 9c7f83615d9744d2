// The terminal stream on any bytes, split into writes where the input says:
// it never crashes, and its text is valid UTF-8 with no control character
// but newline and tab, its runs inside the text and in order.

#include "VoTerminalStream.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef VorlaTerminalStream::Run TextRun;


bool
IsValidUtf8(const std::string& text)
{
	size_t i = 0;
	while (i < text.size()) {
		unsigned char byte = (unsigned char)text[i];
		int needed;
		unsigned char low = 0x80, high = 0xbf;
		if (byte < 0x80)
			needed = 0;
		else if (byte >= 0xc2 && byte <= 0xdf)
			needed = 1;
		else if (byte >= 0xe0 && byte <= 0xef) {
			needed = 2;
			if (byte == 0xe0)
				low = 0xa0;
			else if (byte == 0xed)
				high = 0x9f;
		} else if (byte >= 0xf0 && byte <= 0xf4) {
			needed = 3;
			if (byte == 0xf0)
				low = 0x90;
			else if (byte == 0xf4)
				high = 0x8f;
		} else
			return false;
		i++;
		for (int k = 0; k < needed; k++, i++) {
			if (i >= text.size())
				return false;
			unsigned char next = (unsigned char)text[i];
			if (next < low || next > high)
				return false;
			low = 0x80;
			high = 0xbf;
		}
	}
	return true;
}


void
Check(const std::string& text, const std::vector<TextRun>& runs)
{
	if (!IsValidUtf8(text))
		abort();
	for (char c : text) {
		unsigned char byte = (unsigned char)c;
		if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f)
			abort();
	}
	int32_t previous = -1;
	for (const TextRun& run : runs) {
		if (run.offset <= previous || (size_t)run.offset >= text.size())
			abort();
		previous = run.offset;
	}
}

}	// namespace


// The first byte says how long the writes are; the rest is the stream.
extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size == 0)
		return 0;
	size_t piece = (size_t)data[0] % 17 + 1;
	const char* bytes = reinterpret_cast<const char*>(data + 1);
	size_t length = size - 1;

	VorlaTerminalStream stream;
	std::string finished;
	std::vector<TextRun> runs;
	std::string line;
	std::vector<TextRun> lineRuns;
	for (size_t at = 0; at < length; at += piece) {
		size_t count = length - at < piece ? length - at : piece;
		stream.Write(bytes + at, count);
		std::string taken;
		std::vector<TextRun> takenRuns;
		stream.TakeFinished(taken, takenRuns);
		Check(taken, takenRuns);
		if (!taken.empty() && taken.back() != '\n')
			abort();
		finished += taken;
		stream.GetLine(line, lineRuns);
		Check(line, lineRuns);
		if (line.find('\n') != std::string::npos)
			abort();
	}
	return 0;
}
