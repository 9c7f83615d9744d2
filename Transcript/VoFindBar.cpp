/*
 * Lays out a row of search controls and passes the pattern and the status text in and out of them.
 * The constructor does all the placing; later changes of width are left to the follow flags. No
 * search happens here: the controls send the two given messages, and a caller reads Pattern() and
 * reports through SetStatus().
 */
#include "VoFindBar.h"

#include <algorithm>

#include <Box.h>
#include <Button.h>
#include <Font.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

namespace {

const float kSpacing = 6;

}	// namespace


const char* const VorlaFindBar::kFieldName = "find";
const char* const VorlaFindBar::kStatusName = "find status";


// The field takes what the buttons and the status leave of the width.
VorlaFindBar::VorlaFindBar(BRect frame, uint32 findNext, uint32 findPrevious)
	:
	BView(frame, "find bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, 0)
{
	// The 10 by 10 frames are placeholders: the preferred sizes measured below decide the bar's
	// height and every position.
	fPrevious = new BButton(BRect(0, 0, 10, 10), "find previous", "Previous",
		new BMessage(findPrevious), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
	fNext = new BButton(BRect(0, 0, 10, 10), "find next", "Next",
		new BMessage(findNext), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
	fPrevious->ResizeToPreferred();
	fNext->ResizeToPreferred();
	fField = new BTextControl(BRect(0, 0, 10, 10), kFieldName, "Find:", "",
		new BMessage(findNext), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	float fieldHeight;
	fField->GetPreferredSize(NULL, &fieldHeight);
	float buttonHeight = fNext->Frame().Height();
	float height = std::max(fieldHeight, buttonHeight) + 2 * kSpacing;
	ResizeTo(frame.Width(), height);

	// Placed from the right edge inwards. In a bar 600 wide the status spans 414 to 594, "Next"
	// ends at 408, and the field gets what is left.
	float statusWidth = 180;
	float right = frame.Width() - kSpacing;
	fStatus = new BBox(BRect(right - statusWidth, kSpacing, right,
		height - kSpacing), kStatusName, B_FOLLOW_RIGHT | B_FOLLOW_TOP);
	// Without its border the box is just a line of text, its label.
	fStatus->SetBorder(B_NO_BORDER);
	right -= statusWidth + kSpacing;
	fNext->MoveTo(right - fNext->Frame().Width(),
		(height - buttonHeight) / 2);
	right = fNext->Frame().left - kSpacing;
	fPrevious->MoveTo(right - fPrevious->Frame().Width(),
		(height - buttonHeight) / 2);
	right = fPrevious->Frame().left - kSpacing;
	fField->MoveTo(kSpacing, (height - fieldHeight) / 2);
	fField->ResizeTo(right - kSpacing, fieldHeight);
	fField->SetDivider(be_plain_font->StringWidth("Find:") + kSpacing);

	// Added only after ResizeTo(), so that the follow flags do not shift what was just placed.
	AddChild(fField);
	AddChild(fPrevious);
	AddChild(fNext);
	AddChild(fStatus);
}


void
VorlaFindBar::Activate()
{
	fField->MakeFocus(true);
	fField->TextView()->SelectAll();
}


const char*
VorlaFindBar::Pattern() const
{
	return fField->Text();
}


void
VorlaFindBar::SetStatus(const char* status)
{
	fStatus->SetLabel(status);
}


const char*
VorlaFindBar::Status() const
{
	return fStatus->Label();
}
