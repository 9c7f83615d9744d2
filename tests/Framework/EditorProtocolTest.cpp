#include <math.h>

#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include "EditorFixture.h"

using namespace harness;

namespace {

typedef EditorTest EditorProtocolTest;


// Leaving a field commits it just as Enter does. Until then the job keeps its old text, here
// "a.orc", while the start button stays off.
TEST_F(EditorProtocolTest, TypedTextHoldsTheJobBackUntilCommitted)
{
	ViewRef go = View("go");
	EXPECT_FALSE(IsEnabled(go));
	Enter("orch", "a.orc");
	Enter("score", "a.sco");
	EXPECT_TRUE(IsEnabled(go));

	// Typing makes the job not startable, even though it is valid.
	TypeInto(View("orch"), "x");
	WaitUntilIdle();
	EXPECT_FALSE(IsEnabled(go));
	EXPECT_FALSE(form_record().lastValid);
	EXPECT_STREQ("a.orc", Job().Filename(0));
	// Typed back to what the job holds, nothing is pending any more.
	SelectAllAndType(View("orch"), "a.orc");
	WaitUntilIdle();
	EXPECT_TRUE(IsEnabled(go));

	// Committing by leaving the field reports the job's validity.
	SelectAllAndType(View("orch"), "b.orc");
	WaitUntilIdle();
	EXPECT_FALSE(IsEnabled(go));
	MoveFocusAway();
	WaitUntilIdle();
	EXPECT_TRUE(IsEnabled(go));
	EXPECT_STREQ("b.orc", Job().Filename(0));

	// A number typed as 440.0 where 440 is shown counts as a change.
	Enter("rate", "440");
	TypeInto(View("rate"), ".0");
	WaitUntilIdle();
	EXPECT_FALSE(IsEnabled(go));
	PressEnter();
	WaitUntilIdle();
	EXPECT_TRUE(IsEnabled(go));
}


TEST_F(EditorProtocolTest, CommittedNumbersAreStoredAsShown)
{
	struct {
		const char* field;
		const char* typed;
		const char* shown;
		int32 slot;
		double stored;	// NaN: unset
		bool refused;	// with an alert; the field shows the job's value
	} cases[] = {
		{"scale", "1.23456", "1.235", 1, 1.235, false},
		{"rate", "440.6", "441", 0, 441, false},
		{"rate", "12abc", "441", 0, 441, true},
		{"rate", "abc", "441", 0, 441, true},
		{"rate", "nan", "441", 0, 441, true},
		{"scale", "", "", 1, NAN, false},
	};
	for (const auto& row : cases) {
		std::shared_ptr<AlertInfo> alert;
		if (row.refused)
			alert = AnswerNextAlert(0);
		Enter(row.field, row.typed);
		if (alert) {
			EXPECT_TRUE(alert->shown) << row.typed;
		}
		EXPECT_EQ(row.shown, Text(View(row.field))) << row.typed;
		double stored = Job().Number(row.slot);
		if (isnan(row.stored))
			EXPECT_TRUE(isnan(stored)) << row.typed;
		else
			EXPECT_EQ(row.stored, stored) << row.typed;
	}
	Enter("scale", "1.23456");
	EXPECT_EQ("1.235", SelectedText(View("scale")));
}


TEST_F(EditorProtocolTest, OptionsChangeOnlyTheirOwnBits)
{
	// 0xFA40 has the bits 0x1, 0x6 and 0x30 clear, so each control below starts from off.
	const uint32 initial = Job().Options();
	ASSERT_EQ(0xFA40u, initial);

	Click(View("high"));
	WaitUntilIdle();
	EXPECT_EQ(initial | 0x20, Job().Options());
	// The radio buttons share the mask 0x30, so 0x20 must be cleared as 0x10 is set: 0xFA60
	// becomes 0xFA50.
	Click(View("low"));
	WaitUntilIdle();
	EXPECT_EQ(initial | 0x10, Job().Options());

	Click(View("bits12"));
	WaitUntilIdle();
	EXPECT_EQ(initial | 0x10 | 0x6, Job().Options());
	Click(View("bit0"));
	Click(View("bits12"));
	WaitUntilIdle();
	EXPECT_EQ(initial | 0x10 | 0x1, Job().Options());

	// A command box only sends its own code.
	int32 commands = form_record().commands;
	Click(View("command"));
	WaitUntilIdle();
	EXPECT_EQ(commands + 1, form_record().commands);
	EXPECT_EQ(initial | 0x10 | 0x1, Job().Options());
}


TEST_F(EditorProtocolTest, AnEditWithoutItsFieldsStillReportsValidity)
{
	// These are the modification and commit codes of the controls, posted here with none of their
	// fields. Each must raise the report count by exactly one and leave the job as it was.
	const uint32 codes[] = {'mfnm', 'sfnm', 'mnum', 'snum', 'sopt', 's1on'};
	for (uint32 code : codes) {
		int32 before = form_record().validReports;
		fForm->PostMessage(code);
		WaitUntilIdle();
		EXPECT_EQ(before + 1, form_record().validReports) << code;
	}
	// Equality leaves out the entry, so a fresh prototype can equal the window's untitled job.
	VorlaSynthesisJob fresh(false);
	EXPECT_TRUE(fresh == Job());
}


TEST_F(EditorProtocolTest, DroppedFilesLandInTheFieldUnderThem)
{
	std::string first = fDesktop.Document("first.orc");
	std::string second = fDesktop.Document("second.orc");
	BFile(first.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
	BFile(second.c_str(), B_WRITE_ONLY | B_CREATE_FILE);

	// On the label: the label belongs to the field. With two files the
	// first fills it, and an alert says the other was not used.
	ViewRef field = View("orch");
	BRect frame = GeometryInWindow(field);
	BPoint onLabel(frame.left + 3, frame.top + frame.Height() / 2);
	std::shared_ptr<AlertInfo> unused = AnswerNextAlert(0);
	EXPECT_TRUE(DropFiles(fWindow, onLabel, {first, second}));
	WaitUntilIdle();
	EXPECT_EQ(first, Text(field));
	EXPECT_EQ(first, Job().Filename(0));
	EXPECT_TRUE(unused->shown);
	EXPECT_EQ("'second.orc' was not used: a field takes only the first file "
		"dropped on it.", unused->text);

	// A number field takes no path: the drop is refused.
	Enter("rate", "440");
	BRect rate = GeometryInWindow(View("rate"));
	EXPECT_FALSE(DropFiles(fWindow,
		BPoint(rate.right - 5, rate.top + rate.Height() / 2), {first}));
	WaitUntilIdle();
	EXPECT_EQ(0, CountAlerts());
	EXPECT_EQ("440", Text(View("rate")));
	EXPECT_EQ(440, Job().Number(0));

	// Outside every field nothing changes.
	VorlaSynthesisJob before = Job();
	BRect go = GeometryInWindow(View("go"));
	EXPECT_FALSE(DropFiles(fWindow, BPoint(go.right + 20, go.top + 2), {first}));
	WaitUntilIdle();
	EXPECT_TRUE(before == Job());
}


TEST_F(EditorProtocolTest, ShowBringsTheWindowBack)
{
	// Hide is called from the test's thread, which must hold the window's lock for it.
	ASSERT_TRUE(fForm->Lock());
	fForm->Hide();
	fForm->Unlock();
	WaitUntilIdle();
	EXPECT_FALSE(IsShown(fWindow));
	fForm->PostMessage(kMsgShowWindow);
	WaitUntilIdle();
	EXPECT_TRUE(IsShown(fWindow));

	// A visible window is brought to the front instead.
	PressShortcut(fWindow, 'N');
	WaitUntilIdle();
	WindowRef second = FindWindow("Vorla Synthesis: Untitled 2");
	ASSERT_TRUE(second);
	ActivateWindow(second);
	WaitUntilIdle();
	EXPECT_FALSE(IsActive(fWindow));
	fForm->PostMessage(kMsgShowWindow);
	WaitUntilIdle();
	EXPECT_TRUE(IsActive(fWindow));
	EXPECT_TRUE(IsShown(second));
}


TEST_F(EditorProtocolTest, AJobLikeTheSavedOneLeavesNothingUnsaved)
{
	VorlaSynthesisJob job = Job(true);
	job.SetFilename(1, "b.sco");
	ASSERT_TRUE(fForm->Lock());
	fForm->SetCurrentJob(job);
	fForm->Unlock();
	WaitUntilIdle();
	EXPECT_TRUE(Unsaved());
	EXPECT_EQ("b.sco", Text(View("score")));

	ASSERT_TRUE(fForm->Lock());
	// Job() locks the window again while it is locked here. That works because a looper's lock can
	// be nested within one thread.
	fForm->SetCurrentJob(Job(true));
	fForm->Unlock();
	WaitUntilIdle();
	// Unsaved state follows from comparing the jobs, so going back to the saved content clears it
	// without a save.
	EXPECT_FALSE(Unsaved());
	EXPECT_EQ("", Text(View("score")));
}

}	// namespace
