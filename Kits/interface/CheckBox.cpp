/*
 * Keeps the control's value in step with a box that the display toggles by itself. A click arrives
 * with the new state in "value", which is stored first and then announced through Invoke().
 */
#include <CheckBox.h>

#include <Message.h>

#include <InterfacePrivate.h>

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags)
{
	fDisplayKind = BPrivate::kDisplayCheckBox;
}


BCheckBox::~BCheckBox()
{
}


void
BCheckBox::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	BPoint size = BPrivate::display_preferred_size(BPrivate::kDisplayCheckBox,
		Label() != NULL ? Label() : "", BPrivate::display_font_of(font));
	if (width != NULL)
		*width = size.x;
	if (height != NULL)
		*height = size.y;
}


void
BCheckBox::_DisplayEvent(BMessage* message)
{
	if (message->what != BPrivate::kMsgDisplayClicked)
		return;
	if (!IsEnabled()) {
		// The display thought otherwise: show the box as it is.
		_SetValueQuietly(Value());
		return;
	}
	// Set before Invoke(), so that a target asking for Value() gets the new state. Any nonzero
	// value counts as on.
	SetValue(message->GetInt32("value", 0) != 0 ? B_CONTROL_ON : B_CONTROL_OFF);
	Invoke();
}
