#ifndef _LAUNCH_FRAMES_H
#define _LAUNCH_FRAMES_H

// Internal to the application kit: what the first instance makes of the
// bytes a later launch sends on the single-launch channel (see AppLaunch.h).
// A connection is a series of frames, each a 4-byte little-endian size and
// that many bytes of one flattened message, ended by a frame of size 0; the
// instance answers a connection it takes with kLaunchAck.

#include <stddef.h>

#include <functional>
#include <vector>

#include <Message.h>

namespace BPrivate {

// Fills `data` with exactly `size` bytes of the connection; false when the
// connection ends, fails or runs out of time first.
typedef std::function<bool(void* data, size_t size)> launch_reader;

const char kLaunchAck = 'k';
const int kMaxLaunchFrames = 64;
// What one connection may make the instance hold in all.
const size_t kMaxLaunchConnectionBytes = 16 * 1024 * 1024;

// Reads one connection's frames up to the end frame. True, with the
// messages in `messages`, only when every frame arrived whole, within the
// limits, and holds a message the instance may take
// (launch_message_acceptable); nothing is kept otherwise.
bool read_launch_frames(const launch_reader& read,
	std::vector<BMessage>* messages);

// Whether a message from another process may be delivered: it holds no
// pointer, not even in a nested message (a pointer means something only in
// the process that made it); a B_ARGV_RECEIVED holds its arguments as the
// strings "argv" (at least the program's name), with "argc", when given,
// their number and "cwd", when given, a string; a B_REFS_RECEIVED holds at
// least one readable entry_ref "refs".
bool launch_message_acceptable(const BMessage& message);

}	// namespace BPrivate

#endif	// _LAUNCH_FRAMES_H
