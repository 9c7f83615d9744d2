// Where the keyboard focus of an analysis window is after a run starts: where
// it was before the click on "Analyze", never moved into a field with its
// text selected, where the next key would replace the path.

#include <memory>
#include <string>

#include "VoCVJob.h"
#include "harness/EditorRuns.h"

using namespace harness;
using ChildProcesses::TemporaryDirectory;

namespace {

struct FocusRow {
	const char*	label;
	const char*	focused;	// the field focused before the click; NULL: none
};

const FocusRow kFocusRows[] = {
	{ "NoField", NULL },
	{ "OutputField", "outp" },
};


class AnalysisRunFocusTest : public EditorRunTest,
	public testing::WithParamInterface<FocusRow> {
protected:
	void SetUp() override
	{
		VorlaCVAnalysisJob job(true, VorlaCVAnalysisJob::kFilenameCount,
			VorlaCVAnalysisJob::kNumberCount);
		job.SetFilename(VorlaAbstractAnalysisJob::kSoundInputFile,
			fFiles.Write("in.aif", ";dry-run print done\n").c_str());
		job.SetFilename(VorlaAbstractAnalysisJob::kAnalysisOutputFile,
			(fFiles.Path() + "/analysis").c_str());
		Open(job);
	}

	TemporaryDirectory fFiles;
};


TEST_P(AnalysisRunFocusTest, TheFocusStaysWhereItWas)
{
	const FocusRow& row = GetParam();
	if (row.focused != NULL) {
		Click(EntryOf(View(row.focused)));
		ASSERT_TRUE(WaitUntilIdle());
		ASSERT_TRUE(HasFocus(EntryOf(View(row.focused))));
	}
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForRunEnd());

	ActivateWindow(fRef);
	ASSERT_TRUE(WaitUntilIdle());
	for (const char* name : { "sinp", "outp" }) {
		ViewRef entry = EntryOf(View(name));
		bool wasFocused = row.focused != NULL
			&& std::string(row.focused) == name;
		EXPECT_EQ(wasFocused, HasFocus(entry)) << name;
		EXPECT_EQ("", SelectedText(entry)) << name;
	}
}


INSTANTIATE_TEST_SUITE_P(Before, AnalysisRunFocusTest,
	testing::ValuesIn(kFocusRows),
	[](const testing::TestParamInfo<FocusRow>& info) {
		return std::string(info.param.label);
	});

}	// namespace
