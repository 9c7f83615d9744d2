/*
 * Keeps a tree of views and mirrors it to the display through commands queued in the owning
 * window. A view outside a window only records its state; attaching it gives it a display id and
 * sends that state as one create command, after which setters queue their changes one by one.
 * Drawing is recorded, not painted: the drawing calls append operations to a list while the window
 * runs Draw(), and invalidating merely marks the view for the window's next flush. A parent owns
 * its children, and its resizing is passed down through their resizing modes.
 */
#include <View.h>

#include <algorithm>
#include <string.h>

#include <Message.h>
#include <Polygon.h>
#include <Window.h>

#include <InterfacePrivate.h>

using BPrivate::DisplayCommand;
using BPrivate::DisplayDrawOp;

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
	:
	BHandler(name),
	fDisplayKind(BPrivate::kDisplayPlainView),
	fFrame(frame),
	fResizingMode(resizingMode),
	fFlags(flags),
	fParent(NULL),
	fWindow(NULL),
	fDisplayId(0),
	fViewColor(make_color(255, 255, 255)),
	fViewColorSet(false),
	fHighColor(make_color(0, 0, 0)),
	fLowColor(make_color(255, 255, 255)),
	fFont(*be_plain_font),
	fHidden(false),
	fDirty(true),
	fRecording(false),
	fInLineArray(false),
	fDrawing(NULL),
	fSentEmptyDrawing(true)
{
}


BView::~BView()
{
	// Leaving the parent first detaches the whole subtree while its members still exist. The
	// subclass part of this view is already destroyed, so its own detach hooks resolve to the
	// empty ones here; the children are still complete and get theirs.
	if (fParent != NULL)
		fParent->RemoveChild(this);
	// RemoveChild() shrinks fChildren, so the loop takes the last child until none is left. It
	// hands the child back undeleted, hence the separate delete.
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		RemoveChild(child);
		delete child;
	}
	delete fDrawing;
}


// The detach hooks run while the view still has its window and display id; _Detach() clears both
// afterwards.
void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::MouseDown(BPoint) {}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::Pulse() {}


void
BView::MakeFocus(bool focus)
{
	// Without a window there is no focus to take. Giving up the focus counts only for the view
	// that holds it, so MakeFocus(false) cannot take it away from another view.
	if (fWindow == NULL)
		return;
	if (focus)
		fWindow->_SetFocus(this, true);
	else if (fWindow->fFocus == this)
		fWindow->_SetFocus(NULL, true);
}


void
BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}


void
BView::GetPreferredSize(float* width, float* height)
{
	if (width != NULL)
		*width = fFrame.Width();
	if (height != NULL)
		*height = fFrame.Height();
}


void
BView::ResizeToPreferred()
{
	float width = 0;
	float height = 0;
	// With the base GetPreferredSize() this changes nothing, since it answers with the present
	// size; a subclass has to supply another one.
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}


void
BView::SetFont(const BFont* font, uint32 properties)
{
	if (font == NULL)
		return;
	// The font is replaced as a whole only when every B_FONT_ALL bit is set. Otherwise just size,
	// face and family with style are merged in, and other property bits have no effect.
	if ((properties & B_FONT_ALL) == B_FONT_ALL)
		fFont = *font;
	else {
		if ((properties & B_FONT_SIZE) != 0)
			fFont.SetSize(font->Size());
		if ((properties & B_FONT_FACE) != 0)
			fFont.SetFace(font->Face());
		if ((properties & B_FONT_FAMILY_AND_STYLE) != 0) {
			font_family family;
			font_style style;
			font->GetFamilyAndStyle(&family, &style);
			fFont.SetFamilyAndStyle(family, style);
		}
	}
	_QueueCommand(BPrivate::DisplayViewFont{BPrivate::display_font_of(fFont)});
	// The existing recording was made with the old font, so Draw() has to run again.
	Invalidate();
}


void
BView::SetToolTip(const char* text)
{
	// NULL and an empty string both mean no tool tip. Comparing as strings keeps an unchanged text
	// from being sent again.
	std::string toolTip = text != NULL ? text : "";
	if (toolTip == fToolTip)
		return;
	fToolTip = toolTip;
	_QueueCommand(BPrivate::DisplayViewToolTip{fToolTip});
}


const char*
BView::ToolTip() const
{
	// The pointer leads into fToolTip, so it must not be kept beyond the next change of the text
	// or the life of the view.
	return fToolTip.c_str();
}


void
BView::SetDropTypes(const BDropTypes& types)
{
	if (types == fDropTypes)
		return;
	fDropTypes = types;
	_QueueCommand(BPrivate::DisplayDropTypes{fDropTypes.Types()});
}


const BDropTypes&
BView::DropTypes() const
{
	return fDropTypes;
}


void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = fFont;
}


// #pragma mark - hierarchy


void
BView::AddChild(BView* child, BView* before)
{
	// A child that already has a parent is ignored, not moved: it must be removed there first.
	if (child == NULL || child->fParent != NULL || child == this)
		return;
	// If before is NULL or not a child of this view, find() returns end() and the child is
	// appended.
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	// The parent must be set before _Attach(), which takes the next handler and the display parent
	// from it.
	child->fParent = this;
	if (fWindow != NULL) {
		// The whole subtree is attached before the first hook runs, so AttachedToWindow() can
		// already use any view below it.
		child->_Attach(fWindow);
		child->_CallAttached();
		child->_CallAllAttached();
	}
}


bool
BView::RemoveChild(BView* child)
{
	if (child == NULL || child->fParent != this)
		return false;
	// Detaching comes before unlinking, so that the hooks still find the view in its place in the
	// tree. Afterwards the caller owns the child.
	if (child->fWindow != NULL)
		child->_Detach();
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	child->fParent = NULL;
	return true;
}


bool
BView::RemoveSelf()
{
	if (fParent == NULL)
		return false;
	return fParent->RemoveChild(this);
}


int32
BView::CountChildren() const
{
	return (int32)fChildren.size();
}


BView*
BView::ChildAt(int32 index) const
{
	// Loops in the window code count up until this returns NULL, so an index past the end must
	// stay a plain NULL.
	if (index < 0 || index >= (int32)fChildren.size())
		return NULL;
	return fChildren[index];
}


BView*
BView::NextSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto self = std::find(siblings.begin(), siblings.end(), this);
	if (self == siblings.end() || self + 1 == siblings.end())
		return NULL;
	return *(self + 1);
}


BView*
BView::PreviousSibling() const
{
	if (fParent == NULL)
		return NULL;
	auto& siblings = fParent->fChildren;
	auto self = std::find(siblings.begin(), siblings.end(), this);
	if (self == siblings.end() || self == siblings.begin())
		return NULL;
	return *(self - 1);
}


BView*
BView::FindView(const char* name) const
{
	if (name == NULL)
		return NULL;
	// Searches depth first, each child before its own descendants; the view it is called on is not
	// compared.
	for (BView* child : fChildren) {
		if (child->Name() != NULL && strcmp(child->Name(), name) == 0)
			return child;
		if (BView* found = child->FindView(name))
			return found;
	}
	return NULL;
}


BView*
BView::Parent() const
{
	// The window's top view is internal. A view directly below it reports no parent, though
	// fParent is set and siblings are found through it.
	if (fWindow != NULL && fParent == fWindow->fTopView)
		return NULL;
	return fParent;
}


BWindow*
BView::Window() const
{
	return fWindow;
}


void
BView::_Attach(BWindow* window)
{
	fWindow = window;
	// The id must exist before _RegisterView(), which files the view under it, and before the
	// create command that carries it.
	fDisplayId = BPrivate::display_new_id();
	window->AddHandler(this);
	SetNextHandler(fParent != NULL && fParent != window->fTopView
		? (BHandler*)fParent : (BHandler*)window);
	window->_RegisterView(this);

	// Parent 0 stands for the window itself, as the top view has no display id. Queueing this
	// before the recursion below makes a parent's create command precede those of its children.
	BPrivate::DisplayCreateView create;
	create.parent = fParent != NULL && fParent != window->fTopView
		? fParent->fDisplayId : 0;
	create.kind = fDisplayKind;
	create.name = Name() != NULL ? Name() : "";
	create.frame = fFrame;
	_FillDisplayCreate(create);
	window->_Queue(DisplayCommand(std::move(create), window->fDisplayId,
		fDisplayId));
	_DisplayCreated();
	fDirty = true;
	// A newly created display view shows no drawing yet, so an empty first recording need not be
	// sent.
	fSentEmptyDrawing = true;

	for (BView* child : fChildren)
		child->_Attach(window);
}


void
BView::_CallAttached()
{
	AttachedToWindow();
	if ((fFlags & B_PULSE_NEEDED) != 0 && fWindow != NULL)
		fWindow->_UpdatePulse();
	// An index is used because a hook may add or remove children, which would invalidate an
	// iterator.
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAttached();
}


void
BView::_CallAllAttached()
{
	// Children come before their parent here, the reverse of _CallAttached(): when AllAttached()
	// runs, everything below has had its own call.
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_CallAllAttached();
	AllAttached();
}


void
BView::_Detach()
{
	BWindow* window = fWindow;
	// The list is filled breadth first while it is being walked, so parents stand before their
	// children. For A with children B and C, and D below B, it is A, B, C, D. Reading it backwards
	// gives the children-first order that AllDetached() needs.
	std::vector<BView*> subtree;
	subtree.push_back(this);
	for (size_t i = 0; i < subtree.size(); i++) {
		for (BView* child : subtree[i]->fChildren)
			subtree.push_back(child);
	}
	for (BView* view : subtree)
		view->DetachedFromWindow();
	for (auto view = subtree.rbegin(); view != subtree.rend(); ++view)
		(*view)->AllDetached();

	// One command covers the whole subtree. The ids are collected now, before the loop below
	// resets them to 0.
	BPrivate::DisplayDestroyView destroy;
	for (BView* view : subtree)
		destroy.subtree.push_back(view->fDisplayId);
	window->_Queue(DisplayCommand(std::move(destroy), window->fDisplayId,
		fDisplayId));

	for (BView* view : subtree) {
		// The window does not own these pointers; they are cleared so that it keeps none to a view
		// that may be deleted next.
		if (window->fFocus == view)
			window->fFocus = NULL;
		if ((BView*)window->fDefaultButton == view)
			window->fDefaultButton = NULL;
		// Unregistering looks the view up by fDisplayId, so it must come before the id is reset.
		window->_UnregisterView(view);
		window->RemoveHandler(view);
		view->fWindow = NULL;
		view->fDisplayId = 0;
	}
}


void
BView::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	create.font = BPrivate::display_font_of(fFont);
	create.navigable = (fFlags & B_NAVIGABLE) != 0;
	// Until SetViewColor() is called, the colour fields of the command stay untouched, although
	// ViewColor() already answers white.
	if (fViewColorSet) {
		create.hasColor = true;
		create.color = fViewColor;
		create.transparent = fViewColor == B_TRANSPARENT_COLOR;
	}
	create.hidden = fHidden;
	create.toolTip = fToolTip;
	create.dropTypes = fDropTypes.Types();
}


void
BView::_DisplayEvent(BMessage*)
{
}


void
BView::_DisplayCreated()
{
}


void
BView::_QueueCommand(DisplayCommand&& command) const
{
	// Nothing is lost by dropping the command of a detached view: _FillDisplayCreate() and the
	// frame in _Attach() send the current state later. The top view also ends here, having a
	// window but no id.
	if (fWindow == NULL || fDisplayId == 0)
		return;
	command.window = fWindow->fDisplayId;
	command.view = fDisplayId;
	fWindow->_Queue(std::move(command));
}


// #pragma mark - geometry


BRect
BView::Frame() const
{
	return fFrame;
}


BRect
BView::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}


void
BView::_SendFrame()
{
	_QueueCommand(BPrivate::DisplayViewFrame{fFrame});
}


void
BView::MoveTo(BPoint where)
{
	MoveTo(where.x, where.y);
}


void
BView::MoveTo(float x, float y)
{
	if (x == fFrame.left && y == fFrame.top)
		return;
	fFrame.OffsetTo(x, y);
	_SendFrame();
	if (fWindow != NULL && (fFlags & B_FRAME_EVENTS) != 0)
		FrameMoved(fFrame.LeftTop());
}


void
BView::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}


void
BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}


void
BView::ResizeBy(float dx, float dy)
{
	// Also ends the resizing of a subtree early where nothing changes.
	if (dx == 0 && dy == 0)
		return;
	fFrame.right += dx;
	fFrame.bottom += dy;
	_SendFrame();
	// The children follow before the view's own FrameResized() hook, which therefore sees them in
	// their new places.
	for (size_t i = 0; i < fChildren.size(); i++)
		fChildren[i]->_ParentResized(dx, dy);
	Invalidate();
	if (fWindow != NULL && (fFlags & B_FRAME_EVENTS) != 0)
		FrameResized(fFrame.Width(), fFrame.Height());
}


namespace {

// The share of the parent's growth that one edge follows: all of it, half of it, or nothing. For a
// growth of 10 that is 10, 5 or 0.
float
edge_delta(uint32 rule, float delta)
{
	switch (rule) {
		case _VIEW_RIGHT_:
		case _VIEW_BOTTOM_:
			return delta;
		case _VIEW_CENTER_:
			return delta / 2;
	}
	return 0;
}

}	// namespace


void
BView::_ParentResized(float dx, float dy)
{
	uint32 mode = fResizingMode;
	float left = edge_delta((mode >> 12) & 0xf, dx);
	float top = edge_delta((mode >> 8) & 0xf, dy);
	float right = edge_delta((mode >> 4) & 0xf, dx);
	float bottom = edge_delta(mode & 0xf, dy);
	// The left and top shares move the view, and only the difference to the opposite edge resizes
	// it. Shares of 10 and 10 give a move by 10; 0 on the left and 10 on the right widen it by 10.
	if (left != 0 || top != 0)
		MoveBy(left, top);
	if (right - left != 0 || bottom - top != 0)
		ResizeBy(right - left, bottom - top);
}


uint32 BView::ResizingMode() const { return fResizingMode; }
void BView::SetResizingMode(uint32 mode) { fResizingMode = mode; }
uint32 BView::Flags() const { return fFlags; }


void
BView::SetFlags(uint32 flags)
{
	// Only a newly set pulse flag matters here. fFlags must be stored before _UpdatePulse(), which
	// reads the flags of the views again.
	bool pulse = (flags & B_PULSE_NEEDED) != 0 && (fFlags & B_PULSE_NEEDED) == 0;
	fFlags = flags;
	if (pulse && fWindow != NULL)
		fWindow->_UpdatePulse();
}


void
BView::Hide()
{
	if (fHidden)
		return;
	fHidden = true;
	// Only the view's own flag is sent; children keep theirs, and IsHidden() finds a hidden
	// ancestor by walking up.
	_QueueCommand(BPrivate::DisplayViewHidden{true});
}


void
BView::Show()
{
	if (!fHidden)
		return;
	fHidden = false;
	_QueueCommand(BPrivate::DisplayViewHidden{false});
}


bool
BView::IsHidden() const
{
	for (const BView* view = this; view != NULL; view = view->fParent) {
		if (view->fHidden)
			return true;
	}
	return fWindow != NULL && fWindow->IsHidden();
}


bool
BView::IsFocus() const
{
	return fWindow != NULL && fWindow->fFocus == this;
}


void
BView::ConvertToParent(BPoint* point) const
{
	point->x += fFrame.left;
	point->y += fFrame.top;
}


BPoint
BView::ConvertToParent(BPoint point) const
{
	ConvertToParent(&point);
	return point;
}


void
BView::ConvertFromParent(BPoint* point) const
{
	point->x -= fFrame.left;
	point->y -= fFrame.top;
}


BPoint
BView::ConvertFromParent(BPoint point) const
{
	ConvertFromParent(&point);
	return point;
}


void
BView::ConvertToScreen(BPoint* point) const
{
	// Adds up the origins up to the top view, which lies at 0, 0. A view at 10, 20 inside one at
	// 5, 5 turns 1, 1 into 16, 26 before the window adds its position. Without a window the result
	// is relative to the outermost view.
	for (const BView* view = this; view != NULL; view = view->fParent)
		view->ConvertToParent(point);
	if (fWindow != NULL)
		fWindow->ConvertToScreen(point);
}


BPoint
BView::ConvertToScreen(BPoint point) const
{
	ConvertToScreen(&point);
	return point;
}


void
BView::ConvertToScreen(BRect* rect) const
{
	// Views are only shifted, never scaled, so converting the origin gives the offset for the
	// whole rectangle.
	BPoint offset(0, 0);
	ConvertToScreen(&offset);
	rect->OffsetBy(offset);
}


BRect
BView::ConvertToScreen(BRect rect) const
{
	ConvertToScreen(&rect);
	return rect;
}


void
BView::ConvertFromScreen(BPoint* point) const
{
	// The way back subtracts the screen position of the view's origin.
	BPoint offset(0, 0);
	ConvertToScreen(&offset);
	*point -= offset;
}


BPoint
BView::ConvertFromScreen(BPoint point) const
{
	ConvertFromScreen(&point);
	return point;
}


void
BView::ConvertFromScreen(BRect* rect) const
{
	BPoint offset(0, 0);
	ConvertToScreen(&offset);
	rect->OffsetBy(-offset.x, -offset.y);
}


BRect
BView::ConvertFromScreen(BRect rect) const
{
	ConvertFromScreen(&rect);
	return rect;
}


// #pragma mark - colours and drawing


void
BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
	fViewColorSet = true;
	_QueueCommand(BPrivate::DisplayViewColor{color,
		color == B_TRANSPARENT_COLOR});
}


void
BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
	SetViewColor(make_color(r, g, b, a));
}


rgb_color BView::ViewColor() const { return fViewColor; }
void BView::SetHighColor(rgb_color color) { fHighColor = color; }


void
BView::SetHighColor(uchar r, uchar g, uchar b, uchar a)
{
	fHighColor = make_color(r, g, b, a);
}


rgb_color BView::HighColor() const { return fHighColor; }
void BView::SetLowColor(rgb_color color) { fLowColor = color; }


void
BView::SetLowColor(uchar r, uchar g, uchar b, uchar a)
{
	fLowColor = make_color(r, g, b, a);
}


rgb_color BView::LowColor() const { return fLowColor; }


rgb_color
BView::_PatternColor(const pattern& p) const
{
	// Only the exact bits of B_SOLID_LOW select the low colour; any other pattern is drawn solid
	// in the high colour.
	if (memcmp(&p, &B_SOLID_LOW, sizeof(pattern)) == 0)
		return fLowColor;
	return fHighColor;
}


void
BView::_Record(DisplayDrawOp&& op)
{
	// Drawing outside Draw() has nowhere to go: the display asks for a
	// fresh recording whenever it needs one.
	if (!fRecording || fDrawing == NULL)
		return;
	fDrawing->push_back(std::move(op));
}


void
BView::StrokeLine(BPoint start, BPoint end, pattern p)
{
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kLine;
	// The colour is fixed in the operation at the time of the call, so a later SetHighColor()
	// affects only what is drawn afterwards.
	op.color = _PatternColor(p);
	op.points = {start, end};
	_Record(std::move(op));
	// The pen moves even when nothing was recorded, so the StrokeLine() that starts at the pen
	// continues from here.
	fPen = end;
}


void
BView::StrokeLine(BPoint end, pattern p)
{
	StrokeLine(fPen, end, p);
}


void
BView::BeginLineArray(int32)
{
	fInLineArray = true;
}


void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kLine;
	op.color = color;
	op.points = {start, end};
	// Takes its own colour instead of the pattern's and leaves the pen where it is.
	_Record(std::move(op));
}


void
BView::EndLineArray()
{
	fInLineArray = false;
}


void
BView::StrokeRect(BRect rect, pattern p)
{
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kStrokeRect;
	op.color = _PatternColor(p);
	op.rect = rect;
	_Record(std::move(op));
}


void
BView::FillRect(BRect rect, pattern p)
{
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kFillRect;
	op.color = _PatternColor(p);
	op.rect = rect;
	_Record(std::move(op));
}


void
BView::StrokePolygon(const BPolygon* polygon, bool closed, pattern p)
{
	if (polygon != NULL)
		StrokePolygon(polygon->Points(), polygon->CountPoints(), closed, p);
}


void
BView::StrokePolygon(const BPoint* points, int32 count, bool closed, pattern p)
{
	if (points == NULL || count <= 0)
		return;
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kStrokePolygon;
	op.color = _PatternColor(p);
	// The points are copied, so the caller may free the array after the call.
	op.points.assign(points, points + count);
	op.closed = closed;
	_Record(std::move(op));
}


void
BView::StrokePolygon(const BPoint* points, int32 count, BRect, bool closed,
	pattern p)
{
	StrokePolygon(points, count, closed, p);
}


void
BView::FillPolygon(const BPolygon* polygon, pattern p)
{
	if (polygon != NULL)
		FillPolygon(polygon->Points(), polygon->CountPoints(), p);
}


void
BView::FillPolygon(const BPoint* points, int32 count, pattern p)
{
	if (points == NULL || count <= 0)
		return;
	DisplayDrawOp op;
	op.kind = DisplayDrawOp::kFillPolygon;
	op.color = _PatternColor(p);
	op.points.assign(points, points + count);
	_Record(std::move(op));
}


void
BView::FillPolygon(const BPoint* points, int32 count, BRect, pattern p)
{
	FillPolygon(points, count, p);
}


BPoint BView::PenLocation() const { return fPen; }
void BView::MovePenTo(BPoint where) { fPen = where; }


void
BView::Invalidate()
{
	fDirty = true;
}


void
BView::Invalidate(BRect)
{
	// The rectangle is not used: the next flush runs Draw() for the whole bounds.
	fDirty = true;
}


void
BView::Flush() const
{
	if (fWindow != NULL)
		fWindow->Flush();
}


void
BView::Sync() const
{
	if (fWindow != NULL)
		fWindow->Sync();
}
