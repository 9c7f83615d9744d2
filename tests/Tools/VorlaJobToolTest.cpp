/*
 * Runs the built vorla-job program as a child process and checks its exit status, its two output
 * streams and the files it leaves behind. Most tests build a job in this process with the job
 * classes, save it in the fixture's scratch directory and let `show` or `args` read it from there;
 * for `new` the tool writes the file and is then run again to read it. Success is expected as
 * status 0, and a failure as status 2 with one line on standard error. The job classes are
 * registered once, before the first test.
 */
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>
#include <Message.h>

#include "ToolProcess.h"
#include "VoJobClasses.h"
#include "VoCVJob.h"
#include "VoLPJob.h"
#include "VoSynthJob.h"

// POSIX has programs declare this themselves. It points to a list of NAME=value strings that ends
// with a null pointer, which is what stops the loop in RunTool.
extern char** environ;

namespace {

using tool_process::Result;

std::string
ToolDirectory()
{
	return tool_process::BinDirectory();
}

// The tool sees the test's own environment, after the variables given.
Result
RunTool(const std::vector<std::string>& arguments,
	const std::vector<std::string>& extraEnvironment = {})
{
	// The given variables go in front because a lookup such as getenv takes the first match. With
	// "SFDIR=" ahead of an inherited SFDIR, the tool sees the empty one.
	std::vector<std::string> environment(extraEnvironment);
	for (char** variable = environ; *variable != NULL; variable++)
		environment.push_back(*variable);
	return tool_process::RunProgram(ToolDirectory() + "/vorla-job", arguments,
		environment);
}

class VorlaJobToolTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_job_classes(); }

	std::string Path(const char* leaf) const
	{
		return fDirectory.Path(leaf);
	}

	// A set of the names in the scratch directory, so a leftover or missing file shows whatever
	// order the directory lists them in.
	std::set<std::string> Entries() const
	{
		return jobtest::Entries(fDirectory.Path());
	}

	static std::string Contents(const std::string& path)
	{
		return tool_process::ReadFile(path);
	}

	void WriteFile(const char* leaf, const std::string& contents)
	{
		tool_process::WriteFile(Path(leaf), contents);
	}

	void Save(VorlaAbstractJob& job, const char* leaf)
	{
		tool_process::SaveJob(job, Path(leaf));
	}

	tool_process::ScratchDirectory fDirectory;
};


TEST_F(VorlaJobToolTest, HelpNamesEveryCommand)
{
	Result result = RunTool({ "--help" });
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "");
	for (const char* command : { "show FILE", "args FILE", "--program PATH",
			"new TYPE FILE", "synthesis, cv, hf, lp, pv or environment" })
		EXPECT_NE(result.out.find(command), std::string::npos) << command;
}

TEST_F(VorlaJobToolTest, NewWritesADefaultJobOfEveryType)
{
	// Arguments are printed one to a line, so an empty argument is an empty line. The synthesis
	// text ends with two of them after the 7, for the orchestra and score names that a default job
	// leaves empty.
	const struct {
		const char*	type;
		const char*	className;
		const char*	arguments;
	} kCases[] = {
		{ "synthesis", "VorlaSynthesisJob", "P\n-A\n-s\n-m\n7\n\n\n" },
		{ "cv", "VorlaCVAnalysisJob", "P\n-U\nruvex\n\n\n" },
		{ "hf", "VorlaHFAnalysisJob", "P\n-U\nstrida\n\n\n" },
		{ "lp", "VorlaLPAnalysisJob", "P\n-U\ndorvek\n-v\n0\n\n\n" },
		{ "pv", "VorlaPVAnalysisJob", "P\n-U\nwenfa\n\n\n" },
		{ "environment", "VorlaEnvironmentJob", "" },
	};
	for (const auto& test : kCases) {
		std::string file = Path((std::string(test.type) + ".job").c_str());
		// The three engine variables are emptied so that the environment job comes out the same on
		// every machine, whatever the test itself was started with.
		Result result = RunTool({ "new", test.type, file }, { "SFDIR=", "SSDIR=",
			"SADIR=" });
		ASSERT_EQ(result.status, 0) << test.type << ": " << result.err;
		EXPECT_EQ(result.out, "");

		Result shown = RunTool({ "show", file });
		// Only the first line is compared here, as the slots differ from type to type.
		EXPECT_EQ(shown.status, 0) << shown.err;
		EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
			std::string("class: ") + test.className);

		Result arguments = RunTool({ "args", file, "--program", "P" });
		EXPECT_EQ(arguments.status, 0) << arguments.err;
		EXPECT_EQ(arguments.out, test.arguments) << test.type;
	}
}

TEST_F(VorlaJobToolTest, NewEnvironmentTakesTheProcessVariables)
{
	Result result = RunTool({ "new", "environment", Path("env") },
		{ "SFDIR=/sounds", "SSDIR=", "SADIR=/a b" });
	ASSERT_EQ(result.status, 0) << result.err;
	// This run is not given the three variables again, so the values listed have to come from the
	// saved file.
	Result listed = RunTool({ "args", Path("env") });
	EXPECT_EQ(listed.status, 0);
	// SSDIR was empty and gets no line. The space in "/a b" is printed as it is, without quotes.
	EXPECT_EQ(listed.out, "SFDIR=/sounds\nSADIR=/a b\n");
}

TEST_F(VorlaJobToolTest, ShowListsEverySlotInOrder)
{
	// The job has four filename slots and eight number slots. Some are left alone on purpose, to
	// show how an unset slot is listed between filled ones.
	VorlaLPAnalysisJob job(false, 4, 8);
	job.SetFilename(0, "in.aif");
	job.SetFilename(1, "out.lpc");
	job.SetFilename(3, "a comment");
	job.SetNumber(0, 22050);
	job.SetNumber(2, 0.25);
	// Zero is a value and must be shown as 0, not as unset.
	job.SetNumber(4, 0);
	job.SetNumber(7, -1.5);
	job.SetOptions(0xE);
	Save(job, "a.job");

	Result result = RunTool({ "show", Path("a.job") });
	EXPECT_EQ(result.status, 0) << result.err;
	// An unset filename ends at the colon with no space after it, while an unset number says so in
	// a word. The options are padded to eight hexadecimal digits, so 0xE becomes 0x0000000e.
	EXPECT_EQ(result.out,
		"class: VorlaLPAnalysisJob\n"
		"filename 0 (Sound Input File): in.aif\n"
		"filename 1 (Analysis Output File): out.lpc\n"
		"filename 2 (Transcript):\n"
		"filename 3 (File Comment): a comment\n"
		"number 0 (Sample Rate): 22050\n"
		"number 1 (Channel Number): unset\n"
		"number 2 (Begin Time): 0.25\n"
		"number 3 (Duration): unset\n"
		"number 4 (Number of Poles): 0\n"
		"number 5 (Hop Size): unset\n"
		"number 6 (Minimum Frequency): unset\n"
		"number 7 (Maximum Frequency): -1.5\n"
		"options: 0x0000000e\n");
	EXPECT_EQ(result.err, "");
}

TEST_F(VorlaJobToolTest, ShowNamesOnlyTheSlotsThatHaveAMeaning)
{
	// The synthesis job's last number slot means nothing; a slot added by a
	// damaged or future file has no meaning either.
	VorlaSynthesisJob job(false);
	// The new job already has filenames 0 to 8, so this one becomes slot 9, for which there is no
	// label.
	job.AddFilename("extra.txt");
	Save(job, "a.job");

	Result result = RunTool({ "show", Path("a.job") });
	EXPECT_EQ(result.status, 0) << result.err;
	// Searching for two whole lines at once also proves that they are neighbours and that the
	// second has no label in parentheses.
	EXPECT_NE(result.out.find("filename 8 (MIDI Output):\n"
		"filename 9: extra.txt\n"), std::string::npos) << result.out;
	EXPECT_NE(result.out.find("number 4 (Tempo): unset\n"
		"number 5: unset\n"), std::string::npos) << result.out;
}

TEST_F(VorlaJobToolTest, ShowGivesTheRecordedWindowPosition)
{
	VorlaSynthesisJob job(false);
	Save(job, "a.job");
	Result before = RunTool({ "show", Path("a.job") });
	EXPECT_EQ(before.out.find("window position"), std::string::npos);

	job.NoteWindowPosition(BPoint(120, 80.5));
	// Asking with size 0 gives the attribute's length without reading it. Nothing stored means the
	// file system can't hold it, and there is no position to show.
	if (getxattr(Path("a.job").c_str(), "user.VoWindowPosition", NULL, 0) <= 0)
		GTEST_SKIP() << "no extended attributes here";
	Result result = RunTool({ "show", Path("a.job") });
	EXPECT_EQ(result.status, 0) << result.err;
	// The output from before the position was noted is the reference, so the new line must come
	// last and change nothing above it.
	EXPECT_EQ(result.out, before.out + "window position: 120 80.5\n");

	// The width a user gave the window follows the position.
	job.NoteWindowWidth(612.5);
	result = RunTool({ "show", Path("a.job") });
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out, before.out
		+ "window position: 120 80.5\nwindow width: 612.5\n");
}

TEST_F(VorlaJobToolTest, ArgsGivesTheVectorExactlyAsBuilt)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetFilename(1, "a.sco");
	job.SetFilename(6, "out file.aif");
	job.SetNumber(4, 120);
	Save(job, "a.job");

	// Without the option the program is the vorla that lies beside the tool. The option may stand
	// before or after the file and may be joined to its value with an equals sign; an empty value
	// is accepted and gives an empty first line.
	const struct {
		std::vector<std::string>	arguments;
		std::string					program;
	} kCases[] = {
		{ { "args", Path("a.job") }, ToolDirectory() + "/vorla" },
		{ { "args", Path("a.job"), "--program", "/opt/vorla" }, "/opt/vorla" },
		{ { "args", "--program", "/opt/vorla", Path("a.job") }, "/opt/vorla" },
		{ { "args", Path("a.job"), "--program=" }, "" },
		{ { "args", Path("a.job"), "--program", "" }, "" },
	};
	for (const auto& test : kCases) {
		Result result = RunTool(test.arguments);
		EXPECT_EQ(result.status, 0) << result.err;
		// Unset slots add no arguments, and "out file.aif" stays a single line, so the lines match
		// the vector's elements one for one.
		EXPECT_EQ(result.out, test.program
			+ "\n-o\nout file.aif\n-t\n120\n-A\n-s\n-m\n7\na.orc\na.sco\n");
	}
}

TEST_F(VorlaJobToolTest, ShowAndArgsEscapeWhatATerminalWouldObey)
{
	// Each text with what it must look like: one line, nothing a terminal
	// acts on, and readable text kept.
	const struct {
		// Control characters become visible escapes, so a newline in a name can't start a line
		// that looks like another slot. A backslash is doubled, or a name containing the
		// characters \n would look the same as an escaped newline. Valid UTF-8 such as an accented
		// letter is kept, but bytes that form no complete character are escaped one by one, like
		// the lone c3 at the end of one case.
		const char*	text;
		const char*	shown;
	} kCases[] = {
		{ "\x1b]0;owned\x07title", "\\x1b]0;owned\\x07title" },
		{ "a.orc\nfilename 1 (Score File): forged", "a.orc\\nfilename 1 (Score File): forged" },
		{ "over\rwrite", "over\\rwrite" },
		{ "tab\there", "tab\\there" },
		{ "back\\slash", "back\\\\slash" },
		{ "\x1b[2J\x7f", "\\x1b[2J\\x7f" },
		{ "csi\xc2\x9b" "31m", "csi\\u009b31m" },
		{ "bad\xff\xfe\xc3", "bad\\xff\\xfe\\xc3" },
		{ "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5" },
	};
	for (const auto& test : kCases) {
		SCOPED_TRACE(test.shown);
		VorlaCVAnalysisJob job(false, 2, 4);
		job.SetFilename(0, test.text);
		job.SetFilename(1, "out");
		Save(job, "a.job");

		Result shown = RunTool({ "show", Path("a.job") });
		EXPECT_EQ(shown.status, 0) << shown.err;
		EXPECT_EQ(shown.out,
			std::string("class: VorlaCVAnalysisJob\n"
				"filename 0 (Sound Input File): ") + test.shown + "\n"
			"filename 1 (Analysis Output File): out\n"
			"number 0 (Sample Rate): unset\n"
			"number 1 (Channel Number): unset\n"
			"number 2 (Begin Time): unset\n"
			"number 3 (Duration): unset\n"
			"options: 0x00000000\n");

		// `args` has to escape the same text in the same way; otherwise a newline in it would look
		// like the start of another argument.
		Result listed = RunTool({ "args", Path("a.job"), "--program", "P" });
		EXPECT_EQ(listed.status, 0) << listed.err;
		EXPECT_EQ(listed.out, std::string("P\n-U\nruvex\n") + test.shown
			+ "\nout\n");
	}

	// The program path is the user's, but goes through the same door.
	VorlaCVAnalysisJob job(false, 2, 4);
	Save(job, "b.job");
	// The escape character comes from the command line this time and not from the job. Only the
	// first line, the program, is compared.
	Result listed = RunTool({ "args", Path("b.job"), "--program",
		"/opt/\x1b[31mvorla" });
	EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')),
		"/opt/\\x1b[31mvorla");
}

TEST_F(VorlaJobToolTest, NewNeverReplacesAFileThatAppearsBeforeItsRename)
{
	std::string shim = ToolDirectory() + "/vorla_rename_intruder.so";
	// The shim is a separate library built next to the tool. Without this check a missing one
	// would show up later as a puzzling failure, because the loader just warns and runs the
	// program without it.
	ASSERT_EQ(access(shim.c_str(), R_OK), 0) << shim;
	// A build with AddressSanitizer refuses to start when another library is loaded ahead of its
	// runtime, as a preloaded one is. The added option turns that check off, and options already
	// set are kept in front of it.
	const char* sanitizerOptions = getenv("ASAN_OPTIONS");
	std::string asan = std::string("ASAN_OPTIONS=")
		+ (sanitizerOptions != NULL ? sanitizerOptions : "")
		+ ":verify_asan_link_order=0";

	Result result = RunTool({ "new", "synthesis", Path("new.job") },
		{ "LD_PRELOAD=" + shim, "VORLA_TEST_INTRUDER_PATH=" + Path("new.job"),
			asan });
	EXPECT_EQ(result.status, 2);
	EXPECT_EQ(result.err, "vorla-job: " + Path("new.job") + ": file exists\n");
	// The other file's contents must survive: an error message alone would not prove that it
	// wasn't overwritten first.
	EXPECT_EQ(Contents(Path("new.job")), "intruder\n");
	// Nothing of the attempt is left behind.
	EXPECT_EQ(Entries(), std::set<std::string>{ "new.job" });

	// Without the intruder the same path through the shim saves the job.
	Result saved = RunTool({ "new", "synthesis", Path("other.job") },
		{ "LD_PRELOAD=" + shim, "VORLA_TEST_INTRUDER_PATH=" + Path("elsewhere"),
			asan });
	EXPECT_EQ(saved.status, 0) << saved.err;
	Result shown = RunTool({ "show", Path("other.job") });
	EXPECT_EQ(shown.out.substr(0, shown.out.find('\n')),
		"class: VorlaSynthesisJob");
	// The shim was pointed at another name here, and that name must not appear either, so the set
	// holds just the two files.
	EXPECT_EQ(Entries(), (std::set<std::string>{ "new.job", "other.job" }));
}

TEST_F(VorlaJobToolTest, FailuresAreOneLineExitTwoAndWriteNothing)
{
	WriteFile("text.job", "just some text\n");
	WriteFile("existing.job", "keep me");
	ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
	// Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
	// does here, so the tool has to recognise the file type or it would hang.
	ASSERT_EQ(mkfifo(Path("fifo.job").c_str(), 0644), 0);
	{
		// A valid message, but of no job class.
		BMessage foreign;
		foreign.AddString("class", "BWindow");
		ssize_t size = foreign.FlattenedSize();
		// The string is only a buffer of the right size. It may contain zero bytes, and they are
		// kept because it is written by its length.
		std::string bytes(size, '\0');
		ASSERT_EQ(foreign.Flatten(bytes.data(), size), B_OK);
		WriteFile("foreign.job", bytes);
	}
	{
		VorlaSynthesisJob job(false);
		Save(job, "good.job");
		std::string bytes = Contents(Path("good.job"));
		// Half of a good job starts out like a real one, which tests a failure in the middle of
		// reading rather than at the first bytes.
		WriteFile("truncated.job", bytes.substr(0, bytes.size() / 2));
	}
	// Taken after all the files above are in place, so each later comparison shows only what the
	// tool did.
	const std::set<std::string> kBefore = Entries();
	const std::string kExisting = Contents(Path("existing.job"));

	// A case with no file skips the check for its name. An empty reason is found in any message,
	// so those cases check only the status, the form of the line and the name.
	const struct {
		std::vector<std::string>	arguments;
		std::string					file;	// named in the message, if any
		std::string					reason;
	} kCases[] = {
		{ { "show", Path("missing.job") }, Path("missing.job"),
			"no such file or directory" },
		{ { "args", Path("missing.job") }, Path("missing.job"),
			"no such file or directory" },
		{ { "show", Path("text.job") }, Path("text.job"), "not a job file" },
		{ { "show", Path("foreign.job") }, Path("foreign.job"),
			"not a job file" },
		{ { "args", Path("truncated.job") }, Path("truncated.job"),
			"not a job file" },
		{ { "show", Path("folder") }, Path("folder"), "is a directory" },
		{ { "show", Path("fifo.job") }, Path("fifo.job"),
			"not a regular file" },
		{ { "show", Path("missing/x.job") }, Path("missing/x.job"), "" },
		{ { "args", Path("good.job"), "--program" }, Path("good.job"),
			"--program needs a PATH" },
		{ { "args", Path("good.job"), "--bogus" }, Path("good.job"),
			"unknown option '--bogus'" },
		{ { "args", Path("good.job"), "extra" }, Path("good.job"),
			"unexpected argument 'extra'" },
		{ { "new", "opera", Path("opera.job") }, Path("opera.job"),
			"unknown job type 'opera'" },
		{ { "new", "synthesis", Path("existing.job") }, Path("existing.job"),
			"file exists" },
		{ { "new", "synthesis", Path("folder") }, Path("folder"),
			"file exists" },
		{ { "new", "cv", Path("nowhere/x.job") }, Path("nowhere/x.job"), "" },
		{ { "show", "" }, "", "the file name is empty" },
		{ { "args", "", "--program", "P" }, "", "the file name is empty" },
		{ { "new", "synthesis", "" }, "", "the file name is empty" },
		{ { "new", "synthesis" }, "", "usage: vorla-job new TYPE FILE" },
		{ { "show" }, "", "usage: vorla-job show FILE" },
		{ { "args" }, "", "usage: vorla-job args FILE" },
		{ {}, "", "missing command" },
		{ { "open", Path("good.job") }, "", "unknown command 'open'" },
	};
	for (const auto& test : kCases) {
		std::string shown;
		for (const std::string& argument : test.arguments)
			shown += " " + argument;
		SCOPED_TRACE(shown);

		Result result = RunTool(test.arguments);
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.out, "");
		// This has to come before the next check. For an empty message find gives npos, and size()
		// - 1 wraps round to the same value, so the two would compare as equal.
		ASSERT_FALSE(result.err.empty());
		// The first newline must also be the last character, which means exactly one line,
		// properly ended.
		EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
		EXPECT_EQ(result.err.compare(0, 11, "vorla-job: "), 0) << result.err;
		if (!test.file.empty()) {
			// "vorla-job: " is 11 characters long, so the file name starts at index 11. The 2
			// added to its length covers the colon and space after it.
			EXPECT_EQ(result.err.compare(11, test.file.size() + 2,
				test.file + ": "), 0) << result.err;
		}
		EXPECT_NE(result.err.find(test.reason), std::string::npos)
			<< result.err;

		// Checked after each case and not once at the end, so a stray file or an overwritten one
		// is reported with the command that caused it.
		EXPECT_EQ(Entries(), kBefore);
		EXPECT_EQ(Contents(Path("existing.job")), kExisting);
	}
}

}	// namespace
