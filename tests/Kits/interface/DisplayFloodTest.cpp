// A window flooding its text view while the others stay usable, and text
// that waits for the display: joined per view, dropped with its view.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <Application.h>
#include <ScrollView.h>
#include <TextView.h>

#include <harness/Harness.h>

#include "ControlsWindow.h"

namespace {

const size_t kChunkSize = 64 * 1024;


// 64 KiB of 80-character lines, numbered from `first`.
std::string
chunk_of_lines(int32 first)
{
	std::string chunk;
	char line[96];
	for (int32 number = first; chunk.size() + 81 <= kChunkSize; number++) {
		snprintf(line, sizeof(line), "%08d %070d\n", (int)number, 0);
		chunk += line;
	}
	return chunk;
}


class DisplayFloodTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }

	void TearDown() override
	{
		harness::ReleaseDisplay();
		for (BWindow* window : fWindows) {
			if (window->Lock())
				window->Quit();
		}
		EXPECT_TRUE(harness::WaitUntilIdle(60000000));
	}

	ControlsWindow* Open(const char* title, BPoint where = BPoint(100, 100))
	{
		ControlsWindow* window = new ControlsWindow(where, title);
		fWindows.push_back(window);
		window->Show();
		EXPECT_TRUE(harness::WaitUntilIdle());
		return window;
	}

	// Appends `chunks` chunks to the window's transcript, one lock each, as
	// the transcript does at its pulses; returns the bytes appended.
	size_t Flood(ControlsWindow* window, int32 chunks)
	{
		size_t appended = 0;
		for (int32 i = 0; i < chunks; i++) {
			std::string chunk = chunk_of_lines(i * 1000);
			EXPECT_TRUE(window->Lock());
			window->fText->Insert(window->fText->TextLength(), chunk.c_str(),
				(int32)chunk.size());
			window->Unlock();
			appended += chunk.size();
		}
		return appended;
	}

	std::vector<BWindow*> fWindows;
};

}	// namespace


TEST_F(DisplayFloodTest, AnotherWindowsButtonMenuAndAlertWorkWhileOneFloods)
{
	ControlsWindow* flooding = Open("Flooding");
	ControlsWindow* other = Open("Other", BPoint(400, 100));
	harness::WindowRef otherRef = harness::FindWindow("Other");
	harness::ViewRef log = harness::FindView(harness::FindWindow("Flooding"), "log");
	size_t before = harness::Text(log).size();

	// The whole flood is submitted before the click, which comes after it.
	harness::HoldDisplay();
	size_t flood = Flood(flooding, 512);
	std::thread click([otherRef] {
		harness::Click(harness::FindView(otherRef, "ok"));
	});
	harness::ReleaseDisplay();
	size_t waitingAtClick = 0;
	ASSERT_TRUE(harness::WaitFor([other, &waitingAtClick] {
		waitingAtClick = harness::WaitingTextBytes();
		return other->fRecorder.Count(kMsgOkay) == 1;
	}));
	click.join();
	EXPECT_GT(waitingAtClick, 0u) << "the click waited for the whole flood";

	flood += Flood(flooding, 64);
	EXPECT_TRUE(harness::ChooseMenuItem(otherRef, {"File", "Save"}));
	ASSERT_TRUE(harness::WaitFor([other] {
		return other->fRecorder.Count(kMsgSave) == 1;
	}));

	flood += Flood(flooding, 64);
	BMessage ask(kMsgAsk);
	ask.AddString("text", "Stop the run?");
	other->PostMessage(&ask);
	harness::AlertInfo alert = harness::WaitForAlert();
	ASSERT_TRUE(alert.shown);
	EXPECT_EQ(alert.text, "Stop the run?");
	ASSERT_TRUE(harness::PressAlertButton(1));
	ASSERT_TRUE(harness::WaitFor([other] {
		return other->fRecorder.Count(kMsgAnswer) == 1;
	}));

	// Nothing of the flood is lost or reordered on the way.
	ASSERT_TRUE(harness::WaitUntilIdle(120000000));
	std::string shown = harness::Text(log);
	EXPECT_EQ(shown.size(), before + flood);
	std::string last = chunk_of_lines(63000);
	EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
}


TEST_F(DisplayFloodTest, AScrollToTheEndWaitsForTheTextBeforeIt)
{
	ControlsWindow* window = Open("Scrolling");
	harness::ViewRef scroller = harness::FindView(harness::FindWindow("Scrolling"),
		"scroller");
	harness::HoldDisplay();
	Flood(window, 16);
	ASSERT_TRUE(window->Lock());
	window->fText->ScrollToOffset(window->fText->TextLength());
	window->Unlock();
	harness::ReleaseDisplay();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_TRUE(harness::IsScrolledToEnd(scroller));
}


TEST_F(DisplayFloodTest, TextJoinsPerViewAndGoesWithItsViewOrWindow)
{
	struct Case {
		const char*	what;
		bool		closeWindow;
	};
	for (Case gone : {Case{"view", false}, Case{"window", true}}) {
		SCOPED_TRACE(gone.what);
		ControlsWindow* window = Open("Closing");
		harness::HoldDisplay();
		size_t commands = harness::QueuedDisplayCommands();
		size_t flood = Flood(window, 100);
		// One waiting append for the view, however many arrive.
		EXPECT_EQ(harness::QueuedDisplayCommands(), commands);
		EXPECT_EQ(harness::WaitingTextBytes(), flood);

		ASSERT_TRUE(window->Lock());
		if (gone.closeWindow) {
			fWindows.erase(std::find(fWindows.begin(), fWindows.end(), window));
			window->Quit();
		} else {
			BScrollView* scroll = window->fScroll;
			scroll->RemoveSelf();
			delete scroll;
			window->fText = NULL;
			window->fScroll = NULL;
			window->Unlock();
		}
		EXPECT_EQ(harness::WaitingTextBytes(), 0u);
		harness::ReleaseDisplay();
		ASSERT_TRUE(harness::WaitUntilIdle());
		if (!gone.closeWindow) {
			EXPECT_FALSE(harness::FindView(harness::FindWindow("Closing"), "log"));
			ASSERT_TRUE(window->Lock());
			fWindows.erase(std::find(fWindows.begin(), fWindows.end(), window));
			window->Quit();
			ASSERT_TRUE(harness::WaitUntilIdle());
		}
	}
}


// A new text for a view still queued behind other commands when text is
// appended after it: the text waiting for the view must not be applied
// first, or the new text wipes it out.
TEST_F(DisplayFloodTest, TextAppendedAfterANewTextComesAfterIt)
{
	ControlsWindow* window = Open("Replacing");
	harness::ViewRef log = harness::FindView(harness::FindWindow("Replacing"),
		"log");
	harness::HoldDisplay();
	ASSERT_TRUE(window->Lock());
	BPoint where = window->fOkay->Frame().LeftTop();
	// More commands than one slice of the display applies.
	for (int32 i = 0; i < 20000; i++)
		window->fOkay->MoveTo(where.x + i % 7, where.y);
	window->fOkay->MoveTo(where);
	window->Unlock();
	ASSERT_TRUE(window->Lock());
	window->fText->SetText("abc");
	window->Unlock();
	ASSERT_TRUE(window->Lock());
	window->fText->Insert(window->fText->TextLength(), "d", 1);
	window->Unlock();
	harness::ReleaseDisplay();
	ASSERT_TRUE(harness::WaitUntilIdle());
	EXPECT_EQ(harness::Text(log), "abcd");
}
