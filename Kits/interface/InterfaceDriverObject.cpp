// Linked as an object of its own into each program that uses the interface
// kit (see CMakeLists.txt), so that the display is registered even in a
// program that never names a window or a font. Programs linked against the
// kit's library alone get the same registration from
// InterfaceDisplayDriver.cpp as soon as they use either.

#include <InterfacePrivate.h>

namespace {

struct Registration {
	Registration() { BPrivate::ensure_display_driver(); }
};

Registration sRegistration;

}	// namespace
