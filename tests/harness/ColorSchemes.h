#ifndef VORLA_TEST_COLOR_SCHEMES_H
#define VORLA_TEST_COLOR_SCHEMES_H

#include <string>

#include <gtest/gtest.h>

#include <GraphicsDefs.h>

// The desktop's two colour schemes, as tests that run once on each name them.
namespace harness {

struct SchemeRow {
	const char*	scheme;		// as VORLA_COLOR_SCHEME names it
	bool		dark;
};

inline const SchemeRow kSchemes[] = {
	{ "light", false },
	{ "dark", true }
};

// The name a parameterised test of each scheme carries.
inline std::string
SchemeName(const testing::TestParamInfo<SchemeRow>& info)
{
	return info.param.scheme;
}

// "r,g,b", for a failure's message.
inline std::string
DescribeColor(rgb_color color)
{
	return std::to_string(color.red) + "," + std::to_string(color.green) + ","
		+ std::to_string(color.blue);
}

}	// namespace harness

#endif	// VORLA_TEST_COLOR_SCHEMES_H
