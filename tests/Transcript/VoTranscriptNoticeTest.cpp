// A run of ten seconds or more that ends while the person is in another
// program is told by a desktop notice, which brings the transcript back:
// a stand-in notification server on a bus of the test's own hears it.

#include "RunTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "DesktopNotifier.h"
#include "harness/EnvironmentVariables.h"
#include "harness/PrivateBus.h"
#include "harness/StandInNotifications.h"

using namespace runtest;

namespace {

class TranscriptNoticeTest : public testing::Test {
protected:
	void SetUp() override
	{
		harness::Start();
		fOwner = new OwnerWindow("Owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		harness::CloseOtherProgram();
		if (fOwner->Lock())
			fOwner->Quit();
		for (const std::string& title : harness::WindowTitles(true)) {
			harness::WindowRef window = harness::FindWindow(title, true);
			if (title.compare(0, 4, "Run ") == 0 && window)
				harness::CloseWindowAsUser(window);
		}
		harness::WaitUntilIdle();
	}

	// Runs an engine that takes `seconds`, with `meanwhile` done once its
	// window shows; returns once the outcome is shown and any notice has
	// been answered.
	void Run(const char* title, double seconds,
		const std::function<void()>& meanwhile)
	{
		const std::string engine = fDirectory.Write(std::string(title)
			+ ".sh", "#!/bin/sh\n/bin/sleep " + std::to_string(seconds)
			+ "\necho END\n", 0755);
		chmod(engine.c_str(), 0755);
		VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
		int32 finished = fOwner->finished;
		fOwner->StartRun(RunOf(job, Environment("", "", ""), title, engine));
		ASSERT_TRUE(harness::WaitFor([&] {
			return (bool)harness::FindWindow(title); }));
		meanwhile();
		EXPECT_TRUE(harness::WaitFor([&] {
			return fOwner->finished > finished; }, 60000000));
		EXPECT_TRUE(WaitForOutcome(fOwner->last, title));
		harness::WaitUntilIdle();
		EXPECT_TRUE(BPrivate::DesktopNotifier::Default().WaitUntilDelivered());
	}

	ChildProcesses::TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
};

}	// namespace


TEST_F(TranscriptNoticeTest, ALongRunEndingWhileAwayIsToldAndTheNoticeRaisesIt)
{
	harness::PrivateBus bus(fDirectory.Path());
	harness::EnvironmentVariables::Set("DBUS_SESSION_BUS_ADDRESS",
		bus.Address());
	harness::StandInNotifications service(bus.Address());
	ASSERT_TRUE(service.Serving());

	// Long, but the person watched; short, and the person was away; long,
	// and away: only the last is told. What the service heard is in order.
	Run("Run watched", 10.2, [] {
		harness::ActivateWindow(harness::FindWindow("Run watched"));
	});
	Run("Run short", 0.2, [] { harness::ActivateOtherProgram(); });
	Run("Run away", 10.2, [] { harness::ActivateOtherProgram(); });
	std::vector<std::string> calls = service.Calls(1);
	ASSERT_EQ(1u, calls.size());
	EXPECT_EQ(0u, calls[0].find("Notify ("));
	EXPECT_NE(std::string::npos, calls[0].find(
		", 0, '', 'Run away', 'status 0 after 10.")) << calls[0];
	EXPECT_NE(std::string::npos, calls[0].find("['default', 'Show']"));

	harness::WindowRef away = harness::FindWindow("Run away");
	EXPECT_FALSE(harness::IsActive(away));
	ASSERT_TRUE(service.Click(41));
	EXPECT_TRUE(harness::WaitFor([&] { return harness::IsActive(away); }));
}


TEST_F(TranscriptNoticeTest, WithoutANotificationServiceTheRunEndsAsEver)
{
	harness::EnvironmentVariables::Set("DBUS_SESSION_BUS_ADDRESS",
		"unix:path=" + fDirectory.Path() + "/no-bus");
	Run("Run unheard", 10.2, [] { harness::ActivateOtherProgram(); });
	EXPECT_EQ(0, harness::CountAlerts());
	const std::string text = TranscriptText(fOwner->last, "Run unheard");
	EXPECT_NE(std::string::npos, text.find("\nEND\nstatus 0 after 10."))
		<< text;
}
