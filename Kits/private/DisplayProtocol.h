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
#include <type_traits>
#include <variant>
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
	kDisplayMenuBar,
	kDisplayPeakView
};

// The protocol's own values: the interface kit translates its flags into
// these (and checks, where they are the platform's numbers, that they are).
enum display_system_font {
	kDisplayOwnFont = 0,	// family and style given
	kDisplayPlainFont,
	kDisplayBoldFont,
	kDisplayFixedFont
};

enum {
	kDisplayItalicFace		= 0x01,
	kDisplayUnderscoreFace	= 0x02,
	kDisplayBoldFace		= 0x20,
	kDisplayRegularFace		= 0x40
};

// Modifiers of a menu item's shortcut and of kMsgDisplayShortcut.
enum {
	kDisplayShiftKey	= 0x01,
	kDisplayCommandKey	= 0x02,
	kDisplayOptionKey	= 0x40
};

enum display_alert_type {
	kDisplayEmptyAlert = 0,
	kDisplayInfoAlert,
	kDisplayIdeaAlert,
	kDisplayWarningAlert,
	kDisplayStopAlert
};

enum display_button_width {
	kDisplayWidthAsUsual = 0,
	kDisplayWidthFromWidest,
	kDisplayWidthFromLabel
};

// What a desktop colour is, in the desktop's palette.
enum display_color_role {
	kDisplayWindowRole = 0,
	kDisplayWindowTextRole,
	kDisplayBaseRole,
	kDisplayTextRole,
	kDisplayButtonTextRole,
	kDisplayMidRole,
	kDisplayHighlightRole,
	kDisplayHighlightedTextRole,
	kDisplayLightRole,
	kDisplayDarkRole
};

constexpr float kDisplayScrollBarWidth = 14.0f;
constexpr char kDisplayEscapeKey = 0x1b;

struct DisplayFont {
	int32		system = kDisplayPlainFont;
	std::string	family;
	std::string	style;
	float		size = 0;		// 0: the desktop font's size
	uint16		face = 0;			// kDisplayBoldFace ...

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
	uint32		modifiers = 0;		// kDisplayShiftKey ...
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
	int32		width = kDisplayWidthAsUsual;	// display_button_width
	bool		offsetSpacing = false;	// the first button stands apart
	int32		type = kDisplayInfoAlert;		// display_alert_type
	int32		escapeIndex = -1;
	// Keys that press a button besides its label's; 0: none. Escape is
	// escapeIndex.
	std::vector<char> shortcuts;
	// The window it belongs to; 0: the one in front.
	int32		owner = 0;
};

struct DisplayPanel {
	bool		save = false;
	bool		multiple = false;
	bool		filesChosen = true;		// else directories
	std::string	directory;			// empty: the working directory
	std::string	name;				// save panels: the proposed name
	BMessenger	target;
	std::shared_ptr<const BMessage> message;	// the template; null: default
	bool		hideWhenDone = true;
	std::shared_ptr<std::atomic<bool>> showing;
	std::string	buttonLabel;
	void*		source = NULL;		// "source" of B_CANCEL: the BFilePanel
};

struct DisplayCall {
	std::function<void()>			call;
	std::shared_ptr<DisplayReply>	reply;	// answered 1 once it ran
};

struct DisplayCreateWindow {
	std::string	title;
	BRect		frame;
	bool		floating = false;	// above its subset or application
	bool		onTop = false;		// above all windows
	bool		closable = true;
	bool		minimizable = true;
	bool		zoomable = true;
	bool		resizable = true;
	bool		widthResizable = true;	// with `resizable`: the user may
	bool		heightResizable = true;	// change this dimension
	BMessenger	target;
};
struct DisplayDestroyWindow {};
struct DisplayWindowTitle { std::string title; };
struct DisplayWindowFrame { BRect frame; };
// In the frame's units, as BWindow::SetSizeLimits() takes them.
struct DisplayWindowSizeLimits {
	float		minWidth = 0;
	float		maxWidth = 0;
	float		minHeight = 0;
	float		maxHeight = 0;
};
struct DisplayWindowShow {};
struct DisplayWindowHide {};
struct DisplayWindowActivate { bool active = true; };
// The window whose subset the window joins; 0: none.
struct DisplayWindowSubset { int32 owner = 0; };
struct DisplayWindowMenusReady { int32 token = 0; };

struct DisplayCreateView {
	int32		parent = 0;			// 0: the window's top view
	int32		kind = kDisplayPlainView;
	std::string	name;
	BRect		frame;
	std::string	label;				// a label, an entry's or text view's text
	bool		navigable = false;	// the keyboard moves the focus to it
	DisplayFont	font;
	bool		enabled = true;
	bool		hidden = false;
	bool		isDefault = false;
	bool		readOnly = false;
	bool		checked = false;
	bool		hasColor = false;
	bool		transparent = false;
	rgb_color	color = {0, 0, 0, 255};
	bool		flat = false;		// kDisplayBox: no border
	bool		verticalBar = false;	// kDisplayScrollView
	std::string	toolTip;			// empty: none
	std::vector<std::string> dropTypes;	// BDropTypes; empty: none
};
// `subtree`: the view and every view inside it, whose waiting text goes.
struct DisplayDestroyView { std::vector<int32> subtree; };
struct DisplayViewFrame { BRect frame; };
struct DisplayViewHidden { bool hidden = true; };
struct DisplayViewLabel { std::string label; };
// The style of a read-only text view's bytes from `offset` (bytes of the
// view's whole text, not of the command that brings it, so that appends
// joined while they wait need no shifting) up to the next run's.
struct DisplayTextRun {
	int64		offset = 0;
	rgb_color	color = {0, 0, 0, 255};
	bool		defaultColor = true;	// the palette's text colour
	uint16		face = 0;				// kDisplayBoldFace ...
};
typedef std::vector<DisplayTextRun> DisplayTextRuns;

struct DisplayViewText { std::string text; DisplayTextRuns runs; };
struct DisplayViewValue { int32 value = 0; };
struct DisplayViewEnabled { bool enabled = true; };
struct DisplayViewToolTip { std::string text; };
struct DisplayViewColor { rgb_color color; bool transparent = false; };
struct DisplayViewDefault { bool isDefault = true; };
struct DisplayViewDrawing { std::shared_ptr<const DisplayDrawing> drawing; };
// A peak envelope: bucket after bucket, each channel's minimum then
// maximum (BPeakView).
struct DisplayPeaks {
	int32				channels = 0;
	std::vector<float>	values;
};
struct DisplayViewPeaks { std::shared_ptr<const DisplayPeaks> peaks; };
struct DisplayViewFont { DisplayFont font; };
struct DisplayViewFocus { bool focused = true; };
// The files the view takes when dropped on it (BDropTypes); for view 0,
// those the window takes anywhere.
struct DisplayDropTypes { std::vector<std::string> types; };

// Offsets in text commands count UTF-16 units, as the widget does.
struct DisplayTextAppend { std::string text; DisplayTextRuns runs; };
// The view's text from byte `keep` on is replaced with `text`; `shown` is
// how many bytes the view had sent before.
struct DisplayTextReplaceTail {
	int64		keep = 0;
	int64		shown = 0;
	std::string	text;
	DisplayTextRuns runs;
};
// The bytes [start, end) of a read-only view's text give way to `text`,
// styled by `runs` (offsets of the whole text, as it is after); the bytes
// after `end` keep their style. The window syncs before it sends one, so
// that it applies before any text that follows it.
struct DisplayTextDrop {
	int64		start = 0;
	int64		end = 0;
	std::string	text;
	DisplayTextRuns runs;
};
struct DisplayTextRect { BRect rect; };
// Offsets in UTF-16 units of the text shown, 64-bit as texts may be.
struct DisplayTextScroll { int64 offset = 0; };
struct DisplayTextEditable { bool editable = true; };
// A right click in an entry asks its window for the menu to show
// (kMsgDisplayContextMenu) instead of showing the entry's own; false: the
// entry's own again.
struct DisplayEntryContextMenu { bool fromWindow = true; };
struct DisplayTextTabWidth { float width = 0; };
struct DisplayTextSelect { int64 start = 0; int64 end = 0; };
// A read-only view's selection goes to the clipboard.
struct DisplayTextCopy {};
// A read-only view highlights every occurrence of `pattern` in the rows it
// paints, ASCII letters matching either case; empty: none.
struct DisplayTextHighlight { std::string pattern; };
// A read-only view marks in its margin (left of its text rect) the lines
// starting in these byte ranges [first, second) of its whole text. Ranges
// come in order, each after those before; one starting where the last one
// ended extends it. `clear` drops the marks given before.
struct DisplayTextMarks {
	std::vector<std::pair<int64, int64>> ranges;
	bool clear = false;
};

struct DisplayMenuBarItems { std::shared_ptr<const DisplayMenu> menu; };
// Answered through `reply` when set, else by kMsgDisplayPopUpChosen to
// `target`.
struct DisplayPopUpOpen {
	int32		popup = 0;
	std::string	name;
	std::shared_ptr<const DisplayMenu> menu;
	BPoint		where;
	BMessenger	target;
	std::shared_ptr<DisplayReply> reply;
	// An entry whose own edit items (undo, cut, copy, paste, ...) come
	// first, acting on it; 0: none.
	int32		editItemsOf = 0;
};
struct DisplayAlertShow {
	std::shared_ptr<const DisplayAlert> alert;
	std::shared_ptr<DisplayReply> reply;
};
// Creating a panel that exists does nothing.
struct DisplayPanelCreate { int32 id = 0; std::shared_ptr<const DisplayPanel> panel; };
struct DisplayPanelUpdate {
	int32		id = 0;
	std::shared_ptr<const DisplayPanel> panel;
	bool		setDirectory = false;
};
// `owner`: the window the panel belongs to; 0: the one in front.
struct DisplayPanelShow { int32 id = 0; int32 owner = 0; };
struct DisplayPanelHide { int32 id = 0; };
struct DisplayPanelDestroy { int32 id = 0; };

typedef std::variant<DisplayCall,
	DisplayCreateWindow, DisplayDestroyWindow, DisplayWindowTitle,
	DisplayWindowFrame, DisplayWindowSizeLimits, DisplayWindowShow, DisplayWindowHide,
	DisplayWindowActivate, DisplayWindowSubset,
	DisplayWindowMenusReady,
	DisplayCreateView, DisplayDestroyView, DisplayViewFrame, DisplayViewHidden,
	DisplayViewLabel, DisplayViewText, DisplayViewValue, DisplayViewEnabled,
	DisplayViewColor, DisplayViewDefault, DisplayViewDrawing, DisplayViewFont,
	DisplayViewFocus, DisplayViewPeaks, DisplayViewToolTip, DisplayDropTypes,
	DisplayTextAppend, DisplayTextReplaceTail, DisplayTextDrop, DisplayTextRect, DisplayTextScroll, DisplayTextEditable, DisplayEntryContextMenu,
	DisplayTextTabWidth, DisplayTextSelect, DisplayTextCopy,
	DisplayTextHighlight, DisplayTextMarks,
	DisplayMenuBarItems, DisplayPopUpOpen, DisplayAlertShow,
	DisplayPanelCreate, DisplayPanelUpdate, DisplayPanelShow, DisplayPanelHide,
	DisplayPanelDestroy> DisplayPayload;

// One command: what it is and does is its payload; `window` and `view` say
// what it applies to (a window's and a view's queue fill them in).
struct DisplayCommand {
	template<typename Payload, typename = std::enable_if_t<
		!std::is_same_v<std::decay_t<Payload>, DisplayCommand>>>
	DisplayCommand(Payload&& what, int32 window = 0, int32 view = 0)
		:
		window(window),
		view(view),
		payload(std::forward<Payload>(what))
	{
	}

	template<typename Payload>
	bool Is() const { return std::holds_alternative<Payload>(payload); }

	int32			window;
	int32			view;
	DisplayPayload	payload;
};

typedef std::vector<DisplayCommand> DisplayBatch;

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
	kMsgDisplayContextMenu		= '_dCm',	// "view", "where" (on the screen)
	kMsgDisplayPopUpChosen		= '_dPc',	// "popup", "item" (-1: none)
	kMsgDisplayDeletePopUp		= '_dPd',	// "popup"
	kMsgDisplayRedraw			= '_dRd',
	// To a file panel's target; the Tracker kit has its looper turn it into
	// the panel's message: "message" (the template, if any), "save", "path"
	// (each).
	kMsgDisplayPanelChosen		= '_dPn'
};

// A fresh id for a window, view, menu item, pop-up or panel.
int32 display_new_id();

// Sends a user event to a window or a panel's target without waiting.
void display_send(const BMessenger& target, const BMessage& message);

// Hands a batch to the display thread; one wake-up per batch.
void display_submit(DisplayBatch&& batch);
void display_submit(DisplayCommand&& command);

// Runs `call` in the display thread and waits for it (at once when called
// from the display thread). Returns false when the display has ended.
bool display_call(const std::function<void()>& call);

// Waits until the display has applied everything submitted before, text
// appended by `window` included (0: by any window). Returns false when the
// display has ended.
bool display_sync(int32 window);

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
rgb_color display_ui_color(display_color_role role);
// The desktop's screens now, each the part windows may cover (less the
// desktop's panels), the main one first; none before the display starts.
std::vector<BRect> display_screen_frames();
// The height of a window's title bar, above its client area.
float display_title_height();

// The event loop, in the thread that is to be the display thread.
void display_run_event_loop();
void display_quit_event_loop();
bool display_is_running();
// The display's queue is empty and nothing is being applied.
bool display_idle();
// Whether the calling thread is the display thread.
bool display_is_display_thread();
// Whether one of the display's windows (or alerts, or panels) is the
// desktop's active window; false once the display has ended.
bool display_application_active();

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_PROTOCOL_H
