/*
 * Rectangle arithmetic on four float edges, done inline on values. The Self variants change the
 * object and return it for chaining, the Copy variants change a copy, and both rest on the plain
 * InsetBy, OffsetBy and OffsetTo. Nothing here keeps the edges in order, so a result can be
 * invalid and callers test it with IsValid().
 */
#ifndef _RECT_H
#define _RECT_H

#include <math.h>
#include <stdio.h>

#include <Point.h>
#include <SupportDefs.h>

// Both edges belong to the rectangle: (0, 0, 99, 49) covers 100 x 50 pixels.
class BRect {
public:
	float left;
	float top;
	float right;
	float bottom;

	// The default rectangle is invalid (right < left), as on the platform.
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float left, float top, float right, float bottom)
		: left(left), top(top), right(right), bottom(bottom) {}
	constexpr BRect(BPoint leftTop, BPoint rightBottom)
		: left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}
	constexpr BRect(const BRect& other) = default;

	BRect& operator=(const BRect& other) = default;

	void Set(float l, float t, float r, float b)
	{
		left = l;
		top = t;
		right = r;
		bottom = b;
	}

	BPoint LeftTop() const { return BPoint(left, top); }
	BPoint RightBottom() const { return BPoint(right, bottom); }
	BPoint LeftBottom() const { return BPoint(left, bottom); }
	BPoint RightTop() const { return BPoint(right, top); }

	void SetLeftTop(BPoint point) { left = point.x; top = point.y; }
	void SetRightBottom(BPoint point) { right = point.x; bottom = point.y; }
	void SetLeftBottom(BPoint point) { left = point.x; bottom = point.y; }
	void SetRightTop(BPoint point) { right = point.x; top = point.y; }

	// Both edges of an axis move inward, so the size shrinks by twice the delta: (0, 0, 99, 49)
	// inset by (10, 5) is (10, 5, 89, 44). A negative delta grows the rectangle; too large a one
	// leaves it invalid.
	void InsetBy(float dx, float dy)
	{
		left += dx;
		right -= dx;
		top += dy;
		bottom -= dy;
	}
	void InsetBy(BPoint delta) { InsetBy(delta.x, delta.y); }

	void OffsetBy(float dx, float dy)
	{
		left += dx;
		right += dx;
		top += dy;
		bottom += dy;
	}
	void OffsetBy(BPoint delta) { OffsetBy(delta.x, delta.y); }

	void OffsetTo(float x, float y)
	{
		// The far edges move first because the shift is measured from the old left and top;
		// storing those first would make it zero. (10, 10, 30, 20) moved to (0, 5) becomes (0, 5,
		// 20, 15).
		right += x - left;
		bottom += y - top;
		left = x;
		top = y;
	}
	void OffsetTo(BPoint point) { OffsetTo(point.x, point.y); }

	BRect& InsetBySelf(float dx, float dy) { InsetBy(dx, dy); return *this; }
	BRect& OffsetBySelf(float dx, float dy) { OffsetBy(dx, dy); return *this; }
	BRect& OffsetToSelf(float x, float y) { OffsetTo(x, y); return *this; }
	BRect InsetByCopy(float dx, float dy) const { BRect copy(*this); copy.InsetBy(dx, dy); return copy; }
	BRect OffsetByCopy(float dx, float dy) const { BRect copy(*this); copy.OffsetBy(dx, dy); return copy; }
	BRect OffsetToCopy(float x, float y) const { BRect copy(*this); copy.OffsetTo(x, y); return copy; }
	BRect InsetByCopy(BPoint delta) const { return InsetByCopy(delta.x, delta.y); }
	BRect OffsetByCopy(BPoint delta) const { return OffsetByCopy(delta.x, delta.y); }
	BRect OffsetToCopy(BPoint point) const { return OffsetToCopy(point.x, point.y); }

	// The distance between the edges, one less than the pixels covered: 99 for left 0 and right
	// 99, and -1 for the default rectangle.
	float Width() const { return right - left; }
	// Rounds up, so a width of 10.2 gives 11.
	int32 IntegerWidth() const { return (int32)ceilf(right - left); }
	float Height() const { return bottom - top; }
	int32 IntegerHeight() const { return (int32)ceilf(bottom - top); }

	bool IsValid() const { return left <= right && top <= bottom; }

	bool Contains(BPoint point) const
	{
		return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
	}

	bool Contains(BRect rect) const
	{
		// Without the validity tests an invalid rectangle could count as contained. The point
		// version needs none, since no point lies between reversed edges.
		return IsValid() && rect.IsValid() && rect.left >= left && rect.right <= right
			&& rect.top >= top && rect.bottom <= bottom;
	}

	bool Intersects(BRect rect) const
	{
		// Shared edges count: (0, 0, 10, 10) and (10, 0, 20, 10) meet along x = 10.
		return IsValid() && rect.IsValid() && rect.left <= right && rect.right >= left
			&& rect.top <= bottom && rect.bottom >= top;
	}

	// The intersection; invalid when the two do not meet.
	BRect operator&(BRect other) const
	{
		return BRect(max_c(left, other.left), max_c(top, other.top),
			min_c(right, other.right), min_c(bottom, other.bottom));
	}

	// The smallest rectangle holding both.
	BRect operator|(BRect other) const
	{
		// Expects two valid rectangles, since the edges are combined unchecked: the default
		// rectangle joined with (10, 10, 20, 20) gives (0, 0, 20, 20).
		return BRect(min_c(left, other.left), min_c(top, other.top),
			max_c(right, other.right), max_c(bottom, other.bottom));
	}

	bool operator==(BRect other) const
	{
		return left == other.left && top == other.top && right == other.right
			&& bottom == other.bottom;
	}
	bool operator!=(BRect other) const { return !(*this == other); }

	void PrintToStream() const
	{
		printf("BRect(l:%.1f, t:%.1f, r:%.1f, b:%.1f)\n", left, top, right, bottom);
	}
};

inline void BPoint::ConstrainTo(BRect rect)
{
	// The lower bound is applied last, so left and top win if the rectangle is invalid. (150, -5)
	// constrained to (0, 0, 99, 49) ends at (99, 0).
	x = max_c(min_c(x, rect.right), rect.left);
	y = max_c(min_c(y, rect.bottom), rect.top);
}

#endif	// _RECT_H
