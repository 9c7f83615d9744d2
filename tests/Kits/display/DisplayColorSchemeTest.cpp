// Which colour scheme the display takes from the desktop, and the palette it
// gives the application for a dark one.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <QApplication>
#include <QPalette>

#include "DisplayColorScheme.h"

using BPrivate::DisplayColorScheme;

namespace {

int gArgc = 1;
char gName[] = "DisplayColorSchemeTest";
char* gArgv[] = { gName, NULL };

const auto kLight = DisplayColorScheme::kLight;
const auto kDark = DisplayColorScheme::kDark;

struct DecisionRow {
	const char*	override;
	const char*	gtkTheme;
	std::optional<std::string> gnome;
	DisplayColorScheme::Scheme expected;
};

const DecisionRow kDecisions[] = {
	{ NULL, NULL, std::nullopt, kLight },
	{ NULL, NULL, "default", kLight },
	{ NULL, NULL, "prefer-light", kLight },
	{ NULL, NULL, "prefer-dark", kDark },
	{ "", "", "prefer-dark", kDark },
	{ NULL, "Adwaita:dark", std::nullopt, kDark },
	{ NULL, "Adwaita:dark", "prefer-light", kDark },
	// A theme named without a variant is the light one, whatever GNOME says.
	{ NULL, "Adwaita", "prefer-dark", kLight },
	{ NULL, "Adwaita-dark", std::nullopt, kLight },
	{ "dark", NULL, std::nullopt, kDark },
	{ "Dark", "Adwaita", "default", kDark },
	{ "light", "Adwaita:dark", "prefer-dark", kLight },
	// An override the display does not know leaves the choice to the rest.
	{ "dim", "Adwaita:dark", std::nullopt, kDark },
	{ "dim", NULL, "default", kLight },
};


TEST(DisplayColorSchemeTest, DecidesByOverrideThenGtkThemeThenGnome)
{
	for (const DecisionRow& row : kDecisions) {
		EXPECT_EQ(row.expected, DisplayColorScheme::Decide(row.override,
			row.gtkTheme, row.gnome))
			<< (row.override ? row.override : "(none)") << " / "
			<< (row.gtkTheme ? row.gtkTheme : "(none)") << " / "
			<< row.gnome.value_or("(none)");
	}
}


// GNOME's setting read through GSettings, from a key file of the test's
// own: the keyfile backend, with the installed desktop schemas.
class GnomeSettingTest : public testing::TestWithParam<
	std::pair<const char*, DisplayColorScheme::Scheme>> {
protected:
	void SetUp() override
	{
		std::string pattern = std::filesystem::temp_directory_path().string()
			+ "/vorla-scheme-XXXXXX";
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		fDirectory = pattern;
		std::filesystem::create_directories(
			fDirectory + "/glib-2.0/settings");
		unsetenv("VORLA_COLOR_SCHEME");
		unsetenv("GTK_THEME");
		setenv("XDG_CONFIG_HOME", fDirectory.c_str(), 1);
		setenv("GSETTINGS_BACKEND", "keyfile", 1);
	}

	void TearDown() override
	{
		std::error_code error;
		std::filesystem::remove_all(fDirectory, error);
	}

	std::string fDirectory;
};


TEST_P(GnomeSettingTest, DesktopFollowsGnomeColorScheme)
{
	// Written before GSettings first reads it: the backend then keeps what
	// it read until a main loop tells it of a change.
	std::ofstream(fDirectory + "/glib-2.0/settings/keyfile")
		<< "[org/gnome/desktop/interface]\ncolor-scheme='"
		<< GetParam().first << "'\n";
	std::optional<std::string> setting = DisplayColorScheme::GnomeColorScheme();
	if (!setting)
		GTEST_SKIP() << "org.gnome.desktop.interface is not installed";
	EXPECT_EQ(GetParam().first, *setting);
	EXPECT_EQ(GetParam().second, DisplayColorScheme::Desktop());
}


INSTANTIATE_TEST_SUITE_P(Values, GnomeSettingTest, testing::Values(
	std::make_pair("prefer-dark", kDark),
	std::make_pair("prefer-light", kLight),
	std::make_pair("default", kLight)),
	[](const auto& info) {
		std::string name = info.param.first;
		name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
		return name;
	});


struct ApplyRow {
	const char*	scheme;
	bool		dark;
};


class ApplyTest : public testing::TestWithParam<ApplyRow> {};


TEST_P(ApplyTest, ApplicationTakesTheSchemesPalette)
{
	ASSERT_EQ(QApplication::instance(), nullptr)
		<< "needs a process of its own";
	setenv("VORLA_COLOR_SCHEME", GetParam().scheme, 1);
	QApplication application(gArgc, gArgv);
	ASSERT_FALSE(DisplayColorScheme::IsDark(QApplication::palette()));
	DisplayColorScheme::ApplyToApplication();
	QPalette palette = QApplication::palette();
	EXPECT_EQ(GetParam().dark, DisplayColorScheme::IsDark(palette));
	// Text reads on what it is written on, in every group that is drawn.
	for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
		for (auto [text, under] : {
				std::make_pair(QPalette::WindowText, QPalette::Window),
				std::make_pair(QPalette::Text, QPalette::Base),
				std::make_pair(QPalette::ButtonText, QPalette::Button),
				std::make_pair(QPalette::HighlightedText,
					QPalette::Highlight) }) {
			EXPECT_GT(std::abs(palette.color(group, text).lightness()
				- palette.color(group, under).lightness()), 100)
				<< group << " " << text;
		}
	}
}


INSTANTIATE_TEST_SUITE_P(Schemes, ApplyTest, testing::Values(
	ApplyRow{ "light", false }, ApplyRow{ "dark", true }),
	[](const testing::TestParamInfo<ApplyRow>& info) {
		return std::string(info.param.scheme);
	});

}	// namespace
