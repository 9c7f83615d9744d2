// Quitting the application while an engine runs. The application here asks
// no window before it quits, as the shell's own does not ask transcript
// windows: the windows left open go with the application.

#include "RunTestSupport.h"
#include "Kits/kernel/EscapingEngines.h"

#include <Application.h>

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::TemporaryDirectory;

namespace {

class QuittingApplication : public BApplication {
public:
	QuittingApplication()
		:
		BApplication("application/x-vnd.vorla-transcript-quit")
	{
	}

	// The inherited version is not called, so no open window gets the chance to refuse the quit.
	virtual bool QuitRequested() { return true; }
};

}	// namespace


TEST(TranscriptQuitTest, QuittingTheApplicationKillsAndReapsEveryEngine)
{
	harness::Start([] { return new QuittingApplication; });
	GrandchildReaper reaper;
	TemporaryDirectory directory;
	// Both directives ask for 600, far longer than the test takes, so an engine or child that is
	// gone afterwards was ended by the quit and did not run out by itself.
	VorlaSynthesisJob job = SynthesisJob(directory,
		";dry-run child 600\n;dry-run sleep 600\n");
	OwnerWindow* owners[2] = {new OwnerWindow("First"), new OwnerWindow("Second")};
	std::vector<pid_t> grandchildren;
	for (int i = 0; i < 2; i++) {
		std::string title = "Run " + std::to_string(i);
		owners[i]->Show();
		owners[i]->StartRun(RunOf(job, Environment("", "", ""), title));
		// The child's line must be in the transcript before GrandchildIn() looks there for its
		// pid.
		ASSERT_TRUE(WaitForText(owners[i]->last, title.c_str(), "child: process "));
		grandchildren.push_back(GrandchildIn(TranscriptText(owners[i]->last, title.c_str())));
		ASSERT_GT(grandchildren.back(), 0);
	}
	// Counts direct children only: each engine's own child is missing from the 2 and is followed
	// by its pid instead.
	ASSERT_EQ(2u, Children().size()) << "the two engines";

	// The pids were collected beforehand because the transcripts go with their windows here.
	harness::Stop();
	EXPECT_TRUE(be_app == NULL) << "the application was destroyed";
	for (pid_t grandchild : grandchildren)
		EXPECT_TRUE(GrandchildReaper::EndsWithTheRun(grandchild));
	EXPECT_TRUE(Children().empty()) << "an engine outlived the application";
}


TEST(TranscriptQuitTest, QuittingEndsEveryProcessEveryEngineStarted)
{
	harness::Start([] { return new QuittingApplication; });
	const std::vector<EscapingEngines::Engine>& all = EscapingEngines::All();
	// One directory per engine, for its own file of pids.
	std::vector<std::unique_ptr<TemporaryDirectory>> directories;
	// Runs parallel to `all`: marks[i] belongs to all[i].
	std::vector<std::string> marks;
	for (const EscapingEngines::Engine& engine : all) {
		directories.push_back(std::make_unique<TemporaryDirectory>());
		TemporaryDirectory& directory = *directories.back();
		directory.Write("pids", "");
		const std::string program = directory.Write("escaping",
			EscapingEngines::Script(engine, false), 0755);
		marks.push_back(EscapingEngines::UniqueMark("SFDIR"));
		const std::string title = std::string("Run ") + engine.name;
		OwnerWindow* owner = new OwnerWindow(engine.name);
		owner->Show();
		// The mark has the form SFDIR=value; substr(6) cuts the five letters and the equals sign,
		// leaving the value for the job's environment to set.
		owner->StartRun(RunOf(SynthesisJob(directory, ""),
			Environment(marks.back().substr(6).c_str(), "", ""), title, program));
		ASSERT_TRUE(WaitForText(owner->last, title.c_str(), "ready\n")) << title;
		// Shows that the mark does find the running processes, at least 5 for an engine with 3
		// sleepers. Without this, finding none after the quit would prove nothing.
		EXPECT_GE(EscapingEngines::Marked(marks.back()).size(),
			(size_t)engine.sleepers + 2) << title;
	}

	harness::Stop();
	EXPECT_TRUE(be_app == NULL) << "the application was destroyed";
	for (size_t i = 0; i < all.size(); i++) {
		// The streamed count is evaluated only if the check fails, so it tells how many are left
		// at that later moment.
		EXPECT_TRUE(EscapingEngines::NoneMarkedRemain(marks[i]))
			<< all[i].name << ": " << EscapingEngines::Marked(marks[i]).size()
			<< " run on";
	}
	EXPECT_TRUE(Children().empty()) << "a keeper outlived the application";
}
