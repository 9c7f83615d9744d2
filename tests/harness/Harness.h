#ifndef VORLA_TEST_HARNESS_H
#define VORLA_TEST_HARNESS_H

// Drives the kits' real widgets as a person would. The kits run in this
// process on the offscreen display: a display thread of the harness runs the
// application (BApplication::Run, so Qt and the application looper run as
// in the program); the test's own thread calls these functions, which act
// on the widgets in the display thread and return when that is done.
//
// Views are found by their view names, windows by their titles. Actions do
// not wait for the windows to react; WaitUntilIdle() does.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GraphicsDefs.h>
#include <Rect.h>
#include <SupportDefs.h>

class BApplication;
class BWindow;

namespace harness {

struct WindowRef {
	int32 id = 0;
	explicit operator bool() const { return id > 0; }
};

struct ViewRef {
	int32 window = 0;
	int32 id = 0;
	explicit operator bool() const { return id > 0; }
};

struct MenuEntry {
	std::string	label;
	std::string	shortcut;		// as the menu shows it, e.g. "Ctrl+S"
	bool		enabled = true;
	bool		separator = false;
	bool		submenu = false;
};

struct AlertInfo {
	bool		shown = false;
	std::string	title;
	std::string	text;
	std::vector<std::string> buttons;
	std::string	transientFor;	// the title of the window it stays with
	bool		resizable = true;
	bool		active = false;	// in front, with the keyboard
};

struct PanelInfo {
	bool		shown = false;
	bool		save = false;
	std::string	directory;		// where the panel opened
	std::string	name;			// what its name field held then
	std::string	transientFor;	// the title of the window it stays with
};

// Starts the kits once per process; `makeApp` builds the application in the
// display thread (a plain BApplication when empty). Returns when the
// application has finished ReadyToRun(). Later calls do nothing. Call it
// before anything else asks the display a question. There is one
// application per test process; CTest runs every test in a process of its
// own. Answers to alerts and panels may be arranged before Start(), for
// those the application shows while it starts.
void Start(std::function<BApplication*()> makeApp = {});
// Quits the application and ends the display (also done at exit).
void Stop();
bool IsStarted();

// The application's windows that `wanted` takes, each asked while it is
// locked: the application's list is a snapshot that may name a window
// being deleted, whose object is not to be touched, not even by a cast.
// A window that stays locked by its own thread for a second is left out.
std::vector<BWindow*> LiveWindows(const std::function<bool(BWindow*)>& wanted);

// Every looper idle, no outbox pending, the display's queue empty: seen
// twice in a row. False after `timeout` microseconds.
bool WaitUntilIdle(bigtime_t timeout = 20000000);
// Waits, at most `timeout`, until `condition` (run in the test's thread)
// holds, letting the kits run meanwhile.
bool WaitFor(const std::function<bool()>& condition,
	bigtime_t timeout = 10000000);

// Windows the display shows (hidden ones only when asked for).
WindowRef FindWindow(const std::string& title, bool includeHidden = false);
std::vector<std::string> WindowTitles(bool includeHidden = false);
bool IsShown(WindowRef window);
bool IsActive(WindowRef window);
BRect WindowFrame(WindowRef window);
// True when `floating` is a Qt child window of `owner` (floats above it).
bool FloatsAbove(WindowRef floating, WindowRef owner);

ViewRef FindView(WindowRef window, const std::string& name);
// The widget's geometry in its parent's coordinates, inclusive edges.
BRect Geometry(ViewRef view);
// The widget's geometry in the coordinates of `ancestor`, a view that
// contains it; an invalid rectangle when it does not.
BRect GeometryIn(ViewRef view, ViewRef ancestor);
// The widget's geometry in its window's coordinates (where DropFiles and
// ClickAt points of the window are given).
BRect GeometryInWindow(ViewRef view);
std::string Text(ViewRef view);
std::string Label(ViewRef view);
// The widget's tooltip as the display shows it; "" for none.
std::string ToolTip(ViewRef view);
std::string SelectedText(ViewRef view);
bool IsChecked(ViewRef view);
bool IsEnabled(ViewRef view);
bool IsVisible(ViewRef view);
bool HasFocus(ViewRef view);
bool IsDefaultButton(ViewRef view);
// The size the real widget asks for (its size hint), in pixels.
BPoint SizeHint(ViewRef view);
// The entry box of a text control.
ViewRef EntryOf(ViewRef textControl);

// Clicks into the field and types, one key at a time.
void TypeInto(ViewRef view, const std::string& text);
void Type(const std::string& text);
void SelectAllAndType(ViewRef view, const std::string& text);
void PressEnter();
void PressTab();
void PressEscape();
// Ctrl+key in the active window (or in `window`), as a person presses it.
void PressShortcut(char key, bool shift = false);
void PressShortcut(WindowRef window, char key, bool shift = false);
void MoveFocusAway();
void Click(ViewRef view);
void ClickAt(ViewRef view, BPoint where);
void ActivateWindow(WindowRef window);
// Makes a window of another program the active one, as a person who turns
// to another program does: no window of the application is active then.
// Closed again by CloseOtherProgram().
void ActivateOtherProgram();
void CloseOtherProgram();
void MoveWindowAsUser(WindowRef window, BPoint where);
// Gives the window's client area `size` pixels, as dragging its edge does.
void ResizeWindowAsUser(WindowRef window, BPoint size);
void CloseWindowAsUser(WindowRef window);

// Opens the menu bar's menus along `path` (as a click would, so the window's
// MenusBeginning() runs first) and chooses the last item. False when an
// item is missing or disabled.
bool ChooseMenuItem(WindowRef window, const std::vector<std::string>& path);
std::vector<MenuEntry> MenuItems(WindowRef window,
	const std::vector<std::string>& path);
// The pop-up menu that is open now.
std::vector<std::string> PopUpItems();
// The items of the pop-up menu open now (or of an entry's own context
// menu), as MenuItems gives them, separators too.
std::vector<MenuEntry> PopUpEntries();
// Right-clicks the middle of a view (of a text control: of its entry box),
// where a person opens a context menu.
void OpenContextMenu(ViewRef view);
bool ChoosePopUpItem(const std::string& label);
// Closes the pop-up menu open now, or an entry's own context menu.
bool ClosePopUp();

// What the drag source learns of a drag: whether the window would take it
// where the pointer is (asked at every move, before any drop), and whether
// it took the drop.
struct DragAnswer {
	bool acceptedOnMove = false;
	bool acceptedOnDrop = false;
	// The window answered with a move: the source would take the files away.
	bool moved = false;
	bool proposedMove = false;	// the drag source asked for a move
};

// Drags the files from outside to `where` and drops them there, as a file
// manager does; true when the window took the drop.
bool DropFiles(WindowRef window, BPoint where,
	const std::vector<std::string>& paths);
// The same; `drop` false moves the pointer away again instead.
DragAnswer DragFilesOver(WindowRef window, BPoint where,
	const std::vector<std::string>& paths, bool drop = true);
// The same, with the source offering a move and asking for it, as a file
// manager does while Shift is held.
DragAnswer DropFilesAskingForAMove(WindowRef window, BPoint where,
	const std::vector<std::string>& paths);
// Drags plain text from another program and drops it at `where`.
DragAnswer DropText(WindowRef window, BPoint where, const std::string& text);

// Arranges that the next alert to appear is answered with button `index`
// (-1: the Escape key). The result tells what the alert said once it has
// been answered (read it after WaitUntilIdle()).
std::shared_ptr<AlertInfo> AnswerNextAlert(int32 index);
// An alert that is showing now (waits at most `timeout` for one).
AlertInfo WaitForAlert(bigtime_t timeout = 10000000);
bool PressAlertButton(int32 index);
bool PressEscapeInAlert();
int32 CountAlerts();

// Arranges that the next file panel is answered: with the file `path` (for
// a save panel, the file to save as), or cancelled when empty.
std::shared_ptr<PanelInfo> AnswerNextFilePanel(const std::string& path);
std::shared_ptr<PanelInfo> AnswerNextFilePanel(
	const std::vector<std::string>& paths);
int32 CountShownPanels();

bool Screenshot(WindowRef window, const std::string& pngPath);
// Where a test puts a screenshot someone may look at later: a "screenshots"
// folder in the test's working directory (the build tree), the file named
// after the running test and `name`. Nothing stands at the path yet, so
// tests running at the same time never share a file, nor does a test find
// an earlier run's picture.
std::string ScreenshotPath(const std::string& name);
std::string ClipboardText();
// The alert that is showing now, as a picture.
bool ScreenshotAlert(const std::string& pngPath);
// Turns the mouse wheel over a view by `steps` notches, away from the
// reader (up) when positive.
void TurnWheel(ViewRef view, int steps);
// Clicks into a view and presses a key as Qt names it ("End",
// "Ctrl+End", "PgUp").
void PressKeyIn(ViewRef view, const std::string& key);
// The line of a read-only text view's text that holds its top row, as it
// is on the screen now.
std::string TopVisibleLine(ViewRef view);
// The lines of a read-only text view's text that its margin marks, as the
// display has them now, their newlines left out.
std::vector<std::string> MarkedLines(ViewRef view);
// How many lines a text view's text takes as the display wraps it.
int32 VisualLineCount(ViewRef view);
// The colour the display shows at a point of a view (view coordinates).
bool PixelAt(ViewRef view, BPoint where, rgb_color* color);
// The colours at many points of one picture of the view; empty when the
// view is not there, a point outside it black and transparent.
std::vector<rgb_color> PixelsAt(ViewRef view, const std::vector<BPoint>& points);

// Keeps the display thread busy, as a long paint would, until
// ReleaseDisplay(): what windows submit meanwhile waits.
void HoldDisplay();
void ReleaseDisplay();
// What waits for the display: commands in its queue, bytes of text to
// append.
size_t QueuedDisplayCommands();
size_t WaitingTextBytes();
// Whether the scroll view's bar stands at its end (and there is something
// to scroll).
bool IsScrolledToEnd(ViewRef scrollView);

}	// namespace harness

#endif	// VORLA_TEST_HARNESS_H
