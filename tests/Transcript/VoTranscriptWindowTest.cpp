// Runs of the dry-run engine in transcript windows, started by an owner
// window the way an editor window starts them, on the real display.

#include <harness/EngineEnvironment.h>
#include <harness/EnvironmentVariables.h>

#include "RunTestSupport.h"
#include "Kits/kernel/EscapingEngines.h"

#include <Application.h>

#include <sys/resource.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "Framework/JobTestSupport.h"
#include "VoPVJob.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::Engines;
using ChildProcesses::CountEntries;
using ChildProcesses::TemporaryDirectory;

namespace {

// Whether the display has a window of that title, shown or hidden.
bool
HasWindow(const std::string& title)
{
	// Hidden windows are asked for as well, so a false answer means the window is gone and not
	// merely out of sight.
	std::vector<std::string> titles = harness::WindowTitles(true);
	return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// The entries of a /proc/self folder, each with what it is (a descriptor's
// target, a thread's name), leaving out those of the display's thread pool:
// Qt starts those on its own, each with an eventfd, and lets them go when
// idle for a while.
std::multiset<std::string>
Entries(const std::string& folder)
{
	// A multiset, because several descriptors can share a target and several threads a name: a
	// second descriptor on /dev/null has to show as a second entry.
	std::multiset<std::string> entries;
	DIR* directory = opendir(folder.c_str());
	if (directory == NULL)
		return entries;
	// The two folders are read differently: under task each entry is a folder whose comm file
	// holds the thread's name, under fd each is a link whose target is read.
	bool threads = folder.find("task") != std::string::npos;
	while (struct dirent* entry = readdir(directory)) {
		if (entry->d_name[0] == '.')
			continue;
		std::string path = folder + "/" + entry->d_name;
		// Zeroed, and read one byte short of its size, because readlink() writes no terminating
		// NUL. The descriptor that opendir() itself holds turns up in /proc/self/fd too and is
		// left out by its number, as it is gone once this function returns.
		char what[512] = {};
		if (threads) {
			std::ifstream file(path + "/comm");
			file.getline(what, sizeof(what));
		} else if (readlink(path.c_str(), what, sizeof(what) - 1) < 0
			|| (int)dirfd(directory) == atoi(entry->d_name))
			continue;
		std::string kind = what;
		if (kind == "Thread (pooled)" || kind == "anon_inode:[eventfd]")
			continue;
		entries.insert(kind);
	}
	closedir(directory);
	return entries;
}

// One string for a whole set, so that a failed comparison prints both sides in full. The set
// iterates in sorted order, so equal sets give equal strings however the folder was read: two "a"
// and one "b" become "[a][a][b]".
std::string
Listed(const std::multiset<std::string>& entries)
{
	std::string text;
	for (const std::string& entry : entries)
		text += "[" + entry + "]";
	return text;
}

// The shell's settings file with `text`, in a settings folder of the test's
// own, gone with it.
class SettingsFile {
public:
	SettingsFile(TemporaryDirectory& directory, const std::string& text)
		:
		fFolder(directory.Path() + "/config")
	{
		// The old value is copied into a string before the variable is changed, since the pointer
		// getenv() returns need not survive a change to the environment. An unset variable is
		// remembered apart from an empty one.
		const char* previous = getenv("XDG_CONFIG_HOME");
		fHadPrevious = previous != NULL;
		if (fHadPrevious)
			fPrevious = previous;
		harness::EnvironmentVariables::Set("XDG_CONFIG_HOME", fFolder);
		// mkdir() makes one level at a time, so the outer folder comes first.
		mkdir(fFolder.c_str(), 0700);
		mkdir((fFolder + "/vorla-shell").c_str(), 0700);
		// The stream is a temporary, destroyed at the end of this statement. That flushes and
		// closes the file, so the text is on disk before the constructor returns.
		std::ofstream(fFolder + "/vorla-shell/settings.ini") << text;
	}

	~SettingsFile()
	{
		// Innermost first, because rmdir() takes away only empty folders. An object of this class
		// must go before the TemporaryDirectory it was given, which declaring it after that
		// directory ensures.
		unlink((fFolder + "/vorla-shell/settings.ini").c_str());
		rmdir((fFolder + "/vorla-shell").c_str());
		rmdir(fFolder.c_str());
		if (fHadPrevious)
			harness::EnvironmentVariables::Set("XDG_CONFIG_HOME", fPrevious);
		else
			harness::EnvironmentVariables::Unset("XDG_CONFIG_HOME");
	}

private:
	std::string fFolder;
	std::string fPrevious;
	// Tells the destructor whether to put fPrevious back or to unset the variable; an empty
	// fPrevious alone could mean either.
	bool fHadPrevious = false;
};

// Fixture for runs started from an owner window. Each test begins with no child process and one
// owner, and TearDown() closes what is left and requires the children to be gone again, so one
// test's engine cannot be counted in the next. Run windows are recognised at the end by their
// title, so a test must title them "Run ...".
class TranscriptWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start();
		// A fatal failure in SetUp() skips the test's body but not TearDown(), which copes because
		// it walks fOwners, still empty at this point, and does not use fOwner.
		ASSERT_EQ(0, access((ApplicationDirectory() + "/vorla").c_str(), X_OK))
			<< "the dry-run engine must sit beside the test";
		// Tests count and even signal the children they find, so a process left from before would
		// spoil their results.
		ASSERT_TRUE(Children().empty());
		fOwner = NewOwner("Owner");
	}

	void TearDown() override
	{
		for (OwnerWindow* owner : fOwners) {
			// Quit() has to be called with the window locked and destroys the window, so no
			// Unlock() follows. The pointers in fOwners are dead after this loop.
			if (owner->Lock())
				owner->Quit();
		}
		// The titles are a list taken beforehand, and a window may go while the list is walked, so
		// each is looked up again and skipped when it is no longer found.
		for (const std::string& title : harness::WindowTitles(true)) {
			harness::WindowRef window = harness::FindWindow(title, true);
			if (title.compare(0, 4, "Run ") == 0 && window)
				harness::CloseWindowAsUser(window);
		}
		harness::WaitUntilIdle();
		// Polled, not checked once, because closing a window and the end of its engine take place
		// on different threads and processes.
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }))
			<< "an engine was left behind";
	}

	OwnerWindow* NewOwner(const char* title)
	{
		OwnerWindow* owner = new OwnerWindow(title);
		owner->Show();
		// From here on TearDown() quits the window. A test that quits an owner itself must take it
		// out of the list, as EndOfARunWhoseOwnerHasGoneReachesNobody does.
		fOwners.push_back(owner);
		return owner;
	}

	// Starts a run and waits until it has ended and its last line is shown.
	std::string RunToTheEnd(const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment, const char* title)
	{
		// The count is taken before the start and waited on to grow, so the helper can be used
		// several times in one test. The job must print END, or the wait for the text below fails.
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, environment, title));
		// EXPECT and not ASSERT here and below, since the fatal form cannot be used in a function
		// that returns a value. After a failure the function still goes on and returns whatever
		// text there is.
		EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished > finished; }));
		EXPECT_TRUE(WaitForText(fOwner->last, title, "END\n"));
		// The run is over for its window once the outcome is shown: until
		// then the window still writes and the display still paints.
		EXPECT_TRUE(WaitForOutcome(fOwner->last, title));
		harness::WaitUntilIdle();
		return TranscriptText(fOwner->last, title);
	}

	// The job's vector for the engine beside the test, as the engine shows
	// it (an empty argument as "").
	std::vector<std::string> ExpectedArguments(const VorlaAbstractJob& job) const
	{
		std::string engine = ApplicationDirectory() + "/vorla";
		std::vector<std::string> arguments = jobtest::Arguments(job, engine.c_str());
		for (std::string& argument : arguments) {
			if (argument.empty())
				argument = "\"\"";
		}
		return arguments;
	}

	TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
	// Each owner still to be quit by TearDown(), fOwner included. Plain pointers, valid as long as
	// their window has not quit.
	std::vector<OwnerWindow*> fOwners;
};

}	// namespace


// The engine reports what it was given, one prefixed line for each item, and the test compares
// those lines with what the job and the environment call for. Five runs cover two kinds of job and
// several mixes of set and empty folders.
TEST_F(TranscriptWindowTest, EngineGetsExactlyTheJobsVectorEnvironmentAndDirectory)
{
	VorlaSynthesisJob synthesis = SynthesisJob(fDirectory,
		";dry-run print one\n;dry-run stderr two\n;dry-run print three\n"
		";dry-run print END\n");
	// The blank in the name would turn one argument into two if the vector ever passed through a
	// shell or was split at blanks; the count checked below would then be off by one.
	synthesis.SetFilename(VorlaSynthesisJob::kSoundOutputFile, "out put.wav");
	VorlaPVAnalysisJob analysis(false, 4, 7);
	analysis.SetFilename(0, fDirectory.Write("input.wav",
		";dry-run print one\n;dry-run stderr two\n;dry-run print three\n"
		";dry-run print END\n").c_str());
	analysis.SetFilename(1, "analysis.pvx");

	// An empty folder in the environment job means that its variable is not shown at all, not that
	// it is shown empty: Environment("", "/samples", "") expects SSDIR alone. The jobs are pointed
	// to, not copied, so they must outlive the table.
	const struct {
		const VorlaAbstractJob* job;
		VorlaEnvironmentJob environment;
		std::vector<std::string> shown;
	} cases[] = {
		{&synthesis, Environment("/sound", "/samples", "/analyses"),
			{"SFDIR=/sound", "SSDIR=/samples", "SADIR=/analyses"}},
		{&synthesis, Environment("", "/samples", ""), {"SSDIR=/samples"}},
		{&synthesis, Environment("/sound", "", "/analyses"),
			{"SFDIR=/sound", "SADIR=/analyses"}},
		{&synthesis, Environment("", "", ""), {}},
		{&analysis, Environment("/sound", "", ""), {"SFDIR=/sound"}},
	};
	// Taken before the first run and compared after the last: the engine must work in the job's
	// folder without the application itself moving there.
	std::string before = CurrentDirectory();
	int run = 0;
	for (const auto& entry : cases) {
		std::string title = "Run " + std::to_string(++run);
		SCOPED_TRACE(title);
		std::string text = RunToTheEnd(*entry.job, entry.environment, title.c_str());

		std::vector<std::string> expected = ExpectedArguments(*entry.job);
		std::vector<std::string> arguments = LinesStartingWith(text, "argument ");
		// Fatal, because the loop below indexes both vectors by the expected size.
		ASSERT_EQ(expected.size(), arguments.size()) << text;
		// The engine numbers its arguments from 0, the program's own path, so the first line reads
		// "0: " and that path.
		for (size_t i = 0; i < expected.size(); i++)
			EXPECT_EQ(std::to_string(i) + ": " + expected[i], arguments[i]);
		// The complete list is compared, made from the process's own environment and the case's
		// variables, so a lost or an unexpected variable fails as well.
		EXPECT_EQ(harness::EngineEnvironment(harness::ProcessEnvironment(),
			entry.shown), LinesStartingWith(text, "environment: "));
		EXPECT_EQ(std::vector<std::string>{fDirectory.Path()},
			LinesStartingWith(text, "working directory: "));
		EXPECT_EQ(std::vector<std::string>{"at end of file"},
			LinesStartingWith(text, "standard input: "));
		EXPECT_EQ(std::vector<std::string>{"a terminal"},
			LinesStartingWith(text, "standard output: "));
		// "two" goes to standard error and the others to standard output. Finding it between them
		// shows that both streams reach the transcript in the order they were written.
		EXPECT_NE(std::string::npos, text.find("\none\ntwo\nthree\nEND\n"))
			<< "standard error in its place among the output";
	}
	EXPECT_EQ(before, CurrentDirectory()) << "the application's directory moved";
	EXPECT_EQ(0, fOwner->failed.load());

	// What the view holds is what the display shows.
	harness::WaitUntilIdle();
	// The view's own text is held against what the window on the display shows. "Run 5" is the
	// last of the five cases, so this title has to follow when a case is added.
	EXPECT_EQ(TranscriptText(fOwner->last, "Run 5"),
		harness::Text(harness::FindView(harness::FindWindow("Run 5"), "Run 5")));
}


// The windows here are made without an environment job. They have to ask the provider first, and
// fall back to the process's own variables when it answers false or, for a run after this test,
// when there is none.
TEST_F(TranscriptWindowTest, EnvironmentComesFromTheProviderOrTheProcess)
{
	// Both are static so that the provider can reach them without capturing anything. The flag is
	// atomic because the test flips it while the thread that calls the provider need not be the
	// test's.
	static VorlaEnvironmentJob sProvided = Environment("/provided", "", "/too");
	static std::atomic<bool> sHave(true);
	VorlaTranscriptWindow::SetEnvironmentProvider([](VorlaEnvironmentJob& copy) {
		if (!sHave)
			return false;
		copy = sProvided;
		return true;
	});
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	auto run = [&](const char* title) {
		int32 finished = fOwner->finished;
		// The maker gets a copy of the job and of the title, so it depends on nothing that belongs
		// to this call. The shared pointer keeps the lambda copyable.
		std::shared_ptr<VorlaAbstractJob> copy(job.Clone());
		std::string name = title;
		// The window is made directly and not through RunOf(), which would pass it an environment.
		fOwner->StartRun([copy, name](OwnerWindow& owner) {
			return new VorlaTranscriptWindow(BPoint(200, 200), name.c_str(), owner,
				"vorla", *copy);
		});
		EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished > finished; }));
		EXPECT_TRUE(WaitForText(fOwner->last, title, "END\n"));
		return harness::EngineVariables(LinesStartingWith(
			TranscriptText(fOwner->last, title), "environment: "));
	};
	EXPECT_EQ((std::vector<std::string>{"SFDIR=/provided", "SADIR=/too"}), run("Run 1"));

	// From here the provider reports that it has nothing. SSDIR is unset so that its absence from
	// the expected list holds whatever environment the test was started in.
	sHave = false;
	harness::EnvironmentVariables::Set("SFDIR", "/from/the/process");
	harness::EnvironmentVariables::Unset("SSDIR");
	harness::EnvironmentVariables::Set("SADIR", "/also");
	EXPECT_EQ((std::vector<std::string>{"SFDIR=/from/the/process", "SADIR=/also"}),
		run("Run 2"));
	// The provider belongs to the class and the variables to the process, so both would otherwise
	// carry over into the tests that follow.
	VorlaTranscriptWindow::SetEnvironmentProvider(NULL);
	harness::EnvironmentVariables::Unset("SFDIR");
	harness::EnvironmentVariables::Unset("SADIR");
}


TEST_F(TranscriptWindowTest, JobWithoutADirectoryRunsWhereTheApplicationIs)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kScoreFile,
		fDirectory.Write("score.sco", ";dry-run print END\n").c_str());
	// The score is the second-to-last argument only with an orchestra: here
	// the engine follows nothing and ends after its report.
	int32 finished = fOwner->finished;
	// RunToTheEnd() does not fit here: this engine follows no score and so never prints END. The
	// line about standard output is awaited instead, and the working directory read once it is
	// there.
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
	ASSERT_TRUE(harness::WaitFor([&] { return fOwner->finished > finished; }));
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "standard output: a terminal\n"));
	EXPECT_EQ(std::vector<std::string>{CurrentDirectory()},
		LinesStartingWith(TranscriptText(fOwner->last, "Run 1"), "working directory: "));
}


TEST_F(TranscriptWindowTest, OutputIsShownWhileTheEngineStillRuns)
{
	// The engine writes its next line only once the test has seen the last
	// one, however slow the machine: a line shown only at the end, or only
	// with the next, keeps the engine waiting and the test fails.
	const std::string engine = fDirectory.Write("waiting-engine",
		"#!/bin/sh\n"
		"wait_for() { while [ ! -e \"$1\" ]; do sleep 0.02; done; }\n"
		"echo first\n"
		"wait_for \"${0%/*}/go-second\"\n"
		"echo second\n"
		"wait_for \"${0%/*}/go-end\"\n"
		"echo END\n", 0755);
	fOwner->StartRun(RunOf(SynthesisJob(fDirectory, ""),
		Environment("", "", ""), "Run 1", engine));
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "\nfirst\n"));
	EXPECT_EQ(0, fOwner->finished.load());
	// Checked before go-second exists, so the script cannot have written the word yet; finding it
	// would mean the lines are not held back as the test relies on.
	EXPECT_EQ(std::string::npos, TranscriptText(fOwner->last, "Run 1").find("second"));
	fDirectory.Write("go-second", "");
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "\nsecond\n"));
	EXPECT_EQ(0, fOwner->finished.load()) << "second line shown only at the end";
	EXPECT_TRUE(harness::IsShown(harness::FindWindow("Run 1")));
	fDirectory.Write("go-end", "");
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "\nEND\n"));
	EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished == 1; }));
}


// Text is on the display as it comes, not at the window's next pulse: with
// the pulse a minute away, the second line shows while the engine still
// sleeps before its last.
TEST_F(TranscriptWindowTest, TextReachesTheDisplayAsItComesNotAtThePulse)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run sleep 0.5\n;dry-run print second\n;dry-run sleep 4\n"
		";dry-run print END\n");
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
	BWindow* window = fOwner->last;
	ASSERT_TRUE(window != NULL && window->Lock());
	// The rate is in microseconds, so this is one minute. It is set from the test's thread, which
	// needs the window's lock, and within the half second the engine sleeps before its second
	// line.
	window->SetPulseRate(60000000);
	window->Unlock();
	harness::WindowRef shown = harness::FindWindow("Run 1");
	ASSERT_TRUE(shown);
	harness::ViewRef view = harness::FindView(shown, "Run 1");
	ASSERT_TRUE(view);
	// The text is read from the display and not from the view, which would hold the line even if
	// it had not been drawn. The engine sleeps 4 seconds after it, leaving time to see the line
	// before the run ends.
	EXPECT_TRUE(harness::WaitFor([&] {
		return harness::Text(view).find("\nsecond\n") != std::string::npos;
	}, 3000000)) << harness::Text(view);
	EXPECT_EQ(0, fOwner->finished.load()) << "shown only once the engine ended";
	ASSERT_TRUE(WaitForText(fOwner->last, "Run 1", "\nEND\n"));
	EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished == 1; }));
}


// A runaway engine past a small bound, through the real terminal: the
// transcript keeps its start and its latest lines, says in one line how many
// went between, stays within the bound, and the display holds what the
// view holds.
TEST_F(TranscriptWindowTest, ARunawayEnginePastTheBoundLosesOnlyAMiddleItCounts)
{
	// In place before the run starts and until the test ends, so the window finds the small bound
	// whenever it reads it. 1M is 1048576 bytes.
	SettingsFile settings(fDirectory, "[Transcript]\nSizeLimit=1M\n");
	// Each line takes 41 bytes, 40 and its newline, so 120000 of them come to 4920000 bytes, more
	// than four times the bound.
	const int kLines = 120000;
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run lines " + std::to_string(kLines) + " 40\n;dry-run print END\n");
	std::string text = RunToTheEnd(job, Environment("", "", ""), "Run 1");

	BWindow* window = fOwner->last;
	int64 length = 0;
	ASSERT_TRUE(window != NULL && window->Lock());
	// Read under the window's lock. If the view is not found the length stays 0, which the lower
	// limit below turns into a failure.
	if (BTextView* view = dynamic_cast<BTextView*>(window->FindView("Run 1")))
		length = view->TextLength64();
	window->Unlock();
	EXPECT_LE(length, 1 << 20);
	EXPECT_GT(length, 1 << 19) << "the latest half of the bound is kept";
	harness::ViewRef shown = harness::FindView(harness::FindWindow("Run 1"),
		"Run 1");
	EXPECT_EQ(text, harness::Text(shown)) << "the display holds another text";

	// The numbers of the lines kept: 1 to `first`, then `latest` to the end.
	std::vector<int> numbers;
	for (const std::string& line : ChildProcesses::Lines(text)) {
		if (line.compare(0, 5, "line ") == 0)
			numbers.push_back(atoi(line.c_str() + 5));
	}
	ASSERT_FALSE(numbers.empty());
	// Index of the first number after the break, with 0 for no break, as index 0 has nothing
	// before it. For 1, 2, 3, 9, 10 it becomes 3, and the lines dropped are 9 - 3 - 1 = 5.
	size_t gap = 0;
	for (size_t i = 1; i < numbers.size(); i++) {
		if (numbers[i] != numbers[i - 1] + 1) {
			EXPECT_EQ(0u, gap) << "a second gap after line " << numbers[i - 1];
			gap = i;
		}
	}
	// Fatal, since numbers[gap - 1] below would reach before the start of the vector.
	ASSERT_NE(0u, gap);
	EXPECT_EQ(1, numbers.front());
	EXPECT_EQ(kLines, numbers.back());
	int dropped = numbers[gap] - numbers[gap - 1] - 1;
	char mb[32];
	// The size the marker should name, worked out from the count: 100000 lines dropped are 4100000
	// bytes, shown as "3.9 MB".
	snprintf(mb, sizeof(mb), "%.1f MB", dropped * 41 / (1024.0 * 1024.0));
	std::string count = std::to_string(dropped);
	// One comma is enough, because fewer than 120000 lines can be dropped: 95000 becomes "95,000",
	// and 950 stays as it is.
	if (count.size() > 3)
		count.insert(count.size() - 3, ",");
	std::string marker = "\n\u2026 " + count + " lines (" + mb + ") dropped \u2026\n";
	EXPECT_NE(std::string::npos, text.find("\n" + std::string("line ")
		+ std::to_string(numbers[gap - 1]) + " of")) << text.substr(0, 200);
	size_t at = text.find(marker);
	ASSERT_NE(std::string::npos, at) << "no " << marker;
	// The marker ends in a newline, so the next kept line must start right behind it. The length
	// compared is "line " with its 5 characters plus the digits of the number.
	EXPECT_EQ(0u, text.compare(at + marker.size(), 5 + std::to_string(numbers[gap]).size(),
		"line " + std::to_string(numbers[gap])));
	EXPECT_EQ(0u, text.compare(0, 2, "$ ")) << "the command line stays first";
	EXPECT_NE(std::string::npos, text.find("\nEND\n"));
}


// The bound as the settings give it: bytes, KiB, MiB or GiB (past 32 bits
// too), 1 GiB for what is no such number, never below 64 KiB.
TEST(TranscriptSizeLimitTest, ComesFromTheSettingsInBytesOrUnits)
{
	// Widened before the shift, so that 6 * kGiB is worked out in 64 bits; it would not fit in 32.
	const int64 kGiB = (int64)1 << 30;
	// The edges: 10 is a number but is raised to 65536, while 0 and a negative size count as no
	// size and give 1 GiB. "2MB" fails for the letter after its unit. 9000000000G reads as a
	// number but passes 64 bits once multiplied, and the twenty nines do so by themselves. The
	// last case has the key under another section, where it does not count.
	const struct {
		const char* settings;
		int64 limit;
	} kCases[] = {
		{"", kGiB},
		{"[Transcript]\n", kGiB},
		{"[Transcript]\nSizeLimit=1048576\n", (int64)1 << 20},
		{"[Transcript]\nSizeLimit=2M\n", (int64)2 << 20},
		{"[Transcript]\nSizeLimit=512K\n", (int64)512 << 10},
		{"[Transcript]\nSizeLimit=6G\n", 6 * kGiB},
		{"[Transcript]\nSizeLimit=10\n", (int64)64 << 10},
		{"[Transcript]\nSizeLimit=0\n", kGiB},
		{"[Transcript]\nSizeLimit=-5M\n", kGiB},
		{"[Transcript]\nSizeLimit=5T\n", kGiB},
		{"[Transcript]\nSizeLimit=2MB\n", kGiB},
		{"[Transcript]\nSizeLimit=lots\n", kGiB},
		{"[Transcript]\nSizeLimit=99999999999999999999\n", kGiB},
		{"[Transcript]\nSizeLimit=9000000000G\n", kGiB},
		{"[Engine]\nSizeLimit=2M\n", kGiB},
	};
	for (const auto& entry : kCases) {
		SCOPED_TRACE(entry.settings);
		// Both are made anew for each case, the settings after the directory so that they are
		// removed before it. The limit must be read afresh at each call: a value kept from an
		// earlier case fails at the next one that differs.
		TemporaryDirectory directory;
		SettingsFile settings(directory, entry.settings);
		EXPECT_EQ(entry.limit, transcriptSizeLimit());
	}
}


// A line of 5000 characters is far wider than the window, yet must come out as one line. A NUL is
// dropped and the text after it kept, so "before NUL" and "after NUL" end up joined.
TEST_F(TranscriptWindowTest, LongLinesShowWholeAndANulCutsNothing)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run long 5000\n;dry-run nul\n;dry-run print END\n");
	std::string text = RunToTheEnd(job, Environment("", "", ""), "Run 1");
	std::string digits;
	for (int i = 0; i < 5000; i++)
		digits += (char)('0' + i % 10);
	// The newlines on both sides make this match the entire line; without them a line broken after
	// other text could still pass.
	EXPECT_NE(std::string::npos, text.find("\n" + digits + "\n"));
	EXPECT_NE(std::string::npos, text.find("\nbefore NULafter NUL\nEND\n"));
	EXPECT_EQ(std::string::npos, text.find('\0'));
}


// What a terminal program writes, through the real pseudo-terminal: the
// transcript shows what a terminal would, in colour, and holds no escape.
TEST_F(TranscriptWindowTest, ShowsWhatATerminalWouldShow)
{
	// What each line should leave: the colour codes vanish, every carriage return lets the next
	// progress text overwrite the last, and the backspace puts c over b, giving "ac". The title
	// sequence is swallowed up to its BEL, the erase clears the line before " kept", and the two
	// bytes that are no UTF-8 become one U+FFFD each.
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run print \x1b[31mred words here\x1b[0m and plain\n"
		";dry-run print progress 10%\rprogress 50%\rprogress 100%\n"
		";dry-run print ab\bc\n"
		";dry-run print \x1b]0;forged title\x07osc gone\n"
		";dry-run print erase this\r\x1b[K kept\n"
		";dry-run print bad \xff\xfe bytes\n"
		";dry-run print END\n");
	std::string text = RunToTheEnd(job, Environment("", "", ""), "Run 1");
	const std::string expected = "\nred words here and plain\n"
		"progress 100%\nac\nosc gone\n kept\nbad \xef\xbf\xbd\xef\xbf\xbd bytes\nEND\n";
	EXPECT_NE(std::string::npos, text.find(expected)) << text;
	EXPECT_EQ(std::string::npos, text.find('\x1b'));
	EXPECT_EQ(std::string::npos, text.find("forged"));
	EXPECT_EQ(std::string::npos, text.find('\r'));

	BWindow* window = fOwner->last;
	ASSERT_TRUE(window != NULL && window->Lock());
	BTextView* view = dynamic_cast<BTextView*>(window->FindView("Run 1"));
	ASSERT_NE(nullptr, view);
	rgb_color red;
	rgb_color plain;
	BFont font;
	// BTextView counts offsets in bytes, as std::string does, so a position found in the text can
	// be used in the view directly.
	view->GetFontAndColor((int32)text.find("red words"), &font, &red);
	view->GetFontAndColor((int32)text.find("and plain"), &font, &plain);
	const rgb_color own = view->HighColor();
	window->Unlock();
	// Red is judged by range, not by one exact shade. The words after the reset must have the
	// view's own colour again.
	EXPECT_GT(red.red, 120);
	EXPECT_LT(red.green, 100);
	EXPECT_TRUE(plain.red == own.red && plain.green == own.green
		&& plain.blue == own.blue);
	EXPECT_TRUE(harness::Screenshot(harness::FindWindow("Run 1"),
		harness::ScreenshotPath("terminal")));
}


// The engine starts a child of its own and both would sleep for ten minutes, so their end within
// the waits below can only come from the abort or the close.
TEST_F(TranscriptWindowTest, AbortOrCloseMidRunKillsTheEngineAndItsHelpers)
{
	GrandchildReaper reaper;
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run print started\n;dry-run child 600\n;dry-run sleep 600\n");
	for (bool close : {false, true}) {
		const char* title = close ? "Run close" : "Run abort";
		SCOPED_TRACE(title);
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title));
		// This line names the child's process id, so waiting for it makes sure that the child
		// exists and can be read from the text.
		ASSERT_TRUE(WaitForText(fOwner->last, title, "child: process "));
		pid_t grandchild = GrandchildIn(TranscriptText(fOwner->last, title));
		ASSERT_GT(grandchild, 0);
		EXPECT_EQ(finished, fOwner->finished.load());

		if (close)
			harness::CloseWindowAsUser(harness::FindWindow(title));
		else
			fOwner->PostMessage(kMsgAbortRun);
		// Compared for equality with one more than before, so a run that reported its end twice
		// would not pass the later check.
		ASSERT_TRUE(harness::WaitFor([&] { return fOwner->finished == finished + 1; }));
		EXPECT_TRUE(GrandchildReaper::EndsWithTheRun(grandchild));
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
		harness::WaitUntilIdle();
		// A closed transcript has destroyed its window, and fOwner->last must not be used any
		// more. After an abort the window stays with its text, which the rest of the loop looks
		// at.
		if (close) {
			EXPECT_FALSE(HasWindow(title));
			continue;
		}
		ASSERT_TRUE(harness::IsShown(harness::FindWindow(title)));
		std::string text = TranscriptText(fOwner->last, title);
		EXPECT_NE(std::string::npos, text.find("\nstarted\nchild: process "));

		// Once the engine has gone, another abort changes nothing.
		BMessenger(fOwner->last.load()).SendMessage(kMsgAbortRun);
		harness::WaitUntilIdle();
		EXPECT_EQ(finished + 1, fOwner->finished.load());
		EXPECT_TRUE(harness::IsShown(harness::FindWindow(title)));
	}
	EXPECT_EQ(0, fOwner->failed.load());
}


// Whatever its helpers did to escape, Abort and closing the transcript end
// them all with the engine.
TEST_F(TranscriptWindowTest, AbortOrCloseEndsEveryProcessTheEngineStarted)
{
	for (const EscapingEngines::Engine& engine : EscapingEngines::All()) {
		for (bool close : {false, true}) {
			const std::string title = std::string(close ? "Run close " : "Run abort ")
				+ engine.name;
			SCOPED_TRACE(title);
			// Emptied for each pass, so nothing an earlier engine left in the file is carried
			// over.
			fDirectory.Write("pids", "");
			const std::string program = fDirectory.Write("escaping",
				EscapingEngines::Script(engine, false), 0755);
			// The mark is unique to this pass and reads "SFDIR=" and a value; substr(6) cuts those
			// six characters off and passes the value on as the run's SFDIR. Helpers inherit the
			// environment, so they can be found by it even when they no longer descend from the
			// engine.
			const std::string mark = EscapingEngines::UniqueMark("SFDIR");
			int32 finished = fOwner->finished;
			fOwner->StartRun(RunOf(SynthesisJob(fDirectory, ""),
				Environment(mark.substr(6).c_str(), "", ""), title, program));
			ASSERT_TRUE(WaitForText(fOwner->last, title.c_str(), "ready\n"));
			// Shows that the helpers are there to begin with. Without this, the later check that
			// none remain would also pass if none had started.
			EXPECT_GE(EscapingEngines::Marked(mark).size(), (size_t)engine.sleepers + 2);

			if (close)
				harness::CloseWindowAsUser(harness::FindWindow(title));
			else
				fOwner->PostMessage(kMsgAbortRun);
			ASSERT_TRUE(harness::WaitFor([&] { return fOwner->finished == finished + 1; }));
			EXPECT_TRUE(EscapingEngines::NoneMarkedRemain(mark))
				<< EscapingEngines::Marked(mark).size() << " run on";
			EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
			if (!close) {
				EXPECT_TRUE(WaitForOutcome(fOwner->last, title.c_str()));
				// Compares addresses, which works because the loop holds references into the list
				// itself. It picks the last engine, so one screenshot is taken and not one for
				// each.
				if (&engine == &EscapingEngines::All().back()) {
					EXPECT_TRUE(harness::Screenshot(harness::FindWindow(title),
						harness::ScreenshotPath("aborted-daemon")));
				}
				harness::CloseWindowAsUser(harness::FindWindow(title));
			}
			harness::WaitUntilIdle();
		}
	}
	EXPECT_EQ(0, fOwner->failed.load());
}


// An engine killed by someone else ends its run as one that ended by itself:
// one 'jfsh', the transcript kept, and no child left behind.
TEST_F(TranscriptWindowTest, EngineKilledFromOutsideEndsTheRunOnce)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run print started\n;dry-run sleep 600\n");
	// SIGKILL cannot be caught by a process, the other two can, so the run's end is tried with
	// both sorts.
	for (int signal : {SIGKILL, SIGTERM, SIGHUP}) {
		const std::string title
			= std::string("Run killed by ") + strsignal(signal);
		SCOPED_TRACE(title);
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title.c_str()));
		ASSERT_TRUE(WaitForText(fOwner->last, title.c_str(), "started"));
		std::vector<pid_t> engines = Engines();
		// Fatal, since the signal goes to the first entry and has to reach this run's engine.
		ASSERT_EQ(engines.size(), 1u);

		ASSERT_EQ(0, kill(engines[0], signal));
		ASSERT_TRUE(harness::WaitFor(
			[&] { return fOwner->finished == finished + 1; }));
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
		ASSERT_TRUE(harness::WaitUntilIdle());
		// The wait above ends as soon as the count is right. Looking again once all is idle
		// catches a second notice that came later.
		EXPECT_EQ(finished + 1, fOwner->finished.load());
		ASSERT_TRUE(harness::IsShown(harness::FindWindow(title)));
		EXPECT_NE(std::string::npos,
			TranscriptText(fOwner->last, title.c_str()).find("\nstarted\n"));
	}
	EXPECT_EQ(0, fOwner->failed.load());
}


TEST_F(TranscriptWindowTest, EngineThatCannotBeLoadedFailsAndShowsNothing)
{
	std::string notExecutable = fDirectory.Write("not-executable", "#!/bin/sh\n", 0644);
	// Programs are named relative to the application's directory.
	std::string up;
	// One "../" for each slash leads from the application's directory to the root: from "/a/b"
	// that is "../../", and "/tmp/x" without its first slash then gives "../../tmp/x".
	for (char c : ApplicationDirectory()) {
		if (c == '/')
			up += "../";
	}
	// Three ways to fail: a name that does not exist, a directory, and a script that lacks the
	// permission to be executed.
	const std::vector<std::string> names = {"no-such-engine", ".",
		up + notExecutable.substr(1)};

	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	// One good run first, so that whatever is opened once and kept is already in the count of
	// descriptors. It is also why the finished count stays at 1 below.
	RunToTheEnd(job, Environment("", "", ""), "Run before");
	int descriptors = CountEntries("/proc/self/fd");
	int run = 0;
	for (const std::string& program : names) {
		SCOPED_TRACE(program);
		std::string title = "Run " + std::to_string(++run);
		int32 failed = fOwner->failed;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title, program));
		ASSERT_TRUE(harness::WaitFor([&] { return fOwner->failed == failed + 1; }));
		harness::WaitUntilIdle();
		EXPECT_FALSE(HasWindow(title)) << "the owner closed it";
		EXPECT_EQ(1, fOwner->finished.load());
		EXPECT_TRUE(Children().empty());
	}
	// Each failed start must have closed what it opened; one descriptor left by each would raise
	// the count by three.
	EXPECT_EQ(descriptors, CountEntries("/proc/self/fd"));

	// The owner can run again.
	EXPECT_NE(std::string::npos,
		RunToTheEnd(job, Environment("", "", ""), "Run again").find("\nEND\n"));
}


TEST_F(TranscriptWindowTest, NoTerminalUnderALowDescriptorLimitFails)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	RunToTheEnd(job, Environment("", "", ""), "Run before");

	// No new descriptor can be had while the run starts; the limit is put
	// back at once.
	OwnerWindow::RunMaker plain = RunOf(job, Environment("", "", ""), "Run limited");
	fOwner->StartRun([plain](OwnerWindow& owner) {
		struct rlimit saved;
		getrlimit(RLIMIT_NOFILE, &saved);
		// open() returns the lowest free number, and the limit is one above the highest number
		// allowed. If it returns 23, then 0 to 22 are in use and a limit of 23 leaves none to be
		// had.
		int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
		close(lowest);
		struct rlimit limited = saved;
		limited.rlim_cur = (rlim_t)lowest;
		setrlimit(RLIMIT_NOFILE, &limited);
		VorlaTranscriptWindow* window = plain(owner);
		// The limit holds for the whole process, other threads included, so it is lifted before
		// anything else is done. Only the soft limit was lowered, which is why it can be raised
		// again.
		setrlimit(RLIMIT_NOFILE, &saved);
		return window;
	});
	ASSERT_TRUE(harness::WaitFor([&] { return fOwner->failed == 1; }));
	harness::WaitUntilIdle();
	EXPECT_FALSE(HasWindow("Run limited"));
	EXPECT_EQ(1, fOwner->finished.load());

	RunToTheEnd(job, Environment("", "", ""), "Run after");
	EXPECT_EQ(2, fOwner->finished.load());
}


namespace {

// Body of the filler threads, which are killed without having been resumed, so it does not get to
// run.
int32
wait_forever(void*)
{
	return 0;
}

}	// namespace


TEST_F(TranscriptWindowTest, RunWhoseMonitorCannotBeMadeFailsAndLeavesNoEngine)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run sleep 600\n");
	// Use up every thread the kit will make; spawned threads wait to be
	// resumed, so they cost nothing but their records.
	std::vector<thread_id> threads;
	thread_id thread;
	while ((thread = spawn_thread(wait_forever, "filler", B_NORMAL_PRIORITY, NULL)) >= 0)
		threads.push_back(thread);
	// Makes sure that the loop ended because there are no more threads and not through some other
	// error.
	ASSERT_EQ(B_NO_MORE_THREADS, thread);

	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
	// The result is kept and asserted after the fillers are gone. A fatal failure before that
	// would return with the threads still used up and bring down the tests that follow.
	bool failed = harness::WaitFor([&] { return fOwner->failed == 1; });
	for (thread_id filler : threads) {
		kill_thread(filler);
		wait_for_thread(filler, NULL);
	}
	ASSERT_TRUE(failed);
	EXPECT_TRUE(Children().empty()) << "the engine was left suspended";
	harness::WaitUntilIdle();
	EXPECT_FALSE(HasWindow("Run 1"));
	EXPECT_EQ(0, fOwner->finished.load());
}


// Both engines sleep for a second before they print, so the two runs overlap. Each has its own
// directory, environment and text, and none of these may show up in the other's transcript.
TEST_F(TranscriptWindowTest, TwoRunsAtOnceKeepTheirOwnTerminals)
{
	OwnerWindow* second = NewOwner("Second owner");
	VorlaSynthesisJob one = SynthesisJob(fDirectory,
		";dry-run sleep 1\n;dry-run print from one\n;dry-run print END\n");
	TemporaryDirectory otherDirectory;
	VorlaSynthesisJob two = SynthesisJob(otherDirectory,
		";dry-run sleep 1\n;dry-run print from two\n;dry-run print END\n");
	fOwner->StartRun(RunOf(one, Environment("/one", "", ""), "Run one"));
	second->StartRun(RunOf(two, Environment("", "/two", ""), "Run two"));
	ASSERT_TRUE(harness::WaitFor([&] {
		return fOwner->finished == 1 && second->finished == 1;
	}));
	ASSERT_TRUE(WaitForText(fOwner->last, "Run one", "\nEND\n"));
	ASSERT_TRUE(WaitForText(second->last, "Run two", "\nEND\n"));
	std::string textOne = TranscriptText(fOwner->last, "Run one");
	std::string textTwo = TranscriptText(second->last, "Run two");
	EXPECT_NE(std::string::npos, textOne.find("\nfrom one\n"));
	EXPECT_EQ(std::string::npos, textOne.find("from two"));
	EXPECT_NE(std::string::npos, textTwo.find("\nfrom two\n"));
	EXPECT_EQ(std::string::npos, textTwo.find("from one"));
	EXPECT_EQ(std::vector<std::string>{"SFDIR=/one"},
		harness::EngineVariables(LinesStartingWith(textOne, "environment: ")));
	EXPECT_EQ(std::vector<std::string>{otherDirectory.Path()},
		LinesStartingWith(textTwo, "working directory: "));
}


TEST_F(TranscriptWindowTest, RunStartsWhileTheApplicationIsLocked)
{
	// The application's thread may hold its lock while it waits for an
	// editor window's lock (it does when it quits); an editor starting a run
	// meanwhile must not need the application's lock.
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	// Held by the test's thread until the run has finished. Another thread that needed the lock to
	// start the run would block, and the wait below would run out.
	ASSERT_TRUE(be_app->Lock());
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
	bool finished = harness::WaitFor([&] { return fOwner->finished == 1; });
	be_app->Unlock();
	EXPECT_TRUE(finished);
	EXPECT_TRUE(WaitForText(fOwner->last, "Run 1", "\nEND\n"));
}


TEST_F(TranscriptWindowTest, ManyRunsLeaveNoDescriptorThreadOrChildBehind)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	// A fatal failure inside a lambda returns from the lambda alone, which is why the loop below
	// asks HasFatalFailure() after each run.
	auto oneRun = [&](int i) {
		std::string title = "Run " + std::to_string(i);
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title));
		ASSERT_TRUE(harness::WaitFor([&] { return fOwner->finished == finished + 1; }));
		// A messenger and not the pointer, because the window is destroyed when it quits. The
		// messenger then turns invalid, which can be asked without touching the window.
		BMessenger run(fOwner->last.load());
		run.SendMessage(B_QUIT_REQUESTED);
		ASSERT_TRUE(harness::WaitFor([&] { return !run.IsValid(); }));
	};
	// The first run is left out of the comparison: what it sets up once for the process belongs to
	// the baseline.
	oneRun(0);
	harness::WaitUntilIdle();
	std::multiset<std::string> descriptors = Entries("/proc/self/fd");
	std::multiset<std::string> threads = Entries("/proc/self/task");
	// With so many runs, even a single descriptor or thread left now and then shows up in the
	// lists.
	for (int i = 1; i <= 300; i++) {
		oneRun(i);
		if (HasFatalFailure())
			return;
	}
	harness::WaitUntilIdle();
	EXPECT_EQ(Listed(descriptors), Listed(Entries("/proc/self/fd")));
	EXPECT_EQ(Listed(threads), Listed(Entries("/proc/self/task")));
	EXPECT_TRUE(Children().empty());
	EXPECT_EQ(0, fOwner->failed.load());
}


TEST_F(TranscriptWindowTest, AbortButtonEndsAFlood)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run lines 2000000\n");
	// The button is looked up before the flood starts, so the click can follow without a search
	// while the display is busy.
	harness::ViewRef abort = harness::FindView(harness::FindWindow("Owner"), "abrt");
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run flood"));
	// Clicked a moment into the flood, before the first pulse has handed
	// megabytes of text to the display, which would answer the click only
	// after it has laid them out.
	ASSERT_TRUE(harness::WaitFor([] { return Children().size() == 1; }));
	// A tenth of a second, enough for the first lines to be written but far from all 2000000.
	snooze(100000);
	harness::Click(abort);
	// Given a longer wait than usual, as the flood that is already under way has to be worked off
	// too.
	ASSERT_TRUE(harness::WaitFor([&] { return fOwner->finished == 1; }, 60000000));
	EXPECT_TRUE(Children().empty());
	EXPECT_TRUE(WaitForOutcome(fOwner->last, "Run flood"));
	std::string text = TranscriptText(fOwner->last, "Run flood");
	EXPECT_NE(std::string::npos, text.find("\nline 1 of 2000000\n"));
	EXPECT_EQ(std::string::npos, text.find("line 2000000 of 2000000"))
		<< "the engine finished before the abort";
}


TEST_F(TranscriptWindowTest, WindowHoldsEightyColumnsAndTwentyFiveLinesOfTheFixedFont)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory, ";dry-run print END\n");
	RunToTheEnd(job, Environment("", "", ""), "Run 1");
	float tabWidth = 0;
	// Sets tabWidth as well, through a reference. Both are measured against the fixed font below,
	// so the test does not depend on which font is installed.
	BRect expected = initialViewFrame(tabWidth);
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float margin = transcriptMarkMargin();
	EXPECT_GT(margin, 0);
	// As an example, with an M 7 wide, a margin of 12 and a line height of 14, the frame is 12 +
	// 80 * 7 = 572 wide and 25 * 14 = 350 high.
	EXPECT_EQ(BRect(0, 0, margin + 80 * m,
		25 * (height.ascent + height.descent + height.leading)), expected);
	EXPECT_FLOAT_EQ(8 * m, tabWidth);

	BWindow* window = fOwner->last;
	ASSERT_TRUE(window->Lock());
	BView* scroller = window->FindView("scroller");
	BTextView* view = dynamic_cast<BTextView*>(window->FindView("Run 1"));
	ASSERT_NE(nullptr, scroller);
	ASSERT_NE(nullptr, view);
	EXPECT_EQ(scroller, view->Parent());
	EXPECT_EQ(expected.Width(), view->Frame().Width());
	EXPECT_EQ(expected.Height(), view->Frame().Height());
	EXPECT_EQ(BRect(margin, 0, expected.Width(), expected.Height()), view->TextRect())
		<< "80 columns right of the margin";
	// The menus and the find bar above the text, the window no wider than it.
	BView* bar = window->FindView("MenuBar");
	BView* find = window->FindView("find bar");
	ASSERT_NE(nullptr, bar);
	ASSERT_NE(nullptr, find);
	EXPECT_EQ(0, bar->Frame().top);
	// A BRect includes its last row of pixels, so a neighbour that touches it without gap or
	// overlap starts at bottom + 1.
	EXPECT_EQ(bar->Frame().bottom + 1, find->Frame().top);
	EXPECT_EQ(find->Frame().bottom + 1, scroller->Frame().top);
	EXPECT_EQ(scroller->Frame().Width() - 1, window->Bounds().Width());
	EXPECT_EQ(scroller->Frame().bottom, window->Bounds().Height());
	EXPECT_EQ(fOwner->Frame().LeftTop() + BPoint(100, 100), window->Frame().LeftTop());
	EXPECT_FALSE(view->IsEditable());
	EXPECT_FLOAT_EQ(tabWidth, view->TabWidth());
	BFont font;
	view->GetFont(&font);
	// Fonts are compared by the width of a narrow letter, which a proportional font would set much
	// tighter than the fixed one.
	EXPECT_EQ(be_fixed_font->StringWidth("iiii"), font.StringWidth("iiii"));
	EXPECT_STREQ("Run 1", window->Title());
	window->Unlock();
}


TEST_F(TranscriptWindowTest, EndOfARunWhoseOwnerHasGoneReachesNobody)
{
	VorlaSynthesisJob job = SynthesisJob(fDirectory,
		";dry-run sleep 1\n;dry-run print END\n");
	OwnerWindow* owner = NewOwner("Short-lived owner");
	owner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
	// Copied now, because the owner that holds this pointer is destroyed before the run ends. The
	// engine's one second of sleep leaves time for that.
	BWindow* run = owner->last;
	ASSERT_TRUE(owner->Lock());
	owner->Quit();
	// The owner made last is at the back of the list. Left there, it would be locked and quit a
	// second time by TearDown().
	fOwners.pop_back();
	// The engine ends by itself; its end goes to an owner that is no more.
	ASSERT_TRUE(WaitForText(run, "Run 1", "\nEND\n"));
	EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
	harness::WaitUntilIdle();
	EXPECT_TRUE(harness::IsShown(harness::FindWindow("Run 1")));
}
