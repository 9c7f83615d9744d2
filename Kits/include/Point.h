/*
 * A pair of float coordinates with value arithmetic, all inline. ConstrainTo is only declared here
 * because its body needs the complete BRect; Rect.h includes this header and supplies the body, so
 * code that calls it must include Rect.h.
 */
#ifndef _POINT_H
#define _POINT_H

#include <stdio.h>

#include <SupportDefs.h>

class BRect;

class BPoint {
public:
	float x;
	float y;

	constexpr BPoint() : x(0), y(0) {}
	constexpr BPoint(float x, float y) : x(x), y(y) {}
	constexpr BPoint(const BPoint& other) = default;

	BPoint& operator=(const BPoint& other) = default;

	void Set(float x, float y)
	{
		this->x = x;
		this->y = y;
	}

	// Moves the point to the nearest point inside the rectangle (defined in Rect.h).
	inline void ConstrainTo(BRect rect);

	void PrintToStream() const
	{
		// Rounds for display only: (1.6, 2.2) prints as x:2, y:2, so different points can print
		// alike.
		printf("BPoint(x:%.0f, y:%.0f)\n", x, y);
	}

	BPoint operator-() const { return BPoint(-x, -y); }
	BPoint operator+(const BPoint& other) const { return BPoint(x + other.x, y + other.y); }
	BPoint operator-(const BPoint& other) const { return BPoint(x - other.x, y - other.y); }

	BPoint& operator+=(const BPoint& other)
	{
		x += other.x;
		y += other.y;
		return *this;
	}

	BPoint& operator-=(const BPoint& other)
	{
		x -= other.x;
		y -= other.y;
		return *this;
	}

	// Compares the floats exactly, with no tolerance for rounding; a NaN coordinate makes a point
	// unequal even to itself.
	bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
	bool operator!=(const BPoint& other) const { return !(*this == other); }
};

inline constexpr BPoint B_ORIGIN(0, 0);

#endif	// _POINT_H
