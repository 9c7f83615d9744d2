#ifndef _DISPLAY_DRIVER_H
#define _DISPLAY_DRIVER_H

namespace BPrivate {

// The screen's event loop, provided by the interface kit. With a driver set,
// BApplication::Run() runs the application looper in a thread of its own
// and RunEventLoop() in the calling (main) thread; when the application
// looper has quit it calls QuitEventLoop() and returns after both ended.
// QuitEventLoop() comes from the application's thread and may come before
// RunEventLoop() has started (an application that quits at once); the
// driver must then return from RunEventLoop() without waiting.
class DisplayDriver {
public:
	virtual						~DisplayDriver();
	virtual	void				RunEventLoop() = 0;
	virtual	void				QuitEventLoop() = 0;
};

// Not owned; set it before BApplication::Run().
void set_display_driver(DisplayDriver* driver);
DisplayDriver* display_driver();

}	// namespace BPrivate

#endif	// _DISPLAY_DRIVER_H
