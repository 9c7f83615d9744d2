// The keys of the editors' menus work in the windows that have no menus of
// their own: an editor's options window, and the environment window.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>

#include "ApplicationFixture.h"
#include "harness/Harness.h"

using namespace harness;

namespace {

const char* const kFirst = "Vorla Synthesis: Untitled 1";
const char* const kSecond = "Vorla Synthesis: Untitled 2";
const char* const kOptions = "Options for Vorla Synthesis: Untitled 2";
const char* const kEnvironment = "Environment Variables";

enum Effect {
	kHidesTheWindow,
	kQuits,
	kShowsTheEnvironment,
	kActivatesTheFirstEditor
};

struct KeyRow {
	const char*	label;
	const char*	window;		// where the key is pressed
	char		key;		// with Ctrl; 0: Escape alone
	Effect		effect;
};

// Each label becomes part of a test name, so it has to be unique and made of letters and digits.
const KeyRow kKeys[] = {
	{ "OptionsCtrlW", kOptions, 'W', kHidesTheWindow },
	{ "OptionsEscape", kOptions, 0, kHidesTheWindow },
	{ "OptionsCtrlQ", kOptions, 'Q', kQuits },
	{ "OptionsCtrlE", kOptions, 'E', kShowsTheEnvironment },
	{ "OptionsCtrl0", kOptions, '0', kActivatesTheFirstEditor },
	{ "EnvironmentCtrlW", kEnvironment, 'W', kHidesTheWindow },
	{ "EnvironmentCtrlQ", kEnvironment, 'Q', kQuits },
	{ "EnvironmentCtrl0", kEnvironment, '0', kActivatesTheFirstEditor },
};


class ApplicationKeysTest : public ApplicationFixture,
	public testing::WithParamInterface<KeyRow> {
protected:
	// Two editors, the second with its options window shown; the window of
	// the row in front.
	WindowRef OpenRowsWindow()
	{
		Launch();
		// Ctrl+N in the first editor opens the one titled Untitled 2, whose options window
		// kOptions names.
		PressShortcut(FindWindow(kFirst), 'N');
		EXPECT_TRUE(WaitUntilIdle());
		WindowRef second = FindWindow(kSecond);
		EXPECT_TRUE(second);
		// The row holds a plain char pointer; turning it into a string makes this compare the text
		// and not the addresses. Rows for the options window click "shop", the others press
		// Ctrl+E.
		if (std::string(GetParam().window) == kOptions)
			Click(FindView(second, "shop"));
		else
			PressShortcut(second, 'E');
		EXPECT_TRUE(WaitUntilIdle());
		WindowRef window = FindWindow(GetParam().window);
		EXPECT_TRUE(window) << GetParam().window;
		// The test presses the row's key without naming a window, so the right one has to be
		// active first.
		ActivateWindow(window);
		EXPECT_TRUE(WaitUntilIdle());
		return window;
	}
};


TEST_P(ApplicationKeysTest, TheKeyDoesWhatItDoesInTheEditors)
{
	const KeyRow& row = GetParam();
	WindowRef window = OpenRowsWindow();
	// The helper returns a value and so can't use ASSERT macros; a window it failed to find stops
	// the test here.
	ASSERT_TRUE(window);
	if (row.key == 0)
		PressEscape();
	else
		PressShortcut(row.key);

	switch (row.effect) {
		case kHidesTheWindow:
			ASSERT_TRUE(WaitUntilIdle());
			EXPECT_FALSE(IsShown(window));
			EXPECT_TRUE(FindWindow(kFirst));
			EXPECT_TRUE(FindWindow(kSecond));
			break;
		case kQuits:
			// A quit takes the application object away, so this waits for be_app to become NULL
			// and not for an idle program.
			EXPECT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
			break;
		case kShowsTheEnvironment:
			ASSERT_TRUE(WaitUntilIdle());
			// The lookup with true also finds a hidden window, so IsShown is the real check.
			EXPECT_TRUE(IsShown(FindWindow(kEnvironment, true)));
			EXPECT_TRUE(IsShown(window));
			break;
		case kActivatesTheFirstEditor:
			EXPECT_TRUE(WaitFor([] { return IsActive(FindWindow(kFirst)); },
				5000000));
			EXPECT_TRUE(IsShown(window));
			break;
	}
}


INSTANTIATE_TEST_SUITE_P(Keys, ApplicationKeysTest, testing::ValuesIn(kKeys),
	[](const testing::TestParamInfo<KeyRow>& info) {
		// The row OptionsCtrlW gives a test name ending in /OptionsCtrlW.
		return std::string(info.param.label);
	});

}	// namespace
