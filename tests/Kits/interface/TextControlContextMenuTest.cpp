// A text control's context menu: a right click in the entry shows the
// entry's own edit items and, below them, the items of the menu the control
// was given, brought up to date as the menu opens in the window's thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <Window.h>

#include <harness/Harness.h>

using namespace harness;

namespace {

enum {
	kMsgPick = 'pick',
	kMsgNeedsText = 'ndtx'
};

// Its second item is enabled only while the field holds text, as the menu
// finds the field when it opens; it counts its openings.
class FieldMenu : public BPopUpMenu {
public:
	explicit FieldMenu(const BTextControl& field)
		:
		BPopUpMenu("field menu", false, false),
		fField(field),
		fNeedsText(new BMenuItem("Needs Text", new BMessage(kMsgNeedsText)))
	{
		AddItem(new BMenuItem("Pick", new BMessage(kMsgPick)));
		AddItem(fNeedsText);
	}

	void AttachedToWindow() override
	{
		BPopUpMenu::AttachedToWindow();
		fOpenings++;
		fNeedsText->SetEnabled(fField.Text()[0] != '\0');
	}

	int32 fOpenings = 0;

private:
	const BTextControl& fField;
	BMenuItem* fNeedsText;
};


// "with" has a menu, "without" has none; the window keeps the codes of
// the messages it got.
class MenuWindow : public BWindow {
public:
	MenuWindow()
		:
		BWindow(BRect(100, 100, 400, 200), "Context menus", B_TITLED_WINDOW,
			0)
	{
		fWith = new BTextControl(BRect(10, 10, 290, 35), "with", "With", "",
			NULL);
		fMenu = new FieldMenu(*fWith);
		fWith->SetContextMenu(fMenu);
		fMenu->SetTargetForItems(this);
		fWithout = new BTextControl(BRect(10, 50, 290, 75), "without",
			"Without", "", NULL);
		AddChild(fWith);
		AddChild(fWithout);
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what == kMsgPick || message->what == kMsgNeedsText) {
			std::lock_guard<std::mutex> guard(fLock);
			fCodes.push_back(message->what);
			return;
		}
		BWindow::MessageReceived(message);
	}

	std::vector<uint32> Codes()
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fCodes;
	}

	BTextControl* fWith;
	BTextControl* fWithout;
	FieldMenu* fMenu;

private:
	std::mutex fLock;
	std::vector<uint32> fCodes;
};


class TextControlContextMenuTest : public testing::Test {
protected:
	static void SetUpTestSuite() { Start(); }

	void SetUp() override
	{
		fWindow = new MenuWindow;
		fWindow->Show();
		ASSERT_TRUE(WaitUntilIdle());
		fRef = FindWindow("Context menus");
		ASSERT_TRUE(fRef);
	}

	void TearDown() override
	{
		ClosePopUp();
		if (fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(WaitUntilIdle());
	}

	std::vector<MenuEntry> OpenMenuOf(const std::string& field)
	{
		OpenContextMenu(FindView(fRef, field));
		EXPECT_TRUE(WaitUntilIdle());
		return PopUpEntries();
	}

	// The control's own text, as its window's thread holds it.
	std::string ControlText(BTextControl* control)
	{
		std::string text;
		if (fWindow->Lock()) {
			text = control->Text();
			fWindow->Unlock();
		}
		return text;
	}

	int32 Openings()
	{
		int32 openings = -1;
		if (fWindow->Lock()) {
			openings = fWindow->fMenu->fOpenings;
			fWindow->Unlock();
		}
		return openings;
	}

	MenuWindow* fWindow = NULL;
	WindowRef fRef;
};


std::vector<std::string>
Labels(const std::vector<MenuEntry>& entries)
{
	std::vector<std::string> labels;
	for (const MenuEntry& entry : entries)
		labels.push_back(entry.separator ? "-" : entry.label);
	return labels;
}


const MenuEntry*
Find(const std::vector<MenuEntry>& entries, const std::string& label)
{
	for (const MenuEntry& entry : entries) {
		if (!entry.separator && entry.label == label)
			return &entry;
	}
	return NULL;
}

}	// namespace


TEST_F(TextControlContextMenuTest, TheEntrysEditItemsComeFirstThenTheControls)
{
	std::vector<MenuEntry> entries = OpenMenuOf("with");
	std::vector<std::string> labels = Labels(entries);
	ASSERT_GE(labels.size(), 5u);
	for (const char* edit : {"Cut", "Copy", "Paste", "Select All"})
		EXPECT_NE(std::find(labels.begin(), labels.end(), edit), labels.end())
			<< edit;
	EXPECT_EQ((std::vector<std::string>{"-", "Pick", "Needs Text"}),
		std::vector<std::string>(labels.end() - 3, labels.end()));
	// The empty field: the menu saw it so as it opened.
	EXPECT_EQ(1, Openings());
	ASSERT_NE(nullptr, Find(entries, "Needs Text"));
	EXPECT_FALSE(Find(entries, "Needs Text")->enabled);
	EXPECT_TRUE(Find(entries, "Pick")->enabled);
	ClosePopUp();

	// Typed text, not entered: the next opening finds it.
	TypeInto(FindView(fRef, "with"), "abc");
	ASSERT_TRUE(WaitUntilIdle());
	entries = OpenMenuOf("with");
	EXPECT_EQ(2, Openings());
	ASSERT_NE(nullptr, Find(entries, "Needs Text"));
	EXPECT_TRUE(Find(entries, "Needs Text")->enabled);
}


TEST_F(TextControlContextMenuTest, TheControlsItemsAreInvokedTheEditItemsActOnTheEntry)
{
	OpenMenuOf("with");
	ASSERT_TRUE(ChoosePopUpItem("Pick"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(std::vector<uint32>{kMsgPick}, fWindow->Codes());

	TypeInto(FindView(fRef, "with"), "take one");
	ASSERT_TRUE(WaitUntilIdle());
	const ViewRef entry = EntryOf(FindView(fRef, "with"));
	OpenMenuOf("with");
	ASSERT_TRUE(ChoosePopUpItem("Select All"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("take one", SelectedText(entry));
	// A cut from the menu is an edit of the user's: the control hears of it.
	OpenMenuOf("with");
	ASSERT_TRUE(ChoosePopUpItem("Cut"));
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ("", Text(entry));
	EXPECT_EQ("", ControlText(fWindow->fWith));
	EXPECT_EQ("take one", ClipboardText());
	EXPECT_EQ(std::vector<uint32>{kMsgPick}, fWindow->Codes());
}


// Only a control given a menu asks its window; the menu can be given and
// taken away while the control is shown.
TEST_F(TextControlContextMenuTest, AControlWithoutAMenuShowsTheEntrysOwn)
{
	std::vector<MenuEntry> entries = OpenMenuOf("without");
	EXPECT_NE(nullptr, Find(entries, "Copy"));
	EXPECT_EQ(nullptr, Find(entries, "Pick"));
	ClosePopUp();

	ASSERT_TRUE(fWindow->Lock());
	FieldMenu* menu = new FieldMenu(*fWindow->fWithout);
	menu->SetTargetForItems(fWindow);
	fWindow->fWithout->SetContextMenu(menu);
	fWindow->fWith->SetContextMenu(NULL);
	fWindow->fMenu = NULL;
	fWindow->Unlock();
	ASSERT_TRUE(WaitUntilIdle());

	entries = OpenMenuOf("without");
	EXPECT_NE(nullptr, Find(entries, "Copy"));
	EXPECT_NE(nullptr, Find(entries, "Pick"));
	ClosePopUp();
	entries = OpenMenuOf("with");
	EXPECT_NE(nullptr, Find(entries, "Copy"));
	EXPECT_EQ(nullptr, Find(entries, "Pick"));
}
