// Registers the display as the event loop of every program that uses the
// interface kit. BWindow and the font code call ensure_display_driver(), so
// a program linked against the kit's libraries alone pulls this member in;
// the static registration below then also covers a program that makes its
// windows only after the application has started to run.

#include <DisplayDriver.h>

#include <Alert.h>
#include <Font.h>
#include <InterfaceDefs.h>
#include <InterfacePrivate.h>

// Where the display's values are the platform's numbers, the kit hands its
// own over as they are; these say that it may.
static_assert((int)BFont::_kOwnFont == (int)BPrivate::kDisplayOwnFont
	&& (int)BFont::_kPlainFont == (int)BPrivate::kDisplayPlainFont
	&& (int)BFont::_kBoldFont == (int)BPrivate::kDisplayBoldFont
	&& (int)BFont::_kFixedFont == (int)BPrivate::kDisplayFixedFont);
static_assert((int)B_ITALIC_FACE == (int)BPrivate::kDisplayItalicFace
	&& (int)B_UNDERSCORE_FACE == (int)BPrivate::kDisplayUnderscoreFace
	&& (int)B_BOLD_FACE == (int)BPrivate::kDisplayBoldFace
	&& (int)B_REGULAR_FACE == (int)BPrivate::kDisplayRegularFace);
static_assert((int)B_SHIFT_KEY == (int)BPrivate::kDisplayShiftKey
	&& (int)B_COMMAND_KEY == (int)BPrivate::kDisplayCommandKey
	&& (int)B_OPTION_KEY == (int)BPrivate::kDisplayOptionKey);
static_assert((int)B_EMPTY_ALERT == (int)BPrivate::kDisplayEmptyAlert
	&& (int)B_INFO_ALERT == (int)BPrivate::kDisplayInfoAlert
	&& (int)B_IDEA_ALERT == (int)BPrivate::kDisplayIdeaAlert
	&& (int)B_WARNING_ALERT == (int)BPrivate::kDisplayWarningAlert
	&& (int)B_STOP_ALERT == (int)BPrivate::kDisplayStopAlert);
static_assert((int)B_WIDTH_AS_USUAL == (int)BPrivate::kDisplayWidthAsUsual
	&& (int)B_WIDTH_FROM_WIDEST == (int)BPrivate::kDisplayWidthFromWidest
	&& (int)B_WIDTH_FROM_LABEL == (int)BPrivate::kDisplayWidthFromLabel);
static_assert(B_V_SCROLL_BAR_WIDTH == BPrivate::kDisplayScrollBarWidth);
static_assert(B_ESCAPE == BPrivate::kDisplayEscapeKey);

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
