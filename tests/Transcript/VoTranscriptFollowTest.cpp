// A person reading a transcript while the engine still writes: the rows
// they scrolled to stay, and the view follows the end again once they are
// back at it.

#include "RunTestSupport.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::TemporaryDirectory;

namespace {

class TranscriptFollowTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start();
		ASSERT_TRUE(Children().empty());
		fOwner = new OwnerWindow("Owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		if (harness::WindowRef window = harness::FindWindow("Run 1", true))
			harness::CloseWindowAsUser(window);
		if (fOwner->Lock())
			fOwner->Quit();
		harness::WaitUntilIdle();
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }))
			<< "an engine was left behind";
	}

	// Waits until `part` is in the transcript and on its way to the screen.
	bool Arrived(const std::string& part)
	{
		bool arrived = WaitForText(fOwner->last, "Run 1", part);
		harness::WaitUntilIdle();
		return arrived;
	}

	// Starts a run of an engine following `directives` and returns its
	// transcript's view once `first` is on the screen.
	harness::ViewRef StartReading(const std::string& directives,
		const std::string& first)
	{
		VorlaSynthesisJob job = SynthesisJob(fDirectory, directives);
		fOwner->StartRun(RunOf(job, Environment("", "", ""), "Run 1"));
		EXPECT_TRUE(Arrived(first));
		return harness::FindView(harness::FindWindow("Run 1"), "Run 1");
	}

	TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
};

}	// namespace


TEST_F(TranscriptFollowTest, ScrolledUpKeepsItsPlaceAndCtrlEndFollowsAgain)
{
	harness::ViewRef view = StartReading(
		";dry-run lines 300\n;dry-run print FIRST DONE\n;dry-run sleep 1.5\n"
		";dry-run lines 400\n;dry-run print SECOND DONE\n;dry-run sleep 2\n"
		";dry-run lines 200\n;dry-run print END\n", "FIRST DONE\n");
	ASSERT_TRUE(view);
	EXPECT_NE(std::string::npos, harness::TopVisibleLine(view).find(" of 300"))
		<< "the view follows the end while it is there";

	harness::TurnWheel(view, 20);
	std::string top = harness::TopVisibleLine(view);
	ASSERT_NE(std::string::npos, top.find(" of 300")) << top;
	ASSERT_TRUE(Arrived("SECOND DONE\n"));
	// A pulse after the last text: nothing may throw the reader back.
	snooze(600000);
	harness::WaitUntilIdle();
	EXPECT_EQ(harness::TopVisibleLine(view), top)
		<< "400 more lines moved the rows the person was reading";

	harness::PressKeyIn(view, "Ctrl+End");
	EXPECT_NE(std::string::npos, harness::TopVisibleLine(view).find(" of 400"));
	ASSERT_TRUE(Arrived("\nEND\n"));
	EXPECT_TRUE(harness::WaitFor([&] { return fOwner->finished == 1; }));
	harness::WaitUntilIdle();
	EXPECT_NE(std::string::npos, harness::TopVisibleLine(view).find(" of 200"))
		<< "back at the end, the view follows the new lines";
}


TEST_F(TranscriptFollowTest, WheelingBackToTheEndFollowsAgain)
{
	harness::ViewRef view = StartReading(
		";dry-run lines 300\n;dry-run print FIRST DONE\n;dry-run sleep 2\n"
		";dry-run lines 200\n;dry-run print END\n", "FIRST DONE\n");
	ASSERT_TRUE(view);
	harness::TurnWheel(view, 5);
	std::string top = harness::TopVisibleLine(view);
	harness::TurnWheel(view, -5);
	EXPECT_NE(harness::TopVisibleLine(view), top);
	ASSERT_TRUE(Arrived("\nEND\n"));
	harness::WaitUntilIdle();
	EXPECT_NE(std::string::npos, harness::TopVisibleLine(view).find(" of 200"));
}
