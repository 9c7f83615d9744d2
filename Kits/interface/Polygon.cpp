/*
 * Keeps a growing list of points copied from the caller and reports their bounding box.
 */
#include <Polygon.h>

BPolygon::BPolygon()
{
}


BPolygon::BPolygon(const BPoint* points, int32 count)
{
	AddPoints(points, count);
}


BPolygon::BPolygon(const BPolygon& other)
	:
	fPoints(other.fPoints)
{
}


BPolygon::~BPolygon()
{
}


BPolygon&
BPolygon::operator=(const BPolygon& other)
{
	fPoints = other.fPoints;
	return *this;
}


void
BPolygon::AddPoints(const BPoint* points, int32 count)
{
	if (points == NULL || count <= 0)
		return;
	fPoints.insert(fPoints.end(), points, points + count);
}


int32
BPolygon::CountPoints() const
{
	return (int32)fPoints.size();
}


BRect
BPolygon::Frame() const
{
	if (fPoints.empty())
		return BRect();
	// Starting from the first point keeps the origin out of the box: (5,5) and (8,2) give left 5,
	// top 2, right 8, bottom 5.
	BRect frame(fPoints[0], fPoints[0]);
	for (const BPoint& point : fPoints) {
		frame.left = std::min(frame.left, point.x);
		frame.top = std::min(frame.top, point.y);
		frame.right = std::max(frame.right, point.x);
		frame.bottom = std::max(frame.bottom, point.y);
	}
	return frame;
}


const BPoint*
BPolygon::Points() const
{
	// The pointer goes stale once AddPoints() makes the vector reallocate.
	return fPoints.empty() ? NULL : fPoints.data();
}
