/*
 * Exercises the conversion and control-building methods that FormWindow inherits, on the window
 * the fixture has already opened. Some tests call the conversions directly; others inspect the
 * arrays in which FormWindow keeps its controls. The window runs in its own thread, so the tests
 * lock it around access to its controls or job. After setting a job they release the lock before
 * WaitUntilIdle, since the window handles no messages while another thread holds it, and then read
 * the display through the harness.
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>

#include "ColoredTextControl.h"
#include "EditorFixture.h"
#include "MenuTextControl.h"

using namespace harness;

namespace {

typedef EditorTest FormBuilderTest;


TEST_F(FormBuilderTest, TextBecomesANumberAtThePrecisionShown)
{
	// The text counts as it would be displayed: 440.6 under "%.0f" shows as 441, so the value is
	// 441. A leading number is enough, as in "12abc", and text without one gives 0. Typed "nan"
	// must also give 0, because NaN stands for an unset slot, which is what empty text means.
	struct {
		const char* format;
		const char* text;
		double expected;	// NaN: the slot becomes unset
	} cases[] = {
		{"%.0f", "", NAN},
		{"%.0f", "12abc", 12},
		{"%.0f", "abc", 0},
		{"%.0f", "nan", 0},
		{"%.0f", "-nan", 0},
		{"%.0f", "  440.6", 441},
		{"%.3f", "1.23456", 1.235},
		{"%.3f", "-0.0004", -0.0},
		{"%.0f", "1e300", 1e300},
	};
	for (const auto& row : cases) {
		double value = fForm->StringToNumber(row.format, row.text);
		// NaN is unequal to itself, so EXPECT_EQ could never pass for it. For the -0.0 row
		// EXPECT_EQ accepts either zero, since both compare equal.
		if (isnan(row.expected))
			EXPECT_TRUE(isnan(value)) << row.text;
		else
			EXPECT_EQ(row.expected, value) << row.format << " " << row.text;
	}
}


TEST_F(FormBuilderTest, NumberBecomesTextWholeHoweverLong)
{
	EXPECT_STREQ("", fForm->NumberToString("%.0f", NAN));
	EXPECT_STREQ("-1", fForm->NumberToString("%.0f", -1));
	EXPECT_STREQ("1.500", fForm->NumberToString("%.3f", 1.5));

	// 1e300 has 301 digits, far beyond any fixed buffer of 100.
	std::string expected(400, '\0');
	expected.resize(snprintf(&expected[0], expected.size(), "%.0f", 1e300));
	ASSERT_EQ(301u, expected.size());
	EXPECT_EQ(expected, fForm->NumberToString("%.0f", 1e300));
	EXPECT_EQ("-" + expected + ".000",
		std::string(fForm->NumberToString("%.3f", -1e300)));
	// Read back, the long text is the same number, not a cut one.
	EXPECT_EQ(1e300, fForm->StringToNumber("%.0f",
		fForm->NumberToString("%.0f", 1e300)));
}


TEST_F(FormBuilderTest, ConversionResultBelongsToTheCallersThread)
{
	// The pointer is kept across the other thread's conversion: with one buffer for all threads it
	// would read 222222 at the end.
	const char* mine = fForm->NumberToString("%.0f", 111);
	std::string theirs;
	std::thread other([&] {
		theirs = fForm->NumberToString("%.0f", 222222);
	});
	other.join();
	EXPECT_EQ("222222", theirs);
	EXPECT_STREQ("111", mine);
}


TEST_F(FormBuilderTest, ControlsAreMadeOfTheRowKindAtTheirPreferredSize)
{
	ASSERT_TRUE(fForm->Lock());
	for (uint32 i = 0; i < rows(kFormFilenames); i++) {
		BRect frame = fForm->fCreatedFrames[i];
		const auto& size = fForm->fCreatedSizes[i];
		EXPECT_EQ(0, frame.left);
		EXPECT_EQ(0, frame.top);
		EXPECT_EQ(size.width, frame.Width()) << kFormFilenames[i].name;
		EXPECT_EQ(size.height, frame.Height()) << kFormFilenames[i].name;
		EXPECT_GT(size.width, 0);
		EXPECT_GT(size.divider, 0);
		EXPECT_STREQ(kFormFilenames[i].name, fForm->fFilenames[i]->Name());
		EXPECT_STREQ(kFormFilenames[i].label, fForm->fFilenames[i]->Label());
	}
	// The dynamic type shows which kind the row asked for: row 0 is mandatory, row 2 has a menu
	// and row 3 is plain, thus neither class.
	ColoredTextControl* mandatory
		= dynamic_cast<ColoredTextControl*>(fForm->fFilenames[0]);
	ASSERT_NE(nullptr, mandatory);
	rgb_color color = mandatory->Color();
	EXPECT_EQ(200, color.red);
	EXPECT_EQ(200, color.green);
	EXPECT_EQ(255, color.blue);
	EXPECT_NE(nullptr, dynamic_cast<MenuTextControl*>(fForm->fFilenames[2]));
	EXPECT_EQ(nullptr, dynamic_cast<ColoredTextControl*>(fForm->fFilenames[3]));
	EXPECT_EQ(nullptr, dynamic_cast<MenuTextControl*>(fForm->fFilenames[3]));
	fForm->Unlock();
}


// The fields of a message in order, as "name=value" texts.
std::vector<std::string>
fields_of(const BMessage* message)
{
	std::vector<std::string> fields;
	char* name;
	type_code type;
	// The index runs over the field names until GetInfo fails past the last one. A field that is
	// neither int32 nor string is listed by its bare name.
	for (int32 i = 0; message->GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK;
			i++) {
		std::string field = name;
		int32 number;
		const char* text;
		if (message->FindInt32(name, &number) == B_OK)
			field += "=" + std::to_string(number);
		else if (message->FindString(name, &text) == B_OK)
			field += "=" + std::string(text);
		fields.push_back(field);
	}
	return fields;
}


TEST_F(FormBuilderTest, EveryControlSendsItsRowsMessageToTheMainWindow)
{
	typedef std::vector<std::string> Fields;
	ASSERT_TRUE(fForm->Lock());
	// The expected values come from the rows: "high" has mask 0x30 and value 0x20, hence 48 and
	// 32. The "command" row holds a negated code, so its message is that code itself, without a
	// VoOption field.
	struct {
		BControl* control;
		uint32 what;
		Fields fields;
	} cases[] = {
		{fForm->fFilenames[1], 'sfnm', Fields{"VoWhich=1"}},
		{fForm->fNumbers[1], 'snum',
			Fields{"VoFormat=%.3f", "VoWhich=1", "VoRange=0"}},
		{fForm->fCheckBoxes[1], 'sopt', Fields{"VoOption=6"}},
		{fForm->fCheckBoxes[2], kMsgCommand, Fields{}},
		{fForm->fRadios[2], 's1on', Fields{"VoMask=48", "VoValue=32"}},
		{fForm->fButtons[0], 'strt', Fields{}},
	};
	for (const auto& row : cases) {
		ASSERT_NE(nullptr, row.control->Message());
		EXPECT_EQ(row.what, row.control->Message()->what) << row.control->Name();
		EXPECT_EQ(row.fields, fields_of(row.control->Message()))
			<< row.control->Name();
		BLooper* looper = NULL;
		EXPECT_EQ(fForm, row.control->Target(&looper)) << row.control->Name();
	}
	// Text controls have a second message, sent when the text changes rather than when it is
	// committed. It carries the same fields under another code.
	BTextControl* fields[] = {fForm->fFilenames[2], fForm->fNumbers[0]};
	BMessage* modified = fields[0]->ModificationMessage();
	ASSERT_NE(nullptr, modified);
	EXPECT_EQ((uint32)'mfnm', modified->what);
	EXPECT_EQ(Fields{"VoWhich=2"}, fields_of(modified));
	modified = fields[1]->ModificationMessage();
	ASSERT_NE(nullptr, modified);
	EXPECT_EQ((uint32)'mnum', modified->what);
	EXPECT_EQ((Fields{"VoFormat=%.0f", "VoWhich=0", "VoRange=0"}),
		fields_of(modified));
	fForm->Unlock();
}


TEST_F(FormBuilderTest, ControlsShowTheJob)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetNumber(0, 44100);
	job.SetNumber(1, 0.5);
	// 0x4 is just one of the two bits in the 0x6 mask, yet "bits12" must show as checked. 0x10
	// under the mask 0x30 selects "low".
	job.SetOptions(0x4 | 0x10);
	ASSERT_TRUE(fForm->Lock());
	fForm->SetCurrentJob(job);
	fForm->Unlock();
	WaitUntilIdle();

	EXPECT_EQ("a.orc", Text(View("orch")));
	EXPECT_EQ("", Text(View("score")));
	// Slots the job does not have: no text, and a number slot reads as 0.
	EXPECT_EQ("", Text(View("beyond")));
	EXPECT_EQ("0", Text(View("beyondnum")));
	EXPECT_EQ("44100", Text(View("rate")));
	EXPECT_EQ("0.500", Text(View("scale")));
	EXPECT_FALSE(IsChecked(View("bit0")));
	EXPECT_TRUE(IsChecked(View("bits12")));
	EXPECT_TRUE(IsChecked(View("low")));
	EXPECT_FALSE(IsChecked(View("none")));

	// No row matches 0x30: the button that was on stays on. The command box
	// is never set from the job.
	Click(View("command"));
	WaitUntilIdle();
	// 0x31 sets bit 0 and leaves bits 1 and 2 clear, so the two boxes swap states. The NaN below
	// must empty a field that showed 0.500.
	job.SetOptions(0x30 | 0x1);
	job.SetNumber(1, NAN);
	ASSERT_TRUE(fForm->Lock());
	fForm->SetCurrentJob(job);
	fForm->Unlock();
	WaitUntilIdle();
	EXPECT_TRUE(IsChecked(View("low")));
	EXPECT_TRUE(IsChecked(View("bit0")));
	EXPECT_FALSE(IsChecked(View("bits12")));
	EXPECT_TRUE(IsChecked(View("command")));
	EXPECT_EQ("", Text(View("scale")));
}

}	// namespace
