#ifndef _APP_LAUNCH_H
#define _APP_LAUNCH_H

#include <sys/types.h>

#include <string>
#include <vector>

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

// The launch arguments BApplication reads; by default the process's own
// command line. Tests set their own (an empty list: none at all) before
// constructing the application; clear_launch_arguments() goes back to the
// command line.
void set_launch_arguments(const std::vector<std::string>& arguments);
void clear_launch_arguments();
std::vector<std::string> launch_arguments();

// The single-launch channel of a signature: a Unix socket in
// $XDG_RUNTIME_DIR when that is a directory of the user's own that no one
// else may write, else in a private directory (mode 0700, owned by the user)
// under the temporary directory: "vorla-UID", or, when someone else holds
// that name, the first fresh "vorla-UID-XXXXXX" of the user's (made, and
// said once on standard error, when there is none). The signature is
// reduced to a safe file name. Returns false when no safe place exists.
bool single_launch_socket_path(const char* signature, std::string* path);

// Whether a peer with these credentials may talk to us: only our own user.
bool peer_is_trusted(uid_t peerUid, uid_t ourUid);

// Largest flattened message accepted on the channel.
const size_t kMaxLaunchMessageSize = 1024 * 1024;

// Connects to the running instance of `signature` and hands it the
// messages (none: only asks whether it answers), trying again a few times
// while one is there that does not take them, as a later launch of the
// application does. B_OK when it received them; B_BAD_VALUE for a message
// larger than kMaxLaunchMessageSize; B_BAD_PORT_ID when no instance took
// them. `instanceThere`, when given, tells whether an instance holds the
// channel all the same (its socket is there and not refused): one that is
// slow, busy or failing, not one that is gone.
status_t send_to_running_instance(const char* signature,
	const std::vector<const BMessage*>& messages,
	bool* instanceThere = NULL);

// The B_ARGV_RECEIVED message of a launch ("argc", "argv", "cwd"). For a
// later launch (`makeAbsolute`) argv[0] stays, and every other argument that
// is not absolute is taken as a file name (whatever its first character: the
// instance opens every argument as a file) and made absolute against `cwd`.
void make_argv_message(const std::vector<std::string>& arguments,
	const char* cwd, BMessage* message, bool makeAbsolute = true);

}	// namespace BPrivate

#endif	// _APP_LAUNCH_H
