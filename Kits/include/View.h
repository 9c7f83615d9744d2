#ifndef _VIEW_H
#define _VIEW_H

#include <memory>
#include <string>
#include <vector>

#include <DropTypes.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BMessage;
class BPolygon;
class BWindow;

namespace BPrivate {
struct DisplayCommand;
struct DisplayCreateView;
struct DisplayDrawOp;
}

// View flags.
enum {
	// Separate bits, meant to be combined: B_WILL_DRAW | B_NAVIGABLE is 0x22000000. They must be
	// kept in an unsigned type, as fFlags is, because 0x80000000 does not fit a signed 32-bit
	// integer.
	B_FULL_UPDATE_ON_RESIZE	= 0x80000000UL,
	B_WILL_DRAW				= 0x20000000UL,
	B_PULSE_NEEDED			= 0x10000000UL,
	B_NAVIGABLE_JUMP		= 0x08000000UL,
	B_FRAME_EVENTS			= 0x04000000UL,
	B_NAVIGABLE				= 0x02000000UL,
	B_SUBPIXEL_PRECISE		= 0x01000000UL,
	B_DRAW_ON_CHILDREN		= 0x00800000UL,
	B_INPUT_METHOD_AWARE	= 0x00400000UL
};

// A rectangle of a window. Views belong to their window's thread; what a
// view that draws itself draws in Draw() is recorded and shown by the
// display.
class BView : public BHandler {
public:
								BView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags);
	virtual						~BView();

	virtual	void				AttachedToWindow();
	virtual	void				AllAttached();
	virtual	void				DetachedFromWindow();
	virtual	void				AllDetached();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MouseDown(BPoint where);
	virtual	void				FrameMoved(BPoint newPosition);
	virtual	void				FrameResized(float newWidth, float newHeight);
	virtual	void				Pulse();
	virtual	void				MakeFocus(bool focus = true);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				GetPreferredSize(float* width, float* height);
	virtual	void				ResizeToPreferred();
	virtual	void				SetFont(const BFont* font,
									uint32 properties = B_FONT_ALL);

			void				AddChild(BView* child, BView* before = NULL);
			bool				RemoveChild(BView* child);
			bool				RemoveSelf();
			int32				CountChildren() const;
			BView*				ChildAt(int32 index) const;
			BView*				NextSibling() const;
			BView*				PreviousSibling() const;
			BView*				FindView(const char* name) const;
			BView*				Parent() const;
			BWindow*			Window() const;

			BRect				Frame() const;
			BRect				Bounds() const;
			void				MoveTo(BPoint where);
			void				MoveTo(float x, float y);
			void				MoveBy(float dx, float dy);
			void				ResizeTo(float width, float height);
			void				ResizeBy(float dx, float dy);
			uint32				ResizingMode() const;
			void				SetResizingMode(uint32 mode);
			uint32				Flags() const;
			void				SetFlags(uint32 flags);
			void				Hide();
			void				Show();
			bool				IsHidden() const;
			bool				IsFocus() const;

			void				ConvertToScreen(BPoint* point) const;
			BPoint				ConvertToScreen(BPoint point) const;
			void				ConvertToScreen(BRect* rect) const;
			BRect				ConvertToScreen(BRect rect) const;
			void				ConvertFromScreen(BPoint* point) const;
			BPoint				ConvertFromScreen(BPoint point) const;
			void				ConvertFromScreen(BRect* rect) const;
			BRect				ConvertFromScreen(BRect rect) const;
			void				ConvertToParent(BPoint* point) const;
			BPoint				ConvertToParent(BPoint point) const;
			void				ConvertFromParent(BPoint* point) const;
			BPoint				ConvertFromParent(BPoint point) const;

			void				SetViewColor(rgb_color color);
			void				SetViewColor(uchar r, uchar g, uchar b,
									uchar a = 255);
			rgb_color			ViewColor() const;
			void				SetHighColor(rgb_color color);
			void				SetHighColor(uchar r, uchar g, uchar b,
									uchar a = 255);
			rgb_color			HighColor() const;
			void				SetLowColor(rgb_color color);
			void				SetLowColor(uchar r, uchar g, uchar b,
									uchar a = 255);
			rgb_color			LowColor() const;
			void				GetFont(BFont* font) const;
			// Shown when the pointer rests on the view; NULL or "": none.
			void				SetToolTip(const char* text);
			const char*			ToolTip() const;
	// The files a drop on the view, or on a view inside it, fills it with:
	// the display refuses a drag of files that neither the view under the
	// pointer, nor a view it lies in, nor its window takes (see
	// BWindow::SetDropTypes()).
			void				SetDropTypes(const BDropTypes& types);
			const BDropTypes&	DropTypes() const;

			void				StrokeLine(BPoint start, BPoint end,
									pattern p = B_SOLID_HIGH);
			void				StrokeLine(BPoint end, pattern p = B_SOLID_HIGH);
			void				BeginLineArray(int32 count);
			void				AddLine(BPoint start, BPoint end, rgb_color color);
			void				EndLineArray();
			void				StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
			void				FillRect(BRect rect, pattern p = B_SOLID_HIGH);
			void				StrokePolygon(const BPolygon* polygon,
									bool closed = true,
									pattern p = B_SOLID_HIGH);
			void				StrokePolygon(const BPoint* points, int32 count,
									bool closed = true,
									pattern p = B_SOLID_HIGH);
			void				StrokePolygon(const BPoint* points, int32 count,
									BRect bounds, bool closed = true,
									pattern p = B_SOLID_HIGH);
			void				FillPolygon(const BPolygon* polygon,
									pattern p = B_SOLID_HIGH);
			void				FillPolygon(const BPoint* points, int32 count,
									pattern p = B_SOLID_HIGH);
			void				FillPolygon(const BPoint* points, int32 count,
									BRect bounds, pattern p = B_SOLID_HIGH);
			BPoint				PenLocation() const;
			void				MovePenTo(BPoint where);

			void				Invalidate();
			void				Invalidate(BRect rect);
			void				Flush() const;
			void				Sync() const;

	// Kit-private: the display's id of this view, 0 while not in a window.
			int32				_DisplayId() const { return fDisplayId; }

protected:
	// Kit-private: how the display shows this view, filled in when the view
	// is added to a window; subclasses add their own state.
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;
	// Kit-private: a display event for this view, in its window's thread.
	virtual	void				_DisplayEvent(BMessage* message);
	// Kit-private: after the view's creation command is queued.
	virtual	void				_DisplayCreated();
			// Takes over the command's contents: pass a temporary or std::move() it, and do not
			// use the command afterwards. It is const so that const methods can queue commands
			// too.
			void				_QueueCommand(BPrivate::DisplayCommand&& command) const;
			// Protected, unlike the state below, so that subclasses can reach it.
			int32				fDisplayKind;

private:
	friend class BWindow;
	friend class BScrollView;

			void				_Attach(BWindow* window);
			void				_CallAttached();
			void				_CallAllAttached();
			void				_Detach();
			void				_SendFrame();
			// Takes the change in the parent's size, not the new size.
			void				_ParentResized(float dx, float dy);
			void				_Record(BPrivate::DisplayDrawOp&& op);
			rgb_color			_PatternColor(const pattern& p) const;

			BRect				fFrame;
			uint32				fResizingMode;
			uint32				fFlags;
			BView*				fParent;
			BWindow*			fWindow;
			std::vector<BView*>	fChildren;
			int32				fDisplayId;
			rgb_color			fViewColor;
			bool				fViewColorSet;
			rgb_color			fHighColor;
			rgb_color			fLowColor;
			BFont				fFont;
			bool				fHidden;
			bool				fDirty;
			bool				fRecording;
			bool				fInLineArray;
			BPoint				fPen;
			std::vector<BPrivate::DisplayDrawOp>* fDrawing;
			bool				fSentEmptyDrawing;
			std::string			fToolTip;
			BDropTypes			fDropTypes;
};

#endif	// _VIEW_H
