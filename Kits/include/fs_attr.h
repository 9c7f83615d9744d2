/*
 * Pairs an attribute's 32-bit type code with its size in an off_t.
 */
#ifndef _FS_ATTR_H
#define _FS_ATTR_H

#include <sys/types.h>

#include <SupportDefs.h>

typedef struct attr_info {
	uint32	type;
	off_t	size;
} attr_info;

#endif	// _FS_ATTR_H
