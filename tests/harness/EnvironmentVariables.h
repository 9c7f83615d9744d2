#ifndef VORLA_TEST_ENVIRONMENT_VARIABLES_H
#define VORLA_TEST_ENVIRONMENT_VARIABLES_H

// Changes the process's environment while other threads read it. Once the
// kits run, their threads and Qt's (the display's warm-up reads the font
// configuration's variables as the first window opens) call getenv at any
// time, and setenv of a name the environment lacks moves the array to a
// larger block and frees the old one under a reader that is still walking
// it: the reader then follows whatever the freed block holds next. Here every
// change publishes a whole new array, and neither an array nor an entry is
// ever freed, so a reader finishes in the one it began with. Header only,
// free of Qt.

#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace harness {

class EnvironmentVariables {
public:
	static void Set(const std::string& name, const std::string& value)
	{
		std::lock_guard<std::mutex> guard(sLock);
		const std::string entry = name + "=" + value;
		Publish(name, &entry);
	}

	static void Unset(const std::string& name)
	{
		std::lock_guard<std::mutex> guard(sLock);
		Publish(name, NULL);
	}

	// From now on a move of the environment that did not come from here is
	// a fault (a plain setenv of a new name while the kits' threads run).
	static void Watch()
	{
		std::lock_guard<std::mutex> guard(sLock);
		if (!sWatching)
			sPublished = environ;
		sWatching = true;
	}

	// Whether that has happened since Watch().
	static bool MovedElsewhere()
	{
		std::lock_guard<std::mutex> guard(sLock);
		return sWatching && environ != sPublished;
	}

private:
	// Every entry but that of `name`, then `entry` when there is one.
	static void Publish(const std::string& name, const std::string* entry)
	{
		const std::string prefix = name + "=";
		std::vector<char*> entries;
		for (char** current = environ; *current != NULL; current++) {
			if (strncmp(*current, prefix.c_str(), prefix.size()) != 0)
				entries.push_back(*current);
		}
		if (entry != NULL) {
			char* copy = strdup(entry->c_str());
			sKept->push_back(copy);
			entries.push_back(copy);
		}
		char** array = new char*[entries.size() + 1];
		sKept->push_back(array);
		std::copy(entries.begin(), entries.end(), array);
		array[entries.size()] = NULL;
		// A reader that loads the new array sees it whole.
		__atomic_store_n(&environ, array, __ATOMIC_RELEASE);
		sPublished = array;
	}

	static inline std::mutex sLock;
	// What was last put in place here, or the array Watch() saw.
	static inline char** sPublished = NULL;
	static inline bool sWatching = false;
	// Every array and entry made here stays reachable until the process
	// ends (never destroyed, so that no exit handler frees them under a
	// reader either).
	static inline std::vector<void*>* const sKept = new std::vector<void*>;
};

}	// namespace harness

#endif	// VORLA_TEST_ENVIRONMENT_VARIABLES_H
