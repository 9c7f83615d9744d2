#ifndef MENU_TEXT_CONTROL_H
#define MENU_TEXT_CONTROL_H

#include <GraphicsDefs.h>
#include <TextControl.h>

class BHandler;
class BPopUpMenu;

// The template message the pop-up menu's items carry; the chosen item comes
// back as its "source".
enum {
	kMsgMenuChoice = 'rval'
};

// A text field with a small arrow button left of its divider: a click on
// the arrow shows a menu below the entry box, and the chosen item's label
// is committed as if typed and entered.
class MenuTextControl : public BTextControl {
public:
	class Callback {
	public:
		virtual ~Callback();
		// A new menu whose items carry copies of `message` and target
		// `target`, or NULL when there is nothing to offer.
		virtual BPopUpMenu* operator()(const BMessage& message,
			BHandler* target) const = 0;
	};

	MenuTextControl(BRect frame, const char* name, const char* label,
		const char* text, BMessage* message,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual ~MenuTextControl();

	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect update);
	virtual void MouseDown(BPoint where);

	BRect ArrowFrame();
	rgb_color AdjustColor(rgb_color color) const;
	// Takes ownership; the callback held before is deleted.
	void SetCallback(Callback* callback);

private:
	void ProcessMenuChoice(BMessage* message);

	Callback* fCallback;
};

#endif	// MENU_TEXT_CONTROL_H
