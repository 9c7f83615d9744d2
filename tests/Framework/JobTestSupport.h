#ifndef JOB_TEST_SUPPORT_H
#define JOB_TEST_SUPPORT_H

#include <math.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VoAbstractJob.h"

namespace jobtest {

typedef std::vector<std::string> Strings;

// The job's vector as strings, released as its users release it (element 0,
// then the vector). Checks that the count reported matches the elements.
inline Strings
Arguments(const VorlaAbstractJob& job, const char* program = "P")
{
	long count = -1;
	char** vector = job.CopyCommandArguments(program, count);
	Strings result;
	for (long i = 0; vector[i] != NULL; i++)
		result.push_back(vector[i]);
	EXPECT_EQ(count, (long)result.size());
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
	return result;
}

// Every element as one printable line, for failure messages.
inline std::string
Joined(const Strings& strings)
{
	std::string text;
	for (const std::string& string : strings)
		text += "[" + string + "]";
	return text;
}

inline const double kUnset = NAN;

}	// namespace jobtest

#endif	// JOB_TEST_SUPPORT_H
