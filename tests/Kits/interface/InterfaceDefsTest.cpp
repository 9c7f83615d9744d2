// Colours, tints, fonts and polygons, as the application measures with them.

#include <gtest/gtest.h>

#include <math.h>

#include <thread>
#include <vector>

#include <Font.h>
#include <InterfaceDefs.h>
#include <Polygon.h>

#include <harness/Harness.h>

// Checks the values the application measures and draws with: tinted colours, polygon bounds, font
// metrics and the desktop's own colours. The tint and polygon tests are plain calculations on
// fixed input. The font and desktop colour tests run in the FontTest fixture, whose suite setup
// starts the harness before the global fonts and ui_color are used.
TEST(TintColor, LightensTowardsWhiteAndDarkensTowardsBlack)
{
	// Tints below 1 scale the distance to white; those above 1 scale the value itself by 2 minus
	// the tint. B_LIGHTEN_1_TINT is 0.59, so 152 gives 255 - 103 * 0.59, rounded to 194;
	// B_DARKEN_1_TINT is 1.147, so 200 gives 200 * 0.853, rounded to 171.
	struct {
		rgb_color	color;
		float		tint;
		rgb_color	expected;
	} cases[] = {
		{{152, 152, 152, 255}, B_LIGHTEN_1_TINT, {194, 194, 194, 255}},
		{{100, 100, 100, 255}, B_LIGHTEN_1_TINT, {164, 164, 164, 255}},
		{{0, 0, 0, 255}, B_LIGHTEN_2_TINT, {157, 157, 157, 255}},
		{{0, 0, 0, 255}, B_LIGHTEN_MAX_TINT, {255, 255, 255, 255}},
		{{200, 100, 50, 255}, B_NO_TINT, {200, 100, 50, 255}},
		{{200, 100, 50, 255}, B_DARKEN_1_TINT, {171, 85, 43, 255}},
		{{216, 216, 216, 255}, B_DARKEN_2_TINT, {152, 152, 152, 255}},
		{{255, 255, 255, 255}, B_DARKEN_MAX_TINT, {0, 0, 0, 255}},
		{{10, 20, 30, 77}, B_NO_TINT, {10, 20, 30, 77}},		// alpha kept
		{{10, 20, 30, 77}, B_DARKEN_4_TINT, {4, 9, 13, 77}},
		{{255, 0, 128, 255}, 3.0f, {0, 0, 0, 255}},				// clamped to the max tint
	};
	for (const auto& c : cases) {
		rgb_color tinted = tint_color(c.color, c.tint);
		EXPECT_EQ(tinted.red, c.expected.red) << c.tint;
		EXPECT_EQ(tinted.green, c.expected.green) << c.tint;
		EXPECT_EQ(tinted.blue, c.expected.blue) << c.tint;
		EXPECT_EQ(tinted.alpha, c.expected.alpha) << c.tint;
	}
}


TEST(Polygon, FrameBoundsItsPoints)
{
	// The left edge comes from the third point and the bottom from the first, so the frame must
	// take each extreme on its own.
	BPoint points[3] = {BPoint(4, 7), BPoint(10, 1), BPoint(-2, 5)};
	BPolygon polygon(points, 3);
	EXPECT_EQ(polygon.CountPoints(), 3);
	BRect frame = polygon.Frame();
	EXPECT_EQ(frame, BRect(-2, 1, 10, 7));
	polygon.AddPoints(points, 0);
	EXPECT_EQ(polygon.CountPoints(), 3);
	EXPECT_FALSE(BPolygon().Frame().IsValid());
}


class FontTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }
};


TEST_F(FontTest, DesktopFontsHaveMetrics)
{
	for (const BFont* font : {be_plain_font, be_bold_font, be_fixed_font}) {
		font_height height;
		font->GetHeight(&height);
		EXPECT_GT(height.ascent, 0);
		EXPECT_GT(height.descent, 0);
		EXPECT_GE(height.leading, 0);
		EXPECT_GT(font->Size(), 0);
		EXPECT_EQ(font->StringWidth(""), 0);
		EXPECT_EQ(font->StringWidth((const char*)NULL), 0);
		EXPECT_GT(font->StringWidth("ab"), font->StringWidth("a"));
	}
	// Other face bits may be set as well, so the bold bit is compared alone.
	EXPECT_EQ(be_bold_font->Face() & B_BOLD_FACE, B_BOLD_FACE);
	EXPECT_EQ(be_plain_font->Face() & B_BOLD_FACE, 0);
	EXPECT_GE(be_bold_font->StringWidth("Orchestra File"),
		be_plain_font->StringWidth("Orchestra File"));
}


TEST_F(FontTest, FixedFontHasOneWidthForEveryCharacter)
{
	float m = be_fixed_font->StringWidth("M");
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("MMMMMMMM"), 8 * m);
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("iiiiiiii"), 8 * m);
	// The length of 4 stops the measuring before xyz.
	EXPECT_FLOAT_EQ(be_fixed_font->StringWidth("MMMMxyz", 4), 4 * m);
}


TEST_F(FontTest, CopiesCanBeResized)
{
	BFont font(be_plain_font);
	EXPECT_TRUE(font == *be_plain_font);
	font_height normal;
	font.GetHeight(&normal);
	// The size triples but the checks ask for more than double, which leaves room for rounded
	// metrics.
	font.SetSize(font.Size() * 3);
	EXPECT_FALSE(font == *be_plain_font);
	font_height large;
	font.GetHeight(&large);
	EXPECT_GT(large.ascent, 2 * normal.ascent);
	EXPECT_GT(font.StringWidth("Score"), 2 * be_plain_font->StringWidth("Score"));

	font_family family;
	font_style style;
	be_fixed_font->GetFamilyAndStyle(&family, &style);
	EXPECT_GT(strlen(family), 0u);
}


TEST_F(FontTest, AnswersAreTheSameInEveryThread)
{
	float expected = be_bold_font->StringWidth("Realtime MIDI Input");
	std::vector<float> widths(8, 0);
	std::vector<std::thread> threads;
	for (size_t i = 0; i < widths.size(); i++) {
		// Each thread writes its own element of a vector that is not resized, so no lock is
		// needed; i is captured by value because the loop goes on changing it.
		threads.emplace_back([&widths, i] {
			widths[i] = be_bold_font->StringWidth("Realtime MIDI Input");
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (float width : widths)
		EXPECT_FLOAT_EQ(width, expected);
}


TEST_F(FontTest, DesktopColoursAreOpaqueAndStable)
{
	for (color_which which : {B_PANEL_BACKGROUND_COLOR, B_PANEL_TEXT_COLOR,
			B_DOCUMENT_BACKGROUND_COLOR, B_DOCUMENT_TEXT_COLOR,
			B_CONTROL_TEXT_COLOR, B_MENU_BACKGROUND_COLOR}) {
		rgb_color color = ui_color(which);
		EXPECT_EQ(color.alpha, 255) << which;
		EXPECT_EQ(ui_color(which), color) << which;
	}
	// Text is readable on its background.
	rgb_color panel = ui_color(B_PANEL_BACKGROUND_COLOR);
	rgb_color text = ui_color(B_PANEL_TEXT_COLOR);
	// Red alone stands for brightness here; a gap of over 100 passes either way, dark on light or
	// light on dark.
	EXPECT_GT(abs((int)panel.red - (int)text.red), 100);
}
