/*
 * Maps class names to the functions that rebuild their objects, and supplies the do-nothing
 * defaults of BArchivable. Registration and lookup share one map, which is touched only under
 * sRegistryLock.
 */
#include <Archivable.h>

#include <map>
#include <mutex>
#include <string>


namespace {

std::mutex sRegistryLock;

std::map<std::string, instantiation_func>&
registry()
{
	// Created on first use, so classes can register from static initialisers in any order.
	static std::map<std::string, instantiation_func> sRegistry;
	return sRegistry;
}

}	// namespace


BArchivable::BArchivable()
{
}


BArchivable::BArchivable(BMessage*)
{
}


BArchivable::~BArchivable()
{
}


status_t
BArchivable::Archive(BMessage* into, bool) const
{
	return into != NULL ? B_OK : B_BAD_VALUE;
}


BArchivable*
BArchivable::Instantiate(BMessage*)
{
	return NULL;
}


status_t
BArchivable::Perform(perform_code, void*)
{
	return B_ERROR;
}


status_t
register_instantiation_func(const char* className, instantiation_func func)
{
	if (className == NULL || className[0] == '\0' || func == NULL)
		return B_BAD_VALUE;
	std::lock_guard<std::mutex> lock(sRegistryLock);
	try {
		// Registering a name again replaces its function. Allocation failures become a status
		// here.
		registry()[className] = func;
	} catch (...) {
		return B_NO_MEMORY;
	}
	return B_OK;
}


instantiation_func
find_instantiation_func(const char* className)
{
	if (className == NULL)
		return NULL;
	std::lock_guard<std::mutex> lock(sRegistryLock);
	auto found = registry().find(className);
	return found != registry().end() ? found->second : NULL;
}
