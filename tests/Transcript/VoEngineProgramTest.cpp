// Which program is the engine: the user's choice, else vorla beside the
// running program, else the first on the PATH; and the choice kept in the
// user's settings.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <Path.h>

#include "VoEngineProgram.h"

namespace {

// Checks how VorlaEngineProgram picks an engine and how it keeps the user's choice. Each test
// works in a fresh directory tree, with XDG_CONFIG_HOME pointing into it, so the settings read and
// written are the test's own. The tests put small scripts and a settings.ini in that tree and then
// call Find through Found(), which turns the result into one string, a path or a reason, to
// compare. Choose and Chosen are checked against each other and against the file's text.
class Scratch {
public:
	Scratch()
	{
		// mkdtemp writes the name it made into this array, so it has to be writable. If that
		// fails, the paths point below /nonexistent.
		char pattern[] = "/tmp/vorla-engine-program-XXXXXX";
		fRoot = mkdtemp(pattern) != NULL ? pattern : "/nonexistent";
	}
	~Scratch()
	{
		// The root comes from the fixed pattern and holds no quote, so single quotes are enough.
		// With -f a missing root still exits 0.
		std::string command = "rm -rf '" + fRoot + "'";
		EXPECT_EQ(0, system(command.c_str()));
	}
	std::string Path(const std::string& leaf) const
		{ return fRoot + "/" + leaf; }

private:
	std::string fRoot;
};

class EngineProgramTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// config/vorla-shell is left out here, so that a test can see Choose make it.
		setenv("XDG_CONFIG_HOME", fDirectory.Path("config").c_str(), 1);
		for (const char* folder : {"config", "beside", "bin1", "bin2",
				"here"})
			mkdir(fDirectory.Path(folder).c_str(), 0700);
	}

	// An engine at `path`, executable or not.
	std::string Engine(const std::string& path, mode_t mode = 0755)
	{
		std::string file = fDirectory.Path(path);
		// The unnamed stream is closed at the end of this statement, so the script is complete
		// before its mode is set.
		std::ofstream(file) << "#!/bin/sh\nexit 0\n";
		chmod(file.c_str(), mode);
		return file;
	}

	void WriteSettings(const std::string& text)
	{
		// A folder that is there already makes this fail without harm, and the stream truncates,
		// so each call replaces the whole file.
		mkdir(fDirectory.Path("config/vorla-shell").c_str(), 0700);
		std::ofstream(fDirectory.Path("config/vorla-shell/settings.ini"))
			<< text;
	}

	std::string Settings()
	{
		std::ifstream file(fDirectory.Path("config/vorla-shell/settings.ini"));
		return std::string(std::istreambuf_iterator<char>(file),
			std::istreambuf_iterator<char>());
	}

	// The program found (or the reason none is) with the test's beside
	// directory and a PATH of `path`.
	std::string Found(const std::string& path)
	{
		BPath program;
		std::string reason;
		status_t status = VorlaEngineProgram::Find(
			fDirectory.Path("beside").c_str(), path.c_str(), program, reason);
		return status == B_OK ? std::string(program.Path()) : reason;
	}

	Scratch fDirectory;
};

}	// namespace


TEST_F(EngineProgramTest, TheChoiceThenBesideThenThePath)
{
	const std::string path = fDirectory.Path("bin1") + ":"
		+ fDirectory.Path("bin2");
	// The cases build on each other and must stay in this order: no file is removed, so each case
	// adds a candidate that has to win over those already there.
	const struct {
		const char* what;
		std::function<void()> prepare;
		std::string found;
	} cases[] = {
		{"nothing anywhere", [] {},
			"No engine: " + fDirectory.Path("beside/vorla") + ": no such file "
				"or directory, and no vorla on the PATH."},
		{"the first on the PATH that is an executable file",
			[this] {
				// First on the PATH but without an execute bit, so the search has to go on to
				// bin2.
				Engine("bin1/vorla", 0644);
				Engine("bin2/vorla");
			},
			fDirectory.Path("bin2/vorla")},
		{"beside before the PATH", [this] { Engine("beside/vorla"); },
			fDirectory.Path("beside/vorla")},
		{"the choice before both",
			[this] {
				WriteSettings("[Engine]\nProgram=" + Engine("chosen engine")
					+ "\n");
			},
			fDirectory.Path("chosen engine")},
	};
	for (const auto& c : cases) {
		c.prepare();
		EXPECT_EQ(c.found, Found(path)) << c.what;
	}
}


TEST_F(EngineProgramTest, OnlyAbsoluteDirectoriesOfThePathAreSearched)
{
	// A relative entry would let the folder a run starts in pick the engine.
	Engine("here/vorla");
	ASSERT_EQ(0, chdir(fDirectory.Path("here").c_str()));
	Engine("bin2/vorla");
	// Both "." and the empty entry mean the current folder, which holds a vorla that could run.
	EXPECT_EQ(fDirectory.Path("bin2/vorla"),
		Found(".::here:" + fDirectory.Path("bin2")));
	EXPECT_EQ("No engine: " + fDirectory.Path("beside/vorla") + ": no such "
		"file or directory, and no vorla on the PATH.", Found(".:"));
}


TEST_F(EngineProgramTest, AChosenProgramThatCannotRunIsNotReplaced)
{
	Engine("beside/vorla");
	Engine("bin1/vorla");
	Engine("not executable", 0644);
	// Working engines stand beside and on the PATH, so a silent fallback would show up as a path
	// where a reason is expected.
	const struct {
		std::string program;
		std::string why;
	} cases[] = {
		{fDirectory.Path("gone"), "no such file or directory"},
		{fDirectory.Path("not executable"), "not executable"},
		{fDirectory.Path("bin1"), "not a file"},
		{"vorla", "not an absolute path"},
	};
	for (const auto& c : cases) {
		WriteSettings("[Engine]\nProgram=" + c.program + "\n");
		EXPECT_EQ("The chosen engine " + c.program + ": " + c.why + ".",
			Found(fDirectory.Path("bin1")));
	}
}


TEST_F(EngineProgramTest, TheChoiceIsKeptWithWhateverElseTheSettingsHold)
{
	EXPECT_EQ("", VorlaEngineProgram::Chosen());
	// The folder is made when missing.
	ASSERT_EQ(B_OK, VorlaEngineProgram::Choose("/opt/first/vorla"));
	EXPECT_EQ("/opt/first/vorla", VorlaEngineProgram::Chosen());

	WriteSettings("# the user's own note\n[Window]\nWidth=640\n\n"
		"[Engine]\nProgram=/opt/first/vorla\nOther=kept\n");
	ASSERT_EQ(B_OK, VorlaEngineProgram::Choose("/opt/second engine/vorla"));
	EXPECT_EQ("/opt/second engine/vorla", VorlaEngineProgram::Chosen());
	const std::string text = Settings();
	for (const char* kept : {"# the user's own note\n", "[Window]\n",
			"Width=640\n", "Other=kept\n"})
		EXPECT_NE(std::string::npos, text.find(kept)) << text;
	// The old line must be gone, not merely followed by a second Program line.
	EXPECT_EQ(std::string::npos, text.find("/opt/first")) << text;

	// A refused choice leaves the earlier one in force.
	EXPECT_EQ(B_BAD_VALUE, VorlaEngineProgram::Choose("relative/vorla"));
	EXPECT_EQ("/opt/second engine/vorla", VorlaEngineProgram::Chosen());
}


TEST_F(EngineProgramTest, ALinkIsFollowedAndWhatIsNoFileIsNotWaitedOn)
{
	// The user's own link to a file of the user's is read and written
	// through, and stays a link.
	mkdir(fDirectory.Path("config/vorla-shell").c_str(), 0700);
	std::ofstream(fDirectory.Path("real.ini")) << "[Engine]\nProgram=/a/b\n";
	ASSERT_EQ(0, symlink(fDirectory.Path("real.ini").c_str(),
		fDirectory.Path("config/vorla-shell/settings.ini").c_str()));
	EXPECT_EQ("/a/b", VorlaEngineProgram::Chosen());
	ASSERT_EQ(B_OK, VorlaEngineProgram::Choose("/c/d"));
	struct stat st;
	// lstat looks at the link itself, where stat would follow it. Saving by renaming a new file
	// over this path would fail here.
	ASSERT_EQ(0, lstat(fDirectory.Path("config/vorla-shell/settings.ini")
		.c_str(), &st));
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	std::ifstream real(fDirectory.Path("real.ini"));
	EXPECT_NE(std::string::npos, std::string(
		std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>())
		.find("Program=/c/d")) << "written through the link";

	// A FIFO in the file's place is neither waited on nor replaced.
	unlink(fDirectory.Path("config/vorla-shell/settings.ini").c_str());
	// A plain open of a FIFO for reading blocks until a writer comes, so a careless read would
	// hang the test here.
	ASSERT_EQ(0, mkfifo(fDirectory.Path("config/vorla-shell/settings.ini")
		.c_str(), 0600));
	EXPECT_EQ("", VorlaEngineProgram::Chosen());
	EXPECT_NE(B_OK, VorlaEngineProgram::Choose("/e/f"));
	ASSERT_EQ(0, lstat(fDirectory.Path("config/vorla-shell/settings.ini")
		.c_str(), &st));
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
