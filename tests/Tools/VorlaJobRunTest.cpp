// vorla-job run: the engine gets what the shell gives it, its output comes
// out on standard output, its status is vorla-job's, and a signal aborts it.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include <harness/EngineEnvironment.h>

#include "Kits/kernel/EscapingEngines.h"
#include "ToolProcess.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoJobClasses.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

using namespace tool_process;

namespace {

// What the dry-run engine reports before its directives, for a start with
// this argument vector, environment and directory.
std::string
EngineReport(char** arguments, const std::vector<std::string>& environment,
	const std::string& directory)
{
	// The count comes from the terminating NULL, so the vector must have one. The strings are
	// copied into the report, which lets the caller free the vector before the engine runs.
	long count = 0;
	while (arguments[count] != NULL)
		count++;
	std::string report = "vorla dry run: " + std::to_string(count)
		+ " arguments\n";
	for (long i = 0; i < count; i++) {
		// An empty argument is shown as a pair of double quotes, so the line for argument 2 would
		// read argument 2: "" and not end after the colon.
		report += "argument " + std::to_string(i) + ": "
			+ (arguments[i][0] == '\0' ? std::string("\"\"")
				: std::string(arguments[i])) + "\n";
	}
	// The entries are compared in the order given here, so the caller must pass them in the order
	// the engine will receive them.
	for (const std::string& entry : environment)
		report += "environment: " + entry + "\n";
	report += "working directory: " + directory + "\n"
		"standard input: at end of file\n"
		"standard output: a terminal\n";
	return report;
}

// Frees two blocks only, the one the first entry points to and the array itself. It suits a vector
// whose other strings need no release of their own; an empty vector has just the array to free.
void
ReleaseVector(char** vector)
{
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
}

// Gone, or ended and waiting for its parent to reap it.
bool
ProcessEnded(pid_t pid)
{
	// The text "(missing)" stands for a file that could not be read, which is taken to mean that
	// no such process exists any more.
	std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
	if (stat == "(missing)")
		return true;
	// The command name stands in parentheses and may itself hold spaces or a ')', so the last ')'
	// is the one that closes it. The state letter is two places on: in "42 (a) b) Z 7" it is the
	// Z.
	size_t end = stat.rfind(')');
	return end != std::string::npos && end + 2 < stat.size()
		&& (stat[end + 2] == 'Z' || stat[end + 2] == 'X');
}

// Must be called while the parent still lives, since an orphan is handed to another parent and the
// answer would then name a stranger.
pid_t
ParentOf(pid_t pid)
{
	std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
	size_t end = stat.rfind(')');
	if (end == std::string::npos)
		return -1;
	// Past the ')' come a space, the state, a space and the parent's number. In "42 (sh) S 7 1"
	// the ')' is at 6, so reading starts at 10 and atoi stops after the 7.
	return (pid_t)atoi(stat.c_str() + end + 4);
}

// Polls, because the processes asked about are not children of the test and cannot be waited for.
// 1000 rounds of 10 ms give a process about ten seconds before the answer is false.
bool
WaitUntilEnded(pid_t pid)
{
	for (int i = 0; i < 1000; i++) {
		if (ProcessEnded(pid))
			return true;
		usleep(10000);
	}
	return false;
}

// Googletest builds a new fixture for each test, so each has its own scratch directory and no test
// sees another's jobs or settings. Within one test the directory is shared by all its cases, which
// therefore have to clear what an earlier case left.
class VorlaJobRunTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_job_classes(); }

	void SetUp() override
	{
		// jobs/ holds the orchestras and is where most runs are expected to work; user/ and
		// common/ are the two settings directories that Environment() names. They must exist
		// before a test writes into them.
		mkdir(fDirectory.Path("jobs").c_str(), 0755);
		mkdir(fDirectory.Path("user").c_str(), 0755);
		mkdir(fDirectory.Path("common").c_str(), 0755);
	}

	// The settings directories are the test's own; the process variables
	// are given, and nothing else of the test's environment.
	std::vector<std::string> Environment(
		const std::vector<std::string>& variables = {}) const
	{
		// The position of PATH matters: TheEngineIsFoundAsTheShellFindsIt replaces entry 2 to set
		// its own. Further variables go behind these three, in the order given.
		std::vector<std::string> environment = {
			"XDG_CONFIG_HOME=" + fDirectory.Path("user"),
			"XDG_CONFIG_DIRS=" + fDirectory.Path("common"),
			"PATH=/usr/bin:/bin"
		};
		environment.insert(environment.end(), variables.begin(),
			variables.end());
		return environment;
	}

	std::string Tool() const { return BinDirectory() + "/vorla-job"; }
	std::string Engine() const { return BinDirectory() + "/vorla"; }

	// A synthesis job in jobs/ whose orchestra holds `directives`.
	std::string SaveSynthesis(const std::string& directives,
		const char* leaf = "job")
	{
		// Every call rewrites the same a.orc, so a second job saved in one test changes what the
		// first would make the engine do. Save and run one before saving the next.
		WriteFile(fDirectory.Path("jobs/a.orc"), directives);
		VorlaSynthesisJob job(false);
		job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			fDirectory.Path("jobs/a.orc").c_str());
		// The score stays a bare name while the orchestra has its full path. The job file itself
		// is saved outside jobs/, so a run that works in jobs/ took that folder from the
		// orchestra's path.
		job.SetFilename(VorlaSynthesisJob::kScoreFile, "a.sco");
		std::string path = fDirectory.Path(leaf);
		SaveJob(job, path);
		return path;
	}

	void SaveEnvironment(const char* directory, const char* sfdir,
		const char* ssdir, const char* sadir)
	{
		// Names 0, 1 and 2 come out as SFDIR, SSDIR and SADIR. An empty string leaves its variable
		// unset, as the expectations of the environment test show.
		VorlaEnvironmentJob job(false, VorlaEnvironmentJob::kVariableCount);
		job.SetFilename(0, sfdir);
		job.SetFilename(1, ssdir);
		job.SetFilename(2, sadir);
		SaveJob(job, fDirectory.Path(std::string(directory)
			+ "/VorlaEnvironment"));
	}

	// Made before SetUp() and removed after the test body has ended, by which time the body's own
	// Process objects have killed any program still running in it.
	ScratchDirectory fDirectory;
};


TEST_F(VorlaJobRunTest, EveryJobTypeGetsTheShellsVectorDirectoryAndStdin)
{
	// The sound file and the orchestra print different words, so the output tells which of the two
	// the engine took its directives from.
	const std::string input = fDirectory.Path("jobs/in.aif");
	WriteFile(input, ";dry-run print analysed\n");
	WriteFile(fDirectory.Path("jobs/a.orc"), ";dry-run print synthesized\n");

	std::vector<std::unique_ptr<VorlaAbstractJob>> jobs;
	VorlaSynthesisJob* synthesis = new VorlaSynthesisJob(false);
	synthesis->SetFilename(VorlaSynthesisJob::kOrchestraFile,
		fDirectory.Path("jobs/a.orc").c_str());
	// The leading dash and the space show that a name reaches the engine as one argument, neither
	// split nor altered on the way.
	synthesis->SetFilename(VorlaSynthesisJob::kScoreFile, "-odd name.sco");
	synthesis->SetNumber(VorlaSynthesisJob::kTempo, 96);
	jobs.emplace_back(synthesis);
	for (const char* type : { "cv", "hf", "lp", "pv" }) {
		VorlaAbstractJob* job = find_job_type(type)->newJob(false);
		job->SetFilename(0, input.c_str());
		job->SetFilename(1, "out.data");
		job->SetNumber(0, 22050);
		jobs.emplace_back(job);
	}

	for (const std::unique_ptr<VorlaAbstractJob>& job : jobs) {
		SCOPED_TRACE(job->JobClass());
		SaveJob(*job, fDirectory.Path("job"));
		// CopyCommandArguments wants a count, but EngineReport finds the length by itself.
		long count = 0;
		char** vector = job->CopyCommandArguments(Engine().c_str(), count);
		const std::string expected = EngineReport(vector,
			harness::EngineEnvironment(Environment(), {}),
			fDirectory.Path("jobs"));
		ReleaseVector(vector);

		Result result = RunProgram(Tool(), { "run", fDirectory.Path("job") },
			Environment());
		EXPECT_EQ(result.status, 0) << result.err;
		EXPECT_EQ(result.err, "");
		// Only the start is compared, as the output of the directives follows the report. Output
		// shorter than the report gives a shorter string and fails here without throwing.
		EXPECT_EQ(result.out.substr(0, expected.size()), expected);
		// Synthesis was put in first, so jobs[0] is the one run that must print the orchestra's
		// word. The newlines around it demand a line of its own, not an argument that happens to
		// contain it.
		EXPECT_NE(result.out.find(job == jobs[0] ? "\nsynthesized\n"
			: "\nanalysed\n"), std::string::npos) << result.out;
	}
}


TEST_F(VorlaJobRunTest, TheEnvironmentIsTheOneTheShellReadsAtStartUp)
{
	// Each case is a fresh set of settings files, the process's variables, and the variables the
	// engine should then see.
	const struct {
		const char*					name;
		std::function<void()>		prepare;
		std::vector<std::string>	variables;
		std::vector<std::string>	expected;
	} cases[] = {
		{ "user settings first",
			[this] {
				// The common file offers an SSDIR that the user's leaves empty, yet it is not
				// expected: the first usable file counts as a whole and the two are not merged.
				SaveEnvironment("user", "/user/sf", "", "");
				SaveEnvironment("common", "/common/sf", "/common/ss", "");
			},
			{ "SFDIR=/process" }, { "SFDIR=/user/sf" } },
		{ "then the common settings",
			[this] {
				// With a settings file found, the process's SFDIR is dropped even though that file
				// sets none.
				SaveEnvironment("common", "", "/common/ss", "/common/sa");
			},
			{ "SFDIR=/process" }, { "SSDIR=/common/ss", "SADIR=/common/sa" } },
		{ "a user file that holds another job is passed over",
			[this] {
				// This file loads as a proper job but of another class, unlike the junk of the
				// next case, which is no job at all.
				VorlaCVAnalysisJob other(false, 2, 4);
				SaveJob(other, fDirectory.Path("user/VorlaEnvironment"));
				SaveEnvironment("common", "/common/sf", "", "");
			},
			{}, { "SFDIR=/common/sf" } },
		{ "as is a damaged one",
			[this] {
				WriteFile(fDirectory.Path("user/VorlaEnvironment"), "junk");
				SaveEnvironment("common", "/common/sf", "", "");
			},
			{}, { "SFDIR=/common/sf" } },
		{ "else the process's own three, in their order, the rest as it is",
			[] {},
			{ "SADIR=/p/sa", "HOME=/home/someone", "SFDIR=/p/sf",
				"SSDIR=/p/ss" },
			{ "SFDIR=/p/sf", "SSDIR=/p/ss", "SADIR=/p/sa" } },
		{ "and with none of them, none",
			[] {}, {}, {} }
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.name);
		// The cases share one directory, so files of the case before would otherwise decide this
		// one. That there is nothing to remove in the first round does not matter.
		unlink(fDirectory.Path("user/VorlaEnvironment").c_str());
		unlink(fDirectory.Path("common/VorlaEnvironment").c_str());
		test.prepare();
		std::string job = SaveSynthesis("");

		Result result = RunProgram(Tool(), { "run", job },
			Environment(test.variables));
		EXPECT_EQ(result.status, 0) << result.err;
		std::vector<std::string> entries;
		size_t at = 0;
		// The search text is 14 characters long with its newline, hence the offset. The next
		// search starts on the newline that ends this entry, because that same newline opens the
		// following line.
		while ((at = result.out.find("\nenvironment: ", at))
				!= std::string::npos) {
			size_t end = result.out.find('\n', at + 1);
			entries.push_back(result.out.substr(at + 14, end - at - 14));
			at = end;
		}
		// Both lists are compared in order, so a missing, an additional or a misplaced variable
		// fails the case.
		EXPECT_EQ(entries, harness::EngineEnvironment(
			Environment(test.variables), test.expected));
	}
}


// The engine the shell would run: --program, else the user's choice, else
// vorla beside vorla-job, else the first on the PATH.
TEST_F(VorlaJobRunTest, TheEngineIsFoundAsTheShellFindsIt)
{
	const std::string job = SaveSynthesis("");
	const std::string chosen = fDirectory.Path("chosen engine");
	// The script exits with 3 and prints a line of its own, which tells it from the real engine,
	// whose run ends with 0 and reports its argument 0.
	WriteFile(chosen, "#!/bin/sh\necho chosen ran \"$#\"\nexit 3\n");
	chmod(chosen.c_str(), 0755);
	// A copy of vorla-job with no engine beside it.
	mkdir(fDirectory.Path("alone").c_str(), 0700);
	mkdir(fDirectory.Path("path").c_str(), 0700);
	const std::string alone = fDirectory.Path("alone/vorla-job");
	std::filesystem::copy_file(Tool(), alone);
	// Its runs go through the keeper beside it, as installed.
	const std::string keeper = fDirectory.Path("alone/vorla-run-keeper");
	std::filesystem::copy_file(BinDirectory() + "/vorla-run-keeper", keeper);
	chmod(keeper.c_str(), 0755);
	std::filesystem::copy_file(Engine(), fDirectory.Path("path/vorla"));
	chmod(fDirectory.Path("path/vorla").c_str(), 0755);
	std::vector<std::string> onPath = Environment();
	// Replaces the PATH entry of Environment(). The engine's directory stands last, so the search
	// has to go past /usr/bin to reach it.
	onPath[2] = "PATH=/usr/bin:" + fDirectory.Path("path");

	const struct {
		const char* what;
		std::string setting;
		std::string tool;
		std::vector<std::string> options;
		std::string program;
	} cases[] = {
		{"beside", "", Tool(), {}, Engine()},
		{"on the PATH", "", alone, {}, fDirectory.Path("path/vorla")},
		{"the choice", chosen, Tool(), {}, chosen},
		{"--program before the choice", chosen, Tool(),
			{"--program", Engine()}, Engine()},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// Without this, a choice saved by an earlier case would still hold for a case that has
		// none. The directory may stay, since making it again merely fails.
		unlink(fDirectory.Path("user/vorla-shell/settings.ini").c_str());
		if (!c.setting.empty()) {
			mkdir(fDirectory.Path("user/vorla-shell").c_str(), 0700);
			WriteFile(fDirectory.Path("user/vorla-shell/settings.ini"),
				"[Engine]\nProgram=" + c.setting + "\n");
		}
		// Here the options follow the job, while the run below puts them before it, so both orders
		// are exercised.
		std::vector<std::string> args = {"args", job};
		args.insert(args.end(), c.options.begin(), c.options.end());
		Result listed = RunProgram(c.tool, args, onPath);
		EXPECT_EQ(listed.status, 0) << listed.err;
		// The first line that args prints is the program, so both commands are held to the same
		// choice of engine.
		EXPECT_EQ(listed.out.substr(0, listed.out.find('\n')), c.program);

		std::vector<std::string> run = {"run"};
		run.insert(run.end(), c.options.begin(), c.options.end());
		run.push_back(job);
		Result ran = RunProgram(c.tool, run, onPath);
		if (c.program == chosen) {
			EXPECT_EQ(ran.status, 3) << ran.err;
			EXPECT_NE(ran.out.find("chosen ran"), std::string::npos);
		} else {
			EXPECT_EQ(ran.status, 0) << ran.err;
			EXPECT_NE(ran.out.find("argument 0: " + c.program + "\n"),
				std::string::npos) << ran.out;
		}
	}
}


TEST_F(VorlaJobRunTest, AChosenEngineThatCannotRunIsNamedAndNothingRuns)
{
	const std::string job = SaveSynthesis("");
	mkdir(fDirectory.Path("user/vorla-shell").c_str(), 0700);
	const std::string missing = fDirectory.Path("no engine here");
	WriteFile(fDirectory.Path("user/vorla-shell/settings.ini"),
		"[Engine]\nProgram=" + missing + "\n");
	for (const char* command : {"args", "run"}) {
		Result result = RunProgram(Tool(), {command, job}, Environment());
		// A working engine lies beside vorla-job, so exit 2 with no output also shows that a bad
		// choice is reported and not passed over for the next candidate.
		EXPECT_EQ(result.status, 2) << command;
		EXPECT_EQ(result.err, "vorla-job: The chosen engine " + missing
			+ ": no such file or directory.\n") << command;
		EXPECT_EQ(result.out, "") << command;
	}
}


TEST_F(VorlaJobRunTest, ExitsWithTheEnginesStatus)
{
	const std::string script = fDirectory.Path("engine.sh");
	// The script ends itself with SIGTERM, which vorla-job should turn into a shell's status for
	// it: 128 + 15 = 143.
	WriteFile(script, "#!/bin/sh\necho ended by a signal\nkill -TERM $$\n");
	ASSERT_EQ(chmod(script.c_str(), 0755), 0);
	const struct {
		const char*	directives;
		std::string	program;
		int			status;
	} cases[] = {
		{ ";dry-run exit 7\n", "", 7 },
		{ ";dry-run exit 255\n", "", 255 },
		{ ";dry-run print fine\n", "", 0 },
		{ "", script, 128 + SIGTERM }
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.directives + test.program);
		std::string job = SaveSynthesis(test.directives);
		std::vector<std::string> arguments = { "run", job };
		if (!test.program.empty())
			arguments = { "run", "--program", test.program, job };
		Result result = RunProgram(Tool(), arguments, Environment());
		EXPECT_EQ(result.status, test.status) << result.out << result.err;
		// Holds for the script too: the engine dies by a signal, but vorla-job has to exit
		// normally with the status made from it.
		EXPECT_EQ(result.signal, 0);
	}
}


TEST_F(VorlaJobRunTest, AllOutputOfBothStreamsComesOutInOrder)
{
	std::string job = SaveSynthesis(";dry-run print first\n"
		";dry-run stderr second\n"
		";dry-run lines 20000\n"
		";dry-run print last\n");
	// 20000 lines of at least 15 characters make over 300000 bytes, more than a pipe holds by
	// default, so the run can finish only if output is passed on while the engine writes.
	Result result = RunProgram(Tool(), { "run", job }, Environment());
	ASSERT_EQ(result.status, 0) << result.err;
	// The engine's error line is expected among its standard output, in its place between the
	// others, so nothing is left for vorla-job's own error stream.
	EXPECT_EQ(result.err, "");
	size_t first = result.out.find("\nfirst\n");
	size_t second = result.out.find("\nsecond\n");
	size_t lines = result.out.find("\nline 1 of 20000");
	size_t last = result.out.find("line 20000 of 20000\nlast\n");
	EXPECT_NE(first, std::string::npos);
	EXPECT_LT(first, second);
	EXPECT_LT(second, lines);
	EXPECT_NE(last, std::string::npos);
	EXPECT_EQ(result.out.substr(result.out.size() - 5), "last\n");
	// The engine writes to a terminal, which by default turns each newline into a carriage return
	// and a newline. None of those returns may reach the reader.
	EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\r'), 0);
}


TEST_F(VorlaJobRunTest, ARelativeProgramIsFoundFromWhereRunWasStarted)
{
	std::string job = SaveSynthesis(";dry-run exit 4\n");
	// The link exists only in the directory vorla-job is started from. The engine works in jobs/,
	// so looking up "engine" from there would find nothing.
	ASSERT_EQ(symlink(Engine().c_str(), fDirectory.Path("engine").c_str()),
		0);
	Result result = Process(Tool(), { "run", "--program=engine", job },
		Environment(), fDirectory.Path()).Finish();
	EXPECT_EQ(result.status, 4) << result.err;
	// The name has been made absolute, but the link is not resolved: argument 0 is the path of the
	// link and not of the program behind it.
	EXPECT_NE(result.out.find("argument 0: " + fDirectory.Path("engine")
		+ "\n"), std::string::npos) << result.out;
	EXPECT_NE(result.out.find("working directory: " + fDirectory.Path("jobs")
		+ "\n"), std::string::npos);
}


// A job's relative names are taken from its file's folder, wherever
// vorla-job runs: the engine finds the orchestra from there.
TEST_F(VorlaJobRunTest, RelativeNamesAreTakenFromTheJobFilesFolder)
{
	WriteFile(fDirectory.Path("jobs/tune.orc"), ";dry-run print read it\n");
	VorlaSynthesisJob relative(false);
	relative.SetFilename(VorlaSynthesisJob::kOrchestraFile, "tune.orc");
	relative.SetFilename(VorlaSynthesisJob::kScoreFile, "tune.sco");
	std::string job = fDirectory.Path("jobs/relative.job");
	SaveJob(relative, job);
	mkdir(fDirectory.Path("elsewhere").c_str(), 0755);
	// Started from a folder that holds neither file, so the orchestra can be read only if the job
	// file's folder was made the working directory.
	Result result = Process(Tool(), { "run", job }, Environment(),
		fDirectory.Path("elsewhere")).Finish();
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_NE(result.out.find("working directory: " + fDirectory.Path("jobs")
		+ "\n"), std::string::npos) << result.out;
	EXPECT_NE(result.out.find("\nread it"), std::string::npos) << result.out;
	// The name itself is passed on as the job holds it, still relative.
	EXPECT_NE(result.out.find(": tune.orc\n"), std::string::npos)
		<< result.out;
}


TEST_F(VorlaJobRunTest, ASignalAbortsTheEnginesWholeGroupAndEndsVorlaJob)
{
	for (int sent : { SIGINT, SIGTERM }) {
		SCOPED_TRACE(strsignal(sent));
		// The engine starts a child and then sleeps, both for far longer than the test waits, so
		// neither can end in time by itself.
		std::string job = SaveSynthesis(";dry-run child 60\n"
			";dry-run sleep 60\n");
		// Kept as an object instead of using RunProgram, because the callback needs the process
		// number while the program runs.
		Process run(Tool(), { "run", job }, Environment());
		pid_t grandchild = -1;
		pid_t engine = -1;
		Result result = run.Finish([&](const std::string& out) {
			// The callback gets all output so far each time it grows. It acts once, and only when
			// the line is complete: cut off after "child: process 12", the number 1234 would be
			// read as 12.
			size_t at = out.find("child: process ");
			if (grandchild > 0 || at == std::string::npos
				|| out.find('\n', at) == std::string::npos)
				return;
			grandchild = atoi(out.c_str() + at + 15);
			// Asked before the signal is sent, since the child loses its parent once the engine is
			// gone.
			engine = ParentOf(grandchild);
			// The signal goes to vorla-job alone, not to a group, so the engine and its child can
			// end only through what vorla-job does about it.
			kill(run.Pid(), sent);
		});
		EXPECT_EQ(result.signal, sent) << result.out << result.err;
		// Stops here if no child was seen, as waiting for process -1 would find no such entry and
		// pass for the wrong reason.
		ASSERT_GT(grandchild, 0) << result.out;
		EXPECT_GT(engine, 0);
		EXPECT_TRUE(WaitUntilEnded(grandchild));
		EXPECT_TRUE(WaitUntilEnded(engine));
	}
}


TEST_F(VorlaJobRunTest, ClosedStandardDescriptorsAreNotLentToTheEngine)
{
	// vorla-job's standard input and output closed, its errors kept.
	std::string job = SaveSynthesis(";dry-run fds\n;dry-run exit 3\n");
	// The first argument after the script becomes $0 and the next $1, so these are vorla-job and
	// the job. exec keeps the process, so the status read below is vorla-job's. With 0 and 1
	// closed, the next files it opens get those very numbers.
	std::string shell = "exec 0<&- 1>&- \"$0\" run \"$1\"";
	Result result = RunProgram("/bin/sh", { "-c", shell, Tool(), job },
		Environment());
	// The second directive sets this status, so the engine got past the descriptor check. Standard
	// output is closed and could not tell.
	EXPECT_EQ(result.status, 3) << result.err;
	EXPECT_EQ(result.err, "");
}


TEST_F(VorlaJobRunTest, FailuresToStartAreOneLineExitTwo)
{
	std::string job = SaveSynthesis("");
	VorlaEnvironmentJob environment(false,
		VorlaEnvironmentJob::kVariableCount);
	SaveJob(environment, fDirectory.Path("env"));
	WriteFile(fDirectory.Path("text"), "no job\n");
	// Each message is only the start of the line, which leaves the reason open for a directory
	// given as program. Once a job file is named the message begins with it.
	const struct {
		std::vector<std::string>	arguments;
		std::string					message;
	} cases[] = {
		{ { "run", "--program", fDirectory.Path("none"), job },
			job + ": " + fDirectory.Path("none")
				+ ": no such file or directory" },
		{ { "run", "--program", fDirectory.Path("jobs"), job },
			job + ": " + fDirectory.Path("jobs") + ": " },
		{ { "run", fDirectory.Path("env") },
			fDirectory.Path("env") + ": an environment job is not run" },
		{ { "run", fDirectory.Path("text") },
			fDirectory.Path("text") + ": not a job file" },
		{ { "run", fDirectory.Path("missing") },
			fDirectory.Path("missing") + ": no such file or directory" },
		{ { "run" }, "usage: vorla-job run [--program PATH] FILE" },
		{ { "run", job, "extra" }, job + ": unexpected argument 'extra'" },
		{ { "run", "--program" }, "--program needs a PATH" },
		{ { "run", "--program=", job }, job + ": --program needs a PATH" },
		{ { "run", "--verbose", job }, "unknown option '--verbose'" }
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.message);
		Result result = RunProgram(Tool(), test.arguments, Environment());
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.out, "");
		// Searching backwards from position 0 can match only at the very start, so this is a test
		// for a prefix.
		EXPECT_EQ(result.err.rfind("vorla-job: " + test.message, 0), 0u)
			<< result.err;
		EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
	}
}

}	// namespace


TEST_F(VorlaJobRunTest, ASignalEndsEveryProcessTheEngineStartedWhateverItsSession)
{
	const std::string program = fDirectory.Path("escaping");
	// Each sleeper says "moved" once it is out of the engine's group; the
	// engine, which ignores every catchable signal, says "ready" after both.
	WriteFile(program, "#!/bin/sh\ntrap '' HUP INT TERM QUIT USR1 USR2\n"
		"/usr/bin/setsid /bin/sh -c 'echo $$ >> pids; echo moved;"
		" exec /bin/sleep 600' &\n"
		"/usr/bin/perl -e '$| = 1; setpgrp; open(F, \">>pids\"); print F \"$$\\n\";"
		" close F; print \"moved\\n\"; exec \"/bin/sleep\", \"600\"' &\n"
		"echo $$ >> pids\necho ready\n"
		"while :; do /bin/sleep 1; done\n");
	ASSERT_EQ(0, chmod(program.c_str(), 0755));
	// The script writes to a relative "pids", which lands in jobs/ because that is the engine's
	// working directory.
	const std::string pidFile = fDirectory.Path("jobs/pids");
	for (int sent : { SIGINT, SIGTERM, SIGHUP }) {
		SCOPED_TRACE(strsignal(sent));
		// The script appends, so numbers left from the round before would spoil the count of
		// three.
		unlink(pidFile.c_str());
		std::string job = SaveSynthesis("");
		Process run(Tool(), { "run", "--program=" + program, job },
			Environment());
		bool signalled = false;
		Result result = run.Finish([&](const std::string& out) {
			// The sleepers run in the background, so the three lines can come in any order and all
			// are awaited. A signal sent sooner could catch a sleeper still in the engine's group
			// and prove nothing about those that left it.
			size_t first = out.find("moved\n");
			if (signalled || out.find("ready\n") == std::string::npos
				|| first == std::string::npos
				|| out.find("moved\n", first + 1) == std::string::npos)
				return;
			signalled = true;
			kill(run.Pid(), sent);
		});
		EXPECT_EQ(result.signal, sent) << result.out << result.err;
		std::vector<pid_t> pids;
		std::ifstream file(pidFile);
		for (long pid; file >> pid;)
			pids.push_back((pid_t)pid);
		// Two sleepers and the engine. Each sleeper execs after writing its number, so the number
		// remains that of the sleep.
		ASSERT_EQ(3u, pids.size()) << result.out;
		for (pid_t pid : pids) {
			const std::string entry = "/proc/" + std::to_string(pid);
			bool gone = false;
			for (int i = 0; i < 1000 && !gone; i++) {
				// Stricter than ProcessEnded(): a process that has ended but is not yet reaped
				// still has its entry and counts as present.
				gone = access(entry.c_str(), F_OK) != 0;
				if (!gone)
					usleep(10000);
			}
			EXPECT_TRUE(gone) << "process " << pid << " runs on";
		}
	}
}


TEST_F(VorlaJobRunTest, EveryProcessTheEngineStartedEndsWithTheRunHoweverItEnds)
{
	const std::string program = fDirectory.Path("escaping");
	const std::string pidFile = fDirectory.Path("jobs/pids");
	for (const EscapingEngines::Engine& engine : EscapingEngines::All()) {
		// The engine exits by itself, Ctrl+C reaches vorla-job, or
		// vorla-job is killed with no chance to abort the run.
		for (int sent : { 0, SIGINT, SIGKILL }) {
			SCOPED_TRACE(std::string(engine.name) + ", "
				+ (sent == 0 ? "the engine exits" : strsignal(sent)));
			unlink(pidFile.c_str());
			// The second argument is true in the round without a signal, where the engine has to
			// end by itself, with status 3 as checked below.
			WriteFile(program, EscapingEngines::Script(engine, sent == 0));
			ASSERT_EQ(0, chmod(program.c_str(), 0755));
			const std::string mark = EscapingEngines::UniqueMark("SFDIR");
			// Cuts off "SFDIR=", six characters, to leave the value. Saved as a user setting it
			// enters the engine's environment, and what the engine starts inherits it, so
			// processes can be found whatever their group, session or parent.
			SaveEnvironment("user", mark.substr(6).c_str(), "", "");
			std::string job = SaveSynthesis("");
			Process run(Tool(), { "run", "--program=" + program, job },
				Environment());
			bool signalled = false;
			Result result = run.Finish([&](const std::string& out) {
				if (signalled || sent == 0
					|| out.find("ready\n") == std::string::npos)
					return;
				signalled = true;
				// With two sleepers at least four processes must carry the mark. Without this
				// check a mark that finds nobody would let the checks after the run pass for
				// nothing.
				EXPECT_GE(EscapingEngines::Marked(mark).size(),
					(size_t)engine.sleepers + 2) << "keeper, engine and sleepers";
				kill(run.Pid(), sent);
			});
			EXPECT_NE(std::string::npos, result.out.find("ready\n"));
			if (sent == 0) {
				EXPECT_EQ(3, result.status) << result.err;
			} else {
				EXPECT_EQ(sent, result.signal) << result.out << result.err;
			}
			// vorla-job ends only after the run has, unless it was killed:
			// then the keeper ends the run by itself.
			if (sent != SIGKILL) {
				// Looked at once, without waiting: by the time vorla-job has ended, nothing of the
				// run may be left.
				EXPECT_EQ(std::vector<pid_t>(), EscapingEngines::Marked(mark));
			}
			EXPECT_TRUE(EscapingEngines::NoneMarkedRemain(mark))
				<< EscapingEngines::Marked(mark).size() << " run on";
		}
	}
}
