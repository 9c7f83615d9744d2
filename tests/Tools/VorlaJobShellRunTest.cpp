// vorla-job run and the shell's own run of the same job file give the
// engine the same argument vector, environment, directory, standard input
// and terminal: the shell's run is started by the editor's real button.

#include <stdlib.h>

#include "ToolProcess.h"
#include "VoLPJob.h"
#include "VoSynthJob.h"
#include "harness/EditorRuns.h"

using namespace harness;

namespace {

class VorlaJobShellRunTest : public EditorRunTest {
protected:
	// The engine's report in vorla-job's output for the job file at `path`.
	std::vector<std::string> ToolReport(const std::string& path)
	{
		// The shell's own environment, the engine's variables of which its
		// environment window took at start.
		tool_process::Result result = tool_process::RunProgram(
			tool_process::BinDirectory() + "/vorla-job", { "run", path },
			harness::ProcessEnvironment());
		EXPECT_EQ(result.status, 0) << result.err;
		return ReportIn(result.out);
	}

	// The engine's report in the transcript of a run of the job file at
	// `path` from its editor window.
	std::vector<std::string> ShellReport(const std::string& path)
	{
		OpenFile(path);
		VorlaTranscriptWindow* transcript = StartByButton();
		EXPECT_NE(transcript, nullptr);
		if (transcript == NULL)
			return {};
		EXPECT_TRUE(WaitForRunEnd());
		EXPECT_TRUE(WaitForTranscript(transcript, "standard output: "));
		std::vector<std::string> report = ReportIn(TranscriptOf(transcript));
		CloseTranscript(transcript);
		Close();
		EXPECT_TRUE(WaitUntilIdle());
		return report;
	}

	// No settings file is found, so both take the process's own variables.
	tool_process::ScratchDirectory fHome;
	tool_process::ScratchDirectory fJobs;
};

}	// namespace


TEST_F(VorlaJobShellRunTest, BothGiveTheEngineTheSameStart)
{
	EnvironmentVariables::Set("XDG_CONFIG_HOME", fHome.Path("config"));
	EnvironmentVariables::Set("XDG_CONFIG_DIRS", fHome.Path("common"));
	SetEngineVariables("/sound files", "", "/analyses");

	const std::string directory = fJobs.Path("a job folder");
	ASSERT_TRUE(std::filesystem::create_directories(directory));
	tool_process::WriteFile(directory + "/in put.orc", ";dry-run print x\n");
	VorlaSynthesisJob synthesis(false);
	synthesis.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		(directory + "/in put.orc").c_str());
	synthesis.SetFilename(VorlaSynthesisJob::kScoreFile, "-odd name.sco");
	synthesis.SetNumber(VorlaSynthesisJob::kTempo, 96);
	VorlaLPAnalysisJob analysis(false, VorlaLPAnalysisJob::kFilenameCount,
		VorlaLPAnalysisJob::kNumberCount);
	analysis.SetFilename(0, (directory + "/in put.orc").c_str());
	analysis.SetFilename(1, "out.lpc");
	analysis.SetNumber(0, 22050);

	VorlaAbstractJob* jobs[] = { &synthesis, &analysis };
	for (VorlaAbstractJob* job : jobs) {
		SCOPED_TRACE(job->JobClass());
		const std::string path = fJobs.Path(std::string("job ")
			+ job->JobClass());
		tool_process::SaveJob(*job, path);
		std::vector<std::string> tool = ToolReport(path);
		std::vector<std::string> shell = ShellReport(path);
		ASSERT_GT(tool.size(), 5u);
		EXPECT_EQ(tool, shell);
		EXPECT_NE(std::find(tool.begin(), tool.end(),
			"working directory: " + directory), tool.end());
		EXPECT_NE(std::find(tool.begin(), tool.end(),
			"environment: SFDIR=/sound files"), tool.end());
	}
	SetEngineVariables("", "", "");
}
