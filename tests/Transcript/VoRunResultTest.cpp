// The file a run is to leave, named as the engine names it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "Transcript/SoundFiles.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoRunResult.h"
#include "VoSynthJob.h"

namespace {

// Builds the environment each test resolves names against: slot 0 holds the sound directory, slot
// 2 the analysis directory. Slot 1 gets a path that no expected result contains, so a lookup that
// took the wrong slot would show as a mismatch.
VorlaEnvironmentJob
Variables(const char* sfdir, const char* sadir)
{
	VorlaEnvironmentJob environment(false,
		VorlaEnvironmentJob::kVariableCount);
	environment.SetFilename(0, sfdir);
	environment.SetFilename(1, "/ignored/ssdir");
	environment.SetFilename(2, sadir);
	return environment;
}

// Each row gives one output name to both kinds of job and checks the one it selects. An absolute
// name stays as it is, a relative one is joined to its directory variable, and a relative
// directory is itself joined to the run's directory: "out.wav" with "renders" gives
// "/jobs/renders/out.wav".
TEST(RunResultTest, NamesResolveAsTheEngineResolvesThem)
{
	const struct {
		const char* name;
		bool synthesis;
		const char* output;
		const char* sfdir;
		const char* sadir;
		VorlaRunResult::Kind kind;
		const char* path;
	} kCases[] = {
		{ "absolute sound", true, "/s/out.wav", "/sf", "/sa",
			VorlaRunResult::kSoundFile, "/s/out.wav" },
		{ "relative sound in SFDIR", true, "out.wav", "/sf", "/sa",
			VorlaRunResult::kSoundFile, "/sf/out.wav" },
		{ "SFDIR with its slash", true, "sub/out.wav", "/sf/", "",
			VorlaRunResult::kSoundFile, "/sf/sub/out.wav" },
		{ "relative SFDIR is the run's", true, "out.wav", "renders", "",
			VorlaRunResult::kSoundFile, "/jobs/renders/out.wav" },
		{ "no SFDIR: the run's directory", true, "out.wav", "", "/sa",
			VorlaRunResult::kSoundFile, "/jobs/out.wav" },
		{ "a name like a switch keeps its place", true, "-x.wav", "", "",
			VorlaRunResult::kSoundFile, "/jobs/-x.wav" },
		{ "no sound output", true, "", "/sf", "",
			VorlaRunResult::kNoResult, "" },
		{ "analysis in SADIR, not SFDIR", false, "a.pvx", "/sf", "/sa",
			VorlaRunResult::kAnalysisFile, "/sa/a.pvx" },
		{ "analysis without SADIR", false, "a.pvx", "/sf", "",
			VorlaRunResult::kAnalysisFile, "/jobs/a.pvx" },
		{ "absolute analysis", false, "/x/a.pvx", "", "/sa",
			VorlaRunResult::kAnalysisFile, "/x/a.pvx" },
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.name);
		VorlaSynthesisJob synthesis(false);
		// The expected "/jobs" paths of the synthesis rows come from this name's directory, as
		// nothing else given to the job mentions it.
		synthesis.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			"/jobs/a.orc");
		synthesis.SetFilename(VorlaSynthesisJob::kSoundOutputFile, c.output);
		VorlaCVAnalysisJob analysis(false, 2, 4);
		// For an analysis the input in slot 0 supplies the run's directory, as the orchestra does
		// for a synthesis.
		analysis.SetFilename(0, "/jobs/in.wav");
		analysis.SetFilename(1, c.output);
		// The branches have different types, so both are cast to the base reference; the result
		// refers to the job itself, not to a copy.
		const VorlaAbstractJob& job = c.synthesis
			? (const VorlaAbstractJob&)synthesis
			: (const VorlaAbstractJob&)analysis;
		const VorlaRunResult result(job, Variables(c.sfdir, c.sadir));
		EXPECT_EQ(c.kind, result.ResultKind());
		EXPECT_EQ(c.path, result.Path());
	}
}

TEST(RunResultTest, InhibitedSoundOutputLeavesNothing)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile, "/jobs/a.orc");
	job.SetFilename(VorlaSynthesisJob::kSoundOutputFile, "out.wav");
	// The output name stays set and the flag is added to the options already there, so the missing
	// result is due to the flag alone.
	job.SetOptions(job.Options() | VorlaSynthesisJob::kInhibitSoundOutput);
	const VorlaRunResult result(job, Variables("", ""));
	EXPECT_EQ(VorlaRunResult::kNoResult, result.ResultKind());
	EXPECT_FALSE(result.WrittenByRun());
}

// Written during the run: yes; left by an earlier one, missing, or no
// plain file: no.
TEST(RunResultTest, OnlyAFileWrittenSinceTheStartIsTheRuns)
{
	sound_files::SoundDirectory directory;
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		directory.Path("a.orc").c_str());
	job.SetFilename(VorlaSynthesisJob::kSoundOutputFile, "out.wav");
	const std::string path = directory.Path("out.wav");
	// An empty file is enough, since the checks turn on its existence, type and time. If it could
	// not be created, the utime assertion below ends the test.
	close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
	struct utimbuf old = { 1000000000, 1000000000 };
	ASSERT_EQ(0, utime(path.c_str(), &old));

	// Built after the file is aged and before it is touched, so one object sees both states; its
	// answers change because the file is looked at on each call.
	const VorlaRunResult result(job, Variables("", ""));
	ASSERT_EQ(path, result.Path());
	EXPECT_FALSE(result.WrittenByRun()) << "an earlier run's file";
	// NULL sets both times to now, standing in for the run's own write.
	ASSERT_EQ(0, utime(path.c_str(), NULL));
	EXPECT_TRUE(result.WrittenByRun());
	unlink(path.c_str());
	EXPECT_FALSE(result.WrittenByRun()) << "no file";
	// The unlink above frees the name for this. The directory's time is as fresh as a written
	// file's, so only its type can rule it out.
	mkdir(path.c_str(), 0755);
	EXPECT_FALSE(result.WrittenByRun()) << "a directory";
}

// Every file-name slot is found where the run finds it: only the run's own
// output goes to its directory variable; the other names, inputs and the
// engine's transcript alike, are the run's directory's.
TEST(RunResultTest, EachSlotsFileIsFoundWhereTheRunFindsIt)
{
	typedef VorlaSynthesisJob Job;
	VorlaSynthesisJob synthesis(false);
	synthesis.SetFilename(Job::kOrchestraFile, "/jobs/a.orc");
	synthesis.SetFilename(Job::kScoreFile, "b.sco");
	synthesis.SetFilename(Job::kSoundInputFile, "/in/take.wav");
	synthesis.SetFilename(Job::kSoundOutputFile, "out.wav");
	synthesis.SetFilename(Job::kTranscriptFile, "log");
	// An inhibited output is still named where it would go.
	synthesis.SetOptions(synthesis.Options() | Job::kInhibitSoundOutput);
	VorlaCVAnalysisJob analysis(false, 2, 4);
	// Input and output directories differ here, so a path built from the wrong one cannot match.
	analysis.SetFilename(0, "/an/in.wav");
	analysis.SetFilename(1, "a.cv");
	// The rows hold references, so both jobs must be fully set up and outlive the table. The
	// extract slot is never given a name and must yield an empty path, not a bare directory.
	const struct {
		const VorlaAbstractJob& job;
		int32 slot;
		const char* path;
	} kCases[] = {
		{ synthesis, Job::kOrchestraFile, "/jobs/a.orc" },
		{ synthesis, Job::kScoreFile, "/jobs/b.sco" },
		{ synthesis, Job::kSoundInputFile, "/in/take.wav" },
		{ synthesis, Job::kSoundOutputFile, "/sf/out.wav" },
		{ synthesis, Job::kTranscriptFile, "/jobs/log" },
		{ synthesis, Job::kExtractFile, "" },
		{ analysis, 0, "/an/in.wav" },
		{ analysis, 1, "/sa/a.cv" },
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(std::to_string(c.slot) + " " + c.path);
		EXPECT_EQ(c.path, VorlaRunResult::FilePath(c.job, c.slot,
			Variables("/sf", "/sa")));
	}
}

}	// namespace
