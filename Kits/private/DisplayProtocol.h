#ifndef VORLA_DISPLAY_PROTOCOL_H
#define VORLA_DISPLAY_PROTOCOL_H

// The link between the window threads and the display thread. Commands go
// one way, as batches; the display answers user actions with ordinary
// messages (codes below) sent through the messenger each window gave it.
// Nothing here is a Qt type, and nothing crosses threads by pointer except
// shared, immutable payloads.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

namespace BPrivate {

// What a view is on the display.
enum display_view_kind {
	kDisplayPlainView = 1,
	kDisplayButton,
	kDisplayCheckBox,
	kDisplayRadioButton,
	kDisplayTextControl,	// the label part; its entry is a kDisplayTextEntry child
	kDisplayTextEntry,
	kDisplayTextView,
	kDisplayScrollView,
	kDisplayBox,
	kDisplayMenuBar
};

struct DisplayFont {
	int32		system = 1;		// BFont::_kPlainFont ...; 0 for family/style
	std::string	family;
	std::string	style;
	float		size = 0;		// 0: the desktop font's size
	uint16		face = 0;

	bool operator<(const DisplayFont& o) const
	{
		if (system != o.system) return system < o.system;
		if (family != o.family) return family < o.family;
		if (style != o.style) return style < o.style;
		if (size != o.size) return size < o.size;
		return face < o.face;
	}
};

struct DisplayDrawOp {
	enum Kind { kLine, kFillRect, kStrokeRect, kFillPolygon, kStrokePolygon };
	Kind				kind;
	rgb_color			color;
	std::vector<BPoint>	points;		// lines: two; polygons: the vertices
	BRect				rect;
	bool				closed = true;
};
typedef std::vector<DisplayDrawOp> DisplayDrawing;

struct DisplayMenuItem {
	int32		id = 0;
	std::string	label;
	char		shortcut = 0;
	uint32		modifiers = 0;
	bool		enabled = true;
	bool		marked = false;
	bool		separator = false;
	bool		hasMessage = false;	// an item with a submenu may be chosen too
	bool		hasSubmenu = false;
	int32		submenuId = 0;
	std::vector<DisplayMenuItem> items;	// of the submenu
};

struct DisplayMenu {
	int32		id = 0;
	bool		row = false;
	std::vector<DisplayMenuItem> items;
};

// A question the display answers from its own thread.
struct DisplayReply {
	std::mutex				lock;
	std::condition_variable	answered;
	bool					done = false;
	int32					value = -1;

	void Answer(int32 answer)
	{
		std::lock_guard<std::mutex> guard(lock);
		if (done)
			return;
		value = answer;
		done = true;
		answered.notify_all();
	}
	int32 Wait()
	{
		std::unique_lock<std::mutex> guard(lock);
		answered.wait(guard, [this] { return done; });
		return value;
	}
};

struct DisplayAlert {
	std::string	title;
	std::string	text;
	std::vector<std::string> buttons;
	int32		width = 0;			// button_width
	int32		spacing = 0;		// button_spacing
	int32		type = 0;			// alert_type
	int32		escapeIndex = -1;
	std::vector<char> shortcuts;
};

struct DisplayPanel {
	bool		save = false;
	bool		multiple = false;
	uint32		nodeFlavors = 0;
	std::string	directory;			// empty: the working directory
	std::string	name;				// save panels: the proposed name
	BMessenger	target;
	std::shared_ptr<const BMessage> message;	// the template; null: default
	bool		hideWhenDone = true;
	std::shared_ptr<std::atomic<bool>> showing;
	std::string	buttonLabel;
	void*		source = NULL;		// "source" of B_CANCEL: the BFilePanel
};

struct DisplayCommand {
	enum Kind {
		kCreateWindow, kDestroyWindow, kWindowTitle, kWindowFrame,
		kWindowShow, kWindowHide, kWindowActivate, kWindowSubset,
		kWindowPulse, kWindowMenusReady,
		kCreateView, kDestroyView, kViewFrame, kViewHidden, kViewLabel,
		kViewText, kViewValue, kViewEnabled, kViewColor, kViewLowColor,
		kViewDefault, kViewDrawing, kViewFont, kViewFocus, kViewDivider,
		kTextAppend, kTextRect, kTextScroll, kTextEditable, kTextTabWidth,
		kTextSelect, kMenu,
		kPopUp, kAlert,
		kPanelCreate, kPanelShow, kPanelHide, kPanelUpdate, kPanelDestroy,
		kCall
	};

	Kind		kind;
	int32		window = 0;
	int32		view = 0;
	int32		parent = 0;
	int32		viewKind = 0;
	BRect		rect;
	std::string	text;		// a view's name, a title, a text
	std::string	label;		// a label, an entry's first text
	int32		value = 0;
	int32		value2 = 0;		// kCreateView: the view's flags
	uint32		flags = 0;
	float		number = 0;
	rgb_color	color = {0, 0, 0, 255};
	DisplayFont	font;
	BMessenger	target;
	BPoint		point;
	std::shared_ptr<const DisplayDrawing>	drawing;
	std::shared_ptr<const DisplayMenu>		menu;
	std::shared_ptr<const DisplayAlert>		alert;
	std::shared_ptr<const DisplayPanel>		panel;
	std::shared_ptr<DisplayReply>			reply;
	std::shared_ptr<std::atomic<int32>>		pending;	// pulses in flight
	std::function<void()>					call;
};

typedef std::vector<DisplayCommand> DisplayBatch;

// Flags of kCreateView.
enum {
	kDisplayCreateDisabled		= 0x01,
	kDisplayCreateHidden		= 0x02,
	kDisplayCreateDefault		= 0x04,
	kDisplayCreateReadOnly		= 0x08,
	kDisplayCreateChecked		= 0x10,
	kDisplayCreateHasColor		= 0x20,
	kDisplayCreateTransparent	= 0x40
};

// Kit-private message codes from the display to a window.
enum {
	kMsgDisplayClicked			= '_dCl',	// "view", "value"
	kMsgDisplayTextChanged		= '_dTx',	// "view", "text"
	kMsgDisplayFocus			= '_dFo',	// "view", "focused", "text"
	kMsgDisplayEnter			= '_dEn',	// "view" (0: none focused)
	kMsgDisplayShortcut			= '_dSc',	// "key", "modifiers"
	kMsgDisplayMenuChosen		= '_dMc',	// "item"
	kMsgDisplayMenusBeginning	= '_dMb',	// "token"
	kMsgDisplayMenusEnded		= '_dMe',
	kMsgDisplayMoved			= '_dMv',	// "where"
	kMsgDisplayResized			= '_dRs',	// "width", "height"
	kMsgDisplayActivated		= '_dAc',	// "active"
	kMsgDisplayMouseDown		= '_dMd',	// "view", "where", "buttons", "clicks"
	kMsgDisplayPopUpChosen		= '_dPc',	// "popup", "item" (-1: none)
	kMsgDisplayDeletePopUp		= '_dPd',	// "popup"
	kMsgDisplayRedraw			= '_dRd'
};

// A fresh id for a window, view, menu item, pop-up or panel.
int32 display_new_id();

// Sends a user event to a window or a panel's target without ever waiting:
// when the target's queue is full, the event is kept and sent again later,
// in order.
void display_send(const BMessenger& target, const BMessage& message);

// Hands a batch to the display thread; one wake-up per batch.
void display_submit(DisplayBatch&& batch);
void display_submit(DisplayCommand&& command);

// Runs `call` in the display thread and waits for it (at once when called
// from the display thread). Returns false when the display has ended.
bool display_call(const std::function<void()>& call);

// Shows an alert and waits for the button chosen (the escape index, or -1,
// when the display has ended). From the display thread itself the display
// keeps running while it waits.
int32 display_run_alert(std::shared_ptr<const DisplayAlert> alert);

// Answers computed by the display, cached.
struct DisplayFontHeight { float ascent, descent, leading; };
DisplayFontHeight display_font_height(const DisplayFont& font);
float display_string_width(const DisplayFont& font, const std::string& text);
DisplayFont display_resolve_font(const DisplayFont& font);
// The size the real widget asks for, in pixels: (width, height).
BPoint display_preferred_size(int32 viewKind, const std::string& label,
	const DisplayFont& font);
rgb_color display_ui_color(int32 which);

// The event loop, in the thread that is to be the display thread.
void display_run_event_loop();
void display_quit_event_loop();
bool display_is_running();
// The display's queue is empty and nothing is being applied.
bool display_idle();
// Whether the calling thread is the display thread.
bool display_is_display_thread();

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_PROTOCOL_H
