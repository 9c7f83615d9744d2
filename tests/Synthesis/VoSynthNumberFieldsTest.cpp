// The synthesis windows' number fields take numbers only: text that is not
// wholly a finite number, or a tempo that is not positive, is refused with
// an alert that says why, and the job and the field keep their value.

#include <math.h>

#include <memory>
#include <string>

#include <harness/JobWindowFixture.h>

#include "VoSynthJob.h"

using namespace harness;

namespace {

typedef VorlaSynthesisJob Job;

struct RefusedRow {
	const char*	text;
	const char*	why;
};

const RefusedRow kRefused[] = {
	{ "fast", "is not a number" },
	{ "nan", "is not a number" },
	{ "inf", "is not a number" },
	{ "1e999", "is not a number" },
	{ " ", "is not a number" },
	{ "90 bpm", "is not a number" },
	{ "-5", "is not more than 0" },
	{ "0", "is not more than 0" },
};


class SynthesisNumberFieldsTest : public JobWindowTest,
	public testing::WithParamInterface<RefusedRow> {
protected:
	void SetUp() override
	{
		Open(Job(true));
		fOptions = ShowOptions();
		ASSERT_TRUE(fOptions);
		fTempo = FindView(fOptions, "tmpo");
		ASSERT_TRUE(fTempo);
	}

	void Enter(const std::string& text)
	{
		SelectAllAndType(fTempo, text);
		PressEnter();
		ASSERT_TRUE(WaitUntilIdle());
	}

	double Tempo() { return CurrentJob()->Number(Job::kTempo); }

	WindowRef fOptions;
	ViewRef fTempo;
};


TEST_P(SynthesisNumberFieldsTest, RefusedTextLeavesTheTempoAsItWas)
{
	Enter("90");
	ASSERT_EQ(90, Tempo());
	ASSERT_EQ(0, CountAlerts());

	std::shared_ptr<AlertInfo> alert = AnswerNextAlert(0);
	Enter(GetParam().text);
	ASSERT_TRUE(alert->shown) << "'" << GetParam().text << "' was taken";
	EXPECT_EQ(std::string("Tempo: '") + GetParam().text + "' "
		+ GetParam().why + ". The field keeps its value.", alert->text);
	EXPECT_EQ(90, Tempo());
	EXPECT_EQ("90", Text(fTempo));
	EXPECT_FALSE(alert->resizable);

	// Emptied, the field takes none, as before.
	Enter("");
	EXPECT_TRUE(isnan(Tempo()));
}


INSTANTIATE_TEST_SUITE_P(Texts, SynthesisNumberFieldsTest,
	testing::ValuesIn(kRefused),
	[](const testing::TestParamInfo<RefusedRow>& info) {
		std::string name;
		for (const char* c = info.param.text; *c != '\0'; c++)
			name += isalnum((unsigned char)*c) ? *c : '_';
		return "Row" + std::to_string(info.index) + "_" + name;
	});

}	// namespace
