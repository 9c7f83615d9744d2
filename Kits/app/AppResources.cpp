/*
 * Tracks the current BAppResources under a mutex: a new object becomes current and remembers its
 * predecessor, which comes back when the current one is destroyed.
 */
#include <AppResources.h>

#include <string.h>

#include <mutex>

namespace {

std::mutex& resources_mutex()
{
	// Made on first use, so static constructors can lock it, and not deleted, so static
	// destructors can too.
	static std::mutex* sMutex = new std::mutex;
	return *sMutex;
}

// Constant-initialised, so registration works from static constructors.
const BAppResources* sCurrent = NULL;

}	// namespace


BAppResources::BAppResources(const char* signature, uint32 flags,
	const version_info& version, const char* const* supportedTypes)
	:
	fSignature(signature),
	fFlags(flags),
	fVersion(version),
	fTypes(supportedTypes)
{
	std::lock_guard<std::mutex> lock(resources_mutex());
	fPrevious = sCurrent;
	sCurrent = this;
}


BAppResources::~BAppResources()
{
	std::lock_guard<std::mutex> lock(resources_mutex());
	if (sCurrent == this)
		sCurrent = fPrevious;
}


const BAppResources*
BAppResources::Current()
{
	std::lock_guard<std::mutex> lock(resources_mutex());
	return sCurrent;
}
