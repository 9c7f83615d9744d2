/*
 * Runs the dry-run engine as a child process and checks its report, its handling of directives and
 * its exit status. Run gives it an input at end of file and a pipe for each output, reads both to
 * their end, collects the exit value and splits off what follows the report. RunJob stores
 * directives in a file and passes it second to last, where the engine looks for them. In those
 * results after[0] is the line that counts the directives, so their own output starts at after[1].
 */
#include <OS.h>

#include "Kits/kernel/ChildProcesses.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace ChildProcesses;

namespace {

struct Result {
	std::string output;
	std::string errors;
	status_t exitValue = -1;
	std::vector<std::string> lines;
	// The lines after the report, that is after "standard output: ...".
	std::vector<std::string> after;
};

class DryRunEngineTest : public testing::Test {
protected:
	void SetUp() override
	{
		fEngine = EnginePath();
		fInput = EndOfFilePipe();
	}
	void TearDown() override { close(fInput); }

	Result Run(const std::vector<std::string>& arguments,
		const std::vector<std::string>& env = {})
	{
		Result result;
		int output[2], errors[2];
		EXPECT_EQ(0, pipe2(output, O_CLOEXEC));
		EXPECT_EQ(0, pipe2(errors, O_CLOEXEC));
		std::vector<std::string> argv = {fEngine};
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		thread_id team = Load(argv, &env, fInput, output[1], errors[1]);
		// These copies of the write ends must go before reading: while this process holds one,
		// ReadAll would never meet the end of the file.
		close(output[1]);
		close(errors[1]);
		EXPECT_GT(team, 0);
		if (team > 0) {
			EXPECT_EQ(B_OK, resume_thread(team));
			// The engine writes little to standard error: read it last.
			result.output = ReadAll(output[0]);
			result.errors = ReadAll(errors[0]);
			// Waiting comes after the reads, because an engine that has filled a pipe blocks in
			// its write and would never exit.
			EXPECT_EQ(B_OK, wait_for_thread(team, &result.exitValue));
		}
		close(output[0]);
		close(errors[0]);
		result.lines = Lines(result.output);
		// Only the first "standard output:" line switches over, and it is itself left out. Without
		// a report `after` stays empty, which is why tests check its size before indexing.
		bool reported = false;
		for (const std::string& line : result.lines) {
			if (reported)
				result.after.push_back(line);
			else if (line.compare(0, 16, "standard output:") == 0)
				reported = true;
		}
		return result;
	}

	Result RunJob(const std::string& directives)
	{
		// No job.sco is written here; the name only moves the orchestra to the second to last
		// place.
		return Run({"-W", "-o", "out.wav", fDirectory.Write("job.orc", directives), "job.sco"});
	}

	std::string fEngine;
	int fInput = -1;
	TemporaryDirectory fDirectory;
};

}	// namespace

TEST_F(DryRunEngineTest, ReportsWhatItWasGiven)
{
	// The count of 6 includes the program itself. Empty words, outer spaces and quotes make the
	// report quote an argument, while an inner space does not. The padded word is second to last,
	// so it is also tried as the directive file.
	Result result = Run({"-o", "", "two words", "  padded ", "quote\"d"}, {"SFDIR=/sf", "SSDIR="});
	char directory[4096];
	ASSERT_NE(nullptr, getcwd(directory, sizeof(directory)));
	const std::vector<std::string> expected = {
		"vorla dry run: 6 arguments",
		"argument 0: " + fEngine,
		"argument 1: -o",
		"argument 2: \"\"",
		"argument 3: two words",
		"argument 4: \"  padded \"",
		"argument 5: \"quote\\\"d\"",
		"environment: SFDIR=/sf",
		"environment: SSDIR=",
		std::string("working directory: ") + directory,
		"standard input: at end of file",
		"standard output: not a terminal",
		"directives: none, \"  padded \" cannot be read (No such file or directory)",
	};
	EXPECT_EQ(expected, result.lines);
	EXPECT_EQ(0, result.exitValue);
	EXPECT_EQ("", result.errors);
}

TEST_F(DryRunEngineTest, DirectiveFileIsTheSecondToLastArgument)
{
	// With a single argument the second to last word is the engine's own path, which must not be
	// taken for a directive file.
	const struct {
		std::vector<std::string> arguments;
		std::string expectedLast;
	} cases[] = {
		{{}, "directives: none, no file argument"},
		{{"only"}, "directives: none, no file argument"},
		{{"first", "second"}, "directives: none, first cannot be read (No such file or directory)"},
		{{"-U", "wenfa", "sound.aif", "analysis.pv"},
			"directives: none, sound.aif cannot be read (No such file or directory)"},
	};
	for (const auto& entry : cases) {
		Result result = Run(entry.arguments);
		ASSERT_FALSE(result.lines.empty());
		EXPECT_EQ(entry.expectedLast, result.lines.back());
		EXPECT_EQ(0, result.exitValue);
	}
}

TEST_F(DryRunEngineTest, OnlyARegularFileIsRead)
{
	const std::string fifo = fDirectory.Path() + "/job.fifo";
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	// Should the engine open the FIFO after all, a writer that comes and goes
	// lets it go on, so that the test fails instead of hanging.
	std::atomic<bool> done(false);
	std::thread releaser([&] {
		// Gives the engine about 20 seconds (400 times 50 ms) to finish properly before the
		// releaser touches the FIFO.
		for (int i = 0; i < 400 && !done; i++)
			usleep(50000);
		while (!done) {
			// Without a reader a non-blocking open for writing fails at once, so the releaser
			// cannot hang on the FIFO itself.
			int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
			if (fd >= 0)
				close(fd);
			usleep(50000);
		}
	});

	const struct {
		std::string path;
		std::string reason;
	} cases[] = {
		{fDirectory.Path(), "a directory"},
		{fifo, "not a regular file"},
		{"/dev/zero", "not a regular file"},
		{"/dev/null", "not a regular file"},
		{fDirectory.Path() + "/missing", "No such file or directory"},
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.path);
		Result result = Run({entry.path, "job.sco"});
		ASSERT_FALSE(result.lines.empty());
		EXPECT_EQ("directives: none, " + entry.path + " cannot be read ("
			+ entry.reason + ")", result.lines.back());
		EXPECT_EQ(0, result.exitValue);
	}
	// Must precede the join, since the releaser's second loop ends only when this is set.
	done = true;
	releaser.join();
	unlink(fifo.c_str());
}

TEST_F(DryRunEngineTest, ReadsNoMoreThanItsLimit)
{
	// 64 MiB: a first directive, a hole of NULs, and a directive that the
	// limit cuts after ";dry-run exit 4", which must not run as that.
	const off_t kLimit = 64 * 1024 * 1024;
	const std::string kCut = ";dry-run exit 4";
	std::string path = fDirectory.Write("big.orc", ";dry-run print first\n");
	int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
	ASSERT_GE(fd, 0);
	const std::string tail = "\n" + kCut + "2\n;dry-run print beyond\n";
	// The cut text has 15 characters, so the tail starts 16 bytes before the limit: one for the
	// newline, 15 for ";dry-run exit 4". The "2" is the first byte beyond, and the whole directive
	// would read exit 42.
	off_t at = kLimit - (off_t)kCut.size() - 1;
	ASSERT_EQ((ssize_t)tail.size(), pwrite(fd, tail.data(), tail.size(), at));
	close(fd);

	Result result = Run({path, "job.sco"});
	EXPECT_EQ(0, result.exitValue);
	// One directive counted and one line printed: the cut directive is neither run nor counted,
	// and an exit value of 0 rules out both 4 and 42.
	ASSERT_EQ(2u, result.after.size());
	EXPECT_EQ("directives: 1 in " + path, result.after[0]);
	EXPECT_EQ("first", result.after[1]);
	EXPECT_EQ("vorla dry run: only the first 67108864 bytes of " + path
		+ " are read\n", result.errors);
}

TEST_F(DryRunEngineTest, FileWithoutDirectivesEndsTheRun)
{
	// Three near misses: a space after the semicolon, a word glued to the prefix, and an indented
	// line. None counts as a directive.
	Result result = RunJob("instr 1\n; dry-run print spaced\n;dry-runprint glued\n endin\n"
		"  ;dry-run print indented\n");
	ASSERT_EQ(1u, result.after.size());
	EXPECT_EQ(0u, result.after[0].find("directives: 0 in "));
	EXPECT_EQ(0, result.exitValue);
}

TEST_F(DryRunEngineTest, PrintsAndWritesToStandardError)
{
	Result result = RunJob("instr 1\n;dry-run print hello  world \n;dry-run stderr oops\n"
		";dry-run print\n;dry-run print last\r\n");
	// Text is kept as written after the one separating space, inner and trailing spaces included.
	// A print without text gives an empty line, and the carriage return of a CRLF ending is
	// dropped.
	const std::vector<std::string> expected = {"hello  world ", "", "last"};
	ASSERT_FALSE(result.after.empty());
	EXPECT_EQ(std::vector<std::string>(result.after.begin() + 1, result.after.end()), expected);
	EXPECT_EQ("oops\n", result.errors);
}

TEST_F(DryRunEngineTest, LinesAreNumberedAndPadded)
{
	Result result = RunJob(";dry-run lines 3 16\n;dry-run lines 2\n;dry-run lines 1 4\n");
	const std::vector<std::string> expected = {
		"line 1 of 3.....",
		"line 2 of 3.....",
		"line 3 of 3.....",
		"line 1 of 2",
		"line 2 of 2",
		"line 1 of 1",
	};
	ASSERT_FALSE(result.after.empty());
	EXPECT_EQ(std::vector<std::string>(result.after.begin() + 1, result.after.end()), expected);
}

TEST_F(DryRunEngineTest, ManyLinesArriveComplete)
{
	Result result = RunJob(";dry-run lines 20000 80\n");
	ASSERT_EQ(20001u, result.after.size());
	for (size_t i = 1; i < result.after.size(); i += 4999) {
		SCOPED_TRACE(i);
		EXPECT_EQ(80u, result.after[i].size());
		EXPECT_EQ(0u, result.after[i].find("line " + std::to_string(i) + " of 20000."));
	}
}

TEST_F(DryRunEngineTest, LongLineAndLineWithNul)
{
	Result result = RunJob(";dry-run long 3000\n;dry-run long 0\n;dry-run nul\n");
	ASSERT_EQ(4u, result.after.size());
	ASSERT_EQ(3000u, result.after[1].size());
	EXPECT_EQ("0123456789", result.after[1].substr(0, 10));
	// The digits repeat every ten characters, so offset 2999 holds a 9.
	EXPECT_EQ("9", result.after[1].substr(2999));
	EXPECT_EQ("", result.after[2]);
	// The length is given because a plain C string would end at the NUL: 10 characters, the NUL
	// and 9 more make 20.
	EXPECT_EQ(std::string("before NUL\0after NUL", 20), result.after[3]);
}

TEST_F(DryRunEngineTest, ExitEndsTheDirectives)
{
	Result result = RunJob(";dry-run print before\n;dry-run exit 42\n;dry-run print after\n");
	EXPECT_EQ(42, result.exitValue);
	ASSERT_EQ(2u, result.after.size());
	EXPECT_EQ("before", result.after[1]);
}

TEST_F(DryRunEngineTest, BadDirectivesAreReportedAndSkipped)
{
	// Covers an unknown word, missing, negative, surplus and oversized numbers, forms such as 1e3
	// and nan, and 256, one above the largest exit status.
	const char* bad[] = {
		";dry-run frobnicate 3",
		";dry-run lines",
		";dry-run lines -1",
		";dry-run lines 3 x",
		";dry-run lines 99999999999",
		";dry-run long 1e3",
		";dry-run sleep -1",
		";dry-run sleep soon",
		";dry-run child nan",
		";dry-run exit 256",
		";dry-run exit",
	};
	for (const char* directive : bad) {
		SCOPED_TRACE(directive);
		// The valid print after each bad directive shows that the run goes on.
		Result result = RunJob(std::string(directive) + "\n;dry-run print still here\n");
		EXPECT_EQ(0, result.exitValue);
		ASSERT_EQ(2u, result.after.size());
		EXPECT_EQ("still here", result.after[1]);
		EXPECT_EQ(0u, result.errors.find("vorla dry run: ")) << result.errors;
	}
}

TEST_F(DryRunEngineTest, SleepAndChildDoNotHoldTheRunBack)
{
	Result result = RunJob(";dry-run sleep 0.01\n;dry-run child 0\n;dry-run print end\n");
	ASSERT_EQ(3u, result.after.size());
	// Only the start is compared, as the process number differs from run to run.
	EXPECT_EQ(0u, result.after[1].find("child: process "));
	EXPECT_EQ("end", result.after[2]);
}

TEST_F(DryRunEngineTest, HelpOnlyAsTheSoleArgument)
{
	Result help = Run({"--help"});
	EXPECT_EQ(0, help.exitValue);
	for (const char* directive : {"print TEXT", "stderr TEXT", "lines N [WIDTH]", "long N",
			"nul", "stdin", "fds", "child SECONDS", "sleep SECONDS", "exit STATUS"}) {
		EXPECT_NE(std::string::npos, help.output.find(std::string(";dry-run ") + directive))
			<< directive;
	}
	EXPECT_EQ(std::string::npos, help.output.find("argument 0:"));

	// With other arguments beside it, --help is reported like any word. It stands in lines[2],
	// after the count and argument 0.
	Result notHelp = Run({"--help", "job.orc", "job.sco"});
	ASSERT_GT(notHelp.lines.size(), 2u);
	EXPECT_EQ("argument 1: --help", notHelp.lines[2]);
}
