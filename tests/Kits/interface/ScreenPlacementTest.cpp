// Where a window goes to stay reachable: onto the screen that holds most of
// it (else the nearest one), moved as little as it takes, its title bar on
// the screen too.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ScreenPlacement.h>

#include "harness/RectText.h"

namespace {

using BPrivate::frame_on_screen;
using BPrivate::screen_holding;
using harness::RectText;

const float kTitle = 20;
// A laptop's screen and a larger one to its right.
const std::vector<BRect> kScreens = {
	BRect(0, 0, 1279, 899),
	BRect(1280, 0, 3199, 1079)
};

struct PlacementRow {
	const char*	what;
	BRect		frame;
	int32		screen;
	BRect		placed;
};

const PlacementRow kPlacements[] = {
	{ "on the first, untouched", BRect(100, 100, 399, 299), 0,
		BRect(100, 100, 399, 299) },
	{ "over the right edge of the first, mostly on it",
		BRect(1000, 100, 1299, 299), 0, BRect(980, 100, 1279, 299) },
	{ "over the same edge, mostly on the second",
		BRect(1200, 100, 1499, 299), 1, BRect(1280, 100, 1579, 299) },
	{ "below the second", BRect(2000, 1500, 2299, 1699), 1,
		BRect(2000, 880, 2299, 1079) },
	{ "far beyond both, nearest the second", BRect(5000, 500, 5299, 699), 1,
		BRect(2900, 500, 3199, 699) },
	{ "above and left of the first", BRect(-500, -300, -201, -101), 0,
		BRect(0, kTitle, 299, kTitle + 199) },
	{ "its title bar above the top", BRect(300, 5, 599, 204), 0,
		BRect(300, kTitle, 599, kTitle + 199) },
	{ "wider and taller than the first", BRect(-10, 50, 1989, 1049), 0,
		BRect(0, kTitle, 1999, kTitle + 999) },
};


TEST(ScreenPlacementTest, AWindowGoesWhollyOntoTheScreenThatHoldsMostOfIt)
{
	for (const PlacementRow& row : kPlacements) {
		BRect outer(row.frame.left, row.frame.top - kTitle, row.frame.right,
			row.frame.bottom);
		EXPECT_EQ(row.screen, screen_holding(kScreens, outer)) << row.what;
		EXPECT_EQ(RectText(row.placed),
			RectText(frame_on_screen(kScreens, row.frame, kTitle)))
			<< row.what;
	}
}


TEST(ScreenPlacementTest, WithoutScreensAWindowStaysWhereItIs)
{
	const BRect frame(2400, 1600, 2699, 1799);
	EXPECT_EQ(-1, screen_holding({}, frame));
	EXPECT_EQ(RectText(frame), RectText(frame_on_screen({}, frame, kTitle)));
}

}	// namespace
