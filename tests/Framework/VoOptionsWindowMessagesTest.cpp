// An editor never waits for its options window's lock: the options window,
// in a thread of its own, is told what to show and shows it when it can.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <harness/JobWindowFixture.h>

#include "VoAbstractOptionsWindow.h"
#include "VoSynthJob.h"

using namespace harness;

namespace {

typedef VorlaSynthesisJob Job;


class OptionsWindowMessagesTest : public OptionsWindowTest {
protected:
	VorlaAbstractOptionsWindow* Options()
	{
		if (!fWindow->Lock())
			return NULL;
		VorlaAbstractOptionsWindow* options = fWindow->OptionsWindow();
		fWindow->Unlock();
		return options;
	}

	// Whether the editor's job has the bits, read under its lock if the
	// editor lets go of it soon.
	bool EditorHas(unsigned long bits)
	{
		if (fWindow->LockWithTimeout(100000) != B_OK)
			return false;
		bool has = (fWindow->CurrentJob().Options() & bits) == bits;
		fWindow->Unlock();
		return has;
	}
};


TEST_F(OptionsWindowMessagesTest, RevertWhileTheOptionsWindowIsBusyDoesNotWait)
{
	Job job(true);
	job.SetOptions(job.Options() & ~Job::kVerboseTranslation);
	OpenWith(job);
	SaveAs(Directory() + "/busy.job");
	Click(Control("vbxl"));
	ASSERT_TRUE(WaitUntilIdle());
	ASSERT_TRUE(IsChecked(Control("vbxl")));
	ASSERT_TRUE(EditorHas(Job::kVerboseTranslation));

	VorlaAbstractOptionsWindow* options = Options();
	ASSERT_NE(options, nullptr);
	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(1);
	ASSERT_TRUE(options->Lock());
	EXPECT_TRUE(ChooseMenuItem(fRef, { "File", "Revert\xe2\x80\xa6" }));
	// The editor reverts and lets go of its lock while this thread holds the
	// options window's.
	EXPECT_TRUE(WaitFor([&] {
		if (fWindow->LockWithTimeout(100000) != B_OK)
			return false;
		bool reverted = (fWindow->CurrentJob().Options()
			& Job::kVerboseTranslation) == 0;
		fWindow->Unlock();
		return reverted;
	}));
	options->Unlock();

	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_FALSE(IsChecked(Control("vbxl")));
	EXPECT_FALSE(EditorHas(Job::kVerboseTranslation));
}


TEST_F(OptionsWindowMessagesTest, ACommittedNumberShowsAsTheJobHoldsIt)
{
	Job job(true);
	OpenWith(job);
	SelectAllAndType(Control("tmpo"), "72.6");
	PressEnter();
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(Text(Control("tmpo")), "73");
	EXPECT_EQ(SelectedText(Control("tmpo")), "73");
	EXPECT_EQ(CurrentJob()->Number(Job::kTempo), 73);
}

}	// namespace
