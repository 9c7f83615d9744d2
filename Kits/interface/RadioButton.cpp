/*
 * Keeps at most one radio button on among the children of one parent when a button is switched on.
 * A click from the display goes through the same SetValue() as a call from code, and then invokes
 * the control.
 */
#include <RadioButton.h>

#include <Message.h>

#include <InterfacePrivate.h>

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	fDisplayKind = BPrivate::kDisplayRadioButton;
}


BRadioButton::~BRadioButton()
{
}


void
BRadioButton::SetValue(int32 value)
{
	// Nonzero values are folded into B_CONTROL_ON. Switching off returns before the siblings are
	// touched, so a group may have no button on.
	BControl::SetValue(value != B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
	if (value == B_CONTROL_OFF)
		return;
	// Siblings are collected before one is changed, so the walk does not depend on what a value
	// change does.
	std::vector<BView*> siblings;
	if (BView* first = PreviousSibling()) {
		for (BView* view = first; view != NULL; view = view->PreviousSibling())
			siblings.push_back(view);
	}
	for (BView* view = NextSibling(); view != NULL; view = view->NextSibling())
		siblings.push_back(view);
	for (BView* view : siblings) {
		BRadioButton* radio = dynamic_cast<BRadioButton*>(view);
		if (radio != NULL && radio->Value() != B_CONTROL_OFF)
			radio->BControl::SetValue(B_CONTROL_OFF);
	}
}


void
BRadioButton::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	BPoint size = BPrivate::display_preferred_size(BPrivate::kDisplayRadioButton,
		Label() != NULL ? Label() : "", BPrivate::display_font_of(font));
	if (width != NULL)
		*width = size.x;
	if (height != NULL)
		*height = size.y;
}


void
BRadioButton::_DisplayEvent(BMessage* message)
{
	if (message->what != BPrivate::kMsgDisplayClicked)
		return;
	if (!IsEnabled()) {
		// A disabled button sets its present value again and sends no message.
		_SetValueQuietly(Value());
		return;
	}
	SetValue(B_CONTROL_ON);
	Invoke();
}
