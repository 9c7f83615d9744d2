#ifndef VO_TERMINAL_STREAM_H
#define VO_TERMINAL_STREAM_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct VTerm;

// Turns what a program writes to a terminal into the text a terminal's log
// would keep: escape sequences are read by libvterm's parser, colours and
// attributes become runs, and the line being written is rewritten in place
// by carriage returns, backspaces and erases. Every finished line is kept.
// Free of the display; one thread at a time.
class VorlaTerminalStream {
public:
	// A colour as the program chose it: the terminal's default, one of the
	// 256 palette entries (its RGB value the usual one), or a direct RGB.
	struct Color {
		enum Kind : uint8_t { kDefault = 0, kIndexed = 1, kDirect = 2 };

		Kind kind = kDefault;
		uint8_t index = 0;
		uint8_t red = 0;
		uint8_t green = 0;
		uint8_t blue = 0;

		static Color Default() { return Color(); }
		static Color Indexed(uint8_t index);
		static Color Direct(uint8_t red, uint8_t green, uint8_t blue);
		bool IsDefault() const { return kind == kDefault; }
		bool operator==(const Color& other) const;
		bool operator!=(const Color& other) const { return !(*this == other); }
	};

	enum {
		kBold = 1 << 0,
		kFaint = 1 << 1,
		kItalic = 1 << 2,
		kUnderline = 1 << 3,
		kInverse = 1 << 4
	};

	struct Style {
		Color foreground;
		Color background;
		uint8_t attributes = 0;

		bool IsPlain() const;
		bool operator==(const Style& other) const;
		bool operator!=(const Style& other) const { return !(*this == other); }
	};

	// A style that holds from byte `offset` of its text to the next run.
	struct Run {
		int32_t offset;
		Style style;

		bool operator==(const Run& other) const
			{ return offset == other.offset && style == other.style; }
	};

	VorlaTerminalStream();
	~VorlaTerminalStream();

	void Write(const char* bytes, size_t length);

	// Moves the lines finished since the last call, each ending with a
	// newline, to the end of `text`, and their runs to `runs`, their offsets
	// counted from the start of `text`.
	void TakeFinished(std::string& text, std::vector<Run>& runs);
	bool HasFinished() const { return !fFinished.empty(); }

	// The line still being written, as it stands; replaces `text` and `runs`.
	void GetLine(std::string& text, std::vector<Run>& runs) const;
	// Whether the line changed since the last GetLine or TakeFinished.
	bool LineChanged() const { return fLineChanged; }

private:
	struct Cell {
		char32_t code;
		Style style;
	};

	VorlaTerminalStream(const VorlaTerminalStream&) = delete;
	VorlaTerminalStream& operator=(const VorlaTerminalStream&) = delete;

	enum Guard { kGuardGround, kGuardEscape, kGuardSequence };

	bool ReachesParser(unsigned char byte);
	void Parse(const char* bytes, size_t length);
	bool ParserAtRest() const;
	size_t WritePlain(const char* bytes, size_t length);
	size_t WriteThroughParser(const char* bytes, size_t length);

	static int TextStub(const char* bytes, size_t length, void* user);
	static int ControlStub(unsigned char control, void* user);
	static int EscapeStub(const char* bytes, size_t length, void* user);
	static int CsiStub(const char* leader, const long arguments[],
		int count, const char* intermediates, char command, void* user);
	static int StringStub(const char* command, size_t length, void* user);

	int Text(const char* bytes, size_t length);
	void Control(unsigned char control);
	void Escape(const char* bytes, size_t length);
	void Csi(const char* leader, const long arguments[], int count,
		const char* intermediates, char command);
	void EndIgnoredString();

	void Decode(unsigned char byte);
	void FlushPartialCharacter();
	void PutPlain(const char* bytes, size_t length);
	void ToCells();
	void Put(char32_t code);
	void NewLine();
	void EraseInLine(long mode);
	void MoveTo(long column);
	void SelectGraphicRendition(const long arguments[], int count);
	int ExtendedColor(const long arguments[], int count, int at,
		Color& color);

	static void Encode(const std::vector<Cell>& cells, std::string& text,
		std::vector<Run>& runs);

	VTerm* fTerminal;
	// The line being written is either cells, or, while it holds only
	// printable ASCII (a byte a cell) and the cells are empty, its bytes
	// and their runs: most lines never need cells.
	std::vector<Cell> fLine;
	std::string fPlain;
	std::vector<Run> fPlainRuns;
	size_t fColumn;
	bool fLineChanged;
	Style fStyle;
	bool fInIgnoredString;
	std::string fHeld;
	Guard fGuard;
	int fSeparators;
	// An OSC, DCS, APC, PM or SOS string may have begun: until the parser
	// calls back, every byte goes through it.
	bool fMaybeInString;
	bool fStringOpened;

	// A UTF-8 character begun and not yet complete.
	char32_t fPartialCode;
	int fPartialNeeded;
	unsigned char fPartialLow;
	unsigned char fPartialHigh;

	std::string fFinished;
	std::vector<Run> fFinishedRuns;
};

#endif	// VO_TERMINAL_STREAM_H
