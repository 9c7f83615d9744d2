// vorla-job run sums up the sound the run rendered on standard error, after
// all the engine wrote: a stand-in engine copies a sound file to its -o
// name, resolved as an engine resolves it, in SFDIR when that is set.

#include <sys/stat.h>
#include <utime.h>

#include "ToolProcess.h"
#include "Transcript/SoundFiles.h"
#include "VoJobClasses.h"
#include "VoSoundSummary.h"
#include "VoSynthJob.h"

using namespace tool_process;

namespace {

// Runs `vorla-job run` with a shell script as the engine and compares the tool's standard error
// with the summary expected for the sound the script put in place.
class VorlaJobSoundTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_job_classes(); }

	void SetUp() override
	{
		mkdir(fDirectory.Path("jobs").c_str(), 0755);
		mkdir(fDirectory.Path("sounds").c_str(), 0755);
		mkdir(fDirectory.Path("config").c_str(), 0755);
		fSound = fDirectory.Path("rendered.wav");
		// 4410 frames at 44100 Hz last 0.100 s, and an amplitude of 0.5 is 20 * log10(0.5), about
		// -6.0 dBFS. The summary expected below rests on these numbers.
		sound_files::WriteSound(fSound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
			44100, 4410, sound_files::Sine(0.5));
	}

	// The engine says something, then copies `source` to its -o file.
	std::string Engine(const std::string& source)
	{
		const std::string path = fDirectory.Path("engine.sh");
		// A name that starts with a slash is used as it is; another gets SFDIR and a slash in
		// front if SFDIR is set and not empty, or else stays relative to the working directory.
		// `source` stands in single quotes, so it must not contain one. The final echo makes the
		// script exit with 0 even when the copy fails.
		WriteFile(path, "#!/bin/sh\n"
			"echo rendering\n"
			"while [ $# -gt 0 ]; do\n"
			"  if [ \"$1\" = -o ]; then out=$2; fi; shift\n"
			"done\n"
			"case $out in /*) ;; *) out=${SFDIR:+$SFDIR/}$out ;; esac\n"
			"/bin/cp '" + source + "' \"$out\"\n"
			"echo done\n");
		chmod(path.c_str(), 0755);
		return path;
	}

	std::string SaveJob(const char* output)
	{
		// The orchestra file lies in jobs, and its directory is the one the run works in. That is
		// why a relative output name is expected there when SFDIR is not set.
		WriteFile(fDirectory.Path("jobs/a.orc"), "");
		VorlaSynthesisJob job(false);
		job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
			fDirectory.Path("jobs/a.orc").c_str());
		job.SetFilename(VorlaSynthesisJob::kScoreFile, "a.sco");
		job.SetFilename(VorlaSynthesisJob::kSoundOutputFile, output);
		const std::string path = fDirectory.Path("job");
		tool_process::SaveJob(job, path);
		return path;
	}

	Result Run(const std::string& engine, const std::string& job,
		const std::vector<std::string>& variables = {})
	{
		// The environment is built from nothing, so an SFDIR of the test's own process can't move
		// the output. Both configuration variables lead to a directory the fixture leaves empty.
		std::vector<std::string> environment = {
			"XDG_CONFIG_HOME=" + fDirectory.Path("config"),
			"XDG_CONFIG_DIRS=" + fDirectory.Path("config"),
			"PATH=/usr/bin:/bin"
		};
		environment.insert(environment.end(), variables.begin(),
			variables.end());
		return RunProgram(BinDirectory() + "/vorla-job",
			{ "run", "--program", engine, job }, environment);
	}

	// Gives the line the summary class itself makes for the file, for messages whose exact wording
	// the test can't know.
	static std::string SummaryOf(const std::string& path)
	{
		VorlaSoundSummary summary;
		summary.Read(path.c_str(), 0);
		return summary.Line() + "\n";
	}

	ScratchDirectory fDirectory;
	std::string fSound;
};


TEST_F(VorlaJobSoundTest, TheSummaryFollowsTheEnginesOutputOnStandardError)
{
	const struct {
		const char* name;
		const char* output;
		std::vector<std::string> variables;
		std::string written;
	} cases[] = {
		{ "relative, in the run's directory", "out.wav", {},
			fDirectory.Path("jobs/out.wav") },
		{ "relative, in SFDIR", "out.wav",
			{ "SFDIR=" + fDirectory.Path("sounds") },
			fDirectory.Path("sounds/out.wav") },
		{ "absolute, wherever SFDIR is", "", // filled below
			{ "SFDIR=" + fDirectory.Path("sounds") },
			fDirectory.Path("elsewhere.wav") },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The absolute case has no output text of its own in the table and uses the full path from
		// `written`.
		const std::string output = c.output[0] != '\0' ? c.output : c.written;
		Result result = Run(Engine(fSound), SaveJob(output.c_str()),
			c.variables);
		ASSERT_EQ(0, result.status) << result.err;
		ASSERT_EQ(0, access(c.written.c_str(), R_OK));
		EXPECT_EQ("Sound " + c.written + ": 0.100 s, 2 channels, 44100 Hz, "
			"WAV 16-bit, peak -6.0 dBFS\n", result.err);
		// The summary must go to standard error only, while the engine's last word still reaches
		// standard output.
		EXPECT_EQ(std::string::npos, result.out.find("Sound "));
		EXPECT_NE(std::string::npos, result.out.find("done"));
		unlink(c.written.c_str());
	}
}

TEST_F(VorlaJobSoundTest, NoLineForASoundTheRunDidNotWrite)
{
	// The engine renders nothing; no file is there.
	const std::string engine = Engine(fDirectory.Path("missing.wav"));
	// The copy fails for want of a source, yet the script exits with 0. A successful run without a
	// sound must therefore add no line.
	Result none = Run(engine, SaveJob("out.wav"));
	EXPECT_EQ(0, none.status);
	EXPECT_EQ("", none.err);

	// What lies at the name is a sound of an earlier run.
	const std::string stale = fDirectory.Path("jobs/out.wav");
	sound_files::WriteSound(stale, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
		44100, 100, sound_files::Sine(0.5));
	struct utimbuf old = { 1000000000, 1000000000 };
	// The file's times are set far back, before the run starts. This engine doesn't overwrite it,
	// so only its age shows that the run did not make it.
	ASSERT_EQ(0, utime(stale.c_str(), &old));
	Result result = Run(engine, SaveJob("out.wav"));
	EXPECT_EQ(0, result.status);
	EXPECT_EQ("", result.err);
}

TEST_F(VorlaJobSoundTest, AFileThatIsNoSoundIsSaidToBeUnreadable)
{
	const std::string text = fDirectory.Path("text");
	WriteFile(text, "this is no sound\n");
	Result result = Run(Engine(text), SaveJob("out.wav"));
	EXPECT_EQ(0, result.status);
	EXPECT_EQ(0u, result.err.find("Sound " + fDirectory.Path("jobs/out.wav")
		+ ": cannot be read (")) << result.err;
	// The prefix check fixes the tool's part of the line; this one compares the whole, including
	// the reason in parentheses.
	EXPECT_EQ(SummaryOf(fDirectory.Path("jobs/out.wav")), result.err);
}

}	// namespace
