/*
 * Draws a small bevelled button with a right-pointing triangle beside the text field and turns a
 * click on it into a menu choice. ArrowFrame() gives the button's place to both Draw() and the hit
 * test in MouseDown(), so the two stay in step. The callback builds the menu; the chosen item's
 * message comes back through MessageReceived() to ProcessMenuChoice(). Without a callback the
 * button is still drawn, but a click on it opens nothing.
 */
#include "MenuTextControl.h"

#include <math.h>

#include <InterfaceDefs.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextView.h>
#include <Window.h>


namespace {

const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kLightGray = {152, 152, 152, 255};
const rgb_color kDarkGray = {100, 100, 100, 255};
const rgb_color kBlack = {0, 0, 0, 255};

const float kArrowSide = 6;

}	// namespace


MenuTextControl::Callback::~Callback()
{
}


MenuTextControl::MenuTextControl(BRect frame, const char* name,
	const char* label, const char* text, BMessage* message,
	uint32 resizingMode, uint32 flags)
	:
	BTextControl(frame, name, label, text, message, resizingMode, flags),
	fCallback(NULL)
{
}


MenuTextControl::~MenuTextControl()
{
	// The control owns its callback; deleting NULL does nothing when none was set.
	delete fCallback;
}


void
MenuTextControl::SetCallback(Callback* callback)
{
	// Setting the same callback again must not delete it, or fCallback would point to freed
	// memory.
	if (callback == fCallback)
		return;
	delete fCallback;
	fCallback = callback;
}


BRect
MenuTextControl::ArrowFrame()
{
	BRect bounds = Bounds();
	float divider = Divider();
	float height = bounds.bottom - bounds.top;
	// A square as wide as the control is high, ending at the divider. With a divider of 80 and
	// bounds from 0 to 20, (60, 0, 80, 20) is inset to (62, 2, 78, 18), then shifted to (64, 1,
	// 80, 17).
	BRect frame(divider - height, bounds.top, divider, bounds.bottom);
	frame.InsetBy(2, 2);
	frame.OffsetBy(2, -1);
	return frame;
}


rgb_color
MenuTextControl::AdjustColor(rgb_color color) const
{
	if (IsEnabled())
		return color;
	return tint_color(color, B_LIGHTEN_1_TINT);
}


void
MenuTextControl::Draw(BRect update)
{
	BTextControl::Draw(update);

	rgb_color white = AdjustColor(kWhite);
	rgb_color light = AdjustColor(kLightGray);
	rgb_color dark = AdjustColor(kDarkGray);
	rgb_color black = AdjustColor(kBlack);

	BRect frame = ArrowFrame();
	float l = frame.left;
	float t = frame.top;
	float r = frame.right;
	float b = frame.bottom;

	// The count must cover all the AddLine() calls up to EndLineArray(), ten here.
	BeginLineArray(10);
	AddLine(BPoint(l, b), BPoint(l, t), light);
	AddLine(BPoint(l, t), BPoint(r, t), light);
	AddLine(BPoint(l + 1, b - 1), BPoint(l + 1, t + 1), white);
	AddLine(BPoint(l + 1, t + 1), BPoint(r - 1, t + 1), white);
	AddLine(BPoint(l + 1, b), BPoint(r, b), dark);
	AddLine(BPoint(r, b), BPoint(r, t + 1), dark);
	AddLine(BPoint(l + 2, b - 1), BPoint(r - 1, b - 1), light);
	AddLine(BPoint(r - 1, b - 1), BPoint(r - 1, t + 2), light);
	AddLine(BPoint(l + 1, b + 1), BPoint(r + 1, b + 1), light);
	AddLine(BPoint(r + 1, b + 1), BPoint(r + 1, t + 1), light);
	EndLineArray();

	// Centres an equilateral triangle: in a square of side 16, extent is about 5.2, dx 5.4 and dy
	// 5.
	float side = b - t;
	float extent = kArrowSide * sqrtf(3) / 2;
	float dx = (side - extent) / 2;
	float dy = (side - kArrowSide) / 2;
	BPoint points[3] = {
		BPoint(l + dx, t + dy),
		BPoint(l + dx + extent, t + dy + kArrowSide / 2),
		BPoint(l + dx, t + dy + kArrowSide)
	};
	BRect bounds(l + dx, t + dy, l + dx + extent, t + dy + kArrowSide);

	rgb_color high = HighColor();
	SetHighColor(light);
	FillPolygon(points, 3, bounds, B_SOLID_HIGH);
	SetHighColor(black);
	StrokePolygon(points, 3, bounds, true, B_SOLID_HIGH);
	SetHighColor(high);
}


void
MenuTextControl::MouseDown(BPoint where)
{
	BTextControl::MouseDown(where);
	if (!IsEnabled() || fCallback == NULL || !ArrowFrame().Contains(where))
		return;

	BMessage choice(kMsgMenuChoice);
	BPopUpMenu* menu = (*fCallback)(choice, this);
	if (menu == NULL)
		return;
	BRect entry = ChildAt(0)->Frame();
	BPoint point = ConvertToScreen(BPoint(entry.left - 2, entry.bottom + 2));
	// The menu runs asynchronously and deletes itself when done, so this method doesn't free it.
	menu->SetAsyncAutoDestruct(true);
	menu->Go(point, true, false, true);
}


void
MenuTextControl::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgMenuChoice:
			ProcessMenuChoice(message);
			break;
		default:
			BTextControl::MessageReceived(message);
			break;
	}
}


void
MenuTextControl::ProcessMenuChoice(BMessage* message)
{
	void* source = NULL;
	if (message->FindPointer("source", &source) != B_OK || source == NULL)
		return;
	BMenuItem* item = static_cast<BMenuItem*>(source);
	SetText(item->Label());
	Invoke();
}
