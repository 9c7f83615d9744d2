/*
 * Answers which screen a frame belongs to and moves frames onto a screen. Both the placement
 * functions and BScreen work on lists of screen rectangles, where a screen's id is its index.
 * BScreen copies one rectangle when it is set, so Frame() does not follow later changes.
 */
#include <Screen.h>

#include <math.h>

#include <algorithm>

#include <DisplayProtocol.h>
#include <ScreenPlacement.h>
#include <Window.h>

const screen_id B_MAIN_SCREEN_ID = { 0 };

namespace BPrivate {

namespace {

float
overlap(BRect a, BRect b)
{
	// The edges are inclusive, hence the + 1: spans 0 to 1919 and 1900 to 2000 share 1919 - 1900 +
	// 1 = 20 pixels.
	float width = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
	float height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
	return width > 0 && height > 0 ? width * height : 0;
}


// How far `frame` is from `screen`, 0 when they meet.
float
distance(BRect screen, BRect frame)
{
	float dx = std::max({screen.left - frame.right, frame.left - screen.right,
		0.0f});
	float dy = std::max({screen.top - frame.bottom, frame.top - screen.bottom,
		0.0f});
	return hypotf(dx, dy);
}


// The start of a span of `length` within [low, high], moved as little as it
// takes; at `low` when it does not fit.
float
fitted(float start, float length, float low, float high)
{
	// The high end is handled first so that the low end wins: within 0 to 1919, start 1800 and
	// length 300 give 1619, while length 2000 gives -81 and then 0.
	if (start + length > high)
		start = high - length;
	return std::max(start, low);
}

}	// namespace


int32
screen_holding(const std::vector<BRect>& screens, BRect frame)
{
	int32 best = -1;
	float bestOverlap = 0;
	for (size_t i = 0; i < screens.size(); i++) {
		float area = overlap(screens[i], frame);
		// Strictly greater, so the earlier screen wins a tie.
		if (area > bestOverlap) {
			bestOverlap = area;
			best = (int32)i;
		}
	}
	if (best >= 0)
		return best;
	// Without any overlap the nearest screen is taken; an empty list leaves -1.
	float nearest = INFINITY;
	for (size_t i = 0; i < screens.size(); i++) {
		float away = distance(screens[i], frame);
		if (away < nearest) {
			nearest = away;
			best = (int32)i;
		}
	}
	return best;
}


BRect
frame_on_screen(const std::vector<BRect>& screens, BRect frame,
	float titleHeight)
{
	// The title counts as part of the window, so it stays on the screen too; its height is added
	// back below.
	BRect outer(frame.left, frame.top - titleHeight, frame.right,
		frame.bottom);
	int32 index = screen_holding(screens, outer);
	if (index < 0)
		return frame;
	const BRect& screen = screens[index];
	float left = fitted(outer.left, outer.Width(), screen.left, screen.right);
	float top = fitted(outer.top, outer.Height(), screen.top, screen.bottom);
	frame.OffsetTo(left, top + titleHeight);
	return frame;
}

}	// namespace BPrivate


BScreen::BScreen(screen_id id)
{
	_SetTo(id.id);
}


BScreen::BScreen(BWindow* window)
{
	std::vector<BRect> screens = BPrivate::display_screen_frames();
	// With no screen found this asks for index 0, and _SetTo() decides whether that exists.
	_SetTo(window != NULL
		? std::max(BPrivate::screen_holding(screens, window->Frame()), 0) : 0);
}


BScreen::~BScreen()
{
}


bool
BScreen::IsValid() const
{
	return fIndex >= 0;
}


status_t
BScreen::SetToNext()
{
	if (fIndex < 0)
		return B_ERROR;
	int32 index = fIndex;
	_SetTo(index + 1);
	if (fIndex < 0) {
		// The failed step has cleared the index and frame, so the earlier screen is set again.
		_SetTo(index);
		return B_ERROR;
	}
	return B_OK;
}


screen_id
BScreen::ID() const
{
	return screen_id{ fIndex };
}


BRect
BScreen::Frame() const
{
	return fFrame;
}


void
BScreen::_SetTo(int32 index)
{
	std::vector<BRect> screens = BPrivate::display_screen_frames();
	if (index < 0 || index >= (int32)screens.size()) {
		fIndex = -1;
		fFrame = BRect();
		return;
	}
	fIndex = index;
	fFrame = screens[index];
}
