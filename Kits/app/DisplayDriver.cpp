/*
 * Keeps one process-wide driver pointer in an atomic, null until set, so threads share it without
 * a lock.
 */
#include <DisplayDriver.h>

#include <atomic>

namespace BPrivate {

namespace {
std::atomic<DisplayDriver*> sDriver{nullptr};
}


DisplayDriver::~DisplayDriver()
{
}


void
set_display_driver(DisplayDriver* driver)
{
	sDriver.store(driver);
}


DisplayDriver*
display_driver()
{
	return sDriver.load();
}

}	// namespace BPrivate
