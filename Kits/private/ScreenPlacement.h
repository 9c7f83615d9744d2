#ifndef VORLA_SCREEN_PLACEMENT_H
#define VORLA_SCREEN_PLACEMENT_H

#include <vector>

#include <Rect.h>

namespace BPrivate {

// The index of the screen that holds most of `frame`, else of the one
// nearest to it; -1 without screens.
int32 screen_holding(const std::vector<BRect>& screens, BRect frame);

// Where a window's client area `frame` goes so that all of it, and the
// decoration of `titleHeight` above it, lies on the screen that holds most
// of it: moved as little as it takes; one larger than the screen keeps its
// title bar and left edge on it.
BRect frame_on_screen(const std::vector<BRect>& screens, BRect frame,
	float titleHeight);

}	// namespace BPrivate

#endif	// VORLA_SCREEN_PLACEMENT_H
