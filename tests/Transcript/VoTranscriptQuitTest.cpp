// Quitting the application while an engine runs. The application here asks
// no window before it quits, as the shell's own does not ask transcript
// windows: the windows left open go with the application.

#include "RunTestSupport.h"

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

	virtual bool QuitRequested() { return true; }
};

}	// namespace


TEST(TranscriptQuitTest, QuittingTheApplicationKillsAndReapsEveryEngine)
{
	harness::Start([] { return new QuittingApplication; });
	GrandchildReaper reaper;
	TemporaryDirectory directory;
	VorlaSynthesisJob job = SynthesisJob(directory,
		";dry-run child 600\n;dry-run sleep 600\n");
	OwnerWindow* owners[2] = {new OwnerWindow("First"), new OwnerWindow("Second")};
	std::vector<pid_t> grandchildren;
	for (int i = 0; i < 2; i++) {
		std::string title = "Run " + std::to_string(i);
		owners[i]->Show();
		owners[i]->StartRun(RunOf(job, Environment("", "", ""), title));
		ASSERT_TRUE(WaitForText(owners[i]->last, title.c_str(), "child: process "));
		grandchildren.push_back(GrandchildIn(TranscriptText(owners[i]->last, title.c_str())));
		ASSERT_GT(grandchildren.back(), 0);
	}
	ASSERT_EQ(2u, Children().size()) << "the two engines";

	harness::Stop();
	EXPECT_TRUE(be_app == NULL) << "the application was destroyed";
	for (pid_t grandchild : grandchildren)
		EXPECT_TRUE(GrandchildReaper::EndsWithTheRun(grandchild));
	EXPECT_TRUE(Children().empty()) << "an engine outlived the application";
}
