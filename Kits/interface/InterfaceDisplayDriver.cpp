// Registers the display as the event loop of every program that uses the
// interface kit. BWindow and the font code call ensure_display_driver(), so
// a program linked against the kit's libraries alone pulls this member in;
// the static registration below then also covers a program that makes its
// windows only after the application has started to run.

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
