/*
 * Gathers an alert's texts, buttons and shortcuts, then copies them into a shared description that
 * the display runs. Plain Go() returns the display's answer to its caller, while the invoker form
 * runs it on a thread of its own and sends the answer in a message. Both end with the alert
 * deleting itself, so it must be made with new, have its shortcuts set beforehand and not be
 * touched afterwards.
 */
#include <Alert.h>

#include <thread>

#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>
#include <Window.h>

#include <InterfacePrivate.h>
#include <WindowAccess.h>

namespace {

void
add_button(std::vector<std::string>& buttons, const char* label)
{
	if (label != NULL)
		buttons.push_back(label);
}

}	// namespace


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	:
	BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type)
{
}


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	button_spacing spacing, alert_type type)
	:
	fTitle(title != NULL ? title : ""),
	fText(text != NULL ? text : ""),
	fWidth(width),
	fSpacing(spacing),
	fType(type)
{
	add_button(fButtons, button0);
	// The first NULL label ends the list: with button0 and button2 given but button1 NULL, only
	// button0 is kept.
	if (button0 != NULL)
		add_button(fButtons, button1);
	if (button0 != NULL && button1 != NULL)
		add_button(fButtons, button2);
	if (fButtons.empty())
		fButtons.push_back("OK");
	// One entry per button, so that an index is valid for both lists; 0 stands for no shortcut.
	fShortcuts.assign(fButtons.size(), 0);
}


BAlert::~BAlert()
{
}


void
BAlert::SetShortcut(int32 index, char key)
{
	if (index >= 0 && index < (int32)fShortcuts.size())
		fShortcuts[index] = key;
}


char
BAlert::Shortcut(int32 index) const
{
	if (index < 0 || index >= (int32)fShortcuts.size())
		return 0;
	return fShortcuts[index];
}


int32
BAlert::CountButtons() const
{
	return (int32)fButtons.size();
}


int32
BAlert::Go()
{
	std::shared_ptr<BPrivate::DisplayAlert> alert
		= std::make_shared<BPrivate::DisplayAlert>();
	alert->title = fTitle;
	alert->text = fText;
	alert->buttons = fButtons;
	alert->width = fWidth;
	alert->offsetSpacing = fSpacing == B_OFFSET_SPACING;
	alert->type = fType;
	alert->shortcuts = fShortcuts;
	// If several buttons have B_ESCAPE, the last one wins.
	for (size_t i = 0; i < fShortcuts.size(); i++) {
		if (fShortcuts[i] == B_ESCAPE)
			alert->escapeIndex = (int32)i;
	}
	alert->owner = BPrivate::WindowAccess::CallersDisplayId();
	// The calling window shows what it has done so far while it waits.
	BWindow* window = dynamic_cast<BWindow*>(
		BLooper::LooperForThread(find_thread(NULL)));
	if (window != NULL && window->IsLocked())
		window->Flush();
	// Everything needed is in `alert` by now; no member may be used below.
	delete this;
	return BPrivate::display_run_alert(alert);
}


status_t
BAlert::Go(BInvoker* invoker)
{
	std::thread([this, invoker] {
		int32 which = Go();
		if (invoker != NULL) {
			BMessage message(invoker->Message() != NULL
				? *invoker->Message() : BMessage((uint32)0));
			// Added to a copy, so the invoker's own message stays as it was.
			message.AddInt32("which", which);
			invoker->Invoke(&message);
			delete invoker;
		}
	}).detach();
	return B_OK;
}
