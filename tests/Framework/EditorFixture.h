#ifndef EDITOR_FIXTURE_H
#define EDITOR_FIXTURE_H

// The program as it starts, on a desktop of the test's own, with form
// windows in place of the synthesis windows.

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>

#include "FormWindow.h"
#include "Framework/JobTestSupport.h"
#include "harness/Harness.h"
#include "harness/TestDesktop.h"
#include "VoApplication.h"
#include "VoJobClasses.h"

class EditorTest : public testing::Test {
protected:
	virtual void SetUp() override
	{
		register_form_windows();
		harness::Start([] { return new VorlaApplication; });
		fWindow = harness::FindWindow("Vorla Synthesis: Untitled 1");
		ASSERT_TRUE(fWindow);
		fForm = static_cast<FormWindow*>(form_record().last.load());
	}

	// A test may leave windows with unsaved changes: the quit at the end
	// answers their questions with "Don't Save".
	virtual void TearDown() override
	{
		for (int32 i = 0; i < 16; i++)
			harness::AnswerNextAlert(1);
		harness::Stop();
	}

	harness::ViewRef View(const std::string& name) const
		{ return harness::FindView(fWindow, name); }

	// A copy of the form window's current (or saved) job.
	VorlaSynthesisJob Job(bool saved = false) const
	{
		VorlaSynthesisJob job(false);
		if (fForm->Lock()) {
			job.Become(saved ? fForm->SavedJob() : fForm->CurrentJob());
			fForm->Unlock();
		}
		return job;
	}

	bool Unsaved() const
	{
		bool unsaved = false;
		if (fForm->Lock()) {
			unsaved = fForm->HasUnsavedChanges();
			fForm->Unlock();
		}
		return unsaved;
	}

	void Enter(const std::string& field, const std::string& text)
	{
		harness::SelectAllAndType(View(field), text);
		harness::PressEnter();
		harness::WaitUntilIdle();
	}

	harness::TestDesktop fDesktop;
	harness::WindowRef fWindow;
	FormWindow* fForm = NULL;
};

#endif	// EDITOR_FIXTURE_H
