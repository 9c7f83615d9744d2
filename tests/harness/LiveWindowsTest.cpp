// The harness's list of windows while one of them is being deleted: its
// thread runs the destructor, held there by a semaphore, and the window is
// still in the application's list.

#include <gtest/gtest.h>

#include <semaphore>
#include <vector>

#include <Application.h>
#include <Messenger.h>
#include <Window.h>

#include "harness/Harness.h"

using namespace harness;

namespace {

std::binary_semaphore sDeleting(0);
std::binary_semaphore sMayGo(0);

class SlowToGo : public BWindow {
public:
	SlowToGo()
		:
		BWindow(BRect(100, 100, 299, 199), "Slow to go", B_TITLED_WINDOW, 0)
	{
	}

	~SlowToGo() override
	{
		sDeleting.release();
		sMayGo.acquire();
	}
};


bool
is_listed(BWindow* window)
{
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		if (be_app->WindowAt(i) == window)
			return true;
	}
	return false;
}

}	// namespace


TEST(LiveWindowsTest, AWindowBeingDeletedIsNeitherListedNorTouched)
{
	Start();
	SlowToGo* window = new SlowToGo;
	window->Show();
	ASSERT_TRUE(WaitUntilIdle());
	const auto slow = [](BWindow* candidate) {
		return dynamic_cast<SlowToGo*>(candidate) != NULL;
	};
	ASSERT_EQ(LiveWindows(slow), std::vector<BWindow*>{ window });

	BMessenger(window).SendMessage(B_QUIT_REQUESTED);
	sDeleting.acquire();
	ASSERT_TRUE(is_listed(window)) << "the application lists it still";
	std::vector<BWindow*> asked;
	std::vector<BWindow*> live = LiveWindows([&](BWindow* candidate) {
		asked.push_back(candidate);
		return true;
	});
	sMayGo.release();
	EXPECT_TRUE(WaitFor([&] { return !is_listed(window); }));
	EXPECT_TRUE(live.empty());
	EXPECT_TRUE(asked.empty());
}
