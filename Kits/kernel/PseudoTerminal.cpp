/*
 * Opens a connected master and slave terminal, turns off output processing and echo on the slave,
 * and sets its size to 80 columns by 25 rows. The caller's variables are written only on success,
 * and a failure leaves neither descriptor open.
 */
#include <OS.h>

#include <ErrnoStatus.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

status_t
open_pseudo_terminal(int* master, int* slave)
{
	if (master == nullptr || slave == nullptr)
		return B_BAD_VALUE;

	int masterFD = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (masterFD < 0)
		return errno == EMFILE || errno == ENFILE ? (status_t)B_NO_MORE_FDS : (status_t)B_BUSY;

	char name[128];
	if (grantpt(masterFD) != 0 || unlockpt(masterFD) != 0
		|| ptsname_r(masterFD, name, sizeof(name)) != 0) {
		// errno is read before close(), which may overwrite it.
		status_t status = BPrivate::status_from_errno(errno);
		close(masterFD);
		return status;
	}
	int slaveFD = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (slaveFD < 0) {
		status_t status = BPrivate::status_from_errno(errno);
		close(masterFD);
		return status;
	}

	// What the engine writes must reach the reader byte for byte: no
	// newline translation, and nothing echoed back.
	struct termios settings;
	// Settings and size are best effort; failing to apply them does not fail the call.
	if (tcgetattr(slaveFD, &settings) == 0) {
		settings.c_oflag &= ~OPOST;
		settings.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
		tcsetattr(slaveFD, TCSANOW, &settings);
	}
	struct winsize size = {};
	size.ws_col = 80;
	size.ws_row = 25;
	ioctl(slaveFD, TIOCSWINSZ, &size);

	*master = masterFD;
	*slave = slaveFD;
	return B_OK;
}
