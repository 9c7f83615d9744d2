// Registers the display as the event loop of every program that links the
// interface kit. This file is linked as an object of its own into each such
// program, so its static registration cannot be dropped by the linker the
// way an unreferenced member of a static library would be; BWindow and the
// font code call ensure_display_driver() as well, for programs that make
// their windows before the application runs.

#include <DisplayDriver.h>

#include <InterfacePrivate.h>

namespace {

class InterfaceDisplayDriver : public BPrivate::DisplayDriver {
public:
	virtual void RunEventLoop() override
	{
		BPrivate::display_run_event_loop();
	}

	virtual void QuitEventLoop() override
	{
		BPrivate::display_quit_event_loop();
	}
};


struct Registration {
	Registration() { BPrivate::ensure_display_driver(); }
};

Registration sRegistration;

}	// namespace


namespace BPrivate {

void
ensure_display_driver()
{
	static InterfaceDisplayDriver driver;
	if (display_driver() == NULL)
		set_display_driver(&driver);
}

}	// namespace BPrivate
