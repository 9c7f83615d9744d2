// The display as a program meets it: registered without being asked, Qt in
// the main thread, fonts before the first window, and a clean end with
// windows open.

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

std::string
probe_path()
{
	char self[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
	if (length <= 0)
		return "";
	self[length] = '\0';
	std::string path(self);
	return path.substr(0, path.rfind('/')) + "/display_quit_probe";
}


struct ProbeRun {
	int			status = -1;
	std::string	output;
	std::string	errors;
};


ProbeRun
run_probe(const std::string& mode = "")
{
	ProbeRun run;
	std::string errorsPath = "/tmp/vorla-probe-errors-" + std::to_string(getpid());
	// A hang ends the probe instead of the test run.
	std::string command = "QT_QPA_PLATFORM=offscreen timeout 60 '" + probe_path()
		+ "' " + mode + " 2>'" + errorsPath + "'";
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == NULL)
		return run;
	char buffer[256];
	while (fgets(buffer, sizeof(buffer), pipe) != NULL)
		run.output += buffer;
	run.status = pclose(pipe);
	FILE* errors = fopen(errorsPath.c_str(), "r");
	if (errors != NULL) {
		while (fgets(buffer, sizeof(buffer), errors) != NULL)
			run.errors += buffer;
		fclose(errors);
	}
	unlink(errorsPath.c_str());
	return run;
}

}	// namespace


TEST(Display, ProgramQuitsCleanlyWithWindowsOpen)
{
	ASSERT_EQ(access(probe_path().c_str(), X_OK), 0) << probe_path();
	ProbeRun run = run_probe();
	ASSERT_TRUE(WIFEXITED(run.status)) << run.errors;
	EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
	EXPECT_EQ(run.output, "bold font measured\nbutton width set\nquit\n");

	for (const char* complaint : {"QObject", "QWidget", "thread", "Timers",
			"QApplication", "Segmentation", "Aborted"})
		EXPECT_EQ(run.errors.find(complaint), std::string::npos)
			<< complaint << " in:\n" << run.errors;
}


// Each hard moment to quit in ends the program, and the windows it waits
// for are gone before it returns.
TEST(Display, ProgramQuitsInEveryHardMoment)
{
	struct Case {
		const char*	mode;
		const char*	output;
	};
	const Case cases[] = {
		{"flood", "quit\n"},
		{"alert", "quit declined\nquit\n"},
		{"slow-destroy", "window destroyed\nquit\n"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.mode);
		ProbeRun run = run_probe(test.mode);
		ASSERT_TRUE(WIFEXITED(run.status)) << run.errors;
		EXPECT_EQ(WEXITSTATUS(run.status), 0) << "124 is a hang\n" << run.errors;
		EXPECT_EQ(run.output, test.output) << run.errors;
		for (const char* complaint : {"Segmentation", "Aborted", "QObject"})
			EXPECT_EQ(run.errors.find(complaint), std::string::npos)
				<< complaint << " in:\n" << run.errors;
	}
}
