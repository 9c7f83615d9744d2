// Desktop notifications: a stand-in notification service on a bus of the
// test's own receives each notice; a click on one (its default action)
// comes back as the message the sender chose.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <DesktopNotification.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "DesktopNotifier.h"
#include <harness/PrivateBus.h>
#include <harness/StandInNotifications.h>

namespace {

const uint32 kMsgShowRun = 'shrn';
using harness::StandInNotifications;

// Records the messages it is sent.
class Recorder : public BLooper {
public:
	Recorder() : BLooper("recorder") {}

	virtual void MessageReceived(BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		fReceived.push_back(message->GetInt32("run", -1));
		fChanged.notify_all();
	}

	// The "run" of each message, once `count` came (or a generous wait for
	// a test gone wrong ran out).
	std::vector<int32> Received(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[&] { return fReceived.size() >= count; });
		return fReceived;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	std::vector<int32> fReceived;
};

class DesktopNotificationTest : public testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vorla-notification-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fDirectory = pattern;
		fRecorder = new Recorder;
		fRecorder->Run();
	}
	void TearDown() override
	{
		fRecorder->Lock();
		fRecorder->Quit();
		std::string command = "rm -rf '" + fDirectory + "'";
		ASSERT_EQ(0, system(command.c_str()));
	}

	void Send(const char* title, const char* content, int32 run)
	{
		BDesktopNotification notice(title, content);
		if (run >= 0) {
			BMessage click(kMsgShowRun);
			click.AddInt32("run", run);
			notice.SetClickMessage(BMessenger(fRecorder), click);
		}
		EXPECT_EQ(B_OK, notice.Send());
	}

	std::string fDirectory;
	Recorder* fRecorder = NULL;
};

}	// namespace


TEST_F(DesktopNotificationTest, TheServiceGetsTheNoticeInTheProgramsName)
{
	harness::PrivateBus bus(fDirectory);
	setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
	StandInNotifications service(bus.Address());
	ASSERT_TRUE(service.Serving());

	Send("Run 1 ended", "status 0 after 12.0 s", 1);
	Send("Plain", "nothing to click", -1);
	std::vector<std::string> calls = service.Calls(2);
	ASSERT_EQ(2u, calls.size());
	const std::string program = program_invocation_short_name;
	EXPECT_EQ("Notify ('" + program + "', 0, '', 'Run 1 ended', "
		"'status 0 after 12.0 s', ['default', 'Show'], {'desktop-entry': <'"
		+ program + "'>}, -1)", calls[0]);
	EXPECT_EQ("Notify ('" + program + "', 0, '', 'Plain', "
		"'nothing to click', [], {'desktop-entry': <'" + program
		+ "'>}, -1)", calls[1]);

	BDesktopNotification untitled("", "text");
	EXPECT_EQ(B_BAD_VALUE, untitled.Send());
}


TEST_F(DesktopNotificationTest, AClickSendsTheMessageOfItsOwnNoticeOnly)
{
	harness::PrivateBus bus(fDirectory);
	setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
	StandInNotifications service(bus.Address());
	ASSERT_TRUE(service.Serving());
	Send("first", "", 1);		// id 41
	Send("second", "", 2);		// id 42
	Send("third", "", 3);		// id 43
	ASSERT_EQ(3u, service.Calls(3).size());
	ASSERT_TRUE(BPrivate::DesktopNotifier::Default().WaitUntilDelivered());

	// Another action, a notice nobody sent, a closed notice: nothing. The
	// click after them shows that nothing came before it.
	ASSERT_TRUE(service.Click(42, "Show-other"));
	ASSERT_TRUE(service.Click(7));
	ASSERT_TRUE(service.Close(41));
	ASSERT_TRUE(service.Click(41));
	ASSERT_TRUE(service.Click(43));
	ASSERT_TRUE(service.Click(42));
	EXPECT_EQ((std::vector<int32>{3, 2}), fRecorder->Received(2));
}


TEST_F(DesktopNotificationTest, WithoutABusOrAServiceNothingIsShownOrSaid)
{
	setenv("DBUS_SESSION_BUS_ADDRESS",
		("unix:path=" + fDirectory + "/no-bus").c_str(), 1);
	Send("nobody", "listens", 1);
	harness::PrivateBus bus(fDirectory);
	setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
	Send("no service", "on the bus", 2);
	ASSERT_TRUE(BPrivate::DesktopNotifier::Default().WaitUntilDelivered());

	// A service that comes later gets what is sent from then on.
	StandInNotifications service(bus.Address());
	ASSERT_TRUE(service.Serving());
	Send("now", "heard", 3);
	std::vector<std::string> calls = service.Calls(1);
	ASSERT_EQ(1u, calls.size());
	EXPECT_NE(std::string::npos, calls[0].find("'now', 'heard'")) << calls[0];
}
