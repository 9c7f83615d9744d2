// The transcript on the desktop's light and dark palettes, as the README
// shows it: the engine's colours, a progress line, a problem line marked and
// a find highlighted, and the outcome line, every colour readable on the
// palette's page. Each run leaves a screenshot for a person to look at.

#include "RunTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <InterfaceDefs.h>

#include <harness/ColorSchemes.h>

#include "ReadableColor.h"

using namespace runtest;
using ChildProcesses::Children;
using ChildProcesses::TemporaryDirectory;
using harness::DescribeColor;
using harness::SchemeName;
using harness::SchemeRow;
using harness::kSchemes;

namespace {

class TranscriptPaletteTest : public testing::TestWithParam<SchemeRow> {
protected:
	void SetUp() override
	{
		// The palette is chosen once, as the display starts: one scheme per
		// process, as CTest runs every test.
		if (harness::IsStarted())
			GTEST_SKIP() << "needs a process of its own";
		setenv("VORLA_COLOR_SCHEME", GetParam().scheme, 1);
		harness::Start();
		fOwner = new OwnerWindow("Owner");
		fOwner->Show();
	}

	void TearDown() override
	{
		if (fOwner == NULL)
			return;
		if (harness::WindowRef window = harness::FindWindow("render.job", true))
			harness::CloseWindowAsUser(window);
		if (fOwner->Lock())
			fOwner->Quit();
		harness::WaitUntilIdle();
		EXPECT_TRUE(harness::WaitFor([] { return Children().empty(); }));
	}

	TemporaryDirectory fDirectory;
	OwnerWindow* fOwner = NULL;
};

}	// namespace


TEST_P(TranscriptPaletteTest, ColoursProgressMarksAndOutcomeReadOnThePalette)
{
	std::string engine = fDirectory.Write("engine", "#!/bin/sh\n"
		"echo 'reading orchestra render.orc'\n"
		"printf '\\033[32mok\\033[0m instruments 1 2 3\\n'\n"
		"printf '\\033[33mwarning:\\033[0m score time 12.5 past the end\\n'\n"
		"printf '\\033[1mbold\\033[0m, \\033[3mitalic\\033[0m, \\033[4munderlined\\033[0m"
		" and \\033[2mfaint\\033[0m\\n'\n"
		"printf '\\033[38;5;208m256 colours\\033[0m and \\033[38;2;90;160;255m24-bit ones\\033[0m\\n'\n"
		"for p in 10 40 70 100; do printf '\\rrendering %3d%%' $p; done; echo\n"
		"printf '\\033[31merror:\\033[0m sample 44100 out of range\\n'\n"
		"echo 'wrote render.wav'\n"
		"exit 1\n", 0755);
	VorlaSynthesisJob job = SynthesisJob(fDirectory, "");
	fOwner->StartRun(RunOf(job, Environment("", "", ""), "render.job", engine));
	ASSERT_TRUE(WaitForOutcome(fOwner->last, "render.job"));
	harness::WaitUntilIdle();
	harness::WindowRef window = harness::FindWindow("render.job");
	ASSERT_TRUE(window);

	std::string text = TranscriptText(fOwner->last, "render.job");
	EXPECT_NE(std::string::npos, text.find("\nrendering 100%\n")) << text;
	EXPECT_EQ(std::string::npos, text.find("rendering  10%")) << "a progress line keeps its last state";

	const rgb_color page = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
	EXPECT_EQ(GetParam().dark, ReadableColor::Luminance(page) < 0.2f) << DescribeColor(page);
	BWindow* transcript = fOwner->last;
	ASSERT_TRUE(transcript->Lock());
	BTextView* view = dynamic_cast<BTextView*>(transcript->FindView("render.job"));
	ASSERT_NE(nullptr, view);
	// The engine's own colours; the rest is in the palette's text colour.
	for (const char* part : {"ok", "warning:", "256 colours", "24-bit", "error:"}) {
		size_t at = text.find(part);
		ASSERT_NE(std::string::npos, at) << part;
		BFont font;
		rgb_color color;
		view->GetFontAndColor((int32)at, &font, &color);
		EXPECT_GE(ReadableColor::Contrast(color, page), 3.0f)
			<< part << ": " << DescribeColor(color) << " on " << DescribeColor(page);
	}
	transcript->Unlock();

	// A search for "warning" highlighted, the error line selected by F8.
	harness::PressShortcut(window, 'f');
	harness::WaitUntilIdle();
	harness::Type("warning");
	harness::PressEnter();
	harness::WaitUntilIdle();
	harness::PressKeyIn(harness::FindView(window, "render.job"), "Shift+F8");
	harness::WaitUntilIdle();
	std::string path = harness::ScreenshotPath(GetParam().scheme);
	EXPECT_TRUE(harness::Screenshot(window, path)) << path;
}


INSTANTIATE_TEST_SUITE_P(Schemes, TranscriptPaletteTest, testing::ValuesIn(kSchemes),
	SchemeName);
