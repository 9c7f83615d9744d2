/*
 * Wraps a target view in a larger one that leaves room for scroll bars and a border. The outer
 * frame is worked out from the target's frame before the target is moved inside and added as a
 * child.
 */
#include <ScrollView.h>

#include <InterfacePrivate.h>

namespace {

float
border_width(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		default:
			return 0;
	}
}


BRect
scroll_frame(BView* target, bool horizontal, bool vertical, border_style border)
{
	BRect frame = target != NULL ? target->Frame() : BRect(0, 0, 0, 0);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	float inset = border_width(border);
	// A negative inset grows the frame on all sides: with a fancy border, left 10 becomes 8 and
	// right 110 becomes 112.
	frame.InsetBy(-inset, -inset);
	return frame;
}

}	// namespace


BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode,
	uint32 flags, bool horizontal, bool vertical, border_style border)
	:
	BView(scroll_frame(target, horizontal, vertical, border), name, resizingMode,
		flags),
	fTarget(target),
	fBorder(border),
	fHorizontal(horizontal),
	fVertical(vertical)
{
	fDisplayKind = BPrivate::kDisplayScrollView;
	if (target != NULL) {
		float inset = border_width(border);
		// The target's position now counts from the scroll view's corner, so it starts just inside
		// the border.
		target->MoveTo(inset, inset);
		AddChild(target);
	}
}


BScrollView::~BScrollView()
{
}


BView*
BScrollView::Target() const
{
	return fTarget;
}


border_style
BScrollView::Border() const
{
	return fBorder;
}


void
BScrollView::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BView::_FillDisplayCreate(create);
	create.verticalBar = fVertical;
}
