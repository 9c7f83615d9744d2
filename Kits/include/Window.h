#ifndef _WINDOW_H
#define _WINDOW_H


#include <InterfaceDefs.h>
#include <Looper.h>
#include <Rect.h>

class BButton;
class BDropTypes;
class BMenuBar;
class BMenuItem;
class BMessage;
class BPopUpMenu;
class BView;

namespace BPrivate {
struct DisplayCommand;
struct WindowState;
class WindowAccess;
}

// Where a type and a look share a name they mostly share the value too (1, 3, 11, 20), but
// floating is 21 as a type and 7 as a look. A type therefore cannot simply be cast to a look.
enum window_type {
	B_UNTYPED_WINDOW	= 0,
	B_TITLED_WINDOW		= 1,
	B_MODAL_WINDOW		= 3,
	B_DOCUMENT_WINDOW	= 11,
	B_BORDERED_WINDOW	= 20,
	B_FLOATING_WINDOW	= 21
};

enum window_look {
	B_BORDERED_WINDOW_LOOK	= 20,
	B_NO_BORDER_WINDOW_LOOK	= 19,
	B_TITLED_WINDOW_LOOK	= 1,
	B_DOCUMENT_WINDOW_LOOK	= 11,
	B_MODAL_WINDOW_LOOK		= 3,
	B_FLOATING_WINDOW_LOOK	= 7
};

// Numbered independently of the types: 3 is B_MODAL_WINDOW as a type but B_MODAL_ALL_WINDOW_FEEL
// as a feel.
enum window_feel {
	B_NORMAL_WINDOW_FEEL			= 0,
	B_MODAL_SUBSET_WINDOW_FEEL		= 2,
	B_MODAL_APP_WINDOW_FEEL			= 1,
	B_MODAL_ALL_WINDOW_FEEL			= 3,
	B_FLOATING_SUBSET_WINDOW_FEEL	= 5,
	B_FLOATING_APP_WINDOW_FEEL		= 4,
	B_FLOATING_ALL_WINDOW_FEEL		= 6
};

enum {
	B_NOT_MOVABLE				= 0x00000001,
	B_NOT_CLOSABLE				= 0x00000020,
	B_NOT_ZOOMABLE				= 0x00000040,
	B_NOT_MINIMIZABLE			= 0x00004000,
	// A bit of its own, not the union of the two below, which would be 0x0000000C. Testing one
	// form does not detect the other, so code that asks about resizing must look at all three.
	B_NOT_RESIZABLE				= 0x00000002,
	B_NOT_H_RESIZABLE			= 0x00000004,
	B_NOT_V_RESIZABLE			= 0x00000008,
	B_AVOID_FRONT				= 0x00000080,
	B_AVOID_FOCUS				= 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK	= 0x00000010,
	B_OUTLINE_RESIZE			= 0x00001000,
	B_NO_WORKSPACE_ACTIVATION	= 0x00000100,
	B_NOT_ANCHORED_ON_ACTIVATE	= 0x00020000,
	B_ASYNCHRONOUS_CONTROLS		= 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE		= 0x00100000
};

// Workspaces are a mask with one bit each, so all 32 bits set means every workspace; zero, which
// names none, is free to mean the current one.
#define B_CURRENT_WORKSPACE	0
#define B_ALL_WORKSPACES	0xffffffff

// A window: a looper whose views belong to its thread. Its thread starts at
// the first Show() or at Run(); until then the window is locked by the
// thread that made it. What the window's views show reaches the display as
// commands, sent when the window's outermost lock is released.
class BWindow : public BLooper {
public:
								// _Init() takes only a look and a feel, so a type has to be
								// translated into that pair; the second constructor is given the
								// pair directly.
								BWindow(BRect frame, const char* title,
									window_type type, uint32 flags,
									uint32 workspace = B_CURRENT_WORKSPACE);
								BWindow(BRect frame, const char* title,
									window_look look, window_feel feel,
									uint32 flags,
									uint32 workspace = B_CURRENT_WORKSPACE);
	virtual						~BWindow();

	// As with other loopers on the platform, the object deletes itself here: do not use or delete
	// the window after calling it.
	virtual	void				Quit();
	virtual	thread_id			Run();
	// An override must pass on to the base class whatever it does not handle itself, or the window
	// and its views miss their events.
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	void				MessageReceived(BMessage* message);

	virtual	void				FrameMoved(BPoint newPosition);
	virtual	void				FrameResized(float newWidth, float newHeight);
	virtual	void				MenusBeginning();
	virtual	void				MenusEnded();
	virtual	void				WindowActivated(bool active);

			void				AddChild(BView* child, BView* before = NULL);
			bool				RemoveChild(BView* child);
			int32				CountChildren() const;
			BView*				ChildAt(int32 index) const;
			BView*				FindView(const char* viewName) const;
			BView*				FindView(BPoint point) const;
			BView*				CurrentFocus() const;

			void				Show();
			void				Hide();
			bool				IsHidden() const;
			void				Activate(bool active = true);
			bool				IsActive() const;

			BRect				Frame() const;
			BRect				Bounds() const;
			void				MoveTo(BPoint point);
			void				MoveTo(float x, float y);
			void				MoveBy(float dx, float dy);
			void				ResizeTo(float width, float height);
			void				ResizeBy(float dx, float dy);
	// The least and the largest size the window takes, in the frame's
	// units (Width(), Height()), whoever resizes it; by default any.
			void				SetSizeLimits(float minWidth, float maxWidth,
									float minHeight, float maxHeight);
			void				GetSizeLimits(float* minWidth, float* maxWidth,
									float* minHeight, float* maxHeight) const;

			void				SetTitle(const char* title);
			const char*			Title() const;
			window_look			Look() const;
			window_feel			Feel() const;
			uint32				Flags() const;

	// A subset window floats above one window, the one added last;
	// RemoveFromSubset() of any other does nothing (B_BAD_VALUE).
			status_t			AddToSubset(BWindow* window);
			status_t			RemoveFromSubset(BWindow* window);

	// The files a drop anywhere in the window is taken for, whichever view
	// is under the pointer; a drag of other files is refused where no view
	// takes them either (BView::SetDropTypes()).
			void				SetDropTypes(const BDropTypes& types);

			void				SetPulseRate(bigtime_t rate);
			bigtime_t			PulseRate() const;

	// Ctrl+key (with `modifiers` besides: B_SHIFT_KEY, B_OPTION_KEY) sends
	// the message, which the window owns, to `target` (NULL: the window)
	// when no menu item of the key menu bar takes the key. B_ESCAPE is the
	// Escape key alone, B_F1_KEY to B_F12_KEY the function keys, with no
	// Ctrl either.
			void				AddShortcut(uint32 key, uint32 modifiers,
									BMessage* message, BHandler* target = NULL);
			void				RemoveShortcut(uint32 key, uint32 modifiers);

			void				SetDefaultButton(BButton* button);
			BButton*			DefaultButton() const;
			BMenuBar*			KeyMenuBar() const;

			void				ConvertToScreen(BPoint* point) const;
			BPoint				ConvertToScreen(BPoint point) const;
			void				ConvertToScreen(BRect* rect) const;
			BRect				ConvertToScreen(BRect rect) const;
			void				ConvertFromScreen(BPoint* point) const;
			BPoint				ConvertFromScreen(BPoint point) const;
			void				ConvertFromScreen(BRect* rect) const;
			BRect				ConvertFromScreen(BRect rect) const;

	// Hands what is queued to the display now; Sync() also waits until it
	// has been applied.
			void				Flush() const;
			void				Sync() const;

protected:
	// Nested locks do not send half an update: after three nested Lock() calls only the third
	// Unlock() gets here.
	virtual	void				_OutermostUnlock();

private:
	friend class BView;
	friend class BMenu;
	friend class BPopUpMenu;
	friend class BPrivate::WindowAccess;

			void				_Init(BRect frame, const char* title,
									window_look look, window_feel feel,
									uint32 flags);
			void				_Queue(BPrivate::DisplayCommand&& command) const;
			void				_FlushOutbox();
			void				_Resized(float dx, float dy);
			void				_DrawDirtyViews(BView* view);
			void				_RegisterView(BView* view);
			void				_UnregisterView(BView* view);
			BView*				_ViewForId(int32 id) const;
			void				_HandleDisplayMessage(BMessage* message);
			void				_HandleShortcut(uint32 key, uint32 modifiers);
			bool				_InvokeShortcut(uint32 key, uint32 modifiers);
			void				_ShowOnScreen();
			void				_HandleEnter(int32 view);
			void				_HandleFocus(BMessage* message);
			void				_HandleMenuChosen(int32 item);
			void				_HandlePopUpChosen(int32 popup, int32 item);
			void				_Pulse(BView* view);
			void				_UpdatePulse();
			BMenuItem*			_FindItem(int32 id) const;
			void				_SetFocus(BView* view, bool tellDisplay);
			void				_AddPopUp(BPopUpMenu* menu, int32 id);

			int32				fDisplayId;
			BRect				fFrame;
			char*				fTitle;
			window_look			fLook;
			window_feel			fFeel;
			uint32				fFlags;
			bool				fShown;
			// A count rather than a flag, because Hide() and Show() nest on the platform: two
			// Hide() calls take two Show() calls to undo.
			int32				fShowLevel;
			bool				fActive;
			bool				fFlushing;
			bigtime_t			fPulseRate;
			bool				fPulsing;
			BView*				fTopView;
			BView*				fFocus;
			BButton*			fDefaultButton;
			// Declared only by name, so the state behind it can change without touching the layout
			// of BWindow or of its subclasses.
			BPrivate::WindowState* fPrivate;
};

#endif	// _WINDOW_H
