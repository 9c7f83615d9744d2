/*
 * Pairs a label with a child BTextView that holds the text, and splits the frame between them at
 * fDivider. Edits made by the user arrive through _UserChanged(), which stores the text, marks it
 * changed and sends the modification message if there is one. The control's own message goes out
 * from _Commit(), which _UserLeft() calls only for changed text. Text set by the program clears
 * the mark.
 */
#include <TextControl.h>

#include <math.h>

#include <Message.h>
#include <PopUpMenu.h>
#include <TextView.h>
#include <Window.h>

#include <InterfacePrivate.h>

namespace {

// Between the end of the label and the entry box.
const float kLabelGap = 6.0f;

}	// namespace


BTextControl::BTextControl(BRect frame, const char* name, const char* label,
	const char* initialText, BMessage* message, uint32 resizingMode,
	uint32 flags)
	:
	BControl(frame, name, label, message, resizingMode, flags),
	fText(NULL),
	fContextMenu(NULL),
	fModificationMessage(NULL),
	fDivider(0),
	fChanged(false)
{
	fDisplayKind = BPrivate::kDisplayTextControl;
	BRect bounds = Bounds();
	// With a label, the label and the entry share the frame in halves until
	// a divider is set or the control is sized to its preferred size.
	if (label != NULL && label[0] != '\0')
		fDivider = floorf(bounds.Width() / 2);
	// The right edge is kept from falling left of the divider. A labelled control with a width of
	// 201 gets divider 100 and an entry from 100 to 201.
	BRect entry(fDivider, 0, std::max(bounds.right, fDivider), bounds.bottom);
	fText = new BTextView(entry, "_input_",
		BRect(0, 0, entry.Width(), entry.Height()), B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_NAVIGABLE);
	// Set before the text and before AddChild(), because the text view picks its display kind and
	// its way of sending text by this flag.
	fText->fEntry = true;
	fText->SetText(initialText);
	AddChild(fText);
}


BTextControl::~BTextControl()
{
	// The menu and the modification message belong to the control; the text view is a child and is
	// left to BView.
	delete fContextMenu;
	delete fModificationMessage;
}


void
BTextControl::SetText(const char* text)
{
	fText->SetText(text);
	fChanged = false;
}


const char*
BTextControl::Text() const
{
	return fText->Text();
}


void
BTextControl::SetModificationMessage(BMessage* message)
{
	// Passing the current message again must not delete it.
	if (message == fModificationMessage)
		return;
	delete fModificationMessage;
	fModificationMessage = message;
}


BMessage*
BTextControl::ModificationMessage() const
{
	return fModificationMessage;
}


void
BTextControl::SetDivider(float position)
{
	fDivider = position;
	_LayoutEntry();
}


float
BTextControl::Divider() const
{
	return fDivider;
}


BTextView*
BTextControl::TextView() const
{
	return fText;
}


void
BTextControl::SetContextMenu(BPopUpMenu* menu)
{
	if (menu == fContextMenu)
		return;
	const bool hadMenu = fContextMenu != NULL;
	delete fContextMenu;
	fContextMenu = menu;
	// The display only knows whether there is a menu, so swapping one menu for another sends
	// nothing.
	if (hadMenu != (menu != NULL))
		fText->_QueueCommand(BPrivate::DisplayEntryContextMenu{menu != NULL});
}


BPopUpMenu*
BTextControl::ContextMenu() const
{
	return fContextMenu;
}


void
BTextControl::_ShowContextMenu(BPoint where)
{
	if (fContextMenu == NULL)
		return;
	// Set right before Go(), which uses the value for this showing and resets it.
	fContextMenu->fEditItemsOf = fText->_DisplayId();
	fContextMenu->Go(where, true, false, true);
}


void
BTextControl::_LayoutEntry()
{
	BRect bounds = Bounds();
	// A divider beyond the right edge gives an empty entry instead of a negative width: with right
	// 100 and divider 120 the width is 0.
	float right = std::max(bounds.right, fDivider);
	fText->MoveTo(fDivider, 0);
	fText->ResizeTo(right - fDivider, bounds.Height());
	Invalidate();
}


void
BTextControl::SetLabel(const char* label)
{
	BControl::SetLabel(label);
}


void
BTextControl::SetEnabled(bool enabled)
{
	BControl::SetEnabled(enabled);
	fText->MakeEditable(enabled);
}


void
BTextControl::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	float labelWidth = 0;
	// The same sum as in ResizeToPreferred(), and the two must agree: a label 41.3 wide takes 42 +
	// 6 = 48.
	if (Label() != NULL && Label()[0] != '\0')
		labelWidth = ceilf(font.StringWidth(Label())) + kLabelGap;
	BPoint entry = BPrivate::display_preferred_size(BPrivate::kDisplayTextEntry,
		"", BPrivate::display_font_of(font));
	if (width != NULL)
		*width = labelWidth + entry.x;
	if (height != NULL)
		*height = entry.y;
}


void
BTextControl::ResizeToPreferred()
{
	float width = 0;
	float height = 0;
	GetPreferredSize(&width, &height);
	// Resized first, since _LayoutEntry() reads the new bounds.
	ResizeTo(width, height);
	BFont font;
	GetFont(&font);
	fDivider = 0;
	if (Label() != NULL && Label()[0] != '\0')
		fDivider = ceilf(font.StringWidth(Label())) + kLabelGap;
	_LayoutEntry();
}


void
BTextControl::AttachedToWindow()
{
	BControl::AttachedToWindow();
}


void
BTextControl::AllAttached()
{
	BControl::AllAttached();
}


void
BTextControl::MouseDown(BPoint where)
{
	BControl::MouseDown(where);
}


void
BTextControl::Draw(BRect updateRect)
{
	// The display draws the label and the entry box.
	BControl::Draw(updateRect);
}


void
BTextControl::MakeFocus(bool focus)
{
	// The entry takes the focus in place of the control.
	fText->MakeFocus(focus);
}


void
BTextControl::MessageReceived(BMessage* message)
{
	BControl::MessageReceived(message);
}


void
BTextControl::FrameResized(float width, float height)
{
	BControl::FrameResized(width, height);
}


void
BTextControl::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BControl::_FillDisplayCreate(create);
	create.checked = false;
}


void
BTextControl::_UserChanged(const char* text)
{
	// Stored without sending it back to the display, which already shows it.
	fText->_SetFromDisplay(text);
	fChanged = true;
	if (fModificationMessage != NULL)
		Invoke(fModificationMessage);
}


void
BTextControl::_UserLeft()
{
	if (fChanged)
		_Commit();
}


void
BTextControl::_Commit()
{
	// Cleared here so that leaving the entry after a commit does not send the message a second
	// time.
	fChanged = false;
	Invoke();
}
