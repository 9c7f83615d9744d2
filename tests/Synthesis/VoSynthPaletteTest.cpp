// The synthesis editor on the desktop's light and dark palettes: the display
// takes the palette the desktop asks for, and the mandatory file fields keep
// a tint of their own that the entry text reads on.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include <Font.h>
#include <InterfaceDefs.h>

#include <harness/ColorSchemes.h>

#include <harness/JobWindowFixture.h>

#include "ReadableColor.h"
#include "VoSynthJob.h"

using namespace harness;

namespace {

class SynthesisPaletteTest : public JobWindowTest,
	public testing::WithParamInterface<SchemeRow> {
protected:
	static void SetUpTestSuite()
	{
		register_job_windows();
	}

	void SetUp() override
	{
		// The palette is chosen once, as the display starts: one scheme per
		// process, as CTest runs every test.
		if (IsStarted())
			GTEST_SKIP() << "needs a process of its own";
		setenv("VORLA_COLOR_SCHEME", GetParam().scheme, 1);
		Start();
		Open(VorlaSynthesisJob(true));
	}

	// The colour in the middle of a field's entry box, right of any text.
	rgb_color EntryBackground(const std::string& name)
	{
		ViewRef entry = EntryOf(View(name));
		BRect geometry = Geometry(entry);
		rgb_color color = {};
		EXPECT_TRUE(PixelAt(entry,
			BPoint(geometry.Width() - 8, geometry.Height() / 2), &color))
			<< name;
		return color;
	}
};


TEST_P(SynthesisPaletteTest, MandatoryFieldsAreTintedAndTheirTextReads)
{
	const rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	const rgb_color text = ui_color(B_DOCUMENT_TEXT_COLOR);
	EXPECT_EQ(GetParam().dark, ReadableColor::Luminance(panel) < 0.2f)
		<< DescribeColor(panel);
	EXPECT_EQ(GetParam().dark, ReadableColor::Luminance(text) > 0.5f)
		<< DescribeColor(text);

	const rgb_color plain = EntryBackground("extr");
	for (const char* name : { "orch", "scor" }) {
		rgb_color mandatory = EntryBackground(name);
		EXPECT_GE(ReadableColor::Contrast(mandatory, text),
			ReadableColor::kTextContrast) << name << " " << DescribeColor(mandatory)
			<< " under " << DescribeColor(text);
		EXPECT_GT(mandatory.blue, mandatory.red + 30) << name << " "
			<< DescribeColor(mandatory);
		EXPECT_NE(DescribeColor(plain), DescribeColor(mandatory)) << name;
	}
	EXPECT_TRUE(Screenshot(fRef, ScreenshotPath(GetParam().scheme)));
}


// A path too long for the field as the window opens shows whole once the
// user widens the window; the picture shows the focus on a chooser button
// beside the default "Synthesize".
TEST_P(SynthesisPaletteTest, AWidenedEditorShowsALongPathWhole)
{
	const std::string path = "/home/musician/Projects/Evening Raga/"
		"orchestras/tanpura-with-drone.orc";
	Commit("orch", path);
	Commit("scor", "/home/musician/Projects/Evening Raga/scores/alap.sco");
	const float needed = be_plain_font->StringWidth(path.c_str()) + 8;
	ASSERT_LT(EntryFrame("orch").Width(), needed);

	Widen(needed - EntryFrame("orch").Width() + 40);
	EXPECT_GE(EntryFrame("orch").Width(), needed);
	EXPECT_EQ(Text(View("orch")), path);
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_TRUE(IsDefaultButton(View("strt")));

	ActivateWindow(fRef);
	for (int i = 0; i < 20 && !HasFocus(View("scor.choose")); i++) {
		PressTab();
		ASSERT_TRUE(WaitUntilIdle());
	}
	EXPECT_TRUE(HasFocus(View("scor.choose")));
	EXPECT_TRUE(Screenshot(fRef,
		ScreenshotPath(std::string("widened-") + GetParam().scheme)));
}


INSTANTIATE_TEST_SUITE_P(Schemes, SynthesisPaletteTest,
	testing::ValuesIn(kSchemes),
	SchemeName);

}	// namespace
