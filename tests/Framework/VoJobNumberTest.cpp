// How a number field's text becomes the job's number, the one rule of every
// editor and of vorla-job set: the whole text one finite number within the
// control's range, or empty for none.

#include <math.h>

#include <gtest/gtest.h>

#include "VoJobClassDescriptor.h"

namespace {

typedef JobControlDescriptor Control;

// Each row is one call of read_job_number: the text and range go in, the problem and value are
// expected back.
struct NumberRow {
	const char*			text;
	Control::NumberRange range;
	job_number_problem	problem;
	double				value;		// when taken; NAN: none
};

// "1e999" is well formed but too large for a double, so it is refused like "inf". "-0" compares
// equal to 0 and so fails kPositive. "fast" under kPositive must report kNotANumber, not a range
// problem.
const NumberRow kNumbers[] = {
	{ "120", Control::kAnyNumber, kNumberTaken, 120 },
	{ "-5", Control::kAnyNumber, kNumberTaken, -5 },
	{ "2.5e3", Control::kAnyNumber, kNumberTaken, 2500 },
	{ "", Control::kPositive, kNumberTaken, NAN },
	{ "fast", Control::kAnyNumber, kNotANumber, NAN },
	{ "12abc", Control::kAnyNumber, kNotANumber, NAN },
	{ "nan", Control::kAnyNumber, kNotANumber, NAN },
	{ "inf", Control::kAnyNumber, kNotANumber, NAN },
	{ "-infinity", Control::kAnyNumber, kNotANumber, NAN },
	{ "1e999", Control::kAnyNumber, kNotANumber, NAN },
	{ " ", Control::kAnyNumber, kNotANumber, NAN },
	{ " 12", Control::kAnyNumber, kNotANumber, NAN },
	{ "12 ", Control::kAnyNumber, kNotANumber, NAN },
	{ "-5", Control::kPositive, kNumberNotPositive, NAN },
	{ "0", Control::kPositive, kNumberNotPositive, NAN },
	{ "-0", Control::kPositive, kNumberNotPositive, NAN },
	{ "0.001", Control::kPositive, kNumberTaken, 0.001 },
	{ "0", Control::kNotNegative, kNumberTaken, 0 },
	{ "-0.5", Control::kNotNegative, kNumberNegative, NAN },
	{ "fast", Control::kPositive, kNotANumber, NAN },
};


TEST(JobNumberTest, TextBecomesANumberOnlyWhenWhollyOneInRange)
{
	for (const NumberRow& row : kNumbers) {
		// No row expects 42, so a call that leaves the value unwritten fails its row. Refused and
		// empty texts must store NAN as well.
		double value = 42;
		EXPECT_EQ(row.problem, read_job_number(row.range, row.text, &value))
			<< "'" << row.text << "' range " << row.range;
		// NAN compares unequal even to itself, so the rows that expect it need isnan rather than
		// an equality check.
		if (isnan(row.value))
			EXPECT_TRUE(isnan(value)) << "'" << row.text << "': " << value;
		else
			EXPECT_DOUBLE_EQ(row.value, value) << "'" << row.text << "'";
	}
}


TEST(JobNumberTest, EveryProblemHasWordsAndATakenNumberNone)
{
	// EXPECT_STREQ tells NULL from "", so a taken number must give an empty string and not a null
	// pointer.
	EXPECT_STREQ("", job_number_problem_text(kNumberTaken));
	EXPECT_STREQ("is not a number", job_number_problem_text(kNotANumber));
	EXPECT_STREQ("is not more than 0",
		job_number_problem_text(kNumberNotPositive));
	EXPECT_STREQ("is negative", job_number_problem_text(kNumberNegative));
}

}	// namespace
