// The dry-run engine: a stand-in for the Vorla engine. It reports what it was
// given and then follows the ";dry-run " directives in the job's first file.

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

// Prints the process's arguments, environment and standard streams, then acts out a small script
// taken from one of its arguments. Control runs straight down from main: report, then
// note_sound_switches, then run_directives, which collects the matching lines and hands them one
// by one to run_directive until one asks to end. The order matters because the stages share
// file-level state: the report's probe of standard input may take a byte that read_stdin must give
// back, and the switch scan sets the output name and formats that write_sound uses. Malformed
// directives go to complain and leave the exit status alone.
extern char** environ;

namespace {

const char kPrefix[] = ";dry-run ";
const size_t kMaxDirectives = 100000;
// read_directive_file reads up to one byte past this, to tell a file of exactly this size from a
// longer one.
const size_t kMaxDirectiveFileBytes = 64 * 1024 * 1024;
const long long kMaxLines = 1000000000LL;
const long long kMaxLong = 256LL * 1024 * 1024;
const long long kMaxWidth = 1024 * 1024;
// 31 days, 2678400 seconds, which keeps the whole seconds well within time_t when wait_seconds
// converts them.
const double kMaxSeconds = 31 * 24 * 3600.0;
// Tested before a block is appended, so the text kept may pass it by up to one read buffer less a
// byte.
const size_t kMaxStdin = 64 * 1024 * 1024;

const char kHelp[] =
	"usage: vorla [switches] ... FILE1 FILE2\n"
	"\n"
	"This is the dry-run engine, a stand-in for the Vorla engine. It renders\n"
	"nothing. It prints what it was given: each argument, numbered (empty ones\n"
	"show as \"\"), each environment entry, the working directory, whether its\n"
	"standard input is at end of file and whether its standard output is a\n"
	"terminal. Then it follows the directives in FILE1, the second-to-last\n"
	"argument (the orchestra of a synthesis run, the sound input of an\n"
	"analysis run). A directive is a line that starts with \";dry-run \":\n"
	"\n"
	"  ;dry-run print TEXT        print TEXT on standard output\n"
	"  ;dry-run stderr TEXT       print TEXT on standard error\n"
	"  ;dry-run lines N [WIDTH]   print N numbered lines as fast as possible,\n"
	"                             each padded with dots to WIDTH characters\n"
	"  ;dry-run long N            print one line of N characters\n"
	"  ;dry-run nul               print a line with a NUL character inside\n"
	"  ;dry-run stdin             read standard input and say what came\n"
	"  ;dry-run fds               list the open file descriptors\n"
	"  ;dry-run child SECONDS     start a child process that sleeps SECONDS\n"
	"  ;dry-run sleep SECONDS     wait SECONDS (fractions allowed)\n"
	"  ;dry-run exit STATUS       end now with exit status STATUS (0-255)\n"
	"  ;dry-run sound SECONDS     write SECONDS of a two-channel 44.1 kHz tone\n"
	"                             to the sound output file (-o FILE, in SFDIR\n"
	"                             when relative and set), in the file and\n"
	"                             sample format the switches ask for\n"
	"\n"
	"Directives run in the order they appear. An unknown or malformed\n"
	"directive is reported on standard error and skipped. Only a regular file\n"
	"is read, and only its first 64 MiB. Without directives, or when FILE1\n"
	"cannot be read, the run ends after the report with status 0.\n"
	"\n"
	"  vorla --help               show this text\n";

// Standard input is probed by reading one byte; the byte is kept here for
// the stdin directive.
std::string sStdinPushback;
// Set once standard input has ended or read_stdin is done with it. From then on a stdin directive
// does not read again and reports 0 bytes.
bool sStdinAtEnd = false;

// What a sound directive writes: the -o file and the format switches.
std::string sSoundOutput;
// The file format and the sample format are kept apart because separate switches set them;
// write_sound ORs the two into the one format value libsndfile takes.
int sSoundFileFormat = SF_FORMAT_WAV;
int sSoundSampleFormat = SF_FORMAT_PCM_16;

// Writes by length, so a NUL inside the line does not cut it short. The flush after each line
// keeps standard output and standard error in step when both go to the same place, and lets a
// reader see a line before a following sleep.
void
emit(FILE* stream, const std::string& line)
{
	fwrite(line.data(), 1, line.size(), stream);
	fputc('\n', stream);
	fflush(stream);
}

void
complain(const std::string& text)
{
	emit(stderr, "vorla dry run: " + text);
}

// Shown as it is unless that would hide something: empty, spaces at the
// ends, quotes or control characters.
std::string
visible(const std::string& text)
{
	bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ';
	for (unsigned char c : text) {
		// The bytes must be unsigned here: as signed chars, those from 0x80 up would be negative
		// and count as control characters. As it is, UTF-8 text passes unchanged.
		if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
			plain = false;
	}
	if (plain)
		return text;
	std::string quoted = "\"";
	for (unsigned char c : text) {
		switch (c) {
			case '"':
				quoted += "\\\"";
				break;
			case '\\':
				quoted += "\\\\";
				break;
			case '\n':
				quoted += "\\n";
				break;
			case '\t':
				quoted += "\\t";
				break;
			case '\r':
				quoted += "\\r";
				break;
			default:
				if (c < 0x20 || c == 0x7f) {
					// An escape takes four characters and the terminator, so 0x1b becomes \x1b and
					// fits.
					char escape[8];
					snprintf(escape, sizeof(escape), "\\x%02x", c);
					quoted += escape;
				} else
					quoted += (char)c;
		}
	}
	return quoted + "\"";
}

// Tells the state of standard input without waiting for it. The order of the tests matters: a
// terminal is ruled out before the read, so that no typed input is taken, and the poll comes
// before the read, which could otherwise block on an open but silent pipe.
std::string
describe_stdin()
{
	if (fcntl(STDIN_FILENO, F_GETFD) < 0)
		return "closed";
	if (isatty(STDIN_FILENO))
		return "a terminal";
	struct pollfd poller = {STDIN_FILENO, POLLIN, 0};
	int ready;
	do
		ready = poll(&poller, 1, 0);
	while (ready < 0 && errno == EINTR);
	// Zero means neither data nor a hang-up. A pipe whose writers are gone counts as ready, and
	// the read below then returns 0.
	if (ready == 0)
		return "open, no data yet";
	char byte;
	ssize_t got;
	do
		got = read(STDIN_FILENO, &byte, 1);
	while (got < 0 && errno == EINTR);
	if (got == 0) {
		sStdinAtEnd = true;
		return "at end of file";
	}
	if (got < 0)
		return std::string("cannot be read (") + strerror(errno) + ")";
	// The probe took this byte from the stream; read_stdin puts it in front of what it reads, so
	// its count and first line come out whole.
	sStdinPushback.assign(1, byte);
	return "has data";
}

void
report(int argc, char** argv)
{
	emit(stdout, "vorla dry run: " + std::to_string(argc)
		+ (argc == 1 ? " argument" : " arguments"));
	for (int i = 0; i < argc; i++)
		emit(stdout, "argument " + std::to_string(i) + ": " + visible(argv[i]));
	if (environ == nullptr || environ[0] == nullptr)
		emit(stdout, "environment: (empty)");
	else {
		for (char** entry = environ; *entry != nullptr; entry++)
			emit(stdout, std::string("environment: ") + visible(*entry));
	}
	std::vector<char> directory(PATH_MAX + 1);
	if (getcwd(directory.data(), directory.size()) != nullptr)
		emit(stdout,
			std::string("working directory: ") + visible(directory.data()));
	else
		emit(stdout,
			std::string("working directory: (unknown: ") + strerror(errno)
				+ ")");
	emit(stdout, "standard input: " + describe_stdin());
	emit(stdout, std::string("standard output: ")
		+ (isatty(STDOUT_FILENO) ? "a terminal" : "not a terminal"));
}

// Takes digits alone: no sign, space or suffix. At most 18 of them, leading zeros included, stay
// below the long long maximum of about 9.2e18, so strtoll cannot overflow. An over-limit number is
// still stored in `value`, so callers may use it only on true.
bool
parse_count(const std::string& text, long long limit, long long& value)
{
	if (text.empty() || text.size() > 18)
		return false;
	for (char c : text) {
		if (c < '0' || c > '9')
			return false;
	}
	value = strtoll(text.c_str(), nullptr, 10);
	return value <= limit;
}

bool
parse_seconds(const std::string& text, double& seconds)
{
	if (text.empty())
		return false;
	char* end;
	errno = 0;
	seconds = strtod(text.c_str(), &end);
	// strtod takes more than is wanted here. errno catches numbers out of range, the end check
	// trailing text such as "5s", isfinite "inf" and "nan", and the last test hexadecimal: "0x10"
	// would otherwise pass as 16. "1e3" is accepted as 1000.
	return errno == 0 && *end == '\0' && isfinite(seconds) && seconds >= 0
		&& seconds <= kMaxSeconds
		&& text.find_first_of("xXpP") == std::string::npos;
}

void
wait_seconds(double seconds)
{
	timespec delay;
	delay.tv_sec = (time_t)seconds;
	// For 2.25 seconds tv_sec is 2 and tv_nsec 250000000.
	delay.tv_nsec = (long)((seconds - (double)delay.tv_sec) * 1e9);
	// nanosleep rejects a nanosecond field of 1000000000 or more, so a product rounded up that far
	// is held just below it.
	if (delay.tv_nsec >= 1000000000L)
		delay.tv_nsec = 999999999L;
	// When a signal interrupts it, nanosleep writes the time left back into `delay`, so the loop
	// waits for the rest and not for the whole time again.
	while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
	}
}

// Runs of spaces and tabs count as one separator and those at the ends are dropped: " 10  80 "
// gives "10" and "80", and blank text gives no words.
std::vector<std::string>
split_words(const std::string& text)
{
	std::vector<std::string> words;
	size_t at = 0;
	while (at < text.size()) {
		size_t start = text.find_first_not_of(" \t", at);
		if (start == std::string::npos)
			break;
		size_t end = text.find_first_of(" \t", start);
		if (end == std::string::npos)
			end = text.size();
		words.push_back(text.substr(start, end - start));
		at = end;
	}
	return words;
}

void
print_lines(long long count, long long width)
{
	std::string line;
	for (long long i = 1; i <= count; i++) {
		line = "line " + std::to_string(i) + " of " + std::to_string(count);
		if ((long long)line.size() < width)
			line.append((size_t)(width - (long long)line.size()), '.');
		emit(stdout, line);
	}
}

void
print_long(long long length)
{
	static const char kDigits[] = "0123456789";
	std::string chunk;
	// The chunk is 65540 characters, a multiple of ten, so the digits run on unbroken from one
	// chunk to the next. A length of 70000 is written as 65540 and then 4460.
	for (int i = 0; i < 6554; i++)
		chunk += kDigits;
	long long left = length;
	while (left > 0) {
		size_t piece = left < (long long)chunk.size()
			? (size_t)left : chunk.size();
		fwrite(chunk.data(), 1, piece, stdout);
		left -= (long long)piece;
	}
	fputc('\n', stdout);
	fflush(stdout);
}

// Blocks until standard input ends or fails, then reports the size and the start of what came,
// beginning with the byte the probe took.
void
read_stdin()
{
	std::string got = sStdinPushback;
	sStdinPushback.clear();
	bool truncated = false;
	if (!sStdinAtEnd) {
		char buffer[65536];
		for (;;) {
			ssize_t count = read(STDIN_FILENO, buffer, sizeof(buffer));
			if (count < 0 && errno == EINTR)
				continue;
			if (count < 0) {
				complain(std::string("stdin: cannot read standard input: ")
					+ strerror(errno));
				break;
			}
			if (count == 0)
				break;
			// Past the limit the loop goes on reading and discards the data, so the writer at the
			// other end can finish instead of blocking on a full pipe. The "+" after the byte
			// count marks such a cut.
			if (got.size() < kMaxStdin)
				got.append(buffer, (size_t)count);
			else
				truncated = true;
		}
		sStdinAtEnd = true;
	}
	if (got.empty()) {
		emit(stdout, "stdin: at end of file, 0 bytes");
		return;
	}
	std::string line = "stdin: " + std::to_string(got.size())
		+ (truncated ? "+" : "") + (got.size() == 1 ? " byte" : " bytes");
	std::string first = got.substr(0, got.find('\n'));
	if (first.size() > 60)
		first = first.substr(0, 60) + "...";
	emit(stdout, line + ", first line: " + visible(first));
}

void
list_descriptors()
{
	DIR* directory = opendir("/proc/self/fd");
	if (directory == nullptr) {
		complain(
			std::string("fds: cannot list descriptors: ") + strerror(errno));
		return;
	}
	// The listing itself holds a descriptor open while it reads; it is left out because it is not
	// one the process was given.
	int own = dirfd(directory);
	std::vector<int> descriptors;
	while (struct dirent* entry = readdir(directory)) {
		if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
			continue;
		int fd = atoi(entry->d_name);
		if (fd != own)
			descriptors.push_back(fd);
	}
	closedir(directory);
	std::sort(descriptors.begin(), descriptors.end());
	std::string line = "open descriptors:";
	for (int fd : descriptors)
		line += " " + std::to_string(fd);
	emit(stdout, line);
}

void
start_child(double seconds)
{
	// Text still buffered at the fork would exist in both processes and could be written twice.
	fflush(stdout);
	fflush(stderr);
	pid_t pid = fork();
	if (pid < 0) {
		complain(
			std::string("child: cannot start a child: ") + strerror(errno));
		return;
	}
	if (pid == 0) {
		wait_seconds(seconds);
		// _exit skips the exit handlers and stdio flushing inherited from the parent. The parent
		// does not wait for the child, which may outlive the run and holds its inherited
		// descriptors open until it ends.
		_exit(0);
	}
	char text[128];
	snprintf(text, sizeof(text), "child: process %d sleeps %g seconds",
		(int)pid, seconds);
	emit(stdout, text);
}

// The switches a sound directive obeys, as the engine reads them.
void
note_sound_switches(int argc, char** argv)
{
	static const struct { const char* option; int format; bool sample; }
	kSwitches[] = {
		{ "-W", SF_FORMAT_WAV, false }, { "-A", SF_FORMAT_AIFF, false },
		{ "-J", SF_FORMAT_IRCAM, false }, { "-h", SF_FORMAT_RAW, false },
		{ "-c", SF_FORMAT_PCM_S8, true }, { "-8", SF_FORMAT_PCM_U8, true },
		{ "-a", SF_FORMAT_ALAW, true }, { "-u", SF_FORMAT_ULAW, true },
		{ "-s", SF_FORMAT_PCM_16, true }, { "-l", SF_FORMAT_PCM_32, true },
		{ "-f", SF_FORMAT_FLOAT, true }
	};
	// The bound leaves out the two trailing file arguments, and -o needs its value before them
	// too. For "vorla -W -o out.wav a b" argc is 6, so i covers 1 to 3. Switches must match
	// exactly, and the last one given for a setting wins.
	for (int i = 1; i < argc - 2; i++) {
		if (strcmp(argv[i], "-o") == 0 && i + 1 < argc - 2) {
			sSoundOutput = argv[++i];
			continue;
		}
		for (const auto& entry : kSwitches) {
			if (strcmp(argv[i], entry.option) != 0)
				continue;
			(entry.sample ? sSoundSampleFormat : sSoundFileFormat)
				= entry.format;
		}
	}
}

// A tone that rises and swells, so that its waveform shows something.
void
write_sound(double seconds)
{
	if (sSoundOutput.empty()) {
		complain("sound needs a sound output file (-o FILE)");
		return;
	}
	std::string path = sSoundOutput;
	const char* directory = getenv("SFDIR");
	if (path[0] != '/' && directory != NULL && directory[0] != '\0')
		path = std::string(directory) + "/" + path;
	SF_INFO info;
	// libsndfile takes the rate, channels and format from here when writing; the other fields
	// start at zero. A format pair it does not support makes sf_open return NULL, which is
	// reported below.
	memset(&info, 0, sizeof(info));
	info.samplerate = 44100;
	info.channels = 2;
	info.format = sSoundFileFormat | sSoundSampleFormat;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (file == NULL) {
		complain("sound: cannot write " + visible(path) + ": "
			+ sf_strerror(NULL));
		return;
	}
	const long frames = (long)(seconds * 44100);
	std::vector<float> block(2 * 4410);
	for (long done = 0; done < frames; done += 4410) {
		// A block is a tenth of a second. At 1.25 seconds there are 55125 frames: twelve full
		// blocks and a last one of 2205. Zero seconds writes no frames but still creates the file.
		const long count = std::min(4410L, frames - done);
		for (long i = 0; i < count; i++) {
			const double t = (done + i) / 44100.0;
			// Half a sine over the whole duration: silent at both ends, 0.8 at the middle. Below
			// 0.1 seconds the divisor stays at 0.1, so the sound stops before the arc is complete.
			const double swell = 0.8 * sin(M_PI * t / std::max(seconds, 0.1));
			// The pitch heard is the rate of change of the phase, 220 + 80t Hz, so it rises twice
			// as fast as the factor suggests: 300 Hz after one second. The right channel stays at
			// 330 Hz.
			block[2 * i] = (float)(swell * sin(2 * M_PI * (220 + 40 * t) * t));
			block[2 * i + 1] = (float)(0.5 * swell
				* sin(2 * M_PI * 330 * t));
		}
		sf_writef_float(file, block.data(), count);
	}
	sf_close(file);
	emit(stdout, "sound: " + std::to_string(frames) + " frames to "
		+ visible(path));
}

// Returns false when the run is to end.
bool
run_directive(const std::string& body, int& status)
{
	// The name ends at the first space. print and stderr use the rest exactly as written, inner
	// spaces included, while the directives with numbers use the split words. With no space the
	// rest is empty, so a bare "print" prints an empty line.
	size_t space = body.find(' ');
	std::string name = body.substr(0, space);
	std::string rest = space == std::string::npos ? "" : body.substr(space + 1);
	std::vector<std::string> words = split_words(rest);

	if (name == "print") {
		emit(stdout, rest);
	} else if (name == "stderr") {
		emit(stderr, rest);
	} else if (name == "lines") {
		long long count, width = 0;
		// The tests run left to right, so the word count is known to fit before a word is used.
		// Without a second word the width stays 0, which means no padding.
		if (words.empty() || words.size() > 2
			|| !parse_count(words[0], kMaxLines, count)
			|| (words.size() == 2 && !parse_count(words[1], kMaxWidth, width)))
			complain("lines needs a count up to " + std::to_string(kMaxLines)
				+ " and an optional width up to " + std::to_string(kMaxWidth)
				+ ": " + visible(rest));
		else
			print_lines(count, width);
	} else if (name == "long") {
		long long length;
		if (words.size() != 1 || !parse_count(words[0], kMaxLong, length))
			complain("long needs a length up to " + std::to_string(kMaxLong)
				+ ": " + visible(rest));
		else
			print_long(length);
	} else if (name == "nul") {
		static const char kLine[] = "before NUL\0after NUL\n";
		// The length comes from the array, because anything that treats the text as a C string
		// would stop at the inner NUL. One is subtracted for the terminator, which leaves 21
		// bytes.
		fwrite(kLine, 1, sizeof(kLine) - 1, stdout);
		fflush(stdout);
	} else if (name == "stdin") {
		read_stdin();
	} else if (name == "fds") {
		list_descriptors();
	} else if (name == "sound") {
		double seconds;
		// A tighter limit than parse_seconds sets, since the length decides how much is written to
		// disk: an hour is 158760000 frames.
		if (words.size() != 1 || !parse_seconds(words[0], seconds)
			|| seconds > 3600)
			complain("sound needs a number of seconds up to 3600: "
				+ visible(rest));
		else
			write_sound(seconds);
	} else if (name == "child" || name == "sleep") {
		double seconds;
		if (words.size() != 1 || !parse_seconds(words[0], seconds))
			complain(name + " needs a number of seconds: " + visible(rest));
		else if (name == "child")
			start_child(seconds);
		else
			wait_seconds(seconds);
	} else if (name == "exit") {
		long long value;
		if (words.size() != 1 || !parse_count(words[0], 255, value))
			complain("exit needs a status from 0 to 255: " + visible(rest));
		else {
			status = (int)value;
			return false;
		}
	} else
		complain("unknown directive: " + visible(body));
	return true;
}

// The directives file's text, at most kMaxDirectiveFileBytes of it. Only a
// regular file is read: a FIFO would block the open or the read, and a
// device such as /dev/zero never ends.
bool
read_directive_file(const char* path, std::string& text, bool& truncated,
	std::string& reason)
{
	struct stat status;
	if (stat(path, &status) != 0) {
		reason = strerror(errno);
		return false;
	}
	if (S_ISDIR(status.st_mode)) {
		reason = "a directory";
		return false;
	}
	if (!S_ISREG(status.st_mode)) {
		reason = "not a regular file";
		return false;
	}
	// O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the stat, and
	// O_NOCTTY keeps a terminal from becoming the controlling one.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0) {
		reason = strerror(errno);
		return false;
	}
	// The name may have been given to something else since the stat.
	if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
		close(fd);
		reason = "not a regular file";
		return false;
	}

	text.clear();
	truncated = false;
	char buffer[65536];
	for (;;) {
		// Room for one byte beyond the limit, which shows that there is more. It cannot reach 0,
		// which would look like the end of the file, because the loop ends as soon as that extra
		// byte arrives.
		size_t room = kMaxDirectiveFileBytes + 1 - text.size();
		ssize_t count = read(fd, buffer, std::min(room, sizeof(buffer)));
		if (count < 0 && errno == EINTR)
			continue;
		if (count < 0) {
			reason = strerror(errno);
			close(fd);
			return false;
		}
		if (count == 0)
			break;
		text.append(buffer, (size_t)count);
		if (text.size() > kMaxDirectiveFileBytes) {
			// A line cut at the limit could be a different directive
			// ("exit 42" read as "exit 4"): it goes with the rest.
			text.resize(kMaxDirectiveFileBytes);
			size_t lastNewline = text.rfind('\n');
			// With no newline in the part read, no line is known to be complete and nothing is
			// kept.
			text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
			truncated = true;
			break;
		}
	}
	close(fd);
	return true;
}

// Gathers all directives before running the first, so that their number is printed ahead of their
// output. The result is 0 unless an exit directive sets another status; an unreadable file also
// gives 0.
int
run_directives(const char* path)
{
	std::string text;
	bool truncated = false;
	std::string reason;
	if (!read_directive_file(path, text, truncated, reason)) {
		emit(stdout, std::string("directives: none, ") + visible(path)
			+ " cannot be read (" + reason + ")");
		return 0;
	}
	if (truncated) {
		complain("only the first " + std::to_string(kMaxDirectiveFileBytes)
			+ " bytes of " + visible(path) + " are read");
	}

	std::vector<std::string> directives;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(at, end - at);
		at = end + 1;
		// Files with CRLF line ends work too: without this the '\r' would become part of the last
		// word and "exit 3" would be refused.
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// The prefix must stand at the very start of the line, and a shorter line does not match.
		// Its 9 characters are cut off below, so ";dry-run print hi" is kept as "print hi".
		if (line.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0)
			continue;
		// Tested when a further directive turns up, so a file with exactly the maximum brings no
		// complaint.
		if (directives.size() == kMaxDirectives) {
			complain("only the first " + std::to_string(kMaxDirectives)
				+ " directives are followed");
			break;
		}
		directives.push_back(line.substr(sizeof(kPrefix) - 1));
	}

	emit(stdout, "directives: " + std::to_string(directives.size()) + " in "
		+ visible(path));
	int status = 0;
	for (const std::string& directive : directives) {
		if (!run_directive(directive, status))
			break;
	}
	return status;
}

}	// namespace

int
main(int argc, char** argv)
{
	// Recognised only as the sole argument; among others, --help is reported like any argument.
	if (argc == 2 && strcmp(argv[1], "--help") == 0) {
		fputs(kHelp, stdout);
		return 0;
	}
	report(argc, argv);
	if (argc < 3) {
		emit(stdout, "directives: none, no file argument");
		return 0;
	}
	note_sound_switches(argc, argv);
	// With at least two arguments after the program name this index is 1 or more, so the program's
	// own name is not taken for the file.
	int status = run_directives(argv[argc - 2]);
	fflush(stdout);
	fflush(stderr);
	return status;
}
