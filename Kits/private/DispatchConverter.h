#ifndef _DISPATCH_CONVERTER_H
#define _DISPATCH_CONVERTER_H

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

// A kit above the application kit may have the display deliver a message of
// its own to a looper and say here what that message becomes: the looper
// converts it in its own thread just before it dispatches it, so that what
// the conversion touches (files, say) is touched outside the display thread,
// and the result keeps its place in the queue.
typedef BMessage (*dispatch_converter)(const BMessage& delivered);

// Once per code, for the life of the process; B_NAME_IN_USE when the code
// has a converter already, B_NO_MEMORY when no more converters fit.
status_t set_dispatch_converter(uint32 what, dispatch_converter converter);

// The converter set for the code, or NULL.
dispatch_converter find_dispatch_converter(uint32 what);

}	// namespace BPrivate

#endif	// _DISPATCH_CONVERTER_H
