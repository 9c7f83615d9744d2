// The four analysis editor windows on the real display, one table per
// window: their groups laid out as the windows' rules say, every field and
// switch bound to its slot or bit, and when "Analyze" may be pressed.

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <Mime.h>
#include <Node.h>
#include <NodeInfo.h>

#include <harness/JobWindowFixture.h>
#include <harness/ParamLabel.h>
#include <harness/RectText.h>

#include "VoCVJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"

using namespace harness;

namespace {

// Filename and number slots are numbered separately, so `number` decides which of the two a slot
// means: "sinp" and "srat" both have slot 0 and do not clash.
struct Row {
	const char*	name;
	bool		number;			// a number slot, else a filename slot
	int32		slot;
	const char*	format;			// numbers only
};

// What one window is expected to hold. The tests take their expectations from here, so a control
// added to a window needs its row here too.
struct Kind {
	const char*			label;
	std::function<VorlaAbstractJob*()> newJob;
	std::vector<Row>	files;			// the "Files" group, top to bottom
	const char*			parametersBox;
	std::vector<Row>	parameters;		// the "Parameters" group
	// Doubles as the option bit that the "disp" box sets, and is compared with the job's whole
	// options word.
	unsigned long		displaysMask;	// the "Switches" group's box; 0: none
	// Whether the window has the "shop" control beside its buttons.
	bool				options;
};

// The job class is fixed by the template argument, so the lambda captures nothing. Each call makes
// a new untitled job sized with that class's own slot counts, and the caller owns it.
template<class Job>
std::function<VorlaAbstractJob*()>
untitled()
{
	return [] { return new Job(true, Job::kFilenameCount, Job::kNumberCount); };
}

const Row kSoundInput = { "sinp", false, 0, NULL };
const Row kAnalysisOutput = { "outp", false, 1, NULL };
const Row kTranscript = { "tscr", false, 2, NULL };
const Row kSampleRate = { "srat", true, 0, "%.0f" };
const Row kChannel = { "chnl", true, 1, "%.0f" };
const Row kBeginTime = { "btim", true, 2, "%.3f" };
const Row kDuration = { "durn", true, 3, "%.3f" };

// The order of the rows matters: the layout test expects them from top to bottom and the Tab test
// from first to last. The "cmnt" row of LP is a filename slot that stands among the parameters, so
// code that walks the parameters has to look at `number`.
const Kind kKinds[] = {
	{ "CV", untitled<VorlaCVAnalysisJob>(),
		{ kSoundInput, kAnalysisOutput },
		"numbers",
		{ kSampleRate, kChannel, kBeginTime, kDuration },
		0, false },
	{ "HF", untitled<VorlaHFAnalysisJob>(),
		{ kSoundInput, kAnalysisOutput, kTranscript },
		"numbers",
		{ kSampleRate, kChannel, kBeginTime, kDuration,
			{ "bfrq", true, VorlaHFAnalysisJob::kStartingFrequency, "%.0f" },
			{ "nprt", true, VorlaHFAnalysisJob::kHarmonicPartials, "%.0f" },
			{ "maxa", true, VorlaHFAnalysisJob::kMaximumAmplitude, "%.0f" },
			{ "mina", true, VorlaHFAnalysisJob::kAmplitudeThreshold, "%.0f" },
			{ "nbrk", true, VorlaHFAnalysisJob::kBreakpoints, "%.0f" },
			{ "lfrq", true, VorlaHFAnalysisJob::kLowPassCutoff, "%.0f" } },
		0, false },
	{ "LP", untitled<VorlaLPAnalysisJob>(),
		{ kSoundInput, kAnalysisOutput, kTranscript },
		"params",
		{ { "cmnt", false, VorlaLPAnalysisJob::kFileComment, NULL },
			kSampleRate, kChannel, kBeginTime, kDuration,
			{ "npls", true, VorlaLPAnalysisJob::kNumberOfPoles, "%.0f" },
			{ "hpsz", true, VorlaLPAnalysisJob::kHopSize, "%.0f" },
			{ "minf", true, VorlaLPAnalysisJob::kMinimumFrequency, "%.0f" },
			{ "maxf", true, VorlaLPAnalysisJob::kMaximumFrequency, "%.0f" } },
		0, true },
	{ "PV", untitled<VorlaPVAnalysisJob>(),
		{ kSoundInput, kAnalysisOutput, kTranscript,
			{ "trce", false, VorlaPVAnalysisJob::kVerboseOutputFile, NULL } },
		"numbers",
		{ kSampleRate, kChannel, kBeginTime, kDuration,
			{ "frsz", true, VorlaPVAnalysisJob::kFrameSize, "%.0f" },
			{ "wolp", true, VorlaPVAnalysisJob::kWindowOverlap, "%.0f" },
			{ "hpsz", true, VorlaPVAnalysisJob::kHopSize, "%.0f" } },
		VorlaPVAnalysisJob::kGraphicalDisplays, false }
};


class AnalysisWindowTest : public JobWindowTest,
	public testing::WithParamInterface<Kind> {
protected:
	// Each test body starts with an empty, untitled job already open; a test that wants another
	// job closes this window first.
	void SetUp() override
	{
		std::unique_ptr<VorlaAbstractJob> job(GetParam().newJob());
		Open(*job);
	}

	void ExpectTheLayout() const;

	// Files come first, then parameters. Tests derive a distinct value from a row's index here, so
	// the index must mean the same row when writing and when checking.
	std::vector<Row> AllRows() const
	{
		std::vector<Row> rows = GetParam().files;
		rows.insert(rows.end(), GetParam().parameters.begin(),
			GetParam().parameters.end());
		return rows;
	}

	// The text a field should show for what the job holds. A number that is not set is NaN and
	// shows as empty; otherwise the row's format applies, so a duration of 42 gives "42.000" and a
	// channel of 42 gives "42".
	static std::string Value(const VorlaAbstractJob& job, const Row& row)
	{
		if (!row.number)
			return job.Filename(row.slot);
		double value = job.Number(row.slot);
		if (isnan(value))
			return "";
		char text[64];
		snprintf(text, sizeof(text), row.format, value);
		return text;
	}
};


void
PrintTo(const Kind& kind, std::ostream* out)
{
	*out << kind.label;
}

}	// namespace


// The layout's rules, which hold at the width the window opens with and at
// any the user gives it.
void
AnalysisWindowTest::ExpectTheLayout() const
{
	const float m = JobWindowMargin();
	// Taken from the window as it stands rather than fixed, which lets the same rules be checked
	// again after the window is resized.
	const float W = Frame("sinp").Width();
	const BRect files = Frame("files");
	const BRect parameters = Frame(GetParam().parametersBox);
	EXPECT_EQ(files.left, m);
	EXPECT_EQ(files.top, m);
	EXPECT_EQ(files.Width(), W + 2 * m);
	EXPECT_EQ(parameters.left, files.left);
	EXPECT_EQ(parameters.top, files.bottom + m);
	EXPECT_EQ(parameters.Width(), files.Width());
	EXPECT_EQ(Label(View("files")), "Files");
	EXPECT_EQ(Label(View(GetParam().parametersBox)), "Parameters");

	struct Group {
		const char* box;
		const std::vector<Row>& rows;
	};
	const BRect firstEntry = EntryFrame("sinp");
	for (const Group& group : { Group{ "files", GetParam().files },
			Group{ GetParam().parametersBox, GetParam().parameters } }) {
		// Fields follow each other without a gap, each top being the bottom of the one before.
		// With a margin of 10 and two fields 24 high, the tops are 20 and 44, y ends at 68 and the
		// box must be 78 high.
		float y = 2 * m;
		for (const Row& row : group.rows) {
			BRect field = GeometryIn(View(row.name), View(group.box));
			BRect entry = EntryFrame(row.name);
			EXPECT_EQ(field.left, m) << row.name;
			EXPECT_EQ(field.top, y) << row.name;
			EXPECT_EQ(field.Width(), W) << row.name;
			// Every entry in both groups starts at the x of the first one, however long its label
			// is.
			EXPECT_EQ(entry.left, firstEntry.left) << row.name;
			// File names have chooser buttons; numbers and the comment none.
			ExpectRowEnd(row.name, group.box == std::string("files"));
			EXPECT_GE(entry.Width(), 190) << row.name;
			y = field.bottom;
		}
		EXPECT_EQ(Frame(group.box).Height(), y + m) << group.box;
	}

	// The lowest group, under which the buttons stand: the switches if the window has them, else
	// the parameters.
	BRect last = parameters;
	if (GetParam().displaysMask != 0) {
		const BRect switches = Frame("switches");
		EXPECT_EQ(switches.left, parameters.left);
		EXPECT_EQ(switches.top, parameters.bottom + m);
		EXPECT_EQ(switches.Width(), files.Width());
		BRect box = GeometryIn(View("disp"), View("switches"));
		EXPECT_EQ(box.left, m);
		EXPECT_EQ(box.top, 2 * m);
		EXPECT_EQ(switches.Height(), box.bottom + m);
		last = switches;
	} else {
		EXPECT_FALSE(FindView(fRef, "switches"));
	}

	const BRect start = Frame("strt");
	const BRect abort = Frame("abrt");
	EXPECT_EQ(Label(View("strt")), "Analyze");
	EXPECT_EQ(start.left, m);
	EXPECT_EQ(start.top, last.bottom + m);
	EXPECT_EQ(abort.left, start.right + m);
	EXPECT_EQ(abort.top, start.top);
	EXPECT_EQ(abort.Width(), start.Width());

	const BRect background = Geometry(Background());
	// A group is the field width plus a margin on either side, and the background adds another on
	// either side, hence four.
	EXPECT_EQ(background.Width(), W + 4 * m);
	EXPECT_EQ(background.Height(), start.bottom + m);
	EXPECT_EQ(WindowFrame(fRef).Width(), background.Width());
	// Compared with the background's bottom edge, not its height, because whatever lies above the
	// background counts towards the window's height.
	EXPECT_EQ(WindowFrame(fRef).Height(), background.bottom);

	if (GetParam().options) {
		const BRect options = Frame("shop");
		EXPECT_EQ(options.right, background.Width() - m);
		// Heights that differ by an odd amount put the exact centre between two positions, so half
		// a unit is allowed.
		EXPECT_NEAR((options.top + options.bottom) / 2,
			(abort.top + abort.bottom) / 2, 0.5);
	} else {
		EXPECT_FALSE(FindView(fRef, "shop"));
	}
}


TEST_P(AnalysisWindowTest, GroupsStackWithMarginsAndAllLabelsEndAtOneX)
{
	ExpectTheLayout();
}


// Dragged wider (and taller, which it refuses), every group and field
// widens by as much while the labels and the buttons stay; it cannot be
// made narrower than it opened.
TEST_P(AnalysisWindowTest, WidenedByTheUserTheFieldsStretchAndTheRulesHold)
{
	// Measured before the resize, as every expectation below is relative to the opening size.
	const BRect opened = WindowFrame(fRef);
	const BRect field = Frame("sinp");
	const BRect entry = EntryFrame("sinp");
	const BRect start = Frame("strt");
	const float kWider = 260;

	Widen(kWider, 60);
	EXPECT_EQ(WindowFrame(fRef).Width(), opened.Width() + kWider);
	EXPECT_EQ(WindowFrame(fRef).Height(), opened.Height());
	EXPECT_EQ(Frame("sinp").Width(), field.Width() + kWider);
	EXPECT_EQ(EntryFrame("sinp").left, entry.left);
	EXPECT_EQ(EntryFrame("sinp").Width(), entry.Width() + kWider);
	EXPECT_EQ(Frame("strt"), start) << RectText(Frame("strt"));
	ExpectTheLayout();

	// The window is 260 wider than it opened, so this asks for 120 less than the opening width and
	// must stop at that width.
	Widen(-kWider - 120);
	EXPECT_EQ(WindowFrame(fRef).Width(), opened.Width());
	ExpectTheLayout();
}


// Every row gets a value of its own, so two fields bound to one slot, or swapped, cannot pass. In
// the CV window "srat" is the third row and must hold 3, while "sinp" holds "/sound/sinp".
TEST_P(AnalysisWindowTest, EachFieldCommitsToItsOwnSlot)
{
	std::vector<Row> rows = AllRows();
	for (size_t i = 0; i < rows.size(); i++) {
		Commit(rows[i].name, rows[i].number ? std::to_string(i + 1)
			: std::string("/sound/") + rows[i].name);
	}

	// Read only after all the commits, so a field that overwrites another's slot is noticed.
	std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
	ASSERT_TRUE(job);
	for (size_t i = 0; i < rows.size(); i++) {
		if (rows[i].number) {
			EXPECT_EQ(job->Number(rows[i].slot), (double)(i + 1))
				<< rows[i].name;
		} else {
			EXPECT_STREQ(job->Filename(rows[i].slot),
				(std::string("/sound/") + rows[i].name).c_str()) << rows[i].name;
		}
	}
	EXPECT_EQ(job->Options(), 0ul);
}


// The cases run in order on one field and depend on each other: the refused "12abc" must leave
// what "440.6" left, shown as "441" or "440.600" by the field's format. Moving a case changes what
// the refused one should show.
TEST_P(AnalysisWindowTest, NumbersKeepThePrecisionTheyAreShownWith)
{
	struct Case {
		const char*	typed;
		const char*	shown;			// for %.0f, then for %.3f
		const char*	shownPrecise;
		bool		refused;		// with an alert, keeping the last
	};
	const Case cases[] = {
		{ "1.23456", "1", "1.235", false },
		{ "22050.0", "22050", "22050.000", false },
		{ "440.6", "441", "440.600", false },
		{ "12abc", "441", "440.600", true },
		{ "", "", "", false },
	};
	for (const Row& row : GetParam().parameters) {
		if (!row.number)
			continue;
		for (const Case& test : cases) {
			SCOPED_TRACE(std::string(row.name) + " " + test.typed);
			std::shared_ptr<AlertInfo> alert;
			// The answer has to be arranged before the commit that raises the alert. For accepted
			// text no alert is set up and the pointer stays null.
			if (test.refused)
				alert = AnswerNextAlert(0);
			Commit(row.name, test.typed);
			if (alert) {
				EXPECT_TRUE(alert->shown);
			}
			const char* shown = strcmp(row.format, "%.3f") == 0
				? test.shownPrecise : test.shown;
			EXPECT_EQ(Text(View(row.name)), shown);
			EXPECT_EQ(Value(*CurrentJob(), row), shown);
			// An emptied field must clear its slot to NaN rather than store zero.
			if (test.typed[0] == '\0') {
				EXPECT_TRUE(isnan(CurrentJob()->Number(row.slot)));
			}
		}
	}
}


// The button follows the committed state: it needs both mandatory names, and text still being
// typed turns it off even when they are there.
TEST_P(AnalysisWindowTest, AnalyzeWaitsForBothFilesAndNoUncommittedText)
{
	EXPECT_FALSE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	EXPECT_TRUE(IsDefaultButton(View("strt")));

	Commit("outp", "a.lpc");
	EXPECT_FALSE(IsEnabled(View("strt")));
	Commit("sinp", "a.aif");
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));

	// Typing leaves the text uncommitted; moving the focus away commits it, which brings the
	// button back and puts 2 in the slot.
	TypeInto(View("durn"), "2");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsEnabled(View("strt")));
	MoveFocusAway();
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_EQ(CurrentJob()->Number(VorlaAbstractAnalysisJob::kDuration), 2);

	Commit("sinp", "");
	EXPECT_FALSE(IsEnabled(View("strt")));
}


TEST_P(AnalysisWindowTest, ADroppedFileFillsTheFieldUnderIt)
{
	// An orchestra by name and type: analysis windows look at neither.
	std::string path = Directory() + "/a.orc";
	std::ofstream(path) << "; a file\n";

	BRect entry = EntryFrame("outp");
	BRect background = Geometry(Background());
	// The entry's frame is relative to the background, so the background's origin is added. The
	// point lies 5 inside the entry's left edge, at half its height.
	ASSERT_TRUE(DropFiles(fRef, BPoint(background.left + entry.left + 5,
		background.top + (entry.top + entry.bottom) / 2), { path }));
	ASSERT_TRUE(WaitUntilIdle());

	std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
	EXPECT_STREQ(job->Filename(VorlaAbstractAnalysisJob::kAnalysisOutputFile),
		path.c_str());
	// The drop goes by position: the first field must not take the file.
	EXPECT_STREQ(job->Filename(VorlaAbstractAnalysisJob::kSoundInputFile), "");
	BNode node(path.c_str());
	BNodeInfo info(&node);
	char type[B_MIME_TYPE_LENGTH];
	// Reading a type must still fail, which shows that the drop did not record one on the file.
	EXPECT_NE(info.GetType(type), B_OK);
}


TEST_P(AnalysisWindowTest, AnOpenedJobShowsEverySlot)
{
	// The window from SetUp has to be gone before the filled job is opened in its place.
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	std::unique_ptr<VorlaAbstractJob> job(GetParam().newJob());
	std::vector<Row> rows = AllRows();
	for (size_t i = 0; i < rows.size(); i++) {
		// The halves exercise the rounding: in the CV window "srat" gets 31.5 and shows "32",
		// while "btim" gets 52.5 and shows "52.500".
		if (rows[i].number)
			job->SetNumber(rows[i].slot, 10.5 * (i + 1));
		else
			job->SetFilename(rows[i].slot, rows[i].name);
	}
	job->SetOptions(GetParam().displaysMask);
	Open(*job);

	for (const Row& row : rows)
		EXPECT_EQ(Text(View(row.name)), Value(*job, row)) << row.name;
	// Both mandatory names came with the job, so the button is ready without any commit.
	EXPECT_TRUE(IsEnabled(View("strt")));
	if (GetParam().displaysMask != 0) {
		EXPECT_TRUE(IsChecked(View("disp")));
	}
}


TEST_P(AnalysisWindowTest, SaveCloseReopenAndRevertKeepEverySlotAndBit)
{
	std::vector<Row> rows = AllRows();
	for (size_t i = 0; i < rows.size(); i++) {
		// The added .5 is rounded away in whole-number fields and kept in those with three
		// decimals.
		Commit(rows[i].name, rows[i].number ? std::to_string(i + 1) + ".5"
			: std::string("/sound/") + rows[i].name);
	}
	if (GetParam().displaysMask != 0)
		Click(View("disp"));
	ASSERT_TRUE(WaitUntilIdle());
	std::unique_ptr<VorlaAbstractJob> edited = CurrentJob();
	// Compares the whole word, so a click that set another bit would fail; windows without the box
	// must still have 0.
	ASSERT_EQ(edited->Options(), GetParam().displaysMask);

	const std::string path = Directory() + "/voice.job";
	SaveAs(path);
	EXPECT_EQ(fTitle, std::string("Vorla ") + GetParam().label
		+ " Analysis: voice.job");
	CloseAsUser();

	OpenFile(path);
	// Used after reopening and again after reverting. The comparison of whole jobs covers
	// everything at once; the checks by row then name the field or slot that differs.
	auto expectShows = [&](const VorlaAbstractJob& job) {
		std::unique_ptr<VorlaAbstractJob> current = CurrentJob();
		EXPECT_TRUE(*current == job);
		for (const Row& row : rows) {
			EXPECT_EQ(Text(View(row.name)), Value(job, row)) << row.name;
			EXPECT_EQ(Value(*current, row), Value(job, row)) << row.name;
		}
		EXPECT_EQ(current->Options(), job.Options());
		if (GetParam().displaysMask != 0) {
			EXPECT_EQ(IsChecked(View("disp")),
				(job.Options() & GetParam().displaysMask) != 0);
		}
	};
	expectShows(*edited);
	EXPECT_TRUE(IsEnabled(View("strt")));

	// Every slot is emptied and the switch turned off again, so that the revert has something to
	// restore everywhere. The disabled button confirms that the mandatory names are gone.
	for (const Row& row : rows)
		Commit(row.name, "");
	if (GetParam().displaysMask != 0)
		Click(View("disp"));
	EXPECT_FALSE(IsEnabled(View("strt")));
	std::shared_ptr<AlertInfo> alert = RevertAsUser();
	EXPECT_EQ(alert->text, "Revert to the last saved version of '" + fTitle
		+ "', discarding all changes?");
	expectShows(*edited);
	EXPECT_TRUE(IsEnabled(View("strt")));
}


TEST_P(AnalysisWindowTest, TabVisitsTheControlsInTheOrderTheyStand)
{
	// "Analyze" is disabled until both files are named and could not take its place in the Tab
	// order.
	Commit("sinp", "a.aif");
	Commit("outp", "a.out");
	// Each file name's chooser button after its field.
	std::vector<std::string> order;
	for (const Row& row : GetParam().files) {
		order.push_back(row.name);
		order.push_back(std::string(row.name) + ".choose");
	}
	for (const Row& row : GetParam().parameters)
		order.push_back(row.name);
	if (GetParam().displaysMask != 0)
		order.push_back("disp");
	order.push_back("strt");
	if (GetParam().options)
		order.push_back("shop");
	// The first field again, to check that Tab wraps round. For CV the order is both files with
	// their choosers, the four numbers, "strt", then "sinp".
	order.push_back("sinp");

	Click(EntryOf(View("sinp")));
	ASSERT_TRUE(WaitUntilIdle());
	for (const std::string& name : order) {
		ViewRef view = View(name);
		// A button holds the focus itself, a text field through its entry, so either counts.
		EXPECT_TRUE(HasFocus(view) || HasFocus(EntryOf(view))) << name;
		PressTab();
		ASSERT_TRUE(WaitUntilIdle());
	}
}


TEST_P(AnalysisWindowTest, MandatoryFieldsShowTheirColour)
{
	// One mandatory field is filled and "outp" stays empty; both must show the colour, so it marks
	// the field and not a missing value.
	Commit("sinp", "/home/user/sound/voice.aif");
	ASSERT_TRUE(Screenshot(fRef, ScreenshotPath(GetParam().label)));
	for (const Row& row : AllRows()) {
		BRect entry = Geometry(EntryOf(View(row.name)));
		rgb_color colour;
		ASSERT_TRUE(PixelAt(EntryOf(View(row.name)),
			BPoint(entry.Width() - 6, entry.Height() / 2), &colour));
		// Mandatory are filename slots 0 and 1, the sound input and the analysis output. Number
		// slots 0 and 1 are not, hence the test of `number`; all other fields must differ from the
		// colour.
		bool mandatory = !row.number && row.slot <= 1;
		EXPECT_EQ(colour.red == 200 && colour.green == 200
			&& colour.blue == 255, mandatory) << row.name;
	}
}


INSTANTIATE_TEST_SUITE_P(Windows, AnalysisWindowTest, testing::ValuesIn(kKinds),
	LabelName<Kind>);


namespace {

// Not parameterized: of the four windows only PV has a switch.
class PVWindowTest : public JobWindowTest {
protected:
	void SetUp() override
	{
		Open(VorlaPVAnalysisJob(true, VorlaPVAnalysisJob::kFilenameCount,
			VorlaPVAnalysisJob::kNumberCount));
	}
};

}	// namespace


// The second click must bring the options back to 0, so the box clears its bit as well as setting
// it.
TEST_F(PVWindowTest, TheDisplaysSwitchSetsOnlyItsBit)
{
	Click(View("disp"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(CurrentJob()->Options(),
		(unsigned long)VorlaPVAnalysisJob::kGraphicalDisplays);
	Click(View("disp"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(CurrentJob()->Options(), 0ul);
}

