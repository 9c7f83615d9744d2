/*
 * Derives the MIME type buffer size from the attribute name limit.
 */
#ifndef _MIME_H
#define _MIME_H

#include <StorageDefs.h>

#define B_MIME_TYPE_LENGTH	(B_ATTR_NAME_LENGTH - 15)

#endif	// _MIME_H
