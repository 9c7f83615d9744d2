#ifndef VORLA_TEST_PARAM_LABEL_H
#define VORLA_TEST_PARAM_LABEL_H

#include <string>

#include <gtest/gtest.h>

namespace harness {

// Names the cases of a parameterised test by their rows' `label`.
template<class Row>
std::string
LabelName(const testing::TestParamInfo<Row>& info)
{
	return info.param.label;
}

}	// namespace harness

#endif	// VORLA_TEST_PARAM_LABEL_H
