/*
 * Computes where a seek lands, for streams bounded by a limit.
 */
#include "SeekPosition.h"

#include <stdio.h>

namespace BPrivate {

off_t
resolve_seek(off_t position, uint32 seekMode, off_t current, off_t length,
	off_t limit)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = length;
			break;
		default:
			return B_BAD_VALUE;
	}
	// Subtracting from limit avoids the overflow that adding could cause: limit 100 and base 90
	// admit 10 but refuse 11.
	if ((position < 0 && base + position < 0)
		|| (position > 0 && position > limit - base)) {
		return B_BAD_VALUE;
	}
	return base + position;
}

}	// namespace BPrivate
