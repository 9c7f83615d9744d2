#ifndef _TEXT_CONTROL_H
#define _TEXT_CONTROL_H

#include <Control.h>

class BPopUpMenu;
class BTextView;

// A label and a one-line entry. The entry is the text control's only child
// (TextView(), also ChildAt(0)). The modification message is sent at every
// change the user makes; the control's own message when the user commits the
// text: Enter, or leaving the field after a change.
class BTextControl : public BControl {
public:
								BTextControl(BRect frame, const char* name,
									const char* label, const char* initialText,
									BMessage* message,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
	virtual						~BTextControl();

	virtual	void				SetText(const char* text);
			const char*			Text() const;
	virtual	void				SetModificationMessage(BMessage* message);
			BMessage*			ModificationMessage() const;
	virtual	void				SetDivider(float position);
			float				Divider() const;
			BTextView*			TextView() const;
	// Takes ownership; the menu held before is deleted. NULL: none.
			void				SetContextMenu(BPopUpMenu* menu);
			BPopUpMenu*			ContextMenu() const;

	virtual	void				SetLabel(const char* label);
	virtual	void				SetEnabled(bool enabled);
	virtual	void				GetPreferredSize(float* width, float* height);
	virtual	void				ResizeToPreferred();
	virtual	void				AttachedToWindow();
	virtual	void				AllAttached();
	virtual	void				MouseDown(BPoint where);
	virtual	void				Draw(BRect updateRect);
	virtual	void				MakeFocus(bool focus = true);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				FrameResized(float width, float height);

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;

private:
	friend class BWindow;
	friend class BTextView;
			void				_UserChanged(const char* text);
			void				_UserLeft();
			void				_Commit();
			void				_LayoutEntry();
			void				_ShowContextMenu(BPoint where);

			BTextView*			fText;
			BPopUpMenu*			fContextMenu;
			BMessage*			fModificationMessage;
			float				fDivider;
			bool				fChanged;		// by the user since the last commit
};

#endif	// _TEXT_CONTROL_H
