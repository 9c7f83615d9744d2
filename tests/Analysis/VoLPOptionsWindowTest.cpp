// The LP analysis options window on the real display: two groups side by
// side, C + R + 7m wide, and its message level and switches bound to the LP
// window's job.

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>

#include <harness/JobWindowFixture.h>

#include "VoLPJob.h"

using namespace harness;

namespace {

typedef VorlaLPAnalysisJob Job;

// The window is already open on a new job when a test body starts, so a test that wants another
// job has to close this one before it calls OpenWith again.
class LPOptionsTest : public OptionsWindowTest {
protected:
	void SetUp() override
	{
		OpenWith(Job(true, Job::kFilenameCount, Job::kNumberCount));
	}
};

// Listed from top to bottom as they stand in the group. The layout test walks both arrays in this
// order and expects each control to begin where the one before ended.
const char* const kLevels[] = { "slnt", "vrbs", "dbug" };
const char* const kSwitches[] = { "stpl", "disp" };

}	// namespace


TEST_F(LPOptionsTest, MessagesAndSwitchesStandSideBySideWithMarginsAround)
{
	const float m = JobWindowMargin();
	float C = 0;
	float R = 0;
	// C is the widest switch and R the widest level button. The expected widths are built from
	// these measured sizes, so the test holds for whatever font the display uses.
	for (const char* name : kSwitches)
		C = std::max(C, OptionsFrame(name).Width());
	for (const char* name : kLevels)
		R = std::max(R, OptionsFrame(name).Width());

	const BRect messages = OptionsFrame("messages");
	const BRect switches = OptionsFrame("switches");
	EXPECT_EQ(messages.left, m);
	EXPECT_EQ(messages.top, m);
	EXPECT_EQ(messages.Width(), R + 2 * m);
	EXPECT_EQ(switches.left, messages.right + m);
	EXPECT_EQ(switches.top, messages.top);
	EXPECT_EQ(switches.Width(), C + 2 * m);
	EXPECT_EQ(switches.Height(), messages.Height());

	// y is where the next control must start: two margins down for the first, then the bottom edge
	// of the one before. With a margin of 7 and buttons 20 high, the tops are 14, 34 and 54, and
	// the group is 74 + 7 = 81 high.
	float y = 2 * m;
	for (const char* name : kLevels) {
		BRect button = GeometryIn(Control(name), Control("messages"));
		EXPECT_EQ(button.left, m) << name;
		EXPECT_EQ(button.top, y) << name;
		y = button.bottom;
	}
	EXPECT_EQ(messages.Height(), y + m);
	y = 2 * m;
	for (const char* name : kSwitches) {
		BRect box = GeometryIn(Control(name), Control("switches"));
		EXPECT_EQ(box.left, m) << name;
		EXPECT_EQ(box.top, y) << name;
		y = box.bottom;
	}

	const BRect background = Geometry(Control(fOptionsTitle));
	// From left to right: m, the messages group of R + 2m, m, the switches group of C + 2m, and a
	// last m, which add up to C + R + 7m.
	EXPECT_EQ(background.Width(), C + R + 7 * m);
	EXPECT_EQ(switches.right, background.Width() - m);
	EXPECT_EQ(background.Height(), messages.bottom + m);
	EXPECT_EQ(WindowFrame(fOptions).Width(), background.Width());
	EXPECT_EQ(WindowFrame(fOptions).Height(), background.bottom);
	ASSERT_TRUE(Screenshot(fOptions, ScreenshotPath("lp-options")));
}


TEST_F(LPOptionsTest, LevelsReplaceOnlyTheMessageField)
{
	EXPECT_TRUE(IsChecked(Control("slnt")));
	Click(Control("stpl"));
	Click(Control("disp"));
	ASSERT_TRUE(WaitUntilIdle());
	// Both switches go on first, so that a level click which wrote more than its own field would
	// show up as a lost switch bit. The comparison with silent still checked also requires that
	// silence adds no bit of its own.
	const unsigned long switches = Job::kStoreFilterPoles
		| Job::kGraphicalDisplays;
	EXPECT_EQ(CurrentJob()->Options(), switches);

	// Silent comes last because it is checked at the start; after verbose, the click on it has to
	// clear a level that is really set.
	const struct {
		const char*		name;
		unsigned long	level;
	} cases[] = {
		{ "dbug", Job::kDebug },
		{ "vrbs", Job::kVerbose },
		{ "slnt", Job::kSilent },
	};
	for (const auto& test : cases) {
		Click(Control(test.name));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(CurrentJob()->Options(), switches | test.level) << test.name;
		for (const char* name : kLevels) {
			EXPECT_EQ(IsChecked(Control(name)), strcmp(name, test.name) == 0)
				<< name;
		}
	}
}


TEST_F(LPOptionsTest, EachSwitchSetsOnlyItsBit)
{
	const struct {
		const char*		name;
		unsigned long	mask;
	} cases[] = {
		{ "stpl", Job::kStoreFilterPoles },
		{ "disp", Job::kGraphicalDisplays },
	};
	// The second click takes the bit away again, so the next switch starts from zero and its mask
	// can be compared with the whole value.
	for (const auto& test : cases) {
		Click(Control(test.name));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(CurrentJob()->Options(), test.mask) << test.name;
		Click(Control(test.name));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(CurrentJob()->Options(), 0ul) << test.name;
	}
}


TEST_F(LPOptionsTest, AnOpenedJobShowsItsLevelAndSwitches)
{
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	Job job(false, Job::kFilenameCount, Job::kNumberCount);
	// Neither the level nor the switch is what a new job shows, so the checks fail if the controls
	// keep their initial state.
	job.SetOptions(Job::kDebug | Job::kGraphicalDisplays);
	OpenWith(job);
	EXPECT_TRUE(IsChecked(Control("dbug")));
	EXPECT_FALSE(IsChecked(Control("slnt")));
	EXPECT_FALSE(IsChecked(Control("vrbs")));
	EXPECT_TRUE(IsChecked(Control("disp")));
	EXPECT_FALSE(IsChecked(Control("stpl")));
}


TEST_F(LPOptionsTest, SaveReopenAndRevertKeepTheLevelAndSwitches)
{
	Commit("sinp", "a.aif");
	Commit("outp", "a.lpc");
	Click(Control("vrbs"));
	Click(Control("stpl"));
	ASSERT_TRUE(WaitUntilIdle());
	const unsigned long saved = Job::kVerbose | Job::kStoreFilterPoles;
	ASSERT_EQ(CurrentJob()->Options(), saved);

	const std::string path = Directory() + "/voice.lp";
	SaveAs(path);
	EXPECT_TRUE(FindWindow("Options for " + fTitle, true));
	CloseAsUser();
	OpenFile(path);
	// The first options window went with its job, so both members are pointed at the window of the
	// reopened one.
	fOptions = ShowOptions();
	fOptionsTitle = "Options for " + fTitle;
	EXPECT_EQ(CurrentJob()->Options(), saved);
	EXPECT_TRUE(IsChecked(Control("vrbs")));
	EXPECT_TRUE(IsChecked(Control("stpl")));
	EXPECT_FALSE(IsChecked(Control("disp")));

	// Every part of the saved value changes: debug replaces verbose, stpl goes off and disp goes
	// on. The revert then has to restore a level, set one switch and clear the other.
	Click(Control("dbug"));
	Click(Control("stpl"));
	Click(Control("disp"));
	ASSERT_TRUE(WaitUntilIdle());
	ASSERT_EQ(CurrentJob()->Options(), Job::kDebug | Job::kGraphicalDisplays);
	RevertAsUser();
	EXPECT_EQ(CurrentJob()->Options(), saved);
	EXPECT_TRUE(IsChecked(Control("vrbs")));
	EXPECT_FALSE(IsChecked(Control("dbug")));
	EXPECT_TRUE(IsChecked(Control("stpl")));
	EXPECT_FALSE(IsChecked(Control("disp")));
}
