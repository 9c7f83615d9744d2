#ifndef VORLA_TEST_RECT_TEXT_H
#define VORLA_TEST_RECT_TEXT_H

#include <string>

#include <Rect.h>

namespace harness {

// A frame as a test's message shows it: "(left,top)-(right,bottom)".
inline std::string
RectText(BRect frame)
{
	return "(" + std::to_string((int)frame.left) + ","
		+ std::to_string((int)frame.top) + ")-("
		+ std::to_string((int)frame.right) + ","
		+ std::to_string((int)frame.bottom) + ")";
}

}	// namespace harness

#endif	// VORLA_TEST_RECT_TEXT_H
