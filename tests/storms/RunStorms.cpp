// Storms of runs: many engines at once, each starting hundreds of children
// that leave its session, and many transcript windows at once. The suite
// runs them small; `scripts/build storms` runs them at full size (20
// engines of 500 children, 200 windows), which puts 10,000 processes on the
// machine. VORLA_STORM=full chooses the full size.

#include "Transcript/RunTestSupport.h"
#include "Kits/kernel/EscapingEngines.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "VoEngineRun.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::TemporaryDirectory;

namespace {

struct StormSize {
	int engines;
	int children;
	int owners;
};

StormSize
Size()
{
	const char* storm = getenv("VORLA_STORM");
	if (storm != NULL && std::string(storm) == "full")
		return { 20, 500, 100 };
	return { 4, 40, 10 };
}

// Descriptors of this process open on a terminal's master.
int
TerminalMasters()
{
	int count = 0;
	DIR* directory = opendir("/proc/self/fd");
	if (directory == NULL)
		return -1;
	while (struct dirent* entry = readdir(directory)) {
		char target[256] = {};
		std::string path = std::string("/proc/self/fd/") + entry->d_name;
		if (readlink(path.c_str(), target, sizeof(target) - 1) > 0
			&& std::string(target) == "/dev/ptmx")
			count++;
	}
	closedir(directory);
	return count;
}

// Half its children leave in a session of their own, half are orphaned
// there by a double fork; then it waits for the file "go" and exits 3, or
// runs on until it is aborted.
std::string
StormEngine(int children, bool exits)
{
	return "#!/bin/sh\ni=0\nwhile [ $i -lt " + std::to_string(children) + " ]; do\n"
		"\tif [ $((i % 2)) -eq 0 ]; then /usr/bin/setsid /bin/sleep 600 &\n"
		"\telse ( /usr/bin/setsid /bin/sleep 600 & ) & fi\n"
		"\ti=$((i + 1))\ndone\necho ready\n"
		+ (exits ? "while [ ! -e go ]; do /bin/sleep 0.05; done\nexit 3\n"
			: "exec /bin/sleep 600\n");
}

bool
WaitForMarked(const std::string& mark, size_t count)
{
	for (int i = 0; i < 3000; i++) {
		if (EscapingEngines::Marked(mark).size() >= count)
			return true;
		usleep(20000);
	}
	return false;
}

}	// namespace


TEST(RunStorms, EnginesAtOnceWithManyChildrenEachEndWithEveryChild)
{
	const StormSize size = Size();
	const int mastersBefore = TerminalMasters();
	std::vector<std::unique_ptr<TemporaryDirectory>> directories;
	std::vector<std::unique_ptr<VorlaEngineRun>> runs;
	std::vector<std::string> marks;
	for (int i = 0; i < size.engines; i++) {
		const bool exits = i % 2 == 1;
		directories.push_back(std::make_unique<TemporaryDirectory>());
		TemporaryDirectory& directory = *directories.back();
		std::string program = directory.Write("storm",
			StormEngine(size.children, exits), 0755);
		marks.push_back(EscapingEngines::UniqueMark("SFDIR"));
		runs.push_back(std::make_unique<VorlaEngineRun>());
		ASSERT_EQ(B_OK, runs.back()->Start(program.c_str(),
			SynthesisJob(directory, ""),
			Environment(marks.back().substr(6).c_str(), "", "")));
	}
	// Every child of every engine, its keeper and the engine itself.
	for (int i = 0; i < size.engines; i++) {
		EXPECT_TRUE(WaitForMarked(marks[i], (size_t)size.children + 2))
			<< "run " << i << ": " << EscapingEngines::Marked(marks[i]).size();
	}
	for (int i = 0; i < size.engines; i++) {
		if (i % 2 == 1)
			directories[i]->Write("go", "");
		else
			runs[i]->Abort();
	}
	for (int i = 0; i < size.engines; i++) {
		runs[i]->WaitForEnd();
		EXPECT_EQ(i % 2 == 1 ? 3 : 128 + SIGKILL, runs[i]->ExitStatus()) << i;
		// A run ends once its keeper has reaped everything below it.
		EXPECT_TRUE(EscapingEngines::Marked(marks[i]).empty())
			<< "run " << i << ": " << EscapingEngines::Marked(marks[i]).size()
			<< " run on";
	}
	runs.clear();
	EXPECT_TRUE(Children().empty());
	EXPECT_EQ(mastersBefore, TerminalMasters());
}


// Aborted while it forks without pause, the engine has children half made
// as the tree is stopped; each of them ends with the run too.
TEST(RunStorms, AnEngineAbortedWhileItForksEndsWithEveryChild)
{
	const StormSize size = Size();
	for (int round = 0; round < size.engines; round++) {
		SCOPED_TRACE("round " + std::to_string(round));
		TemporaryDirectory directory;
		std::string program = directory.Write("forking",
			"#!/bin/sh\necho forking\ni=0\nwhile [ $i -lt 3000 ]; do\n"
			"\t( /usr/bin/setsid /bin/sleep 600 & ) &\n\ti=$((i + 1))\ndone\n"
			"exec /bin/sleep 600\n", 0755);
		const std::string mark = EscapingEngines::UniqueMark("SFDIR");
		VorlaEngineRun run;
		ASSERT_EQ(B_OK, run.Start(program.c_str(), SynthesisJob(directory, ""),
			Environment(mark.substr(6).c_str(), "", "")));
		EXPECT_TRUE(WaitForMarked(mark, 50));
		run.Abort();
		run.WaitForEnd();
		EXPECT_EQ(128 + SIGKILL, run.ExitStatus());
		EXPECT_TRUE(EscapingEngines::Marked(mark).empty())
			<< EscapingEngines::Marked(mark).size() << " run on";
		// Nor does one appear later, forked by a parent that was dying as
		// the run ended.
		usleep(200000);
		EXPECT_TRUE(EscapingEngines::Marked(mark).empty())
			<< EscapingEngines::Marked(mark).size() << " appeared after the end";
	}
	EXPECT_TRUE(Children().empty());
}


TEST(RunStorms, ManyTranscriptWindowsAtOnceLeaveNothingBehind)
{
	const StormSize size = Size();
	harness::Start();
	TemporaryDirectory directory;
	const VorlaSynthesisJob job = SynthesisJob(directory,
		";dry-run child 600\n;dry-run lines 200\n;dry-run print END\n");
	const std::string mark = EscapingEngines::UniqueMark("SFDIR");
	const VorlaEnvironmentJob environment
		= Environment(mark.substr(6).c_str(), "", "");
	const int mastersBefore = TerminalMasters();
	std::vector<OwnerWindow*> owners;
	for (int i = 0; i < size.owners; i++) {
		owners.push_back(new OwnerWindow(("Owner " + std::to_string(i)).c_str()));
		owners.back()->Show();
		owners.back()->StartRun(RunOf(job, environment, "Run " + std::to_string(i)));
	}
	for (int i = 0; i < size.owners; i++) {
		const std::string title = "Run " + std::to_string(i);
		EXPECT_TRUE(harness::WaitFor([&] { return owners[i]->finished == 1; },
			120000000)) << title;
		EXPECT_TRUE(WaitForText(owners[i]->last, title.c_str(), "\nEND\n")) << title;
	}
	EXPECT_TRUE(EscapingEngines::NoneMarkedRemain(mark))
		<< EscapingEngines::Marked(mark).size() << " run on";
	EXPECT_TRUE(Children().empty());

	for (int i = 0; i < size.owners; i++) {
		harness::CloseWindowAsUser(harness::FindWindow("Run " + std::to_string(i)));
		if (owners[i]->Lock())
			owners[i]->Quit();
	}
	EXPECT_TRUE(harness::WaitFor([&] { return TerminalMasters() == mastersBefore; }))
		<< TerminalMasters() - mastersBefore << " terminals still open";
	harness::Stop();
}
