// Alerts and panels stay with the window they belong to: transient for it,
// in front when it is clicked while it waits for them, and alerts keep the
// size their text gives them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Window.h>

#include "VoAbstractMainWindow.h"
#include "VoSynthJob.h"
#include "ApplicationFixture.h"
#include "harness/Harness.h"

using namespace harness;

namespace {

const char* const kFirst = "Vorla Synthesis: Untitled 1";
const char* const kSecond = "Vorla Synthesis: Untitled 2";


// Gives the editor titled so an unsaved change; false without it.
bool
change_editor(const std::string& title)
{
	return !LiveWindows([&](BWindow* window) {
		VorlaAbstractMainWindow* editor
			= dynamic_cast<VorlaAbstractMainWindow*>(window);
		if (editor == NULL || title != editor->Title())
			return false;
		VorlaSynthesisJob changed(false);
		changed.SetFilename(0, "changed.orc");
		editor->SetCurrentJob(changed);
		return true;
	}).empty();
}


AlertInfo
FrontAlert()
{
	AlertInfo alert;
	WaitFor([&] {
		alert = WaitForAlert();
		return alert.active;
	}, 5000000);
	return alert;
}


class ApplicationAlertsTest : public ApplicationFixture {
protected:
	void SetUp() override
	{
		Launch();
		PressShortcut(FindWindow(kFirst), 'N');
		ASSERT_TRUE(WaitUntilIdle());
		ASSERT_TRUE(FindWindow(kSecond));
	}
};


TEST_F(ApplicationAlertsTest, TheQuitQuestionStaysWithItsEditorAndComesBackToTheFront)
{
	ASSERT_TRUE(change_editor(kFirst));
	// Its unsaved changes show in its title.
	const std::string changed = std::string("*") + kFirst;
	WindowRef second = FindWindow(kSecond);
	ActivateWindow(second);
	ASSERT_TRUE(WaitUntilIdle());

	// The question about the first editor, asked while the second is in
	// front.
	be_app->PostMessage(B_QUIT_REQUESTED);
	AlertInfo question = FrontAlert();
	ASSERT_TRUE(question.shown);
	EXPECT_EQ("Changes to 'Vorla Synthesis: Untitled 1' have not been saved "
		"yet.", question.text);
	EXPECT_EQ(changed, question.transientFor);
	EXPECT_TRUE(question.active);
	EXPECT_FALSE(question.resizable);

	// The first editor waits for the answer: a click on it brings the
	// question back to the front, one on another window does not.
	ActivateWindow(second);
	EXPECT_TRUE(WaitFor([&] { return IsActive(second); }, 5000000));
	EXPECT_FALSE(WaitForAlert().active);
	ActivateWindow(FindWindow(changed));
	EXPECT_TRUE(FrontAlert().active);

	EXPECT_TRUE(PressEscapeInAlert());
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(0, CountAlerts());
	EXPECT_TRUE(FindWindow(changed));
}


TEST_F(ApplicationAlertsTest, AnEditorsSavePanelStaysWithIt)
{
	// The first editor's panel, though the second was in front last.
	WindowRef first = FindWindow(kFirst);
	std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(
		std::vector<std::string>{});
	ASSERT_TRUE(ChooseMenuItem(first, { "File", "Save As\xe2\x80\xa6" }));
	ASSERT_TRUE(WaitUntilIdle());
	ASSERT_TRUE(panel->shown);
	EXPECT_TRUE(panel->save);
	EXPECT_EQ(kFirst, panel->transientFor);
}

}	// namespace
