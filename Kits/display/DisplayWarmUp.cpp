#include "DisplayWarmUp.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>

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
	if (!fResources.joinable())
		fResources = start_thread(load_first_window_resources);
}


void
DisplayWarmUp::Wait()
{
	join(fFontConfiguration);
	join(fResources);
}

}	// namespace BPrivate
