#ifndef VORLA_KITS_ERRNO_STATUS_H
#define VORLA_KITS_ERRNO_STATUS_H

#include <SupportDefs.h>

namespace BPrivate {

// The platform status for a C library error number, so that every kit
// reports a failed system call the same way.
status_t status_from_errno(int error);

}	// namespace BPrivate

#endif	// VORLA_KITS_ERRNO_STATUS_H
