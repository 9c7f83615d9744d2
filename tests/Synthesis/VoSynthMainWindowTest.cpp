// The synthesis editor window on the real display: its layout as relations
// of the widgets' geometry, which control edits which slot, when
// "Synthesize" may be pressed, where dropped files land, and the MIDI
// endpoint menus.

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Mime.h>
#include <MidiConsumer.h>
#include <MidiProducer.h>
#include <MidiRoster.h>
#include <Node.h>
#include <NodeInfo.h>

#include <harness/JobWindowFixture.h>
#include <harness/RectText.h>

#include "VoSynthJob.h"

using namespace harness;

namespace {

typedef VorlaSynthesisJob Job;

// The file name fields in the order the window shows them, with the slot
// each edits.
struct FieldRow {
	const char*	name;
	int32		slot;
};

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

const char* const kInputRows[] = { "orch", "scor", "extr", "sinp", "linp",
	"midi", "rtmi" };
const char* const kOutputRows[] = { "outp", "mido", "tscr" };


class SynthesisWindowTest : public JobWindowTest {
protected:
	void SetUp() override { Open(Job(true)); }

	void ExpectTheLayout() const;
};


// Files made in a directory of the test's own, with or without a type.
class SynthesisDropTest : public SynthesisWindowTest {
protected:
	std::string MakeFile(const std::string& leaf, const std::string& type)
	{
		std::string path = Directory() + "/" + leaf;
		std::filesystem::create_directories(
			std::filesystem::path(path).parent_path());
		std::ofstream(path) << "; a file\n";
		if (!type.empty()) {
			BNode node(path.c_str());
			BNodeInfo info(&node);
			EXPECT_EQ(info.SetType(type.c_str()), B_OK) << path;
		}
		return path;
	}

	static std::string TypeOf(const std::string& path)
	{
		BNode node(path.c_str());
		BNodeInfo info(&node);
		char type[B_MIME_TYPE_LENGTH];
		if (info.GetType(type) != B_OK)
			return "";
		return type;
	}

	// A point on the "Transcript" field, in window coordinates: where a file
	// that matches nothing ends up.
	BPoint OnTranscriptField() const
	{
		BRect entry = GeometryIn(EntryOf(View("tscr")), View(fTitle));
		BRect background = Geometry(View(fTitle));
		return BPoint(background.left + (entry.left + entry.right) / 2,
			background.top + (entry.top + entry.bottom) / 2);
	}
};

}	// namespace


// The layout's rules, which hold at the width the window opens with and at
// any the user gives it.
void
SynthesisWindowTest::ExpectTheLayout() const
{
	const float m = JobWindowMargin();
	const BRect inputs = Frame("inputs");
	const BRect outputs = Frame("outputs");
	const float W = Frame("orch").Width();

	EXPECT_EQ(inputs.left, m);
	EXPECT_EQ(inputs.top, m);
	EXPECT_EQ(inputs.Width(), W + 2 * m);
	EXPECT_EQ(outputs.left, inputs.left);
	EXPECT_EQ(outputs.top, inputs.bottom + m);
	EXPECT_EQ(outputs.Width(), inputs.Width());

	// Each group's controls stand at x = m, the first at y = 2m, each
	// directly below the previous, and the group ends m below the last.
	struct Group {
		const char* box;
		const char* const* rows;
		size_t count;
	};
	for (const Group& group : { Group{ "inputs", kInputRows, 7 },
			Group{ "outputs", kOutputRows, 3 } }) {
		float y = 2 * m;
		for (size_t i = 0; i < group.count; i++) {
			BRect row = GeometryIn(View(group.rows[i]), View(group.box));
			EXPECT_EQ(row.left, m) << group.rows[i];
			EXPECT_EQ(row.top, y) << group.rows[i];
			y = row.bottom;
		}
		EXPECT_EQ(Frame(group.box).Height(), y + m) << group.box;
	}

	// Every field is W wide; every label ends where the entry boxes begin,
	// at one x for the whole window, and each row stops 10 short of its
	// field's right edge, with the chooser button of a file's field (the
	// MIDI fields' menus name devices and have none).
	const BRect firstEntry = EntryFrame("orch");
	for (const FieldRow& row : kFieldRows) {
		BRect field = Frame(row.name);
		BRect entry = EntryFrame(row.name);
		EXPECT_EQ(field.Width(), W) << row.name;
		EXPECT_EQ(entry.left, firstEntry.left) << row.name;
		ExpectRowEnd(row.name, std::string(row.name) != "midi"
			&& std::string(row.name) != "mido");
		EXPECT_GE(entry.Width(), 190) << row.name;
	}

	const BRect start = Frame("strt");
	const BRect abort = Frame("abrt");
	EXPECT_EQ(start.left, m);
	EXPECT_EQ(start.top, outputs.bottom + m);
	EXPECT_EQ(abort.left, start.right + m);
	EXPECT_EQ(abort.top, start.top);
	EXPECT_EQ(abort.Width(), start.Width());
	EXPECT_LE(2 * start.Width(), W);

	const BRect background = Geometry(Background());
	EXPECT_EQ(background.Width(), W + 4 * m);
	EXPECT_EQ(background.Height(), start.bottom + m);
	EXPECT_EQ(WindowFrame(fRef).Width(), background.Width());
	EXPECT_EQ(WindowFrame(fRef).Height(), background.bottom);

	// "Options" sits m from the right edge, centred on "Abort".
	const BRect options = Frame("shop");
	EXPECT_EQ(options.right, background.Width() - m);
	EXPECT_NEAR((options.top + options.bottom) / 2,
		(abort.top + abort.bottom) / 2, 0.5);
	EXPECT_GT(options.left, abort.right);
}


TEST_F(SynthesisWindowTest, GroupsFieldsAndButtonsFollowTheMarginsAndTheCommonWidth)
{
	ExpectTheLayout();
}


// Dragged wider (and taller, which it refuses), the window's groups and
// fields widen by as much, the labels, buttons and heights stay, and the
// chooser buttons and "Options" keep to the right end; it cannot be made
// narrower than it opened.
TEST_F(SynthesisWindowTest, WidenedByTheUserTheFieldsStretchAndTheRulesHold)
{
	const BRect opened = WindowFrame(fRef);
	const BRect field = Frame("orch");
	const BRect entry = EntryFrame("orch");
	const BRect start = Frame("strt");
	const BRect realtime = Frame("rtmi");
	const float kWider = 320;

	Widen(kWider, 80);
	EXPECT_EQ(WindowFrame(fRef).Width(), opened.Width() + kWider);
	EXPECT_EQ(WindowFrame(fRef).Height(), opened.Height());
	EXPECT_EQ(Frame("orch").Width(), field.Width() + kWider);
	EXPECT_EQ(EntryFrame("orch").left, entry.left);
	EXPECT_EQ(EntryFrame("orch").Width(), entry.Width() + kWider);
	EXPECT_EQ(Frame("strt"), start) << RectText(Frame("strt"));
	EXPECT_EQ(Frame("rtmi"), realtime) << RectText(Frame("rtmi"));
	ExpectTheLayout();
	Screenshot(fRef, ScreenshotPath("widened"));

	Widen(-kWider - 150);
	EXPECT_EQ(WindowFrame(fRef).Width(), opened.Width());
	EXPECT_EQ(Frame("orch").Width(), field.Width());
	ExpectTheLayout();
}


TEST_F(SynthesisWindowTest, EachFieldCommitsToItsOwnSlot)
{
	for (const FieldRow& row : kFieldRows)
		Commit(row.name, std::string("/music/") + row.name);

	std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
	ASSERT_TRUE(job);
	for (const FieldRow& row : kFieldRows)
		EXPECT_STREQ(job->Filename(row.slot),
			(std::string("/music/") + row.name).c_str()) << row.name;
	EXPECT_EQ(job->Options(), (unsigned long)Job::kInitialOptions);
}


// Each file name's chooser button opens the panel for what the engine does
// with the file, in the folder of the field's file (else of the job), and
// the choice is entered as a drop is: the job has it at once.
TEST_F(SynthesisWindowTest, AChooserChoiceIsEnteredIntoItsField)
{
	const std::string folder = Directory() + "/sounds and scores";
	std::filesystem::create_directories(folder + "/takes");
	for (const char* file : {"/a b.orc", "/takes/old.aif", "/takes/new.aif"})
		std::ofstream(folder + file) << "x\n";
	const struct {
		const char* field;
		int32 slot;
		bool save;
		std::string before;		// the field's text when the button is clicked
		std::string opensIn;
		std::string chosen;
	} cases[] = {
		{"orch", Job::kOrchestraFile, false, "", "",
			folder + "/a b.orc"},
		{"sinp", Job::kSoundInputFile, false, folder + "/takes/old.aif",
			folder + "/takes", folder + "/takes/new.aif"},
		{"outp", Job::kSoundOutputFile, true, folder + "/mix.wav", folder,
			folder + "/mix 2.wav"},
		{"tscr", Job::kTranscriptFile, true, "", "", folder + "/listing"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.field);
		if (!c.before.empty())
			Commit(c.field, c.before);
		std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(c.chosen);
		Click(View(std::string(c.field) + ".choose"));
		ASSERT_TRUE(WaitFor([&] { return panel->shown; }));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(c.save, panel->save);
		if (!c.opensIn.empty()) {
			EXPECT_EQ(c.opensIn, panel->directory);
		}
		if (c.save && !c.before.empty()) {
			EXPECT_EQ(c.before.substr(c.before.rfind('/') + 1), panel->name);
		}
		EXPECT_EQ(c.chosen, Text(EntryOf(View(c.field))));
		EXPECT_EQ(c.chosen, std::string(CurrentJob()->Filename(c.slot)));
	}
	// A cancelled panel changes nothing.
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel("");
	Click(View("orch.choose"));
	ASSERT_TRUE(WaitFor([&] { return panel->shown; }));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(folder + "/a b.orc",
		std::string(CurrentJob()->Filename(Job::kOrchestraFile)));
}


TEST_F(SynthesisWindowTest, RealtimeMidiBoxSwitchesOnlyItsBit)
{
	EXPECT_FALSE(IsChecked(View("rtmi")));
	Click(View("rtmi"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(CurrentJob()->Options(),
		(unsigned long)(Job::kInitialOptions | Job::kRealtimeMidiInput));
	Click(View("rtmi"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(CurrentJob()->Options(), (unsigned long)Job::kInitialOptions);
}


TEST_F(SynthesisWindowTest, SynthesizeWaitsForBothMandatoryFilesCommitted)
{
	EXPECT_FALSE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	EXPECT_TRUE(IsDefaultButton(View("strt")));

	Commit("orch", "a.orc");
	EXPECT_FALSE(IsEnabled(View("strt")));

	// Typed but not committed: the job is not yet valid.
	TypeInto(View("scor"), "a.sco");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsEnabled(View("strt")));
	PressEnter();
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));

	// An uncommitted edit of any field, even an optional one, disables it;
	// leaving the field commits the text and enables it again.
	TypeInto(View("extr"), "a.xtr");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsEnabled(View("strt")));
	MoveFocusAway();
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_STREQ(CurrentJob()->Filename(Job::kExtractFile), "a.xtr");

	// Typing a field's text back to what its slot holds undoes the edit
	// without a commit.
	SelectAllAndType(View("scor"), "b.sco");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsEnabled(View("strt")));
	SelectAllAndType(View("scor"), "a.sco");
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_TRUE(IsEnabled(View("strt")));

	// Emptying a mandatory field makes the job invalid again.
	Commit("orch", "");
	EXPECT_FALSE(IsEnabled(View("strt")));
}


TEST_F(SynthesisWindowTest, AJobOpenedValidEnablesSynthesizeAtOnce)
{
	Close();
	ASSERT_TRUE(WaitUntilIdle());
	Job job(false);
	job.SetFilename(Job::kOrchestraFile, "a.orc");
	job.SetFilename(Job::kScoreFile, "a.sco");
	job.SetFilename(Job::kMidiOutput, "Synth");
	job.SetOptions(job.Options() | Job::kRealtimeMidiInput);
	Open(job);
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	EXPECT_EQ(Text(View("orch")), "a.orc");
	EXPECT_EQ(Text(View("mido")), "Synth");
	EXPECT_EQ(Text(View("tscr")), "");
	EXPECT_TRUE(IsChecked(View("rtmi")));
}


TEST_F(SynthesisDropTest, FilesLandInTheFieldTheirTypeOrExtensionNames)
{
	struct Case {
		const char*	leaf;
		const char*	type;			// given before the drop; "" for none
		const char*	field;			// "tscr": matched nothing
		const char*	typeAfter;
	};
	const Case cases[] = {
		{ "a.orc", "", "orch", "text/x-vorla-orchestra" },
		{ "b.ORC", "", "tscr", "" },
		{ "midifile", "audio/midi", "midi", "audio/midi" },
		{ "c.xtr", "", "extr", "" },
		{ "d.extract", "", "extr", "" },
		{ "e.sco", "text/plain", "scor", "text/x-vorla-score" },
		{ "f.srt", "", "scor", "text/x-vorla-score" },
		{ "g.orc", "text/x-vorla-score", "scor", "text/x-vorla-score" },
		{ "h.mid", "", "midi", "audio/midi" },
		{ "i.midi", "", "midi", "audio/midi" },
		{ "j.mf", "", "midi", "audio/midi" },
		{ "orchestra", "text/x-vorla-orchestra", "orch",
			"text/x-vorla-orchestra" },
		// The extension is taken from the whole path: a dot in a folder's
		// name and none in the file's matches nothing.
		{ "in.orc/score", "", "tscr", "" },
		{ "k.txt", "text/plain", "tscr", "text/plain" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.leaf);
		std::string path = MakeFile(test.leaf, test.type);
		for (const FieldRow& row : kFieldRows)
			Commit(row.name, "");
		ASSERT_TRUE(DropFiles(fRef, OnTranscriptField(), { path }));
		ASSERT_TRUE(WaitUntilIdle());

		std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
		for (const FieldRow& row : kFieldRows) {
			bool filled = strcmp(row.name, test.field) == 0;
			EXPECT_EQ(Text(View(row.name)), filled ? path : "") << row.name;
			EXPECT_STREQ(job->Filename(row.slot), filled ? path.c_str() : "")
				<< row.name;
		}
		EXPECT_EQ(TypeOf(path), test.typeAfter);
	}
}


// Each file goes into the field of its kind; a field takes the first of
// its kind only, and the alert names the ones left over.
TEST_F(SynthesisDropTest, SeveralFilesAreRoutedOneByOne)
{
	std::string first = MakeFile("first.orc", "");
	std::string second = MakeFile("second.orc", "");
	std::string score = MakeFile("a.sco", "");
	std::string other = MakeFile("notes.txt", "");
	std::string more = MakeFile("more.txt", "");
	std::shared_ptr<AlertInfo> unused = AnswerNextAlert(0);
	ASSERT_TRUE(DropFiles(fRef, OnTranscriptField(),
		{ first, score, second, other, more }));
	ASSERT_TRUE(WaitUntilIdle());

	std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
	EXPECT_STREQ(job->Filename(Job::kOrchestraFile), first.c_str());
	EXPECT_STREQ(job->Filename(Job::kScoreFile), score.c_str());
	EXPECT_STREQ(job->Filename(Job::kTranscriptFile), other.c_str());
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_TRUE(unused->shown);
	EXPECT_EQ(unused->text, "'second.orc' and 'more.txt' were not used: a "
		"field takes only the first file dropped on it.");
}


// Off every field the window still takes the files of the kinds it knows,
// and refuses the rest before they are dropped.
TEST_F(SynthesisDropTest, OffTheFieldsOnlyTheKindsTheWindowKnowsAreTaken)
{
	std::string orchestra = MakeFile("b.orc", "");
	std::string sound = MakeFile("in.aif", "audio/x-aiff");
	// The window's bottom margin.
	BRect frame = Geometry(View(fTitle));
	BPoint background(frame.left + 2, frame.bottom - 2);

	DragAnswer refused = DragFilesOver(fRef, background, { sound });
	EXPECT_FALSE(refused.acceptedOnMove);
	EXPECT_FALSE(refused.acceptedOnDrop);
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(CountAlerts(), 0);

	EXPECT_TRUE(DropFiles(fRef, background, { orchestra }));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_STREQ(CurrentJob()->Filename(Job::kOrchestraFile),
		orchestra.c_str());
	EXPECT_STREQ(CurrentJob()->Filename(Job::kSoundInputFile), "");
}


namespace {

// The square arrow left of a menu field's divider, in the field's
// coordinates: a point at its centre.
BPoint
arrow_centre(ViewRef field)
{
	BRect entry = GeometryIn(EntryOf(field), field);
	BRect bounds = Geometry(field);
	float side = bounds.Height() - 4;
	return BPoint(entry.left - side / 2, 1 + side / 2);
}


bool
contains(const std::vector<std::string>& items, const std::string& item)
{
	return std::find(items.begin(), items.end(), item) != items.end();
}

}	// namespace


TEST_F(SynthesisWindowTest, MidiMenusOfferProducersAsInputsAndConsumersAsOutputs)
{
	BMidiLocalProducer* keysA = new BMidiLocalProducer("Keys A");
	BMidiLocalProducer* keysB = new BMidiLocalProducer("Keys B");
	BMidiLocalConsumer* synth = new BMidiLocalConsumer("Synth Out");
	ASSERT_EQ(keysA->Register(), B_OK);
	ASSERT_EQ(keysB->Register(), B_OK);
	ASSERT_EQ(synth->Register(), B_OK);

	ClickAt(View("midi"), arrow_centre(View("midi")));
	ASSERT_TRUE(WaitUntilIdle());
	std::vector<std::string> inputs = PopUpItems();
	EXPECT_TRUE(contains(inputs, "Keys A"));
	EXPECT_TRUE(contains(inputs, "Keys B"));
	EXPECT_FALSE(contains(inputs, "Synth Out"));
	ASSERT_TRUE(ChoosePopUpItem("Keys B"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(Text(View("midi")), "Keys B");
	EXPECT_STREQ(CurrentJob()->Filename(Job::kMidiInput), "Keys B");

	ClickAt(View("mido"), arrow_centre(View("mido")));
	ASSERT_TRUE(WaitUntilIdle());
	std::vector<std::string> outputs = PopUpItems();
	EXPECT_TRUE(contains(outputs, "Synth Out"));
	EXPECT_FALSE(contains(outputs, "Keys A"));
	ASSERT_TRUE(ChoosePopUpItem("Synth Out"));
	ASSERT_TRUE(WaitUntilIdle());
	std::unique_ptr<VorlaAbstractJob> job = CurrentJob();
	EXPECT_STREQ(job->Filename(Job::kMidiOutput), "Synth Out");
	EXPECT_STREQ(job->Filename(Job::kTranscriptFile), "");

	keysA->Unregister();
	keysB->Unregister();
	synth->Unregister();
	keysA->Release();
	keysB->Release();
	synth->Release();
}


TEST_F(SynthesisWindowTest, WithoutAMidiRosterTheMenusOpenEmpty)
{
	if (BMidiRoster::MidiRoster() != NULL)
		GTEST_SKIP() << "this machine has a MIDI sequencer";
	for (const char* name : { "midi", "mido" }) {
		ClickAt(View(name), arrow_centre(View(name)));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_TRUE(PopUpItems().empty()) << name;
		ClosePopUp();
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(Text(View(name)), "");
	}
}


TEST_F(SynthesisWindowTest, MandatoryFieldsShowTheirColourBehindTheText)
{
	Commit("orch", "/home/user/music/etude.orc");
	Commit("outp", "/home/user/music/etude.aif");
	ASSERT_TRUE(Screenshot(fRef, ScreenshotPath("synthesis")));
	ShowOptions();
	ASSERT_TRUE(Screenshot(FindWindow("Options for " + fTitle),
		ScreenshotPath("synthesis-options")));

	// Beyond the end of the text, at the entry box's middle height.
	for (const FieldRow& row : kFieldRows) {
		BRect entry = Geometry(EntryOf(View(row.name)));
		rgb_color colour;
		ASSERT_TRUE(PixelAt(EntryOf(View(row.name)),
			BPoint(entry.Width() - 6, entry.Height() / 2), &colour));
		bool mandatory = row.slot == Job::kOrchestraFile
			|| row.slot == Job::kScoreFile;
		EXPECT_EQ(colour.red == 200 && colour.green == 200
			&& colour.blue == 255, mandatory) << row.name;
	}
}


TEST_F(SynthesisWindowTest, TabVisitsTheControlsInTheOrderTheyStand)
{
	// A valid job, so that "Synthesize" takes part too.
	Commit("orch", "a.orc");
	Commit("scor", "a.sco");
	Click(EntryOf(View("orch")));
	ASSERT_TRUE(WaitUntilIdle());
	// Each file name's chooser button after its field.
	const char* const order[] = { "orch", "orch.choose", "scor",
		"scor.choose", "extr", "extr.choose", "sinp", "sinp.choose", "linp",
		"linp.choose", "midi", "rtmi", "outp", "outp.choose", "mido", "tscr",
		"tscr.choose", "strt", "shop", "orch" };
	for (const char* name : order) {
		ViewRef view = View(name);
		EXPECT_TRUE(HasFocus(view) || HasFocus(EntryOf(view))) << name;
		PressTab();
		ASSERT_TRUE(WaitUntilIdle());
	}
}
