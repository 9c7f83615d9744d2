/*
 * Keeps a list of points in a vector of its own; BView's polygon calls take such an object as well
 * as a raw array with a count.
 */
#ifndef _POLYGON_H
#define _POLYGON_H

#include <vector>

#include <Rect.h>

class BPolygon {
public:
								BPolygon();
								BPolygon(const BPoint* points, int32 count);
								BPolygon(const BPolygon& other);
								~BPolygon();

			BPolygon&			operator=(const BPolygon& other);

			void				AddPoints(const BPoint* points, int32 count);
			int32				CountPoints() const;
			BRect				Frame() const;
			const BPoint*		Points() const;

private:
			std::vector<BPoint>	fPoints;
};

#endif	// _POLYGON_H
