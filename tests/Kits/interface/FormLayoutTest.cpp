// A form laid out by hand from preferred sizes, the way the job windows lay
// out theirs: framed groups of labelled fields, a check box and a row of
// buttons. Nothing the display shows may be cut off.

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <MenuBar.h>
#include <Menu.h>
#include <MenuItem.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include <harness/Harness.h>

namespace {

// Lays out a form from measured sizes and checks the result on the display. FormWindow's
// constructor works in two passes: it asks the controls for their preferred sizes to find a common
// divider D, width W and button width B, then places them from top to bottom, since a group starts
// from the bottom of the one before. The fixture shows a new window for each test and finds it by
// title; the tests look up controls by name and compare their geometry, labels and states.
const char* kFieldLabels[] = {"Orchestra File", "Score File", "Extract File",
	"Sound Input File", "Line-Oriented Input", "MIDI Input"};
const char* kOutputLabels[] = {"Sound Output File", "MIDI Output", "Transcript"};

class FormWindow : public BWindow {
public:
	FormWindow()
		:
		BWindow(BRect(100, 100, 100, 100), "Form", B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		BMenuBar* bar = new BMenuBar(Bounds(), "MenuBar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("Save As\xe2\x80\xa6", NULL));
		bar->AddItem(file);
		bar->AddItem(new BMenu("Window"));
		AddChild(bar);

		font_height height;
		be_bold_font->GetHeight(&height);
		// The margin is half a bold line rounded up: 11 + 3 + 1 gives 7.5, so 8. A box's content
		// starts at 2 * m, about one full line down, which leaves room for its label.
		float m = ceilf((height.ascent + height.descent + height.leading) / 2);

		BRect frame = Bounds();
		frame.top = bar->Frame().bottom + 1;
		BView* background = new BView(frame, "background", B_FOLLOW_NONE,
			B_WILL_DRAW);
		background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(background);

		std::vector<BTextControl*> fields;
		std::vector<float> heights;
		float D = 0;
		float W = 0;
		// The label doubles as the view's name, which is how the tests find a field, so labels
		// must stay distinct across both arrays.
		for (const char* label : kFieldLabels)
			fields.push_back(new BTextControl(BRect(0, 0, 0, 0), label, label, "",
				NULL));
		for (const char* label : kOutputLabels)
			fields.push_back(new BTextControl(BRect(0, 0, 0, 0), label, label, "",
				NULL));
		for (BTextControl* field : fields) {
			field->ResizeToPreferred();
			float width, fieldHeight;
			field->GetPreferredSize(&width, &fieldHeight);
			heights.push_back(fieldHeight);
			D = std::max(D, field->Divider());
			W = std::max(W, width);
		}
		BCheckBox* box = new BCheckBox(BRect(0, 0, 0, 0), "rtmi",
			"Realtime MIDI Input", NULL);
		box->ResizeToPreferred();
		BButton* start = new BButton(BRect(0, 0, 0, 0), "strt", "Synthesize", NULL);
		BButton* abort = new BButton(BRect(0, 0, 0, 0), "abrt", "Abort", NULL);
		start->ResizeToPreferred();
		abort->ResizeToPreferred();
		float B = std::max(start->Frame().Width(), abort->Frame().Width());
		// At least 200 units remain right of the divider: with D at 120, W is 320 or more.
		W = std::max({W, box->Frame().Width(), D + 200, 2 * B});
		for (size_t i = 0; i < fields.size(); i++) {
			fields[i]->ResizeTo(W, heights[i]);
			fields[i]->SetDivider(D);
			// SetDivider moves the text view, so its width is set last. With W 320 and D 120 it
			// becomes 190, the least that the entry width check accepts.
			fields[i]->TextView()->ResizeTo(W - D - 10,
				fields[i]->TextView()->Frame().Height());
		}

		BBox* inputs = new BBox(BRect(0, 0, 0, 0), "inputs");
		inputs->SetLabel("Inputs");
		float y = 2 * m;
		// The first six fields come from kFieldLabels and the rest from kOutputLabels, so this
		// bound and the start of the outputs loop must change with the length of that array.
		for (size_t i = 0; i < 6; i++) {
			fields[i]->MoveTo(m, y);
			y += heights[i];
			inputs->AddChild(fields[i]);
		}
		box->MoveTo(m, y);
		y += box->Frame().Height();
		inputs->AddChild(box);
		inputs->ResizeTo(W + 2 * m, y + m);
		inputs->MoveTo(m, m);
		background->AddChild(inputs);

		BBox* outputs = new BBox(BRect(0, 0, 0, 0), "outputs");
		outputs->SetLabel("Outputs");
		y = 2 * m;
		for (size_t i = 6; i < fields.size(); i++) {
			fields[i]->MoveTo(m, y);
			y += heights[i];
			outputs->AddChild(fields[i]);
		}
		outputs->ResizeTo(W + 2 * m, y + m);
		// Needs the final frame of inputs, so that box is sized and moved first.
		outputs->MoveTo(m, inputs->Frame().bottom + m);
		background->AddChild(outputs);

		start->ResizeTo(B, start->Frame().Height());
		abort->ResizeTo(B, abort->Frame().Height());
		start->MoveTo(m, outputs->Frame().bottom + m);
		abort->MoveTo(start->Frame().right + m, start->Frame().top);
		background->AddChild(start);
		background->AddChild(abort);
		start->MakeDefault(true);
		abort->SetEnabled(false);

		BCheckBox* options = new BCheckBox(BRect(0, 0, 0, 0), "shop", "Options",
			NULL);
		options->ResizeToPreferred();
		// The width is a box's W + 2 * m plus a margin on either side: W 320 and m 8 give 352.
		background->ResizeTo(W + 4 * m, start->Frame().bottom + m);
		BRect bg = background->Frame();
		BRect cb = options->Frame();
		BRect a = abort->Frame();
		// Half the height difference centres the check box on the buttons: beside a button 30
		// high, a check box 20 high ends 5 above the button's bottom.
		float d = ((a.bottom - a.top) - (cb.bottom - cb.top)) / 2;
		options->MoveTo((bg.right - bg.left) - (cb.right - cb.left) - m,
			(bg.bottom - bg.top) - (cb.bottom - cb.top) - m - d);
		background->AddChild(options);
		// The bottom of background is in window coordinates and so includes the menu bar above it.
		ResizeTo(W + 4 * m, background->Frame().bottom);
		fMargin = m;
	}

	float fMargin;
};


class FormLayoutTest : public testing::Test {
protected:
	static void SetUpTestSuite() { harness::Start(); }

	void SetUp() override
	{
		fWindow = new FormWindow;
		fWindow->Show();
		ASSERT_TRUE(harness::WaitUntilIdle());
		fRef = harness::FindWindow("Form");
		ASSERT_TRUE(fRef);
	}

	void TearDown() override
	{
		if (fWindow->Lock())
			fWindow->Quit();
		EXPECT_TRUE(harness::WaitUntilIdle());
	}

	FormWindow*			fWindow;
	harness::WindowRef	fRef;
};

}	// namespace


TEST_F(FormLayoutTest, EveryControlGetsThePixelsItsWidgetAsksFor)
{
	ASSERT_TRUE(harness::Screenshot(fRef, harness::ScreenshotPath("form")));
	std::vector<std::string> names = {"rtmi", "strt", "abrt", "shop"};
	for (const char* label : kFieldLabels)
		names.push_back(label);
	for (const char* label : kOutputLabels)
		names.push_back(label);
	for (const std::string& name : names) {
		harness::ViewRef view = harness::FindView(fRef, name);
		ASSERT_TRUE(view) << name;
		BRect shown = harness::Geometry(view);
		BPoint hint = harness::SizeHint(name == "rtmi" || name == "strt"
			|| name == "abrt" || name == "shop" ? view : harness::EntryOf(view));
		if (name == "rtmi" || name == "strt" || name == "abrt" || name == "shop") {
			// A BRect's width is one less than the pixels it covers, so a width of 79 satisfies a
			// hint of 80.
			EXPECT_GE(shown.Width() + 1, hint.x) << name;
			EXPECT_GE(shown.Height() + 1, hint.y) << name;
		} else {
			// The label ends before the entry box starts, which is as high
			// as a line edit wants to be.
			fWindow->Lock();
			BTextControl* field = dynamic_cast<BTextControl*>(
				fWindow->FindView(name.c_str()));
			ASSERT_NE(field, (BTextControl*)NULL);
			float labelWidth = be_plain_font->StringWidth(field->Label());
			float divider = field->Divider();
			fWindow->Unlock();
			EXPECT_GT(divider, labelWidth + 1) << name;
			BRect entry = harness::Geometry(harness::EntryOf(view));
			EXPECT_GE(entry.Height() + 1, hint.y) << name;
			EXPECT_GE(entry.Width() + 1, 190) << name;
		}
		EXPECT_EQ(harness::Label(view), name == "strt" ? "Synthesize"
			: name == "abrt" ? "Abort" : name == "shop" ? "Options"
			: name == "rtmi" ? "Realtime MIDI Input" : name) << name;
	}
}


TEST_F(FormLayoutTest, AllEntryBoxesStartAtTheSameX)
{
	// Negative means not set yet; the first entry sets the value the others must match.
	float left = -1;
	for (const char* label : kFieldLabels) {
		BRect entry = harness::Geometry(harness::EntryOf(harness::FindView(fRef, label)));
		if (left < 0)
			left = entry.left;
		EXPECT_EQ(entry.left, left) << label;
	}
	EXPECT_TRUE(harness::IsDefaultButton(harness::FindView(fRef, "strt")));
	EXPECT_FALSE(harness::IsEnabled(harness::FindView(fRef, "abrt")));
}
