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

#include "JobTestSupport.h"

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


// The job's vector; an environment job's, of NAME=value entries, has no
// count to check.
jobtest::Strings
Vector(const VorlaAbstractJob& job)
{
	long count = 0;
	char** vector = job.CopyCommandArguments("P", count);
	jobtest::Strings result;
	for (long i = 0; vector != NULL && vector[i] != NULL; i++)
		result.push_back(vector[i]);
	if (vector != NULL && vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
	return result;
}


// What the argument-vector code passes for the control: the tokens of the
// job's vector with the control set that differ from its vector with the
// control unset, the value itself taken out ("-B 7" gives "-B", "-b7" "-b",
// "SFDIR=/a" "SFDIR"); a bare count after its switch keeps the switch ("-m"
// "1" gives "-m 1"). Empty where only the value is passed (a positional
// file) or nothing is (a default choice).
std::string
PassedSwitch(const jobtest::Strings& with, const jobtest::Strings& without,
	const std::string& value)
{
	size_t prefix = 0;
	while (prefix < with.size() && prefix < without.size()
		&& with[prefix] == without[prefix])
		prefix++;
	size_t suffix = 0;
	while (suffix < with.size() - prefix && suffix < without.size() - prefix
		&& with[with.size() - 1 - suffix]
			== without[without.size() - 1 - suffix])
		suffix++;
	std::string passed;
	for (size_t i = prefix; i < with.size() - suffix; i++) {
		std::string token = with[i];
		if (!value.empty() && token.size() >= value.size()
			&& token.compare(token.size() - value.size(), value.size(),
				value) == 0)
			token.resize(token.size() - value.size());
		while (!token.empty() && token.back() == '=')
			token.pop_back();
		if (token.empty())
			continue;
		bool bareCount = token.find_first_not_of("0123456789")
			== std::string::npos;
		if (passed.empty() && bareCount && i > 0)
			token = with[i - 1] + " " + token;
		passed += passed.empty() ? token : " " + token;
	}
	return passed;
}


// The job with the control set, and unset: a field empty, a switch off, a
// choice another of its group. Every other field holds a name, so that a
// switch that changes how another field is passed shows.
struct ControlJobs {
	std::unique_ptr<VorlaAbstractJob> with;
	std::unique_ptr<VorlaAbstractJob> without;
	std::string value;
};

// A new job of the class whose every field holds a name and whose switches
// are all off, so that a switch counted into another's value shows alone.
std::unique_ptr<VorlaAbstractJob>
FilledJob(const JobClassDescriptor& jobClass)
{
	std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(true));
	for (unsigned long i = 0; i < job->CountFilenames(); i++)
		job->SetFilename(i, ("/sounds/slot" + std::to_string(i)).c_str());
	uint32 options = job->Options();
	for (size_t i = 0; i < jobClass.controlCount; i++) {
		if (jobClass.controls[i].kind == Control::kSwitch)
			options &= ~jobClass.controls[i].mask;
	}
	job->SetOptions(options);
	return job;
}


ControlJobs
JobsFor(const JobClassDescriptor& jobClass, const Control& control)
{
	ControlJobs jobs{ FilledJob(jobClass), FilledJob(jobClass), "" };
	uint32 options = jobs.with->Options();
	switch (control.kind) {
		case Control::kFilenameField:
			jobs.value = std::string("/sounds/") + control.code;
			jobs.with->SetFilename(control.slot, jobs.value.c_str());
			jobs.without->SetFilename(control.slot, "");
			break;
		case Control::kNumberField:
			jobs.value = Formatted(control.format, 7);
			jobs.with->SetNumber(control.slot, 7);
			jobs.without->SetNumber(control.slot, NAN);
			break;
		case Control::kSwitch:
			jobs.with->SetOptions(options | control.mask);
			jobs.without->SetOptions(options & ~control.mask);
			break;
		case Control::kChoice:
		{
			uint32 other = control.value;
			for (size_t i = 0; i < jobClass.controlCount; i++) {
				const Control& sibling = jobClass.controls[i];
				if (sibling.kind == Control::kChoice
					&& sibling.mask == control.mask
					&& sibling.value != control.value)
					other = sibling.value;
			}
			jobs.with->SetOptions((options & ~control.mask) | control.value);
			jobs.without->SetOptions((options & ~control.mask) | other);
			break;
		}
	}
	return jobs;
}


// The tooltip a person reads names what the job really passes: the switch
// the argument-vector code adds for the control, the file argument it
// fills, or that the choice passes nothing.
TEST_P(ControlTableTest, EveryToolTipNamesWhatTheControlPasses)
{
	const JobClassDescriptor& jobClass = JobClass();
	std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(true));
	Open(*job);
	if (FindView(fRef, "shop"))
		fOptions = ShowOptions();

	for (size_t i = 0; i < jobClass.controlCount; i++) {
		const Control& control = jobClass.controls[i];
		SCOPED_TRACE(control.code);
		auto [inOptions, view] = Find(control.code);
		ASSERT_TRUE(view);
		std::string toolTip = ToolTip(view);
		ControlJobs jobs = JobsFor(jobClass, control);
		jobtest::Strings with = Vector(*jobs.with);
		jobtest::Strings without = Vector(*jobs.without);
		ASSERT_NE(with, without) << "the control changes nothing passed";
		std::string passed = PassedSwitch(with, without, jobs.value);
		SCOPED_TRACE(jobtest::Joined(with));
		if (!passed.empty()) {
			EXPECT_EQ(toolTip.compare(0, passed.size(), passed), 0)
				<< "\"" << toolTip << "\" does not begin with " << passed;
		} else if (control.kind == Control::kFilenameField)
			EXPECT_NE(toolTip.find("file argument"), std::string::npos)
				<< toolTip;
		else
			EXPECT_EQ(toolTip.rfind("No switch", 0), 0u) << toolTip;
		// More than the switch alone: what it does.
		EXPECT_GT(toolTip.size(), passed.size() + 8) << toolTip;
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
