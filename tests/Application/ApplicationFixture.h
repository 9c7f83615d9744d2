#ifndef APPLICATION_FIXTURE_H
#define APPLICATION_FIXTURE_H

// The program as it starts, on a desktop of the test's own, launched with
// the arguments a test gives.

#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VoApplication.h"
#include "VoJobWindows.h"
#include "harness/Harness.h"
#include "harness/TestDesktop.h"

class ApplicationFixture : public testing::Test {
protected:
	ApplicationFixture(bool withDisplayServer = true)
		:
		fDesktop(withDisplayServer)
	{
		setenv("SFDIR", "/process/sf", 1);
		setenv("SSDIR", "/process/ss", 1);
		unsetenv("SADIR");
		register_job_windows();
	}

	virtual void TearDown() override
	{
		for (int32 i = 0; i < 16; i++)
			harness::AnswerNextAlert(1);
		harness::Stop();
	}

	// Starts the program as if launched with `arguments`.
	void Launch(std::vector<std::string> arguments = {})
	{
		arguments.insert(arguments.begin(), "vorla-shell");
		harness::Start([arguments] {
			return new LaunchedApplication(arguments);
		});
	}

	// The program's own application, given launch arguments the way the
	// platform gives them: ArgvReceived before ReadyToRun.
	class LaunchedApplication : public VorlaApplication {
	public:
		LaunchedApplication(const std::vector<std::string>& arguments)
			:
			fArguments(arguments)
		{
		}

		virtual void ReadyToRun() override
		{
			if (fArguments.size() > 1) {
				std::vector<char*> argv;
				for (std::string& word : fArguments)
					argv.push_back(&word[0]);
				argv.push_back(NULL);
				ArgvReceived((int32)fArguments.size(), argv.data());
			}
			VorlaApplication::ReadyToRun();
		}

	private:
		std::vector<std::string> fArguments;
	};

	std::string Settings() const
		{ return fDesktop.UserSettings() + "/VorlaEnvironment"; }

	harness::TestDesktop fDesktop;
};

#endif	// APPLICATION_FIXTURE_H
