#include "DisplayWarmUp.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

namespace BPrivate {

namespace {

const int kFontConfigurationNice = 10;

// Milliseconds of parsing configuration files while Qt connects to the
// display; fontconfig keeps one configuration for the process, made once
// by whoever asks first. At a lower priority than the display thread's, so
// that it takes only the processor time the display thread leaves: at the
// same priority, Qt's connection took about a millisecond longer.
void
read_font_configuration()
{
	setpriority(PRIO_PROCESS, gettid(), kFontConfigurationNice);
	FcInit();
}


// Both are the process's, not a thread's, and wanted in this order: the
// image format plugins, each of which is loaded as soon as the first icon
// is read (a menu bar's extension button has one) to be asked whether it
// reads the file, and Qt's font database, filled when the first text is
// measured.
void
load_first_window_resources()
{
	QImageReader::supportedImageFormats();
	QFontDatabase::families();
}


// Qt's one session bus connection, which the accessibility bridge asks for
// as soon as the event loop begins: connecting takes a thread of Qt's own
// and some round trips to the bus, time the first window's widgets can use.
// Only where the session names its bus: without one the bus library would
// try to start one, which is Qt's to decide when it needs the bus at all
// (a display without accessibility, like the tests' offscreen one, never
// does).
bool
session_names_its_bus()
{
	const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
	return address != NULL && address[0] != '\0';
}


void
connect_session_bus()
{
	QDBusConnection::sessionBus();
}


std::thread
start_thread(void (*work)())
{
	try {
		return std::thread(work);
	} catch (const std::system_error&) {
		return std::thread();
	}
}


void
join(std::thread& thread)
{
	if (thread.joinable())
		thread.join();
}

}	// namespace


void
DisplayWarmUp::StartBeforeApplication()
{
	if (!fFontConfiguration.joinable())
		fFontConfiguration = start_thread(read_font_configuration);
}


void
DisplayWarmUp::StartWithApplication()
{
	// Qt's font database reads the configuration too: not twice at once.
	join(fFontConfiguration);
}


void
DisplayWarmUp::StartBesideEventLoop()
{
	if (!fResources.joinable())
		fResources = start_thread(load_first_window_resources);
	if (!fSessionBus.joinable() && session_names_its_bus())
		fSessionBus = start_thread(connect_session_bus);
}


void
DisplayWarmUp::Wait()
{
	join(fFontConfiguration);
	join(fResources);
	join(fSessionBus);
}

}	// namespace BPrivate
