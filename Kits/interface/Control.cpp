/*
 * Holds the label, value and enabled state that controls share, and joins BView with BInvoker.
 * Each setter stores the state, queues a command for the display and invalidates the view;
 * _FillDisplayCreate() supplies the same state when the display's view is created.
 */
#include <Control.h>

#include <stdlib.h>
#include <string.h>

#include <Message.h>
#include <Window.h>

#include <InterfacePrivate.h>


BControl::BControl(BRect frame, const char* name, const char* label,
	BMessage* message, uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	BInvoker(message, NULL),
	fLabel(label != NULL ? strdup(label) : NULL),
	fValue(B_CONTROL_OFF),
	fEnabled(true)
{
}


BControl::~BControl()
{
	free(fLabel);
}


void
BControl::AttachedToWindow()
{
	// A control without a target of its own talks to its window.
	if (!_HasTarget())
		SetTarget(Window());
	BView::AttachedToWindow();
}


void
BControl::SetLabel(const char* label)
{
	// An equal label is left alone. This also covers SetLabel(Label()), where the free() below
	// would otherwise destroy the argument.
	if (label != NULL && fLabel != NULL && strcmp(label, fLabel) == 0)
		return;
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	_QueueCommand(BPrivate::DisplayViewLabel{fLabel != NULL ? fLabel : ""});
	Invalidate();
}


const char*
BControl::Label() const
{
	return fLabel;
}


void
BControl::SetValue(int32 value)
{
	if (value == fValue)
		return;
	_SetValueQuietly(value);
}


// Sends the value even if it is unchanged, which lets a subclass correct a display that shows
// something else.
void
BControl::_SetValueQuietly(int32 value)
{
	fValue = value;
	_QueueCommand(BPrivate::DisplayViewValue{value});
	Invalidate();
}


int32
BControl::Value() const
{
	return fValue;
}


void
BControl::SetEnabled(bool enabled)
{
	if (enabled == fEnabled)
		return;
	fEnabled = enabled;
	_QueueCommand(BPrivate::DisplayViewEnabled{enabled});
	Invalidate();
}


bool
BControl::IsEnabled() const
{
	return fEnabled;
}


status_t
BControl::Invoke(BMessage* message)
{
	return BInvoker::Invoke(message);
}


const void*
BControl::_SourcePointer() const
{
	// With two base classes the BControl and BInvoker parts can have different addresses;
	// receivers get the one that can be cast back to BControl.
	return static_cast<const BControl*>(this);
}


void
BControl::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BView::_FillDisplayCreate(create);
	create.label = fLabel != NULL ? fLabel : "";
	create.enabled = fEnabled;
	create.checked = fValue != B_CONTROL_OFF;
}
