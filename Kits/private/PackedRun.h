#ifndef VORLA_PACKED_RUN_H
#define VORLA_PACKED_RUN_H

// A style run in 8 bytes: where it starts (44 bits: up to 16 TB of text)
// and its style, an index (20 bits) into the de-duplicated styles of its
// text. A text that used more styles than that gives the rest the last.

#include <SupportDefs.h>

namespace BPrivate {

struct PackedRun {
	static	const int			kStyleBits = 20;
	static	const uint32		kMaxStyle = (1u << kStyleBits) - 1;

			uint64				bits;

	static	PackedRun			Make(int64 offset, uint32 style)
									{ return {((uint64)offset << kStyleBits)
										| (style & kMaxStyle)}; }
			int64				Offset() const
									{ return (int64)(bits >> kStyleBits); }
			uint32				Style() const
									{ return (uint32)(bits & kMaxStyle); }
};

}	// namespace BPrivate

#endif	// VORLA_PACKED_RUN_H
