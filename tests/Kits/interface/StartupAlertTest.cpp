// An application that asks a question while it starts, as the shell does
// when the display server cannot be launched: the answer arranged before the
// start reaches it, and the application then runs on.

#include <gtest/gtest.h>

#include <atomic>

#include <Alert.h>
#include <Application.h>

#include <harness/Harness.h>

namespace {

std::atomic<int32> sAnswer(-2);

class AskingApplication : public BApplication {
public:
	AskingApplication() : BApplication("application/x-vnd.vorla-asking") {}

	void ReadyToRun() override
	{
		BAlert* alert = new BAlert("Server Failure",
			"Failed to start Vorla Server.\nGraphics displays will not be available.",
			"Sorry", NULL, NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
		sAnswer = alert->Go();
	}
};

}	// namespace


TEST(StartupAlert, AnswerArrangedBeforeTheStartReachesReadyToRun)
{
	std::shared_ptr<harness::AlertInfo> alert = harness::AnswerNextAlert(0);
	harness::Start([] { return new AskingApplication; });
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(sAnswer, 0);
	ASSERT_TRUE(alert->shown);
	EXPECT_EQ(alert->title, "Server Failure");
	EXPECT_EQ(alert->text,
		"Failed to start Vorla Server.\nGraphics displays will not be available.");
	EXPECT_EQ(alert->buttons, std::vector<std::string>{"Sorry"});
	EXPECT_FALSE(be_app->IsLaunching());
}
