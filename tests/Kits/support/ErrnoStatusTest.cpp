/*
 * Checks how errno values turn into status_t codes: a table pins the numbers that have a platform
 * status, and a second test pins what becomes of two that have none.
 */
#include <ErrnoStatus.h>

#include <errno.h>

#include <gtest/gtest.h>

TEST(ErrnoStatusTest, MapsErrorNumbersToPlatformStatus)
{
	// Several errors can share one status, as EINVAL, E2BIG and ERANGE all give B_BAD_VALUE, so
	// the errno can't be recovered from it.
	struct Case {
		int error;
		status_t status;
	} cases[] = {
		{0, B_OK},
		{ENOMEM, B_NO_MEMORY},
		{EIO, B_IO_ERROR},
		{EACCES, B_PERMISSION_DENIED},
		{EPERM, B_PERMISSION_DENIED},
		{EINVAL, B_BAD_VALUE},
		{E2BIG, B_BAD_VALUE},
		{ERANGE, B_BAD_VALUE},
		{ENOENT, B_ENTRY_NOT_FOUND},
		{ENODATA, B_ENTRY_NOT_FOUND},
		{EEXIST, B_FILE_EXISTS},
		{ENOTDIR, B_NOT_A_DIRECTORY},
		{EISDIR, B_IS_A_DIRECTORY},
		{ENOSPC, B_DEVICE_FULL},
		{EROFS, B_READ_ONLY_DEVICE},
		{EMFILE, B_NO_MORE_FDS},
		{EXDEV, B_CROSS_DEVICE_LINK},
		{ELOOP, B_LINK_LIMIT},
		{EPIPE, B_BUSTED_PIPE},
		{ENAMETOOLONG, B_NAME_TOO_LONG},
		{ENOTEMPTY, B_DIRECTORY_NOT_EMPTY},
		{EINTR, B_INTERRUPTED},
		{ETIMEDOUT, B_TIMED_OUT},
		{EAGAIN, B_WOULD_BLOCK},
		{EWOULDBLOCK, B_WOULD_BLOCK},
		{EBUSY, B_BUSY},
		{ENOTSUP, B_UNSUPPORTED},
		{EOPNOTSUPP, B_UNSUPPORTED},
		{ECHILD, B_FROM_POSIX_ERROR(ECHILD)},
		{ECONNREFUSED, B_FROM_POSIX_ERROR(ECONNREFUSED)},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.status, BPrivate::status_from_errno(c.error)) << "errno " << c.error;
}


TEST(ErrnoStatusTest, UnmappedErrorsStayDistinctAndNegative)
{
	status_t child = BPrivate::status_from_errno(ECHILD);
	status_t refused = BPrivate::status_from_errno(ECONNREFUSED);
	// A status below zero marks failure, and an unmapped error must not collapse into plain
	// B_ERROR, or its cause would be lost.
	EXPECT_LT(child, 0);
	EXPECT_LT(refused, 0);
	EXPECT_NE(child, refused);
	EXPECT_NE(B_ERROR, child);
}
