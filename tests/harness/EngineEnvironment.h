#ifndef VORLA_ENGINE_ENVIRONMENT_H
#define VORLA_ENGINE_ENVIRONMENT_H

// What an engine's environment should be, worked out apart from the code
// that makes it: the starting process's own entries without the engine's
// variables, then those the environment window sets, in its order. Header
// only, free of Qt.

#include <unistd.h>

#include <string>
#include <vector>

namespace harness {

inline bool
IsEngineVariable(const std::string& entry)
{
	for (const char* name : {"SFDIR=", "SSDIR=", "SADIR="}) {
		if (entry.rfind(name, 0) == 0)
			return true;
	}
	return false;
}

// The entries of the engine's own variables, in their order.
inline std::vector<std::string>
EngineVariables(const std::vector<std::string>& entries)
{
	std::vector<std::string> found;
	for (const std::string& entry : entries) {
		if (IsEngineVariable(entry))
			found.push_back(entry);
	}
	return found;
}

inline std::vector<std::string>
ProcessEnvironment()
{
	std::vector<std::string> entries;
	for (char** entry = environ; *entry != NULL; entry++)
		entries.push_back(*entry);
	return entries;
}

// `variables` are what the environment window sets.
inline std::vector<std::string>
EngineEnvironment(const std::vector<std::string>& process,
	const std::vector<std::string>& variables)
{
	std::vector<std::string> entries;
	for (const std::string& entry : process) {
		if (!IsEngineVariable(entry))
			entries.push_back(entry);
	}
	entries.insert(entries.end(), variables.begin(), variables.end());
	return entries;
}

}	// namespace harness

#endif	// VORLA_ENGINE_ENVIRONMENT_H
