/*
 * Pins the arithmetic of BPoint and BRect: operators, clamping, sizes, corner setters, moves, and
 * overlap. The rectangle tests rest on one convention, that all four edges belong to the
 * rectangle, which decides what counts as valid, contained or intersecting. Several tests change
 * one object step by step, so each expected value depends on the calls before it.
 */
#include <Point.h>
#include <Rect.h>

#include <gtest/gtest.h>

TEST(PointTest, ArithmeticAndComparison)
{
	BPoint a(1, 2);
	BPoint b(10, 20);
	EXPECT_EQ(BPoint(11, 22), a + b);
	EXPECT_EQ(BPoint(9, 18), b - a);
	EXPECT_EQ(BPoint(-1, -2), -a);
	a += b;
	EXPECT_EQ(BPoint(11, 22), a);
	a -= BPoint(1, 2);
	EXPECT_EQ(b, a);
	EXPECT_TRUE(a != BPoint(10, 21));
	EXPECT_EQ(BPoint(0, 0), BPoint());
	EXPECT_EQ(B_ORIGIN, BPoint());
}


TEST(PointTest, ConstrainToClampsEachCoordinate)
{
	struct Case {
		BPoint point;
		BPoint expected;
	} cases[] = {
		{{5, 5}, {5, 5}},
		{{-3, 5}, {0, 5}},
		{{50, 60}, {9, 19}},
		{{9, 19}, {9, 19}},
	};
	for (const Case& c : cases) {
		BPoint point = c.point;
		// Each axis is clamped by itself: (-3, 5) becomes (0, 5), and (50, 60) becomes (9, 19).
		point.ConstrainTo(BRect(0, 0, 9, 19));
		EXPECT_EQ(c.expected, point) << c.point.x << "," << c.point.y;
	}
}


TEST(RectTest, EdgesAreInclusive)
{
	BRect rect(0, 0, 99, 49);
	// Width is right minus left, one less than the columns covered: 0 to 99 is 100 columns but a
	// width of 99.
	EXPECT_FLOAT_EQ(99, rect.Width());
	EXPECT_FLOAT_EQ(49, rect.Height());
	EXPECT_EQ(99, rect.IntegerWidth());
	EXPECT_EQ(49, rect.IntegerHeight());
	EXPECT_TRUE(rect.Contains(BPoint(99, 49)));
	EXPECT_TRUE(rect.Contains(BPoint(0, 0)));
	EXPECT_FALSE(rect.Contains(BPoint(99.5f, 0)));
	// A fractional width is rounded up, so 2.2 gives 3.
	EXPECT_EQ(3, BRect(0, 0, 2.2f, 0).IntegerWidth());
}


TEST(RectTest, DefaultRectIsInvalid)
{
	EXPECT_FALSE(BRect().IsValid());
	// Equal edges still make a valid rectangle, of width 0; it takes right < left to make it
	// invalid.
	EXPECT_TRUE(BRect(5, 5, 5, 5).IsValid());
	EXPECT_FALSE(BRect(5, 5, 4, 5).IsValid());
	EXPECT_FALSE(BRect().Intersects(BRect(-10, -10, 10, 10)));
	EXPECT_FALSE(BRect(-10, -10, 10, 10).Contains(BRect()));
}


TEST(RectTest, CornersAndSetters)
{
	BRect rect(1, 2, 3, 4);
	EXPECT_EQ(BPoint(1, 2), rect.LeftTop());
	EXPECT_EQ(BPoint(3, 4), rect.RightBottom());
	EXPECT_EQ(BPoint(1, 4), rect.LeftBottom());
	EXPECT_EQ(BPoint(3, 2), rect.RightTop());
	rect.SetLeftTop(BPoint(0, 0));
	rect.SetRightBottom(BPoint(10, 20));
	EXPECT_EQ(BRect(0, 0, 10, 20), rect);
	// Each corner setter moves just the two edges that meet there: left and bottom here, right and
	// top next.
	rect.SetLeftBottom(BPoint(-1, 21));
	rect.SetRightTop(BPoint(11, -2));
	EXPECT_EQ(BRect(-1, -2, 11, 21), rect);
}


TEST(RectTest, OffsetAndInsetKeepOrChangeTheSize)
{
	BRect rect(10, 10, 29, 19);
	rect.OffsetTo(100, 200);
	EXPECT_EQ(BRect(100, 200, 119, 209), rect);
	rect.OffsetBy(-100, 5);
	EXPECT_EQ(BRect(0, 205, 19, 214), rect);
	// Positive insets shrink from all sides: left 0 + 2, top 205 + 3, right 19 - 2, bottom 214 -
	// 3. Negative ones grow the rectangle.
	rect.InsetBy(2, 3);
	EXPECT_EQ(BRect(2, 208, 17, 211), rect);
	EXPECT_EQ(BRect(0, 206, 19, 213), rect.InsetByCopy(-2, -2));
	EXPECT_EQ(BRect(2, 208, 17, 211), rect);
}


TEST(RectTest, IntersectionAndUnion)
{
	struct Case {
		BRect a, b;
		bool intersects;
		BRect intersection, unionRect;
	} cases[] = {
		{{0, 0, 9, 9}, {5, 5, 14, 14}, true, {5, 5, 9, 9}, {0, 0, 14, 14}},
		// Shared edges count, since both edges belong to a rectangle.
		{{0, 0, 9, 9}, {9, 9, 20, 20}, true, {9, 9, 9, 9}, {0, 0, 20, 20}},
		{{0, 0, 9, 9}, {10, 0, 20, 9}, false, {10, 0, 9, 9}, {0, 0, 20, 9}},
		{{0, 0, 9, 9}, {2, 2, 3, 3}, true, {2, 2, 3, 3}, {0, 0, 9, 9}},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.intersects, c.a.Intersects(c.b));
		EXPECT_EQ(c.intersects, c.b.Intersects(c.a));
		// Rectangles that don't meet yield an invalid intersection instead of a special value: the
		// third case gives left 10 and right 9, which IsValid() then rejects.
		EXPECT_EQ(c.intersection, c.a & c.b);
		EXPECT_EQ(c.intersects, (c.a & c.b).IsValid());
		EXPECT_EQ(c.unionRect, c.a | c.b);
	}
	EXPECT_TRUE(BRect(0, 0, 9, 9).Contains(BRect(2, 2, 3, 3)));
	EXPECT_TRUE(BRect(0, 0, 9, 9).Contains(BRect(0, 0, 9, 9)));
	EXPECT_FALSE(BRect(0, 0, 9, 9).Contains(BRect(5, 5, 14, 14)));
}
