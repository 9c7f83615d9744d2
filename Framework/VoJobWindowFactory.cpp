/*
 * Keeps one window constructor per job class name in a list guarded by a mutex, and builds a job's
 * window by looking up its class there.
 */
#include "VoJobWindowFactory.h"

#include <string.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "VoAbstractJob.h"


namespace {

struct Registration {
	// A copy, so the caller's string need not outlive the registration.
	std::string				className;
	job_window_constructor	constructor;
};

std::mutex sRegistryLock;
std::vector<Registration> sRegistry;


job_window_constructor
constructor_for(const char* className)
{
	std::lock_guard<std::mutex> guard(sRegistryLock);
	for (const Registration& registration : sRegistry) {
		if (registration.className == className)
			return registration.constructor;
	}
	return NULL;
}

}	// namespace


void
set_job_window_constructor(const char* className,
	job_window_constructor constructor)
{
	std::lock_guard<std::mutex> guard(sRegistryLock);
	for (Registration& registration : sRegistry) {
		if (registration.className == className) {
			// A second registration for a class replaces the first, so names stay unique in the
			// list.
			registration.constructor = constructor;
			return;
		}
	}
	sRegistry.push_back(Registration{className, constructor});
}


BWindow*
create_job_window(const char* className, const VorlaAbstractJob& job,
	BPoint defaultPosition)
{
	// The lock is released once the lookup returns, so the constructor runs without it and may use
	// the registry itself.
	job_window_constructor constructor = constructor_for(className);
	if (constructor == NULL)
		return NULL;
	char* title = job.CopyWindowTitle();
	BWindow* window = constructor(job.WindowPosition(defaultPosition), title,
		job);
	// The title is a new[] array owned here, freed only after the constructor has used it.
	delete[] title;
	return window;
}
