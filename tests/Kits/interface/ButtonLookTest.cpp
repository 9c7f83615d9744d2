// A person tells the button the keyboard is on from the one Enter presses,
// on the desktop's light and dark palettes: the focused button shows a ring
// of the keyboard navigation colour inside its edge and keeps its face, the
// default button a face tinted towards that colour and no ring, and the
// default button with the focus both.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <harness/ColorSchemes.h>
#include <harness/Harness.h>

#include "ControlsWindow.h"

using namespace harness;

namespace {

// How far inside the button's edge its ring runs.
const float kRingInset = 3;


int
distance(rgb_color a, rgb_color b)
{
	return abs(a.red - b.red) + abs(a.green - b.green) + abs(a.blue - b.blue);
}


// What a person sees of a button: whether a ring of the navigation colour
// runs inside its edge, and the colour of its face beside the label.
struct ButtonLook {
	bool		ring = false;
	rgb_color	face = {};
	std::string	ringColors;		// for a failure's message
};


class ButtonLookTest : public testing::TestWithParam<SchemeRow> {
protected:
	void SetUp() override
	{
		// The palette is chosen once, as the display starts: one scheme per
		// process, as CTest runs every test.
		if (IsStarted())
			GTEST_SKIP() << "needs a process of its own";
		setenv("VORLA_COLOR_SCHEME", GetParam().scheme, 1);
		Start();
		fWindow = new ControlsWindow(BPoint(120, 140), "Buttons");
		fWindow->Show();
		ASSERT_TRUE(WaitUntilIdle());
		fRef = FindWindow("Buttons");
		ASSERT_TRUE(fRef);
		ActivateWindow(fRef);
		ASSERT_TRUE(WaitUntilIdle());
	}

	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(WaitUntilIdle());
	}

	// Tab, as a person presses it, until the view has the focus.
	bool TabTo(ViewRef view)
	{
		for (int i = 0; i < 16 && !HasFocus(view); i++) {
			PressTab();
			EXPECT_TRUE(WaitUntilIdle());
		}
		return HasFocus(view);
	}

	ButtonLook Look(ViewRef button)
	{
		const BRect frame = Geometry(button);
		const float right = frame.Width() - kRingInset;
		const float bottom = frame.Height() - kRingInset;
		const float middle = floorf(frame.Height() / 2);
		// Along the ring's four sides, away from the rounded corners; then
		// the face between the ring and the label.
		std::vector<BPoint> points;
		for (float x = 8; x <= right - 8; x += 4) {
			points.push_back(BPoint(x, kRingInset));
			points.push_back(BPoint(x, bottom));
		}
		for (float y = 7; y <= bottom - 7; y += 2) {
			points.push_back(BPoint(kRingInset, y));
			points.push_back(BPoint(right, y));
		}
		points.push_back(BPoint(kRingInset + 4, middle));
		std::vector<rgb_color> colors = PixelsAt(button, points);
		ButtonLook look;
		if (colors.size() != points.size())
			return look;
		const rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);
		size_t near = 0;
		for (size_t i = 0; i + 1 < colors.size(); i++) {
			if (distance(colors[i], navigation) <= 90)
				near++;
			if (i < 4)
				look.ringColors += DescribeColor(colors[i]) + " ";
		}
		look.ring = near * 10 >= (colors.size() - 1) * 9;
		look.face = colors.back();
		return look;
	}

	ControlsWindow* fWindow = NULL;
	WindowRef fRef;
};

}	// namespace


TEST_P(ButtonLookTest, TheFocusedButtonAndTheDefaultOneLookApart)
{
	const ViewRef okay = FindView(fRef, "ok");
	const ViewRef cancel = FindView(fRef, "cancel");
	ASSERT_TRUE(IsDefaultButton(okay));
	ASSERT_FALSE(IsDefaultButton(cancel));
	const rgb_color navigation = ui_color(B_KEYBOARD_NAVIGATION_COLOR);

	const ButtonLook plain = Look(cancel);
	const ButtonLook byDefault = Look(okay);
	EXPECT_FALSE(plain.ring) << plain.ringColors;
	EXPECT_FALSE(byDefault.ring) << byDefault.ringColors;
	// Tinted: nearer the navigation colour than a plain button's face, by
	// as much as a person sees.
	EXPECT_GE(distance(plain.face, navigation)
		- distance(byDefault.face, navigation), 45)
		<< DescribeColor(byDefault.face) << " beside "
		<< DescribeColor(plain.face);
	Screenshot(fRef, ScreenshotPath("unfocused"));

	ASSERT_TRUE(TabTo(cancel));
	const ButtonLook focused = Look(cancel);
	EXPECT_TRUE(focused.ring) << focused.ringColors;
	EXPECT_LE(distance(focused.face, plain.face), 12)
		<< DescribeColor(focused.face) << " beside "
		<< DescribeColor(plain.face);
	// The default button without the focus is as it was.
	EXPECT_FALSE(Look(okay).ring);
	Screenshot(fRef, ScreenshotPath("cancel-focused"));

	ASSERT_TRUE(TabTo(okay));
	const ButtonLook both = Look(okay);
	EXPECT_TRUE(both.ring) << both.ringColors;
	EXPECT_LE(distance(both.face, byDefault.face), 12)
		<< DescribeColor(both.face) << " beside "
		<< DescribeColor(byDefault.face);
	EXPECT_FALSE(Look(cancel).ring);
	Screenshot(fRef, ScreenshotPath("default-focused"));
}


INSTANTIATE_TEST_SUITE_P(Schemes, ButtonLookTest, testing::ValuesIn(kSchemes),
	SchemeName);
