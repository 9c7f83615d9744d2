/*
 * Runs a window as a looper that mirrors itself to the display. Changes to the window and its
 * views are queued in an outbox; a flush first records the dirty views, then hands everything over
 * as one batch, at the outermost unlock, in Run() or on request. In the other direction the
 * display posts messages, which DispatchMessage() turns into updates of the window's state, hook
 * calls, and button, menu and shortcut actions. Views are matched with display messages by id, so
 * a message for a view that has left the window finds nothing.
 */
#include <Window.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <Application.h>
#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include <InterfacePrivate.h>
#include <LooperList.h>
#include <ScreenPlacement.h>

using BPrivate::DisplayCommand;

namespace BPrivate {

// A finite number, so that clamping a size needs no special case for a missing limit.
const float kUnlimitedSize = 1e9f;

// What a window keeps that its header does not show.
struct WindowState {
	// Commands queued under the lock, handed over at the outermost unlock.
	std::vector<DisplayCommand>		outbox;
	// Filled when a view is attached and emptied when it is detached; the views are not owned
	// through it.
	std::map<int32, BView*>			views;		// by display id
	// Menus still listed here when the window is deleted are deleted with it.
	std::map<int32, BPopUpMenu*>	popUps;		// open asynchronously
	// The one window whose subset this one is in; 0: none.
	int32							subsetOwner = 0;
	// Key and modifiers are stored in the normal form of shortcut_key() and shortcut_modifiers(),
	// so they can be compared directly.
	struct Shortcut {
		uint32			key;		// lower case, or a function key
		uint32			modifiers;	// those compared
		std::unique_ptr<BMessage> message;
		// NULL sends the message to the window itself.
		BHandler*		target;
	};
	std::vector<Shortcut>			shortcuts;
	float							minWidth = 0;
	float							maxWidth = kUnlimitedSize;
	float							minHeight = 0;
	float							maxHeight = kUnlimitedSize;
};

}	// namespace BPrivate

namespace {

// In microseconds, so half a second.
const bigtime_t kDefaultPulseRate = 500000;
// The modifiers that tell one shortcut of a key from another.
const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_OPTION_KEY;


bool
is_function_key(uint32 key)
{
	return key >= B_F1_KEY && key <= B_F12_KEY;
}


uint32
shortcut_key(uint32 key)
{
	// Masking to one byte keeps tolower() within the range it is defined for. 'S' becomes 's', so
	// both name the same shortcut, while function keys keep their full value.
	return is_function_key(key) ? key : (uint32)tolower((int)(key & 0xff));
}


// What the display reports with the key: Ctrl always, but with Escape and
// the function keys.
uint32
shortcut_modifiers(uint32 key, uint32 modifiers)
{
	// 'S' added with B_SHIFT_KEY is stored with shift and command, while F5 added with
	// B_COMMAND_KEY is stored with no modifier.
	if (key == B_ESCAPE || is_function_key(key))
		return modifiers & (B_SHIFT_KEY | B_OPTION_KEY);
	return (modifiers | B_COMMAND_KEY) & kShortcutModifiers;
}

// Marks an Enter the window has put back into its own queue.
const char* const kEnterRequeuedField = "_requeued";

void
look_and_feel(window_type type, window_look* look, window_feel* feel)
{
	*feel = B_NORMAL_WINDOW_FEEL;
	switch (type) {
		case B_DOCUMENT_WINDOW:
			*look = B_DOCUMENT_WINDOW_LOOK;
			break;
		case B_MODAL_WINDOW:
			*look = B_MODAL_WINDOW_LOOK;
			*feel = B_MODAL_APP_WINDOW_FEEL;
			break;
		case B_BORDERED_WINDOW:
			*look = B_BORDERED_WINDOW_LOOK;
			break;
		case B_FLOATING_WINDOW:
			*look = B_FLOATING_WINDOW_LOOK;
			*feel = B_FLOATING_APP_WINDOW_FEEL;
			break;
		// Titled windows and any type not named above come here and keep the normal feel.
		default:
			*look = B_TITLED_WINDOW_LOOK;
			break;
	}
}


void
for_each_view(BView* view, const std::function<void(BView*)>& call)
{
	// Visits a view before its children, starting with the given view itself.
	call(view);
	for (int32 i = 0; BView* child = view->ChildAt(i); i++)
		for_each_view(child, call);
}


BView*
deepest_view_at(BView* view, BPoint point)
{
	// Later children lie above earlier ones, so the search runs backwards and settles on the first
	// hit without trying the siblings below it. For a child at 10, 20 the point 15, 25 goes on as
	// 5, 5. If no grandchild is hit, the child itself is the answer.
	for (int32 i = view->CountChildren() - 1; i >= 0; i--) {
		BView* child = view->ChildAt(i);
		if (child->IsHidden() || !child->Frame().Contains(point))
			continue;
		BPoint inner = point;
		child->ConvertFromParent(&inner);
		return deepest_view_at(child, inner);
	}
	return view;
}

}	// namespace


BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags,
	uint32)
	:
	BLooper(title)
{
	window_look look;
	window_feel feel;
	look_and_feel(type, &look, &feel);
	_Init(frame, title, look, feel, flags);
}


BWindow::BWindow(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags, uint32)
	:
	BLooper(title)
{
	_Init(frame, title, look, feel, flags);
}


void
BWindow::_Init(BRect frame, const char* title, window_look look,
	window_feel feel, uint32 flags)
{
	BPrivate::ensure_display_driver();
	BPrivate::register_window(this, this);

	// _Queue() relies on this id and on fPrivate, so both must be set before the create command at
	// the end.
	fDisplayId = BPrivate::display_new_id();
	fFrame = frame;
	fTitle = strdup(title != NULL ? title : "");
	fLook = look;
	fFeel = feel;
	fFlags = flags;
	fShown = false;
	// Counts how often the window is hidden; it is on screen at 0. Starting at 1 makes the first
	// Show() bring it up.
	fShowLevel = 1;
	fActive = false;
	fFlushing = false;
	fPulseRate = kDefaultPulseRate;
	fPulsing = false;
	fFocus = NULL;
	fDefaultButton = NULL;
	fPrivate = new BPrivate::WindowState;

	// The top view gets its window directly, without _Attach(). It therefore has no display id, is
	// never created on the display, and its children name parent 0.
	fTopView = new BView(Bounds(), "_top_", B_FOLLOW_ALL_SIDES, 0);
	fTopView->fWindow = this;

	BPrivate::DisplayCreateWindow create;
	create.title = fTitle;
	create.frame = fFrame;
	create.floating = look == B_FLOATING_WINDOW_LOOK
		|| feel == B_FLOATING_SUBSET_WINDOW_FEEL
		|| feel == B_FLOATING_APP_WINDOW_FEEL
		|| feel == B_FLOATING_ALL_WINDOW_FEEL;
	create.onTop = feel == B_FLOATING_ALL_WINDOW_FEEL
		|| feel == B_MODAL_ALL_WINDOW_FEEL;
	create.closable = (flags & B_NOT_CLOSABLE) == 0;
	create.minimizable = (flags & B_NOT_MINIMIZABLE) == 0;
	create.zoomable = (flags & B_NOT_ZOOMABLE) == 0;
	create.resizable = (flags & B_NOT_RESIZABLE) == 0;
	create.widthResizable = (flags & B_NOT_H_RESIZABLE) == 0;
	create.heightResizable = (flags & B_NOT_V_RESIZABLE) == 0;
	// Where the display sends its messages for this window.
	create.target = BMessenger(this);
	// Only waits in the outbox for now; Run() or an earlier flush hands it over.
	_Queue(std::move(create));
}


BWindow::~BWindow()
{
	// The subclass is gone by now; its views go the same way as on the
	// platform: detached first, then deleted.
	while (BView* child = fTopView->ChildAt(0)) {
		fTopView->RemoveChild(child);
		delete child;
	}
	fTopView->fWindow = NULL;
	delete fTopView;

	// What still waits, such as the destroy commands of the views just removed, is dropped, and
	// the window's own destroy command goes out directly instead of through the outbox.
	fPrivate->outbox.clear();
	BPrivate::display_submit(DisplayCommand(BPrivate::DisplayDestroyWindow(),
		fDisplayId));

	for (auto& popup : fPrivate->popUps)
		delete BPrivate::popup_take(popup.first);
	delete fPrivate;
	free(fTitle);
}


void
BWindow::Quit()
{
	BLooper::Quit();
}


thread_id
BWindow::Run()
{
	// Sends what the constructors queued before the looper's thread starts.
	_FlushOutbox();
	return BLooper::Run();
}


void
BWindow::_OutermostUnlock()
{
	_FlushOutbox();
	BLooper::_OutermostUnlock();
}


void
BWindow::_Queue(DisplayCommand&& command) const
{
	// Commands from views already carry the window id; those the window makes itself get it here.
	// The outbox has no lock of its own, so the window must be locked.
	if (command.window == 0)
		command.window = fDisplayId;
	fPrivate->outbox.push_back(std::move(command));
}


void
BWindow::_DrawDirtyViews(BView* view)
{
	// A menu bar changed since it was last sent goes out with this flush too.
	if (BMenuBar* bar = dynamic_cast<BMenuBar*>(view)) {
		if (bar->fMenuDirty)
			bar->_SendMenu();
	}
	if (view->fDirty && view->fDisplayId != 0) {
		// Cleared before Draw(), so that an Invalidate() made inside it survives and causes
		// another recording at the next flush.
		view->fDirty = false;
		if ((view->fFlags & B_WILL_DRAW) != 0) {
			std::vector<BPrivate::DisplayDrawOp>* drawing
				= new std::vector<BPrivate::DisplayDrawOp>;
			delete view->fDrawing;
			view->fDrawing = drawing;
			// Drawing calls are recorded only between these two assignments; outside them
			// _Record() discards them.
			view->fRecording = true;
			view->Draw(view->Bounds());
			view->fRecording = false;
			// An empty recording is sent only to wipe an earlier one. With 0, 3, 0 and 0
			// operations in four successive draws, the second and third are sent.
			if (!drawing->empty() || !view->fSentEmptyDrawing) {
				// The command gets its own copy, so the view can replace its list while the
				// display still reads this one.
				view->_QueueCommand(BPrivate::DisplayViewDrawing{
					std::make_shared<const BPrivate::DisplayDrawing>(*drawing)});
			}
			view->fSentEmptyDrawing = drawing->empty();
		}
	}
	// Indexed because Draw() may change the children.
	for (size_t i = 0; i < view->fChildren.size(); i++)
		_DrawDirtyViews(view->fChildren[i]);
}


void
BWindow::_FlushOutbox()
{
	// Draw() may itself cause a flush, by calling Flush() for instance. The outer flush is still
	// running and will send whatever has been queued meanwhile.
	if (fFlushing)
		return;
	fFlushing = true;
	// Recording comes before the outbox is emptied, so that drawings travel in the same batch as
	// the changes that caused them.
	for (size_t i = 0; i < fTopView->fChildren.size(); i++)
		_DrawDirtyViews(fTopView->fChildren[i]);
	if (!fPrivate->outbox.empty()) {
		BPrivate::DisplayBatch batch;
		// Swapping leaves the outbox empty before the batch is handed over.
		batch.swap(fPrivate->outbox);
		BPrivate::display_submit(std::move(batch));
	}
	fFlushing = false;
}


void
BWindow::Flush() const
{
	const_cast<BWindow*>(this)->_FlushOutbox();
}


void
BWindow::Sync() const
{
	// Commands still in the outbox must be handed over before display_sync() is called.
	Flush();
	BPrivate::display_sync(fDisplayId);
}


// #pragma mark - views


void
BWindow::_RegisterView(BView* view)
{
	fPrivate->views[view->fDisplayId] = view;
}


void
BWindow::_UnregisterView(BView* view)
{
	fPrivate->views.erase(view->fDisplayId);
}


BView*
BWindow::_ViewForId(int32 id) const
{
	auto found = fPrivate->views.find(id);
	// NULL is an ordinary answer: the view may have been detached after the display sent its
	// message.
	return found != fPrivate->views.end() ? found->second : NULL;
}


void
BWindow::AddChild(BView* child, BView* before)
{
	// The top view always has its window, so the child is attached at once, even before the window
	// is shown.
	fTopView->AddChild(child, before);
}


bool
BWindow::RemoveChild(BView* child)
{
	return fTopView->RemoveChild(child);
}


int32
BWindow::CountChildren() const
{
	return fTopView->CountChildren();
}


BView*
BWindow::ChildAt(int32 index) const
{
	return fTopView->ChildAt(index);
}


BView*
BWindow::FindView(const char* viewName) const
{
	return fTopView->FindView(viewName);
}


BView*
BWindow::FindView(BPoint point) const
{
	if (!Bounds().Contains(point))
		return NULL;
	BView* view = deepest_view_at(fTopView, point);
	// The internal top view is never handed out; a point over no child gives NULL. So does any
	// point while the window is hidden, since all its views then count as hidden.
	return view != fTopView ? view : NULL;
}


BView*
BWindow::CurrentFocus() const
{
	return fFocus;
}


void
BWindow::_SetFocus(BView* view, bool tellDisplay)
{
	BView* old = fFocus;
	fFocus = view;
	if (!tellDisplay)
		return;
	// The view gaining the focus gets the only command; the old one is told just when nothing
	// takes its place.
	if (view != NULL) {
		view->_QueueCommand(BPrivate::DisplayViewFocus{true});
	} else if (old != NULL) {
		old->_QueueCommand(BPrivate::DisplayViewFocus{false});
	}
}


void
BWindow::SetDefaultButton(BButton* button)
{
	if (button == fDefaultButton)
		return;
	BButton* old = fDefaultButton;
	// The button is not owned. _Detach() clears this pointer when the button leaves the window.
	fDefaultButton = button;
	if (old != NULL) {
		old->fDefault = false;
		old->_QueueCommand(BPrivate::DisplayViewDefault{false});
	}
	if (button != NULL) {
		button->fDefault = true;
		button->_QueueCommand(BPrivate::DisplayViewDefault{true});
	}
}


BButton*
BWindow::DefaultButton() const
{
	return fDefaultButton;
}


BMenuBar*
BWindow::KeyMenuBar() const
{
	// Only direct children of the window are looked at, and the first menu bar wins; one nested in
	// another view is not found.
	for (int32 i = 0; BView* child = ChildAt(i); i++) {
		if (BMenuBar* bar = dynamic_cast<BMenuBar*>(child))
			return bar;
	}
	return NULL;
}


// #pragma mark - showing and geometry


void
BWindow::Show()
{
	if (!fShown && Thread() < 0) {
		// The first Show() starts the thread; the constructing thread still
		// holds the lock, which Run() gives up.
		fShown = true;
		// Hide() before the first Show() leaves the level at 1 here: the thread starts, but the
		// window stays off the screen until the next Show().
		if (--fShowLevel == 0)
			_ShowOnScreen();
		Run();
		return;
	}
	if (!Lock())
		return;
	fShown = true;
	if (--fShowLevel == 0)
		_ShowOnScreen();
	Unlock();
}


// A recorded or computed position may lie off the screens there are now:
// the window is moved so that it can be reached, title bar and all.
void
BWindow::_ShowOnScreen()
{
	BRect placed = BPrivate::frame_on_screen(BPrivate::display_screen_frames(),
		fFrame, BPrivate::display_title_height());
	if (placed.LeftTop() != fFrame.LeftTop()) {
		// Queued ahead of the show command, so the window appears in its final place. MoveTo()
		// does not call the hook, hence the explicit FrameMoved().
		MoveTo(placed.LeftTop());
		FrameMoved(placed.LeftTop());
	}
	_Queue(BPrivate::DisplayWindowShow());
}


void
BWindow::Hide()
{
	if (!Lock())
		return;
	// Only the step from 0 to 1 hides the window. After two calls the level is 2, and two Show()
	// calls are needed to bring it back.
	if (++fShowLevel == 1) {
		_Queue(BPrivate::DisplayWindowHide());
	}
	Unlock();
}


bool
BWindow::IsHidden() const
{
	return fShowLevel > 0;
}


void
BWindow::Activate(bool active)
{
	if (!Lock())
		return;
	_Queue(BPrivate::DisplayWindowActivate{active});
	Unlock();
}


bool
BWindow::IsActive() const
{
	return fActive;
}


BRect
BWindow::Frame() const
{
	return fFrame;
}


BRect
BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}


void
BWindow::MoveTo(BPoint point)
{
	MoveTo(point.x, point.y);
}


void
BWindow::MoveTo(float x, float y)
{
	if (x == fFrame.left && y == fFrame.top)
		return;
	fFrame.OffsetTo(x, y);
	_Queue(BPrivate::DisplayWindowFrame{fFrame});
}


void
BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}


void
BWindow::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}


void
BWindow::ResizeBy(float dx, float dy)
{
	const BPrivate::WindowState& limits = *fPrivate;
	// The wanted size is clamped, and the step is worked out again from it: at width 100 with a
	// maximum of 120, a dx of 50 becomes 20. FrameResized() is not called from here, only for
	// resizes the display reports.
	dx = std::clamp(fFrame.Width() + dx, limits.minWidth, limits.maxWidth)
		- fFrame.Width();
	dy = std::clamp(fFrame.Height() + dy, limits.minHeight, limits.maxHeight)
		- fFrame.Height();
	if (dx == 0 && dy == 0)
		return;
	_Resized(dx, dy);
	_Queue(BPrivate::DisplayWindowFrame{fFrame});
}


void
BWindow::SetSizeLimits(float minWidth, float maxWidth, float minHeight,
	float maxHeight)
{
	BPrivate::WindowState& limits = *fPrivate;
	limits.minWidth = std::max(0.0f, minWidth);
	// A maximum below the minimum is raised to it, because std::clamp() requires ordered bounds.
	// Limits of 200 and 100 thus fix the width at 200.
	limits.maxWidth = std::max(limits.minWidth, maxWidth);
	limits.minHeight = std::max(0.0f, minHeight);
	limits.maxHeight = std::max(limits.minHeight, maxHeight);
	_Queue(BPrivate::DisplayWindowSizeLimits{limits.minWidth, limits.maxWidth,
		limits.minHeight, limits.maxHeight});
	// As the platform does: the window takes a size within them at once.
	ResizeBy(0, 0);
}


void
BWindow::GetSizeLimits(float* minWidth, float* maxWidth, float* minHeight,
	float* maxHeight) const
{
	if (minWidth != NULL)
		*minWidth = fPrivate->minWidth;
	if (maxWidth != NULL)
		*maxWidth = fPrivate->maxWidth;
	if (minHeight != NULL)
		*minHeight = fPrivate->minHeight;
	if (maxHeight != NULL)
		*maxHeight = fPrivate->maxHeight;
}


void
BWindow::_Resized(float dx, float dy)
{
	fFrame.right += dx;
	fFrame.bottom += dy;
	// The top view's frame is set directly, so its children have to be told of the change here.
	// Both ResizeBy() and resizes from the display pass through this method.
	fTopView->fFrame = Bounds();
	for (size_t i = 0; i < fTopView->fChildren.size(); i++)
		fTopView->fChildren[i]->_ParentResized(dx, dy);
}


void
BWindow::SetTitle(const char* title)
{
	free(fTitle);
	fTitle = strdup(title != NULL ? title : "");
	SetName(fTitle);
	_Queue(BPrivate::DisplayWindowTitle{fTitle});
}


void
BWindow::SetDropTypes(const BDropTypes& types)
{
	_Queue(BPrivate::DisplayDropTypes{types.Types()});
}


const char* BWindow::Title() const { return fTitle; }
window_look BWindow::Look() const { return fLook; }
window_feel BWindow::Feel() const { return fFeel; }
uint32 BWindow::Flags() const { return fFlags; }


status_t
BWindow::AddToSubset(BWindow* window)
{
	if (window == NULL || window == this
		|| (fFeel != B_FLOATING_SUBSET_WINDOW_FEEL
			&& fFeel != B_MODAL_SUBSET_WINDOW_FEEL))
		return B_BAD_VALUE;
	// The display floats a window above one owner: the last one added.
	fPrivate->subsetOwner = window->fDisplayId;
	_Queue(BPrivate::DisplayWindowSubset{window->fDisplayId});
	return B_OK;
}


status_t
BWindow::RemoveFromSubset(BWindow* window)
{
	// Only the current owner can be removed. After adding A and then B, removing A gives
	// B_BAD_VALUE and B stays the owner.
	if (window == NULL || window->fDisplayId != fPrivate->subsetOwner)
		return B_BAD_VALUE;
	fPrivate->subsetOwner = 0;
	_Queue(BPrivate::DisplayWindowSubset{0});
	return B_OK;
}


void
BWindow::SetPulseRate(bigtime_t rate)
{
	if (rate < 0)
		return;
	fPulseRate = rate;
	// Makes _UpdatePulse() see a change even when pulses are already running; otherwise it would
	// return early and the old interval would stay.
	fPulsing = false;
	_UpdatePulse();
}


bigtime_t
BWindow::PulseRate() const
{
	return fPulseRate;
}


void
BWindow::_UpdatePulse()
{
	bool wanted = false;
	for_each_view(fTopView, [&wanted](BView* view) {
		if ((view->Flags() & B_PULSE_NEEDED) != 0)
			wanted = true;
	});
	// One view that wants pulses is enough, and the interval is set only when the answer changes.
	if (wanted == fPulsing)
		return;
	fPulsing = wanted;
	_SetPulseInterval(wanted ? fPulseRate : 0);
}


void
BWindow::_Pulse(BView* view)
{
	// Every pulse walks the whole tree, but only views with the flag get the call.
	if (view != fTopView && (view->Flags() & B_PULSE_NEEDED) != 0)
		view->Pulse();
	for (size_t i = 0; i < view->fChildren.size(); i++)
		_Pulse(view->fChildren[i]);
}


void
BWindow::ConvertToScreen(BPoint* point) const
{
	// The window's frame is in screen coordinates, so its origin is the whole offset.
	point->x += fFrame.left;
	point->y += fFrame.top;
}


BPoint
BWindow::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}


void
BWindow::ConvertToScreen(BRect* rect) const
{
	rect->OffsetBy(fFrame.left, fFrame.top);
}


BRect
BWindow::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}


void
BWindow::ConvertFromScreen(BPoint* point) const
{
	point->x -= fFrame.left;
	point->y -= fFrame.top;
}


BPoint
BWindow::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}


void
BWindow::ConvertFromScreen(BRect* rect) const
{
	rect->OffsetBy(-fFrame.left, -fFrame.top);
}


BRect
BWindow::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}


// #pragma mark - hooks


void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}
void BWindow::MenusBeginning() {}
void BWindow::MenusEnded() {}
void BWindow::WindowActivated(bool) {}


void
BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


// #pragma mark - messages


void
BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
		// Pulses and display messages are dealt with here and never reach the given handler;
		// everything else takes the looper's usual way.
		case B_PULSE:
			_Pulse(fTopView);
			return;
		case BPrivate::kMsgDisplayClicked:
		case BPrivate::kMsgDisplayTextChanged:
		case BPrivate::kMsgDisplayContextMenu:
		case BPrivate::kMsgDisplayFocus:
		case BPrivate::kMsgDisplayEnter:
		case BPrivate::kMsgDisplayShortcut:
		case BPrivate::kMsgDisplayMenuChosen:
		case BPrivate::kMsgDisplayMenusBeginning:
		case BPrivate::kMsgDisplayMenusEnded:
		case BPrivate::kMsgDisplayMoved:
		case BPrivate::kMsgDisplayResized:
		case BPrivate::kMsgDisplayActivated:
		case BPrivate::kMsgDisplayMouseDown:
		case BPrivate::kMsgDisplayPopUpChosen:
		case BPrivate::kMsgDisplayDeletePopUp:
			_HandleDisplayMessage(message);
			return;
	}
	BLooper::DispatchMessage(message, handler);
}


void
BWindow::_HandleDisplayMessage(BMessage* message)
{
	BView* view = _ViewForId(message->GetInt32("view", 0));
	switch (message->what) {
		case BPrivate::kMsgDisplayClicked:
		case BPrivate::kMsgDisplayTextChanged:
		case BPrivate::kMsgDisplayContextMenu:
			// The view may have gone since the message was sent.
			if (view != NULL)
				view->_DisplayEvent(message);
			break;
		case BPrivate::kMsgDisplayFocus:
			_HandleFocus(message);
			break;
		case BPrivate::kMsgDisplayEnter:
			// The keys typed before Enter have the window post messages to
			// itself (a field's modification messages), which queue behind
			// an Enter the display has already sent. Enter goes behind them,
			// so that the default button answers as the typing left it,
			// however late this thread reads the keys.
			if (!message->GetBool(kEnterRequeuedField, false)) {
				// The copy carries the mark by which the second pass recognizes it and acts on it.
				BMessage requeued(*message);
				requeued.AddBool(kEnterRequeuedField, true);
				PostMessage(&requeued);
			} else
				_HandleEnter(message->GetInt32("view", 0));
			break;
		case BPrivate::kMsgDisplayShortcut:
			_HandleShortcut((uint32)message->GetInt32("key", 0),
				(uint32)message->GetInt32("modifiers", 0));
			break;
		case BPrivate::kMsgDisplayMenuChosen:
			_HandleMenuChosen(message->GetInt32("item", 0));
			break;
		case BPrivate::kMsgDisplayMenusBeginning:
		{
			BMenuBar* bar = KeyMenuBar();
			// The items are refreshed before MenusBeginning(), so that the hook works on current
			// menus and has the last word.
			if (bar != NULL)
				bar->_RefreshAll();
			MenusBeginning();
			// The rebuilt menus must reach the display before the answer.
			if (bar != NULL && bar->fMenuDirty)
				bar->_SendMenu();
			// Returns the display's token, and is queued behind any menu sent above.
			_Queue(BPrivate::DisplayWindowMenusReady{
				message->GetInt32("token", 0)});
			break;
		}
		case BPrivate::kMsgDisplayMenusEnded:
			MenusEnded();
			break;
		case BPrivate::kMsgDisplayMoved:
		{
			BPoint where = message->GetPoint("where", fFrame.LeftTop());
			// The frame is set directly, not through MoveTo(), which would send the display its
			// own move back.
			fFrame.OffsetTo(where);
			FrameMoved(where);
			break;
		}
		case BPrivate::kMsgDisplayResized:
		{
			float width = message->GetFloat("width", fFrame.Width());
			float height = message->GetFloat("height", fFrame.Height());
			// A missing field falls back to the present size, which gives a step of 0.
			_Resized(width - fFrame.Width(), height - fFrame.Height());
			FrameResized(width, height);
			break;
		}
		case BPrivate::kMsgDisplayActivated:
			fActive = message->GetBool("active", false);
			WindowActivated(fActive);
			break;
		case BPrivate::kMsgDisplayMouseDown:
			if (view != NULL)
				view->MouseDown(message->GetPoint("where", BPoint(0, 0)));
			break;
		case BPrivate::kMsgDisplayPopUpChosen:
			_HandlePopUpChosen(message->GetInt32("popup", 0),
				message->GetInt32("item", -1));
			break;
		case BPrivate::kMsgDisplayDeletePopUp:
		{
			int32 id = message->GetInt32("popup", 0);
			// Erasing an id that is not listed does nothing, which happens when another window
			// passed the menu on to this one.
			fPrivate->popUps.erase(id);
			delete BPrivate::popup_take(id);
			break;
		}
	}
}


void
BWindow::_HandleFocus(BMessage* message)
{
	BView* view = _ViewForId(message->GetInt32("view", 0));
	if (view == NULL)
		return;
	if (message->GetBool("focused", false)) {
		fFocus = view;
		return;
	}
	// If another view has been made the focus meanwhile, its entry must stay.
	if (fFocus == view)
		fFocus = NULL;
	BTextView* entry = dynamic_cast<BTextView*>(view);
	// The text view inside a BTextControl reports to its control that the user has left the field.
	if (entry != NULL && entry->fEntry) {
		if (BTextControl* control = dynamic_cast<BTextControl*>(entry->fParent))
			control->_UserLeft();
	}
}


void
BWindow::_HandleEnter(int32 id)
{
	BView* view = _ViewForId(id);
	// A cast of NULL gives NULL, so Enter without a known view goes straight on to the default
	// button.
	BTextView* entry = dynamic_cast<BTextView*>(view);
	if (entry != NULL && entry->fEntry) {
		if (BTextControl* control = dynamic_cast<BTextControl*>(entry->fParent))
			control->_Commit();
	}
	// Tested after the commit, which may have enabled, disabled or replaced the button.
	if (fDefaultButton != NULL && fDefaultButton->IsEnabled()
		&& fDefaultButton->Window() == this)
		fDefaultButton->Invoke();
}


void
BWindow::_HandleShortcut(uint32 key, uint32 modifiers)
{
	BMenuBar* bar = KeyMenuBar();
	if (bar != NULL && !is_function_key(key)) {
		// Menus that MenusBeginning() fills must have their shortcuts
		// before they were ever opened.
		bar->_RefreshAll();
		MenusBeginning();
		BMenuItem* item = bar->_FindShortcut((char)key, modifiers);
		MenusEnded();
		if (item != NULL) {
			item->Invoke();
			return;
		}
	}
	// The window's own shortcuts come second: a matching menu item takes precedence. Function keys
	// skip the menus altogether.
	_InvokeShortcut(key, modifiers);
}


void
BWindow::AddShortcut(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target)
{
	// Each combination has at most one entry, so a new shortcut replaces the old one. With a NULL
	// message the call only removes.
	RemoveShortcut(key, modifiers);
	if (message == NULL)
		return;
	// The window takes ownership of the message and frees it with the entry.
	fPrivate->shortcuts.push_back({shortcut_key(key),
		shortcut_modifiers(key, modifiers), std::unique_ptr<BMessage>(message),
		target});
}


void
BWindow::RemoveShortcut(uint32 key, uint32 modifiers)
{
	auto& shortcuts = fPrivate->shortcuts;
	const uint32 wanted = shortcut_key(key);
	const uint32 wantedModifiers = shortcut_modifiers(key, modifiers);
	shortcuts.erase(std::remove_if(shortcuts.begin(), shortcuts.end(),
		[&](const BPrivate::WindowState::Shortcut& shortcut) {
			return shortcut.key == wanted
				&& shortcut.modifiers == wantedModifiers;
		}), shortcuts.end());
}


bool
BWindow::_InvokeShortcut(uint32 key, uint32 modifiers)
{
	const uint32 wanted = shortcut_key(key);
	// The reported modifiers are masked but not completed with B_COMMAND_KEY, as the stored ones
	// are.
	const uint32 wantedModifiers = modifiers & kShortcutModifiers;
	for (const auto& shortcut : fPrivate->shortcuts) {
		if (shortcut.key != wanted || shortcut.modifiers != wantedModifiers)
			continue;
		// A copy is sent, so the stored message is there for the next press.
		BMessage message(*shortcut.message);
		BMessenger(shortcut.target != NULL ? shortcut.target : this)
			.SendMessage(&message);
		return true;
	}
	return false;
}


BMenuItem*
BWindow::_FindItem(int32 id) const
{
	BMenuBar* bar = KeyMenuBar();
	return bar != NULL ? bar->_FindId(id) : NULL;
}


void
BWindow::_HandleMenuChosen(int32 id)
{
	BMenuItem* item = _FindItem(id);
	// Asked again here, as the item may have been disabled or removed after the display sent the
	// choice.
	if (item != NULL && item->IsEnabled())
		item->Invoke();
}


void
BWindow::_AddPopUp(BPopUpMenu* menu, int32 id)
{
	// Listed twice: here, so that the window can delete the menu with itself, and in the shared
	// registry, where another window can find it by id.
	fPrivate->popUps[id] = menu;
	BPrivate::popup_register(id, menu);
}


void
BWindow::_HandlePopUpChosen(int32 popup, int32 id)
{
	BPopUpMenu* menu = BPrivate::popup_find(popup);
	if (menu == NULL)
		return;
	// A negative id, also the default for a missing field, means that nothing was chosen.
	BMenuItem* item = id >= 0 ? menu->_FindId(id) : NULL;
	if (item != NULL && menu->fDeliversMessage)
		item->Invoke();
	// Such a menu belongs to the caller: it is taken off both lists but not deleted.
	if (!menu->fAutoDestruct) {
		fPrivate->popUps.erase(popup);
		BPrivate::popup_take(popup);
		return;
	}
	// The item is the "source" of the message just sent: the menu lives on
	// until the target's window has handled it.
	BLooper* looper = NULL;
	if (item != NULL)
		item->Target(&looper);
	BWindow* targetWindow = dynamic_cast<BWindow*>(looper);
	BMessage done(BPrivate::kMsgDisplayDeletePopUp);
	done.AddInt32("popup", popup);
	if (targetWindow != NULL && targetWindow != this) {
		// The target window now deletes the menu, so this one must forget it, or its destructor
		// would delete it too.
		fPrivate->popUps.erase(popup);
		BMessenger(targetWindow).SendMessage(&done);
	} else
		PostMessage(&done);
}
