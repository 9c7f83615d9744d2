// Runs of the four analysis windows started by their real "Analyze" button,
// with the dry-run engine, whose directives come from the job's sound input:
// what the engine is given, Abort, and the buttons around a run.

#include <functional>

#include "VoCVJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "harness/EditorRuns.h"

using namespace harness;
using ChildProcesses::TemporaryDirectory;

namespace {

// One row per window. The job is made through a function because each test needs a fresh one,
// which its caller owns.
struct Kind {
	const char* name;
	const char* utility;
	std::function<VorlaAbstractJob*()> newJob;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Kind's namespace;
// without it a failure would print the parameter as raw bytes.
void
PrintTo(const Kind& kind, std::ostream* stream)
{
	*stream << kind.name;
}

template<typename Job>
Kind
kind(const char* name, const char* utility)
{
	return { name, utility,
		[] { return new Job(true, Job::kFilenameCount, Job::kNumberCount); } };
}


class AnalysisRunTest : public EditorRunTest,
	public testing::WithParamInterface<Kind> {
protected:
	// A job of the kind whose sound input holds the engine's directives.
	void OpenJob(const std::string& directives)
	{
		std::unique_ptr<VorlaAbstractJob> job(GetParam().newJob());
		// The space in the name shows whether the path reaches the engine as one argument.
		job->SetFilename(VorlaAbstractAnalysisJob::kSoundInputFile,
			fFiles.Write("in put.aif", directives).c_str());
		job->SetFilename(VorlaAbstractAnalysisJob::kAnalysisOutputFile,
			(fFiles.Path() + "/analysis").c_str());
		Open(*job);
	}

	TemporaryDirectory fFiles;
};

}	// namespace


TEST_P(AnalysisRunTest, TheEngineGetsTheJobsVectorEnvironmentAndDirectory)
{
	// The first variable is empty and has no entry in the report expected below; the last holds a
	// space, which must survive.
	SetEngineVariables("", "/ss", "/s a");
	OpenJob(";dry-run print done\n");
	ASSERT_TRUE(IsEnabled(View("strt")));
	VorlaTranscriptWindow* transcript = StartByButton();
	ASSERT_NE(transcript, nullptr);
	ASSERT_TRUE(WaitForTranscript(transcript, "done"));
	ASSERT_TRUE(WaitForRunEnd());
	std::string text = TranscriptOf(transcript);
	std::vector<std::string> report = ReportIn(text);
	EXPECT_EQ(report, ExpectedReport({ "SSDIR=/ss", "SADIR=/s a" })) << text;
	// Guards the two indexes below: argument 1 stands at index 2 of the report.
	ASSERT_GT(report.size(), 3u);
	EXPECT_EQ(report[2], "argument 1: -U");
	EXPECT_EQ(report[3], std::string("argument 2: ") + GetParam().utility);
	EXPECT_TRUE(IsEnabled(View("strt")));
	EXPECT_FALSE(IsEnabled(View("abrt")));
	SetEngineVariables("", "", "");
}


TEST_P(AnalysisRunTest, AbortEndsTheRunAndASecondRunOpensASecondTranscript)
{
	runtest::GrandchildReaper reaper;
	// The long child and sleep keep the run from ending by itself, so its end is due to Abort.
	OpenJob(";dry-run print before\n;dry-run child 600\n;dry-run sleep 600\n");
	VorlaTranscriptWindow* first = StartByButton();
	ASSERT_NE(first, nullptr);
	// The child's line must have arrived before Abort, since the grandchild's process id is read
	// from it.
	ASSERT_TRUE(WaitForTranscript(first, "child: process "));
	EXPECT_FALSE(IsEnabled(View("strt")));
	EXPECT_TRUE(IsEnabled(View("abrt")));
	pid_t grandchild = runtest::GrandchildIn(TranscriptOf(first));
	Click(View("abrt"));
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(grandchild));
	EXPECT_TRUE(WaitFor([] { return ChildProcesses::Children().empty(); }));
	EXPECT_NE(TranscriptOf(first).find("before"), std::string::npos);

	ASSERT_TRUE(IsEnabled(View("strt")));
	VorlaTranscriptWindow* second = StartByButton();
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first, second);
	ASSERT_TRUE(WaitForTranscript(second, "child: process "));
	Click(View("abrt"));
	ASSERT_TRUE(WaitForRunEnd());
	EXPECT_TRUE(runtest::GrandchildReaper::EndsWithTheRun(
		runtest::GrandchildIn(TranscriptOf(second))));
	// The first transcript stays open beside the second.
	EXPECT_EQ(TranscriptWindows().size(), 2u);
}


TEST_P(AnalysisRunTest, AFailedStartAlertsAndLeavesTheEditorReadyToRunAgain)
{
	TemporaryDirectory directory;
	// Runs the disabled test below by its full name, for example
	// "Kinds/AnalysisRunTest.DISABLED_StartFailsInThisCopy/CV". The prefix, both test names and
	// the parameter's name must match the instantiation at the end.
	EXPECT_EQ(run_start_failure(kEngineMissing,
		std::string("Kinds/AnalysisRunTest.DISABLED_StartFailsInThisCopy/")
			+ GetParam().name, directory.Path()), 0);
}


// The DISABLED_ prefix keeps this out of ordinary runs; it relies on the start failure that the
// test above arranges.
TEST_P(AnalysisRunTest, DISABLED_StartFailsInThisCopy)
{
	OpenJob(";dry-run print ran\n");
	ExpectStartFailureThenARun("Failed to start analysis.");
}


INSTANTIATE_TEST_SUITE_P(Kinds, AnalysisRunTest, testing::Values(
	kind<VorlaCVAnalysisJob>("CV", "ruvex"),
	kind<VorlaHFAnalysisJob>("HF", "strida"),
	kind<VorlaLPAnalysisJob>("LP", "dorvek"),
	kind<VorlaPVAnalysisJob>("PV", "wenfa")),
	[](const testing::TestParamInfo<Kind>& info) { return info.param.name; });
