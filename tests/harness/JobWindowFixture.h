#ifndef VORLA_TEST_JOB_WINDOW_FIXTURE_H
#define VORLA_TEST_JOB_WINDOW_FIXTURE_H

// A job's editor window on the real display, opened as the application
// opens it (the job's CreateWindow), and what a test reads back from it: the
// current job, and the geometry of its views relative to the window's
// background view.

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>

#include <Font.h>
#include <Window.h>

#include <harness/Harness.h>

#include "VoAbstractJob.h"
#include "VoAbstractMainWindow.h"
#include "VoJobWindows.h"

namespace harness {

// The job windows' margin, from the bold font as the display measures it.
inline float
JobWindowMargin()
{
	font_height height;
	be_bold_font->GetHeight(&height);
	return ceilf((height.ascent + height.descent + height.leading) / 2);
}


class JobWindowTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		register_job_windows();
		Start();
	}

	void TearDown() override
	{
		Close();
		EXPECT_TRUE(WaitUntilIdle());
	}

	// Opens the editor window of a copy of `job` and waits until it shows.
	void Open(const VorlaAbstractJob& job, BPoint where = BPoint(100, 100))
	{
		char* title = job.CopyWindowTitle();
		fTitle = title;
		delete[] title;
		fWindow = dynamic_cast<VorlaAbstractMainWindow*>(
			job.CreateWindow(where));
		ASSERT_NE(fWindow, nullptr);
		fWindow->Show();
		ASSERT_TRUE(WaitUntilIdle());
		fRef = FindWindow(fTitle);
		ASSERT_TRUE(fRef) << fTitle;
	}

	void Close()
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
		fWindow = NULL;
	}

	ViewRef View(const std::string& name) const
	{
		ViewRef view = FindView(fRef, name);
		EXPECT_TRUE(view) << name;
		return view;
	}

	// The window's background view is named after its title.
	ViewRef Background() const { return View(fTitle); }

	// A view's frame in the coordinates of the background view.
	BRect Frame(const std::string& name) const
	{
		return GeometryIn(View(name), Background());
	}

	BRect EntryFrame(const std::string& name) const
	{
		return GeometryIn(EntryOf(View(name)), Background());
	}

	// A copy of the window's current job, taken under its lock.
	std::unique_ptr<VorlaAbstractJob> CurrentJob() const
	{
		if (!fWindow->Lock())
			return NULL;
		std::unique_ptr<VorlaAbstractJob> job(fWindow->CurrentJob().Clone());
		fWindow->Unlock();
		return job;
	}

	// Replaces the field's text and commits it with Enter.
	void Commit(const std::string& name, const std::string& text)
	{
		SelectAllAndType(View(name), text);
		PressEnter();
		ASSERT_TRUE(WaitUntilIdle());
	}

	// Opens the options window through the "Options" box.
	WindowRef ShowOptions()
	{
		Click(View("shop"));
		EXPECT_TRUE(WaitUntilIdle());
		WindowRef options = FindWindow("Options for " + fTitle);
		EXPECT_TRUE(options);
		return options;
	}

	VorlaAbstractMainWindow* fWindow = NULL;
	WindowRef fRef;
	std::string fTitle;
};

}	// namespace harness

#endif	// VORLA_TEST_JOB_WINDOW_FIXTURE_H
