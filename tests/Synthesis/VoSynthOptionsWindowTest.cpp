// The synthesis options window on the real display: its five groups laid
// out as the window's rules say, and every control bound to its bit, field
// or number slot of the editor window's job.

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <iterator>
#include <string>
#include <vector>

#include <harness/JobWindowFixture.h>

#include "VoSynthJob.h"

using namespace harness;

namespace {

// Checks the link between the options window's controls and the editor's job in both directions:
// the controls must show the job's options word and number slots, and clicks and typed text must
// change that job. The tables pair control names with masks, values or slots, and the tests loop
// over them, so a new control needs a row here to be covered. SynthesisOptionsTest opens windows
// on a new job for each test, and SynthesisDocumentTest adds the editor's own file fields for the
// save, reopen and revert round trip. Input reaches the windows asynchronously, so the tests wait
// for idle before they read the job back.
typedef VorlaSynthesisJob Job;

struct SwitchRow {
	const char*		name;
	unsigned long	mask;
};

// Order matters: the layout test takes rows 0 to 5 as the left column and 6 to 11 as the right
// one, both from top to bottom.
const SwitchRow kSwitchRows[] = {
	{ "vbxl", Job::kVerboseTranslation },
	{ "ampm", Job::kAmplitudeMessages },
	{ "oorm", Job::kOutOfRangeMessages },
	{ "warn", Job::kWarningMessages },
	{ "htbt", Job::kHeartbeat },
	{ "neoj", Job::kNotifyAtEnd },
	{ "ppsc", Job::kPreprocessScore },
	{ "iton", Job::kInitTimeOnly },
	{ "inho", Job::kInhibitSoundOutput },
	{ "rsfh", Job::kRewriteHeader },
	{ "dsfl", Job::kDeferSoundfileLoading },
	{ "teot", Job::kTerminateAtTrackEnd }
};

struct NumberRow {
	const char*	name;
	int32		slot;
};

// Listed from top to bottom as the fields stand in their group. kUnusedNumber has no control and
// so no row.
const NumberRow kNumberRows[] = {
	{ "swsf", Job::kSoftwareBufferSize },
	{ "hwsf", Job::kHardwareBufferSize },
	{ "sovr", Job::kSampleRateOverride },
	{ "kovr", Job::kControlRateOverride },
	{ "tmpo", Job::kTempo }
};

// One button of a group in which one choice holds at a time. `mask` covers the group's whole field
// in the options word, and `value` is what that field holds when this button is chosen.
struct ChoiceRow {
	const char*		group;
	const char*		name;
	unsigned long	mask;
	unsigned long	value;
};

// The sampleFormats rows must stay in their order on screen, since the layout test expects each
// button to start where the one before it ends.
const ChoiceRow kChoiceRows[] = {
	{ "sampleFormats", "sgn8", Job::kSampleFormatMask, Job::kSigned8 },
	{ "sampleFormats", "uns8", Job::kSampleFormatMask, Job::kUnsigned8 },
	{ "sampleFormats", "alaw", Job::kSampleFormatMask, Job::kALaw },
	{ "sampleFormats", "ulaw", Job::kSampleFormatMask, Job::kMuLaw },
	{ "sampleFormats", "sg16", Job::kSampleFormatMask, Job::kSigned16 },
	{ "sampleFormats", "sg32", Job::kSampleFormatMask, Job::kSigned32 },
	{ "sampleFormats", "flot", Job::kSampleFormatMask, Job::kFloat32 },
	{ "fileFormats", "nhdr", Job::kFileFormatMask, Job::kRawData },
	{ "fileFormats", "sndf", Job::kFileFormatMask, Job::kIrcam },
	{ "fileFormats", "aiff", Job::kFileFormatMask, Job::kAiff },
	{ "fileFormats", "wave", Job::kFileFormatMask, Job::kWav },
	{ "displays", "sdpy", Job::kDisplayMask, Job::kNoDisplays },
	{ "displays", "adpy", Job::kDisplayMask, Job::kAsciiDisplays },
	{ "displays", "pdpy", Job::kDisplayMask, Job::kPostScriptDisplays },
	{ "displays", "gdpy", Job::kDisplayMask, Job::kGraphicsDisplays }
};


class SynthesisOptionsTest : public OptionsWindowTest {
protected:
	void SetUp() override { OpenWith(Job(true)); }

	// The controls show exactly the options word and number slots of `job`.
	void ExpectShows(const VorlaAbstractJob& job)
	{
		unsigned long options = job.Options();
		for (const SwitchRow& row : kSwitchRows)
			EXPECT_EQ(IsChecked(Control(row.name)), (options & row.mask) != 0)
				<< row.name;
		for (const ChoiceRow& row : kChoiceRows) {
			// The whole field is compared, not a single bit, so a choice whose value is 0 or
			// shares bits with another is still told apart.
			EXPECT_EQ(IsChecked(Control(row.name)),
				(options & row.mask) == row.value) << row.name;
		}
		for (const NumberRow& row : kNumberRows) {
			double value = job.Number(row.slot);
			// NaN marks a slot without a number and must show as an empty field. The cast drops
			// any fraction, so this check suits jobs with whole numbers only.
			EXPECT_EQ(Text(Control(row.name)),
				isnan(value) ? "" : std::to_string((long)value)) << row.name;
		}
	}
};

}	// namespace


TEST_F(SynthesisOptionsTest, TwoWideGroupsAboveThreeEqualOnesWithMarginsBetween)
{
	const float m = JobWindowMargin();
	const BRect switches = OptionsFrame("switches");
	const BRect numbers = OptionsFrame("numbers");
	// The width of one number field is the unit that the other widths are derived from.
	const float W = OptionsFrame("swsf").Width();

	EXPECT_EQ(switches.left, m);
	EXPECT_EQ(switches.top, m);
	EXPECT_EQ(switches.Width(), W + 2 * m);
	EXPECT_EQ(numbers.left, switches.left);
	EXPECT_EQ(numbers.top, switches.bottom + m);
	EXPECT_EQ(numbers.Width(), switches.Width());

	// Two columns of six switches; only the first sets the height, and
	// neither column runs into the other or out of the group.
	for (int column = 0; column < 2; column++) {
		// `y` runs down the column: each box must start exactly where the one above it ended, with
		// no gap.
		float y = 2 * m;
		for (int i = 0; i < 6; i++) {
			// For example, the third switch of the right column is row 1 * 6 + 2 = 8, "inho".
			const SwitchRow& row = kSwitchRows[column * 6 + i];
			BRect box = GeometryIn(Control(row.name), Control("switches"));
			// W / 2 need not be a whole number of pixels, hence the tolerance of 1.
			EXPECT_NEAR(box.left, column == 0 ? m : W / 2 + m, 1) << row.name;
			EXPECT_EQ(box.top, y) << row.name;
			EXPECT_LE(box.right, column == 0 ? W / 2 + m : switches.Width())
				<< row.name;
			y = box.bottom;
		}
		if (column == 0) {
			EXPECT_EQ(switches.Height(), y + m);
		}
	}

	float y = 2 * m;
	// Entries are measured against the window's background, and all must share the left edge of
	// the first one, so the text boxes form a straight column.
	const BRect firstEntry = GeometryIn(EntryOf(Control("swsf")),
		Control(fOptionsTitle));
	for (const NumberRow& row : kNumberRows) {
		BRect field = GeometryIn(Control(row.name), Control("numbers"));
		BRect entry = GeometryIn(EntryOf(Control(row.name)),
			Control(fOptionsTitle));
		EXPECT_EQ(field.left, m) << row.name;
		EXPECT_EQ(field.top, y) << row.name;
		EXPECT_EQ(field.Width(), W) << row.name;
		EXPECT_EQ(entry.left, firstEntry.left) << row.name;
		EXPECT_GE(entry.Width(), 190) << row.name;
		y = field.bottom;
	}
	EXPECT_EQ(numbers.Height(), y + m);

	const BRect samples = OptionsFrame("sampleFormats");
	const BRect files = OptionsFrame("fileFormats");
	const BRect displays = OptionsFrame("displays");
	EXPECT_EQ(samples.left, m);
	EXPECT_EQ(samples.top, numbers.bottom + m);
	EXPECT_EQ(files.left, samples.right + m);
	EXPECT_EQ(displays.left, files.right + m);
	EXPECT_EQ(files.top, samples.top);
	EXPECT_EQ(displays.top, samples.top);
	// Three groups of W / 3 with two margins between them are as wide as the groups above. With W
	// = 300 and m = 10 that is 3 * 100 + 2 * 10 = 320, the same as W + 2 * m.
	EXPECT_EQ(displays.right, switches.right);
	for (const BRect& group : { samples, files, displays }) {
		EXPECT_NEAR(group.Width(), W / 3, 1);
		EXPECT_EQ(group.Height(), samples.Height());
	}

	// The seven sample formats set the height; every button fits its group.
	y = 2 * m;
	for (const ChoiceRow& row : kChoiceRows) {
		BRect button = GeometryIn(Control(row.name), Control(row.group));
		EXPECT_EQ(button.left, m) << row.name;
		EXPECT_LT(button.right, OptionsFrame(row.group).Width()) << row.name;
		// Only the sample formats are checked for stacking; buttons of the two shorter groups are
		// checked for their left edge and for fitting the width.
		if (strcmp(row.group, "sampleFormats") == 0) {
			EXPECT_EQ(button.top, y) << row.name;
			y = button.bottom;
		}
	}
	EXPECT_EQ(samples.Height(), y + m);

	const BRect background = Geometry(Control(fOptionsTitle));
	// The group's W + 2 * m and a margin on either side of it.
	EXPECT_EQ(background.Width(), W + 4 * m);
	EXPECT_EQ(background.Height(), samples.bottom + m);
	EXPECT_EQ(WindowFrame(fOptions).Width(), background.Width());
	EXPECT_EQ(WindowFrame(fOptions).Height(), background.bottom);
}


TEST_F(SynthesisOptionsTest, AFreshJobShowsItsInitialOptionsAndNoNumbers)
{
	// The window was opened on Job(true), so this also requires that the constructor's argument
	// changes neither the options nor the numbers.
	ExpectShows(Job(false));
	// The two escaped bytes are the micro sign in UTF-8.
	EXPECT_EQ(Label(Control("ulaw")), "\xc2\xb5-Law");
}


TEST_F(SynthesisOptionsTest, AnOpenedJobShowsItsOwnOptionsAndNumbers)
{
	// SetUp() has already opened windows on a new job; they go first, so that the lookups below
	// find those of `job`.
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	Job job(false);
	job.SetOptions(Job::kPreprocessScore | Job::kWav | Job::kFloat32
		| Job::kAsciiDisplays | Job::kDeferSoundfileLoading);
	// Two of the five slots are set; ExpectShows() also checks that the other three fields show
	// what the constructor left.
	job.SetNumber(Job::kSoftwareBufferSize, 1024);
	job.SetNumber(Job::kTempo, 120);
	OpenWith(job);
	ExpectShows(job);
}


// The options window is made when the box first shows it, however long
// after its editor: it opens where the editor was made, whatever became of
// the editor since, with the editor's job and title as they are by then.
TEST_F(SynthesisOptionsTest, FirstShownLateItOpensWhereItsEditorWasMadeWithTheJobAsItIsThen)
{
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	// Open() brings up the editor alone, which the next line confirms: no options window exists
	// yet, not even a hidden one.
	Open(Job(true), BPoint(140, 120));
	EXPECT_FALSE(FindWindow("Options for " + fTitle, true));

	std::unique_ptr<VorlaAbstractJob> edited = CurrentJob();
	edited->SetOptions(Job::kHeartbeat | Job::kAiff | Job::kSigned32
		| Job::kGraphicsDisplays);
	edited->SetNumber(Job::kHardwareBufferSize, 512);
	// The window runs in its own thread, so its lock must be held around a direct call.
	ASSERT_TRUE(fWindow->Lock());
	fWindow->SetCurrentJob(*edited);
	fWindow->Unlock();
	MoveWindowAsUser(fRef, BPoint(420, 300));
	ASSERT_TRUE(WaitUntilIdle());
	SaveAs(Directory() + "/late.job");
	ASSERT_EQ(fTitle, "Vorla Synthesis: late.job");

	fOptions = ShowOptions();
	ASSERT_TRUE(fOptions);
	fOptionsTitle = "Options for " + fTitle;
	EXPECT_TRUE(IsChecked(View("shop")));
	// This is (140, 120), where the editor was made, plus (80, 60). Measured from the place it was
	// moved to, it would be (500, 360).
	EXPECT_EQ(WindowFrame(fOptions).LeftTop(), BPoint(220, 180));
	EXPECT_TRUE(FloatsAbove(fOptions, fRef));
	ExpectShows(*CurrentJob());
	// ExpectShows() compares with the window's current job and would also pass if that job had
	// lost the edits, so three of them are checked by their literal values.
	EXPECT_TRUE(IsChecked(Control("htbt")));
	EXPECT_TRUE(IsChecked(Control("aiff")));
	EXPECT_EQ(Text(Control("hwsf")), "512");
}


TEST_F(SynthesisOptionsTest, EachSwitchSetsAndClearsOnlyItsBit)
{
	for (const SwitchRow& row : kSwitchRows) {
		SCOPED_TRACE(row.name);
		unsigned long before = CurrentJob()->Options();
		Click(Control(row.name));
		ASSERT_TRUE(WaitUntilIdle());
		// Exclusive or gives the expected word whether the switch began on or off. The second
		// click restores it, so every row starts from the same options.
		EXPECT_EQ(CurrentJob()->Options(), before ^ row.mask);
		Click(Control(row.name));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(CurrentJob()->Options(), before);
	}
}


TEST_F(SynthesisOptionsTest, EachChoiceReplacesOnlyItsField)
{
	for (const ChoiceRow& row : kChoiceRows) {
		SCOPED_TRACE(row.name);
		unsigned long before = CurrentJob()->Options();
		Click(Control(row.name));
		ASSERT_TRUE(WaitUntilIdle());
		unsigned long after = CurrentJob()->Options();
		// Clicks are not undone here: each row starts from the choice left by the one before, and
		// the check holds even if the button was already chosen.
		EXPECT_EQ(after & row.mask, row.value);
		EXPECT_EQ(after & ~row.mask, before & ~row.mask);
		for (const ChoiceRow& other : kChoiceRows) {
			if (strcmp(other.group, row.group) == 0) {
				// Both loops refer to elements of the same array, so equal addresses mean the same
				// row: the clicked button is on and the rest of its group off.
				EXPECT_EQ(IsChecked(Control(other.name)), &other == &row)
					<< other.name;
			}
		}
	}
}


TEST_F(SynthesisOptionsTest, EachNumberFieldSetsItsSlotAsAWholeNumber)
{
	for (const NumberRow& row : kNumberRows) {
		SCOPED_TRACE(row.name);
		// 256.6 tells rounding from truncation: the slot must hold 257, not 256.
		SelectAllAndType(Control(row.name), "256.6");
		PressEnter();
		ASSERT_TRUE(WaitUntilIdle());
		std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
		for (const NumberRow& other : kNumberRows) {
			if (&other == &row) {
				EXPECT_EQ(job->Number(other.slot), 257);
			} else {
				EXPECT_TRUE(isnan(job->Number(other.slot))) << other.name;
			}
		}
		EXPECT_EQ(Text(Control(row.name)), "257");

		// Emptying the field returns its slot to NaN. The next pass depends on that, as it expects
		// every slot but its own to be without a number.
		SelectAllAndType(Control(row.name), "");
		PressEnter();
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_TRUE(isnan(CurrentJob()->Number(row.slot)));
		EXPECT_EQ(Text(Control(row.name)), "");
	}
	EXPECT_TRUE(isnan(CurrentJob()->Number(Job::kUnusedNumber)));
}


namespace {

struct FieldRow {
	const char*	name;
	int32		slot;
};

// These fields stand in the editor itself, so they are reached with View(), not Control().
const FieldRow kFieldRows[] = {
	{ "orch", Job::kOrchestraFile },
	{ "scor", Job::kScoreFile },
	{ "extr", Job::kExtractFile },
	{ "sinp", Job::kSoundInputFile },
	{ "linp", Job::kLineInput },
	{ "midi", Job::kMidiInput },
	{ "outp", Job::kSoundOutputFile },
	{ "mido", Job::kMidiOutput },
	{ "tscr", Job::kTranscriptFile }
};


class SynthesisDocumentTest : public SynthesisOptionsTest {
protected:
	// A failed ASSERT in here ends only this helper; the calling test goes on.
	void CommitOption(const std::string& name, const std::string& text)
	{
		SelectAllAndType(Control(name), text);
		PressEnter();
		ASSERT_TRUE(WaitUntilIdle());
	}

	// Both windows show `job`, and the window's job is equal to it.
	void ExpectWindowsShow(const VorlaAbstractJob& job)
	{
		std::unique_ptr<VorlaAbstractJob> current = CurrentJob();
		// Equality covers the job as a whole; the checks after it repeat the parts so that a
		// failure names the field.
		EXPECT_TRUE(*current == job);
		for (const FieldRow& row : kFieldRows) {
			EXPECT_EQ(Text(View(row.name)), job.Filename(row.slot)) << row.name;
			EXPECT_STREQ(current->Filename(row.slot), job.Filename(row.slot))
				<< row.name;
		}
		EXPECT_EQ(current->Options(), job.Options());
		// This bit's box is in the editor, so kSwitchRows and ExpectShows() do not cover it.
		EXPECT_EQ(IsChecked(View("rtmi")),
			(job.Options() & Job::kRealtimeMidiInput) != 0);
		ExpectShows(job);
	}
};

}	// namespace


TEST_F(SynthesisDocumentTest, SaveCloseReopenAndRevertKeepEverySlotAndBit)
{
	// Every control away from what a new job shows.
	for (const FieldRow& row : kFieldRows)
		Commit(row.name, std::string("/music/") + row.name);
	Click(View("rtmi"));
	// The expected word is built beside the clicks: a switch flips its bit, while a choice clears
	// its whole field before the new value goes in.
	unsigned long expected = Job::kInitialOptions ^ Job::kRealtimeMidiInput;
	for (const SwitchRow& row : kSwitchRows) {
		Click(Control(row.name));
		expected ^= row.mask;
	}
	for (const char* name : { "ulaw", "sndf", "pdpy" })
		Click(Control(name));
	expected = (expected & ~(Job::kSampleFormatMask | Job::kFileFormatMask
		| Job::kDisplayMask)) | Job::kMuLaw | Job::kIrcam
		| Job::kPostScriptDisplays;
	// Each field gets a number of its own, from 100 for "swsf" to 104 for "tmpo", so two slots
	// that changed places would be noticed.
	for (size_t i = 0; i < std::size(kNumberRows); i++)
		CommitOption(kNumberRows[i].name, std::to_string(100 + i));
	ASSERT_TRUE(WaitUntilIdle());

	// Kept as the reference for both later comparisons, after reopening and after Revert.
	std::unique_ptr<VorlaAbstractJob> edited = CurrentJob();
	ASSERT_EQ(edited->Options(), expected);
	for (size_t i = 0; i < std::size(kNumberRows); i++)
		ASSERT_EQ(edited->Number(kNumberRows[i].slot), 100.0 + i);

	const std::string path = Directory() + "/etude.job";
	SaveAs(path);
	EXPECT_EQ(fTitle, "Vorla Synthesis: etude.job");
	EXPECT_TRUE(FindWindow("Options for Vorla Synthesis: etude.job", true));
	CloseAsUser();

	OpenFile(path);
	// The reopened editor has a new options window, so the fixture's reference and title must be
	// set again before Control() is used.
	fOptions = ShowOptions();
	ASSERT_TRUE(fOptions);
	fOptionsTitle = "Options for " + fTitle;
	ExpectWindowsShow(*edited);
	EXPECT_FALSE(IsEnabled(View("abrt")));
	EXPECT_TRUE(IsEnabled(View("strt")));

	// Changes in both windows; Revert takes back every one of them.
	Commit("orch", "");
	Commit("mido", "Other");
	Click(View("rtmi"));
	Click(Control("wave"));
	Click(Control("ppsc"));
	CommitOption("tmpo", "60");
	// The orchestra field was emptied above, and without it the job cannot be started; Revert must
	// bring back the button along with the name.
	EXPECT_FALSE(IsEnabled(View("strt")));
	std::shared_ptr<AlertInfo> alert = RevertAsUser();
	EXPECT_EQ(alert->text, "Revert to the last saved version of "
		"'Vorla Synthesis: etude.job', discarding all changes?");
	ExpectWindowsShow(*edited);
	EXPECT_TRUE(IsEnabled(View("strt")));
}
