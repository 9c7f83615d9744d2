// The tint of a coloured field's entry box, made from the desktop's entry
// colours: the hue shows, and the entry text still reads on it.

#include <gtest/gtest.h>

#include <string>

#include "ColoredTextControl.h"
#include "ReadableColor.h"

namespace {

const rgb_color kBlue = {0, 0, 255, 255};
const float kMandatoryAmount = 55 / 255.0f;

struct TintRow {
	const char*	palette;
	rgb_color	background;
	rgb_color	text;
	bool		fullTint;	// whether the whole amount reads
};

const TintRow kTints[] = {
	{ "white entries, black text", {255, 255, 255, 255}, {0, 0, 0, 255}, true },
	{ "dark entries, light text", {36, 36, 36, 255}, {238, 238, 236, 255},
		true },
	{ "black entries, white text", {0, 0, 0, 255}, {255, 255, 255, 255},
		true },
	// Grey text that reads on white but not on the full pale blue.
	{ "white entries, grey text", {255, 255, 255, 255}, {110, 110, 110, 255},
		false },
};


std::string
describe(rgb_color color)
{
	return std::to_string(color.red) + "," + std::to_string(color.green) + ","
		+ std::to_string(color.blue);
}


TEST(ColoredTextControlColorTest, TintReadsUnderTheEntryText)
{
	for (const TintRow& row : kTints) {
		rgb_color full = ReadableColor::Mixed(row.background, kBlue,
			kMandatoryAmount);
		rgb_color tinted = ColoredTextControl::TintedEntryColor(row.background,
			row.text, kBlue, kMandatoryAmount);
		EXPECT_GE(ReadableColor::Contrast(tinted, row.text),
			ReadableColor::kTextContrast) << row.palette << ": "
			<< describe(tinted);
		EXPECT_GT(tinted.blue - tinted.red, 0) << row.palette << ": "
			<< describe(tinted);
		EXPECT_EQ(row.fullTint, tinted == full) << row.palette << ": "
			<< describe(tinted) << ", full " << describe(full);
	}
}


TEST(ColoredTextControlColorTest, OnWhiteTheMandatoryTintIsThePaleBlue)
{
	rgb_color tinted = ColoredTextControl::TintedEntryColor(
		make_color(255, 255, 255), make_color(0, 0, 0), kBlue,
		kMandatoryAmount);
	EXPECT_EQ(describe(make_color(200, 200, 255)), describe(tinted));
}

}	// namespace
