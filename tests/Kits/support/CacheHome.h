#ifndef VORLA_TESTS_CACHE_HOME_H
#define VORLA_TESTS_CACHE_HOME_H

// $XDG_CACHE_HOME set to a folder of the test's own while it lives, for
// the files that texts and their runs spill into.

#include <stdlib.h>

#include <string>

class CacheHome {
public:
	CacheHome()
	{
		char folder[] = "/tmp/cache-home-test-XXXXXX";
		fFolder = mkdtemp(folder);
		const char* previous = getenv("XDG_CACHE_HOME");
		fHadPrevious = previous != NULL;
		if (fHadPrevious)
			fPrevious = previous;
		setenv("XDG_CACHE_HOME", fFolder.c_str(), 1);
	}

	~CacheHome()
	{
		if (fHadPrevious)
			setenv("XDG_CACHE_HOME", fPrevious.c_str(), 1);
		else
			unsetenv("XDG_CACHE_HOME");
		std::string command = "rm -rf '" + fFolder + "'";
		if (system(command.c_str()) != 0) {
		}
	}

	const std::string& Folder() const { return fFolder; }
	std::string Transcripts() const { return fFolder + "/vorla-shell/transcripts"; }

private:
	std::string fFolder;
	std::string fPrevious;
	bool fHadPrevious = false;
};

#endif	// VORLA_TESTS_CACHE_HOME_H
