// Every control of every job class's windows, worked as a person works it on
// the real display, edits the job exactly as the job class registry (the
// table `vorla-job set` uses) says, and shows the registry's label; every
// control of the registry is shown by a window of its class.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include <harness/JobWindowFixture.h>

#include "VoJobClasses.h"

using namespace harness;

namespace {

typedef JobControlDescriptor Control;


// The job's slots and options, to compare as text.
std::string
Describe(const VorlaAbstractJob& job)
{
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "options %#lx", job.Options());
	std::string text = buffer;
	for (unsigned long i = 0; i < job.CountFilenames(); i++) {
		const char* name = job.Filename(i);
		text += "\nfilename " + std::to_string(i) + ": "
			+ (name != NULL ? name : "(none)");
	}
	for (unsigned long i = 0; i < job.CountNumbers(); i++) {
		snprintf(buffer, sizeof(buffer), "\nnumber %lu: %.17g", i,
			job.Number(i));
		text += buffer;
	}
	return text;
}


std::string
Formatted(const char* format, double value)
{
	char buffer[64];
	snprintf(buffer, sizeof(buffer), format, value);
	return buffer;
}


class ControlTableTest : public JobWindowTest,
	public testing::WithParamInterface<size_t> {
protected:
	const JobClassDescriptor& JobClass() const
	{
		return kJobClasses[GetParam()];
	}

	// The control's view, and whether the options window shows it rather
	// than the editor.
	std::pair<bool, ViewRef> Find(const char* code)
	{
		if (ViewRef view = FindView(fRef, code))
			return { false, view };
		if (fOptions) {
			if (ViewRef view = FindView(fOptions, code))
				return { true, view };
		}
		return { false, ViewRef() };
	}

	// Enter in the options window, which has no default button; leaving the
	// field in the editor, where Enter would also start a valid job.
	void Commit(bool inOptions, ViewRef field, const std::string& text)
	{
		SelectAllAndType(field, text);
		if (inOptions)
			PressEnter();
		else
			MoveFocusAway();
		ASSERT_TRUE(WaitUntilIdle());
	}

	void Work(const Control& control, bool inOptions, ViewRef view,
		int index, VorlaAbstractJob& expected)
	{
		switch (control.kind) {
			case Control::kFilenameField:
			{
				std::string text = std::string("/sounds/") + control.code
					+ "." + std::to_string(index);
				Commit(inOptions, view, text);
				expected.SetFilename(control.slot, text.c_str());
				EXPECT_EQ(Text(view), text);
				break;
			}
			case Control::kNumberField:
			{
				double typed = 100 + index + 0.45678;
				Commit(inOptions, view, Formatted("%.5f", typed));
				std::string shown = Formatted(control.format, typed);
				expected.SetNumber(control.slot, strtod(shown.c_str(), NULL));
				EXPECT_EQ(Text(view), shown);
				break;
			}
			case Control::kSwitch:
				// On and off again, or off and on.
				for (int click = 0; click < 2; click++) {
					Click(view);
					ASSERT_TRUE(WaitUntilIdle());
					unsigned long options = expected.Options();
					expected.SetOptions(IsChecked(view)
						? options | control.mask : options & ~control.mask);
					EXPECT_EQ(Describe(*CurrentJob()), Describe(expected))
						<< "click " << click;
				}
				break;
			case Control::kChoice:
				Click(view);
				ASSERT_TRUE(WaitUntilIdle());
				EXPECT_TRUE(IsChecked(view));
				expected.SetOptions((expected.Options() & ~control.mask)
					| control.value);
				break;
		}
	}

	WindowRef fOptions;
};


TEST_P(ControlTableTest, EveryControlEditsTheJobAsTheRegistrySays)
{
	const JobClassDescriptor& jobClass = JobClass();
	std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(true));
	ASSERT_STREQ(job->JobClass(), jobClass.jobClass);
	Open(*job);
	if (FindView(fRef, "shop"))
		fOptions = ShowOptions();

	std::unique_ptr<VorlaAbstractJob> expected = CurrentJob();
	ASSERT_TRUE(expected);
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		const Control& control = jobClass.controls[i];
		SCOPED_TRACE(control.code);
		auto [inOptions, view] = Find(control.code);
		ASSERT_TRUE(view) << "no window of the class shows the control";
		EXPECT_EQ(Label(view), job_control_label(jobClass, control));
		Work(control, inOptions, view, (int)i, *expected);
		EXPECT_EQ(Describe(*CurrentJob()), Describe(*expected));
	}
}


// Two controls bound alike would each pass the test above, yet one of them
// edits what the other shows.
TEST_P(ControlTableTest, NoTwoControlsShareASlotOrOptionBits)
{
	const JobClassDescriptor& jobClass = JobClass();
	std::set<int32> filenameSlots;
	std::set<int32> numberSlots;
	std::set<std::pair<uint32, uint32>> choices;
	uint32 switchBits = 0;
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		const Control& control = jobClass.controls[i];
		SCOPED_TRACE(control.code);
		switch (control.kind) {
			case Control::kFilenameField:
				EXPECT_TRUE(filenameSlots.insert(control.slot).second);
				break;
			case Control::kNumberField:
				EXPECT_TRUE(numberSlots.insert(control.slot).second);
				break;
			case Control::kSwitch:
				EXPECT_EQ(switchBits & control.mask, 0u);
				switchBits |= control.mask;
				break;
			case Control::kChoice:
				EXPECT_TRUE(choices.insert({ control.mask, control.value })
					.second);
				break;
		}
	}
	for (const auto& choice : choices)
		EXPECT_EQ(choice.first & switchBits, 0u) << choice.second;
}


std::string
ClassName(const testing::TestParamInfo<size_t>& info)
{
	return kJobClasses[info.param].typeName;
}

INSTANTIATE_TEST_SUITE_P(EveryJobClass, ControlTableTest,
	testing::Range(size_t(0), kJobClassCount), ClassName);

}	// namespace
