#ifndef VORLA_TEST_JOB_WINDOW_FIXTURE_H
#define VORLA_TEST_JOB_WINDOW_FIXTURE_H

// A job's editor window on the real display, opened as the application
// opens it (the job's CreateWindow), and what a test reads back from it: the
// current job, and the geometry of its views relative to the window's
// background view.

#include <gtest/gtest.h>

#include <math.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <Entry.h>
#include <File.h>
#include <Font.h>
#include <Message.h>
#include <Window.h>

#include <harness/Harness.h>

#include "VoAbstractJob.h"
#include "VoAbstractMainWindow.h"
#include "VoJobClasses.h"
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
		if (!fDirectory.empty()) {
			std::error_code error;
			std::filesystem::remove_all(fDirectory, error);
		}
	}

	// A directory of the test's own, removed after the test.
	const std::string& Directory()
	{
		if (fDirectory.empty()) {
			std::string pattern
				= std::filesystem::temp_directory_path().string()
					+ "/vorla-window-XXXXXX";
			if (mkdtemp(pattern.data()) != NULL)
				fDirectory = pattern;
			EXPECT_FALSE(fDirectory.empty());
		}
		return fDirectory;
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

	// Opens a job file as the application does: the job it holds, with the
	// file as its entry, in its own editor window.
	void OpenFile(const std::string& path)
	{
		BEntry entry(path.c_str());
		entry_ref ref;
		ASSERT_EQ(entry.GetRef(&ref), B_OK) << path;
		BFile file(&entry, B_READ_ONLY);
		BMessage archive;
		ASSERT_EQ(archive.Unflatten(&file), B_OK) << path;
		std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
		ASSERT_TRUE(job) << path;
		job->SetEntry(ref);
		Open(*job);
	}

	// Saves the job through Save As and the save panel.
	void SaveAs(const std::string& path)
	{
		AnswerNextFilePanel(path);
		ASSERT_TRUE(ChooseMenuItem(fRef, { "File", "Save As\xe2\x80\xa6" }));
		ASSERT_TRUE(WaitUntilIdle());
		ASSERT_TRUE(fWindow->Lock());
		fTitle = fWindow->Title();
		fWindow->Unlock();
	}

	// Close in the File menu; the window must close without a question.
	void CloseAsUser()
	{
		int32 alerts = CountAlerts();
		ASSERT_TRUE(ChooseMenuItem(fRef, { "File", "Close" }));
		ASSERT_TRUE(WaitUntilIdle());
		EXPECT_EQ(CountAlerts(), alerts);
		std::vector<std::string> titles = WindowTitles(true);
		EXPECT_EQ(std::find(titles.begin(), titles.end(), fTitle),
			titles.end());
		fWindow = NULL;
	}

	// Revert in the File menu, answered with "Revert".
	std::shared_ptr<AlertInfo> RevertAsUser()
	{
		std::shared_ptr<AlertInfo> alert = AnswerNextAlert(1);
		EXPECT_TRUE(ChooseMenuItem(fRef, { "File", "Revert\xe2\x80\xa6" }));
		EXPECT_TRUE(WaitUntilIdle());
		return alert;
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

	// A field's row ends 10 short of the field's right edge: with its
	// entry box, or with its chooser button, level with the entry box and
	// as tall, the entry box stopping 4 before it. `chooser` says which.
	void ExpectRowEnd(const std::string& name, bool chooser) const
	{
		const BRect field = Frame(name);
		const BRect entry = EntryFrame(name);
		ViewRef button = FindView(fRef, name + ".choose");
		ASSERT_EQ(chooser, (bool)button) << name;
		if (!chooser) {
			EXPECT_EQ(entry.right, field.right - 10) << name;
			return;
		}
		const BRect frame = GeometryIn(button, Background());
		EXPECT_EQ(frame.right, field.right - 10) << name;
		EXPECT_EQ(frame.left, entry.right + 4) << name;
		EXPECT_EQ(frame.top, entry.top) << name;
		EXPECT_EQ(frame.bottom, entry.bottom) << name;
		EXPECT_GE(frame.Width(), 20) << name;
	}

	// Drags the window's edges as a person does: `by` wider (narrower when
	// negative), `taller` higher.
	void Widen(float by, float taller = 0)
	{
		const BRect frame = WindowFrame(fRef);
		ResizeWindowAsUser(fRef, BPoint(frame.Width() + 1 + by,
			frame.Height() + 1 + taller));
		ASSERT_TRUE(WaitUntilIdle());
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
	std::string fDirectory;
};


// A job window with its options window shown, whose controls a test finds
// by name and measures against the options window's background view.
class OptionsWindowTest : public JobWindowTest {
protected:
	void OpenWith(const VorlaAbstractJob& job)
	{
		Open(job);
		fOptions = ShowOptions();
		ASSERT_TRUE(fOptions);
		fOptionsTitle = "Options for " + fTitle;
	}

	ViewRef Control(const std::string& name) const
	{
		ViewRef view = FindView(fOptions, name);
		EXPECT_TRUE(view) << name;
		return view;
	}

	BRect OptionsFrame(const std::string& name) const
	{
		return GeometryIn(Control(name), Control(fOptionsTitle));
	}

	WindowRef fOptions;
	std::string fOptionsTitle;
};

}	// namespace harness

#endif	// VORLA_TEST_JOB_WINDOW_FIXTURE_H
