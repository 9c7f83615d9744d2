/*
 * Translates errno values into the kit's status codes, folding related errors together, such as
 * EACCES and EPERM. The numbers differ between platforms, which is why some cases are conditional.
 */
#include <ErrnoStatus.h>

#include <errno.h>

namespace BPrivate {

status_t
status_from_errno(int error)
{
	switch (error) {
		case 0:
			return B_OK;
		case ENOMEM:
			return B_NO_MEMORY;
		case EIO:
			return B_IO_ERROR;
		case EACCES:
		case EPERM:
			return B_PERMISSION_DENIED;
		case EINVAL:
		case E2BIG:
		case ERANGE:
			return B_BAD_VALUE;
		case ENOENT:
		case ENODATA:
#if defined(ENOATTR) && ENOATTR != ENODATA
		// Two cases with the same value would not compile, so an alias is listed only where it has
		// a number of its own.
		case ENOATTR:
#endif
			return B_ENTRY_NOT_FOUND;
		case EEXIST:
			return B_FILE_EXISTS;
		case ENOTDIR:
			return B_NOT_A_DIRECTORY;
		case EISDIR:
			return B_IS_A_DIRECTORY;
		case ENOSPC:
			return B_DEVICE_FULL;
		case EROFS:
			return B_READ_ONLY_DEVICE;
		case EMFILE:
		case ENFILE:
			return B_NO_MORE_FDS;
		case EXDEV:
			return B_CROSS_DEVICE_LINK;
		case ELOOP:
			return B_LINK_LIMIT;
		case EPIPE:
			return B_BUSTED_PIPE;
		case ENAMETOOLONG:
			return B_NAME_TOO_LONG;
		case ENOTEMPTY:
			return B_DIRECTORY_NOT_EMPTY;
		case EINTR:
			return B_INTERRUPTED;
		case ETIMEDOUT:
			return B_TIMED_OUT;
		case EAGAIN:
#if EWOULDBLOCK != EAGAIN
		case EWOULDBLOCK:
#endif
			return B_WOULD_BLOCK;
		case EBUSY:
			return B_BUSY;
		case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
		case EOPNOTSUPP:
#endif
			return B_UNSUPPORTED;
		default:
			// Other positive values keep their number inside the status; negative ones are no
			// errno and become B_ERROR.
			return error > 0 ? B_FROM_POSIX_ERROR(error) : B_ERROR;
	}
}

}	// namespace BPrivate
