#ifndef VORLA_SUPPORT_SEEK_POSITION_H
#define VORLA_SUPPORT_SEEK_POSITION_H

#include <SupportDefs.h>

namespace BPrivate {

// The position a seek of the memory streams lands on, counted from the
// start, the current position or the end; B_BAD_VALUE for an unknown mode
// or a position before the start or beyond limit.
off_t resolve_seek(off_t position, uint32 seekMode, off_t current,
	off_t length, off_t limit);

}	// namespace BPrivate

#endif	// VORLA_SUPPORT_SEEK_POSITION_H
