/*
 * Builds a small test window and logs what reaches it, so a test can act as the user and then read
 * back what the window saw. The constructor creates each control, asks it for its preferred size,
 * derives one common width and stacks the controls downwards on a background view. Clicks,
 * commits, menu choices, drops, moves and quit requests end in virtual hooks that run in the
 * window's thread and add a record to a shared recorder. That recorder has its own mutex, so a
 * test reads it without locking the window, while the controls themselves are to be read or
 * changed under the window lock.
 */
#ifndef CONTROLS_WINDOW_H
#define CONTROLS_WINDOW_H

// A window with every control kind, laid out by hand from preferred sizes
// the way the application lays out its windows, that records every message
// it handles (with the thread that handled it).

#include <math.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <Alert.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <Polygon.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

// The controls and menu items send most of these codes. kMsgAsk and kMsgBusy are orders to the
// window, whereas kMsgAnswer, kMsgDropped, kMsgMoved and kMsgQuitAsked mark records that the
// window makes itself.
enum {
	kMsgCommit		= 'comt',
	kMsgModified	= 'modf',
	kMsgLoud		= 'loud',
	kMsgRadio		= 'radi',
	kMsgOkay		= 'okay',
	kMsgCancel		= 'cncl',
	kMsgSave		= 'save',
	kMsgSelectAll	= 'sall',
	kMsgWindowItem	= 'wndi',
	kMsgAsk			= 'ask!',
	kMsgAnswer		= 'ansr',
	kMsgBusy		= 'busy',
	kMsgDropped		= 'drop',
	kMsgMoved		= 'movd',
	kMsgQuitAsked	= 'qask'
};

// The source pointer serves for identity checks; the object behind it may be gone by the time a
// record is read.
struct Record {
	uint32		what;
	const void*	source;
	thread_id	thread;
	BMessage	message;
};

// The window's thread adds while the test's thread reads, so each method takes fLock for its whole
// run.
class Recorder {
public:
	// A nonzero what files the record under another code, while the copied message keeps its own.
	// A drop is thus found as kMsgDropped although its message still says B_SIMPLE_DATA.
	void Add(const BMessage* message, uint32 what = 0)
	{
		std::lock_guard<std::mutex> guard(fLock);
		Record record;
		record.what = what != 0 ? what : message->what;
		record.source = message->GetPointer("source", NULL);
		// find_thread(NULL) names the calling thread, which must be the window's if the hook was
		// called where it should be.
		record.thread = find_thread(NULL);
		record.message = *message;
		fRecords.push_back(record);
	}

	// Hands out a copy, so the caller can walk it while the window goes on recording.
	std::vector<Record> All() const
	{
		std::lock_guard<std::mutex> guard(fLock);
		return fRecords;
	}

	std::vector<uint32> Codes() const
	{
		std::lock_guard<std::mutex> guard(fLock);
		std::vector<uint32> codes;
		for (const Record& record : fRecords)
			codes.push_back(record.what);
		return codes;
	}

	int32 Count(uint32 what) const
	{
		std::lock_guard<std::mutex> guard(fLock);
		int32 count = 0;
		for (const Record& record : fRecords)
			count += record.what == what ? 1 : 0;
		return count;
	}

	void Clear()
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRecords.clear();
	}

private:
	mutable std::mutex	fLock;
	std::vector<Record>	fRecords;
};


// Draws a filled square, a line and a triangle, and keeps its clicks.
class CanvasView : public BView {
public:
	static constexpr rgb_color kSquare = {200, 30, 40, 255};
	static constexpr rgb_color kLine = {20, 160, 30, 255};
	static constexpr rgb_color kTriangle = {30, 40, 210, 255};

	CanvasView(BRect frame, Recorder& recorder)
		:
		BView(frame, "canvas", B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW),
		fRecorder(recorder)
	{
	}

	// Pixel tests rely on these coordinates. BRect edges are inclusive, so 2 to 11 covers ten
	// pixels each way, and the line from 0 to 59 spans the full width of the canvas.
	virtual void Draw(BRect) override
	{
		rgb_color old = HighColor();
		SetHighColor(kSquare);
		FillRect(BRect(2, 2, 11, 11));
		BeginLineArray(1);
		// A line array carries a colour for each line, so the high colour is untouched here.
		AddLine(BPoint(0, 20), BPoint(59, 20), kLine);
		EndLineArray();
		BPoint points[3] = {BPoint(30, 2), BPoint(50, 10), BPoint(30, 18)};
		SetHighColor(kTriangle);
		FillPolygon(points, 3, BRect(30, 2, 50, 18));
		// The closed outline follows the fill in the same colour, so the edges and vertices are
		// painted too.
		StrokePolygon(points, 3, true);
		SetHighColor(old);
	}

	virtual void MouseDown(BPoint where) override
	{
		BMessage message('mdwn');
		message.AddPoint("where", where);
		fRecorder.Add(&message);
	}

private:
	Recorder&	fRecorder;
};


// The members are public so that tests reach the controls directly. The views belong to the window
// once added and go away with it.
class ControlsWindow : public BWindow {
public:
	// The window starts without a size because the final one depends on fonts and labels; the last
	// ResizeTo() sets it.
	ControlsWindow(BPoint where, const char* title)
		:
		BWindow(BRect(where, where), title, B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
		fMenusBeginningCount(0)
	{
		BMenuBar* bar = new BMenuBar(Bounds(), "MenuBar");
		BMenu* file = new BMenu("File");
		file->AddItem(new BMenuItem("Save", new BMessage(kMsgSave), 'S'));
		file->AddItem(new BMenuItem("Select Everything",
			new BMessage(kMsgSelectAll), 'A'));
		file->AddSeparatorItem();
		BMenuItem* disabled = new BMenuItem("Disabled", new BMessage('disa'));
		disabled->SetEnabled(false);
		file->AddItem(disabled);
		bar->AddItem(file);
		fWindowMenu = new BMenu("Window");
		bar->AddItem(fWindowMenu);
		AddChild(bar);
		fMenuBar = bar;

		font_height height;
		be_bold_font->GetHeight(&height);
		// The margin is half a line of the bold font, rounded up: an ascent of 11, descent of 3
		// and leading of 1 give 7.5, so 8.
		float m = ceilf((height.ascent + height.descent + height.leading) / 2);
		fMargin = m;

		BRect background = Bounds();
		background.top = bar->Frame().bottom + 1;
		fBackground = new BView(background, "background", B_FOLLOW_NONE,
			B_WILL_DRAW);
		fBackground->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(fBackground);

		fName = new BTextControl(BRect(0, 0, 0, 0), "name", "Name", "",
			new BMessage(kMsgCommit));
		fName->SetModificationMessage(new BMessage(kMsgModified));
		fName->ResizeToPreferred();
		float width, nameHeight;
		fName->GetPreferredSize(&width, &nameHeight);
		float divider = fName->Divider();
		// W becomes the widest need of all rows. The field asks for at least 200 beyond its label,
		// and the check box and the button pair may raise it further.
		float W = std::max(width, divider + 200);

		fLoud = new BCheckBox(BRect(0, 0, 0, 0), "loud", "Loud Output",
			new BMessage(kMsgLoud));
		fLoud->ResizeToPreferred();
		W = std::max(W, fLoud->Frame().Width());

		fOkay = new BButton(BRect(0, 0, 0, 0), "ok", "OK", new BMessage(kMsgOkay));
		fCancel = new BButton(BRect(0, 0, 0, 0), "cancel", "Cancel",
			new BMessage(kMsgCancel));
		fOkay->ResizeToPreferred();
		fCancel->ResizeToPreferred();
		// Both buttons get the width of the wider one, and W must hold the two with a margin
		// between them.
		float B = std::max(fOkay->Frame().Width(), fCancel->Frame().Width());
		W = std::max(W, 2 * B + m);

		fName->ResizeTo(W, nameHeight);
		fName->SetDivider(divider);
		// Done last, after the control has its size and divider. The entry starts at the divider,
		// so this width ends it 10 short of the control's right edge.
		fName->TextView()->ResizeTo(W - divider - 10,
			fName->TextView()->Frame().Height());
		fName->MoveTo(m, m);
		fBackground->AddChild(fName);
		// A frame's bottom is the last row it covers, so one more is the first free row.
		float y = fName->Frame().bottom + 1;

		fLoud->MoveTo(m, y);
		fBackground->AddChild(fLoud);
		y = fLoud->Frame().bottom + 1 + m;

		fBox = new BBox(BRect(0, 0, 0, 0), "choices");
		fBox->SetLabel("Choices");
		const char* labels[3] = {"First", "Second", "Third"};
		const char* names[3] = {"r1", "r2", "r3"};
		float boxY = 2 * m;
		for (int i = 0; i < 3; i++) {
			BMessage* message = new BMessage(kMsgRadio);
			message->AddInt32("index", i);
			fRadios[i] = new BRadioButton(BRect(0, 0, 0, 0), names[i], labels[i],
				message);
			fRadios[i]->ResizeToPreferred();
			fRadios[i]->MoveTo(m, boxY);
			boxY += fRadios[i]->Frame().Height();
			fBox->AddChild(fRadios[i]);
		}
		// Set after all three are in the box, since radio buttons switch each other off among
		// siblings.
		fRadios[0]->SetValue(B_CONTROL_ON);
		fBox->ResizeTo(W, boxY + m);
		fBox->MoveTo(m, y);
		fBackground->AddChild(fBox);
		y = fBox->Frame().bottom + 1 + m;

		fCanvas = new CanvasView(BRect(0, 0, 59, 39), fRecorder);
		fCanvas->SetViewColor(255, 255, 255);
		fCanvas->MoveTo(m, y);
		fBackground->AddChild(fCanvas);

		// The canvas takes 60, and the scroll bar sits beside the text. With m 8, W 260 and a bar
		// of 14 the text is 178 wide; the scroller starts at 76 and ends at 268, level with the
		// other rows at m + W.
		BRect textFrame(0, 0, W - 60 - m - B_V_SCROLL_BAR_WIDTH, 39);
		fText = new BTextView(textFrame, "log", textFrame, B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		fText->MakeEditable(false);
		fText->SetText("Transcript line one\nline two");
		fScroll = new BScrollView("scroller", fText, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			0, false, true, B_NO_BORDER);
		fScroll->MoveTo(m + 60 + m, y);
		fBackground->AddChild(fScroll);
		y = std::max(fCanvas->Frame().bottom, fScroll->Frame().bottom) + 1 + m;

		fOkay->ResizeTo(B, fOkay->Frame().Height());
		fCancel->ResizeTo(B, fCancel->Frame().Height());
		fOkay->MoveTo(m, y);
		fCancel->MoveTo(fOkay->Frame().right + m, y);
		fBackground->AddChild(fOkay);
		fBackground->AddChild(fCancel);
		fOkay->MakeDefault(true);
		y = fOkay->Frame().bottom + m;

		fBackground->ResizeTo(W + 2 * m, y);
		ResizeTo(W + 2 * m, fBackground->Frame().bottom);
	}

	virtual void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kMsgAsk:
			{
				BAlert* alert = new BAlert("", message->GetString("text", "?"),
					"Cancel", "Don't Save", "Save", B_WIDTH_FROM_WIDEST,
					B_OFFSET_SPACING, B_WARNING_ALERT);
				alert->SetShortcut(0, B_ESCAPE);
				BMessage answer(kMsgAnswer);
				// Go() holds the window's thread until a button is chosen and returns that
				// button's index.
				answer.AddInt32("index", alert->Go());
				fRecorder.Add(&answer);
				break;
			}
			case kMsgBusy:
				// Recorded before the sleep, so a test can tell that the window has become busy.
				// The time is in microseconds, one second by default.
				fRecorder.Add(message);
				snooze(message->GetInt64("for", 1000000));
				break;
			case B_SIMPLE_DATA:
				fRecorder.Add(message, kMsgDropped);
				break;
			case kMsgCommit:
			{
				// What the control holds when its message arrives.
				BMessage copy(*message);
				copy.AddString("text", fName->Text());
				fRecorder.Add(&copy);
				break;
			}
			// Buttons, check box, radio buttons and menu items land here: recorded first, then
			// offered to the base class.
			default:
				fRecorder.Add(message);
				BWindow::MessageReceived(message);
				break;
		}
	}

	virtual void MenusBeginning() override
	{
		// The Window menu is rebuilt each time, as the application's is.
		fMenusBeginningCount++;
		// RemoveItem() gives the item back to the caller, hence the delete. The cast picks the
		// overload that takes an index.
		while (BMenuItem* item = fWindowMenu->RemoveItem((int32)0))
			delete item;
		// The number of items tells how often the hook has run, up to five: the third call yields
		// "Window 1" to "Window 3" with shortcuts 1 to 3.
		for (int32 i = 0; i < fMenusBeginningCount && i < 5; i++) {
			char label[32];
			snprintf(label, sizeof(label), "Window %d", (int)i + 1);
			BMessage* message = new BMessage(kMsgWindowItem);
			message->AddInt32("index", i);
			fWindowMenu->AddItem(new BMenuItem(label, message, '1' + i));
		}
	}

	virtual void MenusEnded() override
	{
		fMenusEndedCount++;
	}

	virtual void FrameMoved(BPoint where) override
	{
		BMessage moved(kMsgMoved);
		moved.AddPoint("where", where);
		fRecorder.Add(&moved);
	}

	// The request is recorded whatever the answer; returning true lets the window close.
	virtual bool QuitRequested() override
	{
		BMessage asked(kMsgQuitAsked);
		fRecorder.Add(&asked);
		return fAllowQuit;
	}

	Recorder		fRecorder;
	bool			fAllowQuit = true;
	int32			fMenusBeginningCount;
	// Atomic because the test's thread reads it without the window lock.
	std::atomic<int32> fMenusEndedCount{0};
	float			fMargin;
	BMenuBar*		fMenuBar;
	BMenu*			fWindowMenu;
	BView*			fBackground;
	BTextControl*	fName;
	BCheckBox*		fLoud;
	BBox*			fBox;
	BRadioButton*	fRadios[3];
	CanvasView*		fCanvas;
	BTextView*		fText;
	BScrollView*	fScroll;
	BButton*		fOkay;
	BButton*		fCancel;
};

#endif	// CONTROLS_WINDOW_H
