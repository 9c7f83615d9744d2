/*
 * Turns clicks reported by the display into invocations and takes part in the window's choice of a
 * default button. The choice is made through the window once there is one; before that the button
 * only remembers the wish in fDefault and passes it on when attached.
 */
#include <Button.h>

#include <Message.h>
#include <Window.h>

#include <InterfacePrivate.h>

BButton::BButton(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fDefault(false)
{
	fDisplayKind = BPrivate::kDisplayButton;
}


BButton::~BButton()
{
}


void
BButton::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	// A missing label is measured as an empty one. Either result pointer may be NULL.
	BPoint size = BPrivate::display_preferred_size(BPrivate::kDisplayButton,
		Label() != NULL ? Label() : "", BPrivate::display_font_of(font));
	if (width != NULL)
		*width = size.x;
	if (height != NULL)
		*height = size.y;
}


void
BButton::MakeDefault(bool isDefault)
{
	BWindow* window = Window();
	if (window == NULL) {
		fDefault = isDefault;
		return;
	}
	// Giving up the role clears the window's default only if this button holds it, so
	// MakeDefault(false) cannot unseat another button.
	if (isDefault)
		window->SetDefaultButton(this);
	else if (window->DefaultButton() == this)
		window->SetDefaultButton(NULL);
}


bool
BButton::IsDefault() const
{
	return fDefault;
}


void
BButton::AttachedToWindow()
{
	BControl::AttachedToWindow();
	// Made default before it had a window: the window learns of it now.
	if (fDefault)
		Window()->SetDefaultButton(this);
}


void
BButton::DetachedFromWindow()
{
	BControl::DetachedFromWindow();
}


void
BButton::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BControl::_FillDisplayCreate(create);
	create.isDefault = fDefault;
}


void
BButton::_DisplayEvent(BMessage* message)
{
	// Clicks on a disabled button are dropped here, whatever the display let through.
	if (message->what == BPrivate::kMsgDisplayClicked && IsEnabled())
		Invoke();
}
