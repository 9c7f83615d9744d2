#include <AppLaunch.h>
#include <LaunchFrames.h>

#include <errno.h>
#include <fcntl.h>
#include <dirent.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <set>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>

#include "LaunchServer.h"

namespace BPrivate {

namespace {

// A whole connection, not each read: a client that trickles bytes is cut off.
// The same bounds a connection's wait for its first byte, and a shorter one
// its first frame once it holds a slot, so that idle and slow clients cannot
// keep a later launch out.
const std::chrono::seconds kConnectionDeadline(10);
const std::chrono::seconds kFirstFrameDeadline(3);
// Connections accepted that have sent nothing yet; beyond it the oldest goes.
const size_t kMaxWaiting = 256;
// How often the server looks again for a free slot while all are taken.
const int kSlotPollMilliseconds = 50;
// A later launch's whole hand-over, and how often it tries before it runs on
// its own: longer than a connection's deadline, so that a launch waiting for
// a free connection still gets its turn.
const std::chrono::seconds kHandOverDeadline(15);
const int kHandOverAttempts = 3;
const useconds_t kHandOverPause = 100000;

typedef std::chrono::steady_clock::time_point deadline_t;

std::mutex sArgumentsMutex;
std::optional<std::vector<std::string>> sArguments;


std::vector<std::string>
read_command_line()
{
	std::vector<std::string> arguments;
	int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return arguments;
	std::string data;
	char buffer[4096];
	const size_t kLimit = 8 * 1024 * 1024;
	ssize_t bytes;
	while (data.size() < kLimit
		&& (bytes = read(fd, buffer, sizeof(buffer))) > 0)
		data.append(buffer, bytes);
	close(fd);
	size_t start = 0;
	while (start < data.size()) {
		size_t end = data.find('\0', start);
		if (end == std::string::npos)
			end = data.size();
		arguments.push_back(data.substr(start, end - start));
		start = end + 1;
	}
	return arguments;
}


bool
private_directory(const std::string& path, uid_t uid)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
		&& st.st_uid == uid && (st.st_mode & 077) == 0;
}


std::string
socket_name(const char* signature)
{
	// Case does not tell signatures apart; the hash keeps signatures that
	// differ only in characters we replace apart.
	std::string lower;
	for (const char* c = signature; *c != '\0'; c++)
		lower += (char)tolower((unsigned char)*c);
	uint64 hash = 14695981039346656037ULL;
	for (char c : lower) {
		hash ^= (unsigned char)c;
		hash *= 1099511628211ULL;
	}
	std::string name;
	for (char c : lower) {
		if (name.size() >= 40)
			break;
		name += isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_'
			? c : '_';
	}
	char suffix[24];
	snprintf(suffix, sizeof(suffix), "-%016llx", (unsigned long long)hash);
	return "vorla-" + name + suffix;
}


deadline_t
deadline_after(std::chrono::seconds seconds)
{
	return std::chrono::steady_clock::now() + seconds;
}


// Waits until `fd` is ready for `events`; false at the deadline, on an error,
// or when `wakeFd` (if any) becomes readable.
bool
wait_ready(int fd, short events, deadline_t deadline, int wakeFd)
{
	while (true) {
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
			deadline - std::chrono::steady_clock::now()).count();
		if (left <= 0)
			return false;
		struct pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
		int ready = poll(fds, wakeFd >= 0 ? 2 : 1, (int)left);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready < 0 || (wakeFd >= 0 && fds[1].revents != 0))
			return false;
		if (fds[0].revents != 0)
			return true;
	}
}


bool
write_all(int fd, const void* data, size_t size, deadline_t deadline,
	int wakeFd = -1)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		if (!wait_ready(fd, POLLOUT, deadline, wakeFd))
			return false;
		ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
		if (written < 0 && (errno == EINTR || errno == EAGAIN))
			continue;
		if (written <= 0)
			return false;
		bytes += written;
		size -= written;
	}
	return true;
}


bool
read_all(int fd, void* data, size_t size, deadline_t deadline,
	int wakeFd = -1)
{
	char* bytes = static_cast<char*>(data);
	while (size > 0) {
		if (!wait_ready(fd, POLLIN, deadline, wakeFd))
			return false;
		ssize_t got = recv(fd, bytes, size, MSG_DONTWAIT);
		if (got < 0 && (errno == EINTR || errno == EAGAIN))
			continue;
		if (got <= 0)
			return false;
		bytes += got;
		size -= got;
	}
	return true;
}


bool
peer_trusted(int fd)
{
	struct ucred credentials;
	socklen_t length = sizeof(credentials);
	if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
		|| length != sizeof(credentials))
		return false;
	return peer_is_trusted(credentials.uid, getuid());
}


bool
fill_address(const std::string& path, struct sockaddr_un* address)
{
	memset(address, 0, sizeof(*address));
	address->sun_family = AF_UNIX;
	if (path.size() >= sizeof(address->sun_path))
		return false;
	memcpy(address->sun_path, path.c_str(), path.size() + 1);
	return true;
}


enum connect_result {
	kConnected,
	kNoSocket,		// nothing there
	kRefused,		// a socket nobody listens on: its instance is dead
	kNoAnswer		// busy, untrusted or failing: not ours to replace
};


// Connects to the channel at `path` and checks the peer; *fd is the socket
// when kConnected.
connect_result
connect_channel(const std::string& path, deadline_t deadline, int* fd)
{
	*fd = -1;
	struct sockaddr_un address;
	if (!fill_address(path, &address))
		return kNoAnswer;
	int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (socketFd < 0)
		return kNoAnswer;
	// A full backlog makes connect wait; the send timeout bounds the wait.
	auto left = std::chrono::duration_cast<std::chrono::microseconds>(
		deadline - std::chrono::steady_clock::now()).count();
	struct timeval timeout = {(time_t)(std::max<long long>(left, 1000)
		/ 1000000), (suseconds_t)(std::max<long long>(left, 1000) % 1000000)};
	setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
	int result;
	while ((result = connect(socketFd, (struct sockaddr*)&address,
			sizeof(address))) != 0 && errno == EINTR)
		;
	if (result != 0) {
		int error = errno;
		close(socketFd);
		if (error == ECONNREFUSED)
			return kRefused;
		return error == ENOENT ? kNoSocket : kNoAnswer;
	}
	if (!peer_trusted(socketFd)) {
		close(socketFd);
		return kNoAnswer;
	}
	*fd = socketFd;
	return kConnected;
}


status_t
send_messages(int fd, const std::vector<const BMessage*>& messages,
	deadline_t deadline)
{
	for (const BMessage* message : messages) {
		ssize_t size = message->FlattenedSize();
		if (size <= 0 || (size_t)size > kMaxLaunchMessageSize)
			return B_BAD_VALUE;
		std::string buffer(size, '\0');
		if (message->Flatten(buffer.data(), size) != B_OK)
			return B_ERROR;
		uint8 header[4] = {(uint8)size, (uint8)(size >> 8),
			(uint8)(size >> 16), (uint8)(size >> 24)};
		if (!write_all(fd, header, 4, deadline)
			|| !write_all(fd, buffer.data(), size, deadline))
			return B_BAD_PORT_ID;
	}
	uint8 end[4] = {0, 0, 0, 0};
	char ack = 0;
	if (!write_all(fd, end, 4, deadline) || !read_all(fd, &ack, 1, deadline)
		|| ack != kLaunchAck)
		return B_BAD_PORT_ID;
	return B_OK;
}


// Hands `messages` to the instance listening at `path`, trying again while
// one is there that does not take them. B_OK when it took them;
// B_ENTRY_NOT_FOUND when there is no socket; B_BAD_PORT_ID when connecting
// is refused (nobody listens: its instance is dead); B_TIMED_OUT when one
// is there but did not answer in time or broke off each try; B_BAD_VALUE
// for a message too large to send.
status_t
hand_over(const std::string& path, const std::vector<const BMessage*>& messages)
{
	status_t status = B_TIMED_OUT;
	for (int attempt = 0; attempt < kHandOverAttempts; attempt++) {
		if (attempt > 0)
			usleep(kHandOverPause);
		deadline_t deadline = deadline_after(kHandOverDeadline);
		int fd;
		switch (connect_channel(path, deadline, &fd)) {
			case kNoSocket:
				return B_ENTRY_NOT_FOUND;
			case kRefused:
				return B_BAD_PORT_ID;
			case kNoAnswer:
				continue;
			case kConnected:
				break;
		}
		status = send_messages(fd, messages, deadline);
		close(fd);
		if (status == B_OK || status == B_BAD_VALUE)
			return status;
		status = B_TIMED_OUT;
	}
	return status;
}


// A name beside `path` for binding the socket before it is put in place,
// never longer than `path`'s own (which ends with a 16-digit hash).
std::string
claim_path(const std::string& path)
{
	size_t slash = path.rfind('/');
	std::string hash = path.substr(path.size() - 8);
	return path.substr(0, slash + 1) + ".claim-" + std::to_string(getpid())
		+ "-" + hash;
}


// Gives the socket at `claim` the name `path`: over what is there when
// `replace`, else only when nothing is (a link, which fails on a name that
// exists; where the file system has no links, a rename, under the lock that
// keeps other instances from claiming meanwhile).
bool
put_in_place(const std::string& claim, const std::string& path, bool replace)
{
	struct stat st;
	if (!replace && link(claim.c_str(), path.c_str()) == 0)
		return true;
	if (!replace && (errno == EEXIST || lstat(path.c_str(), &st) == 0))
		return false;
	return rename(claim.c_str(), path.c_str()) == 0;
}


// The fresh directories of `uid` under `base` (made by mkdtemp, so no one
// can take their names beforehand) that are still private to it; the first
// by name, or an empty string.
std::string
first_fresh_directory(const std::string& base, uid_t uid)
{
	std::string prefix = "vorla-" + std::to_string(uid) + "-";
	DIR* dir = opendir(base.c_str());
	if (dir == NULL)
		return std::string();
	std::string first;
	while (struct dirent* item = readdir(dir)) {
		std::string name = item->d_name;
		if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(),
				prefix) != 0 || (!first.empty() && name >= first))
			continue;
		if (private_directory(base + "/" + name, uid))
			first = name;
	}
	closedir(dir);
	return first.empty() ? first : base + "/" + first;
}


// Our own directory under the temporary directory `base`: "vorla-UID", or,
// when that is someone else's or not private, the first fresh directory of
// ours ("vorla-UID-XXXXXX"), made when there is none. Launches making one at
// the same moment take turns on a lock of the temporary directory itself, so
// that they all settle on the same one; when the lock cannot be had, each
// makes its own and the first by name wins.
std::string
temporary_directory(const std::string& base, uid_t uid)
{
	std::string canonical = base + "/vorla-" + std::to_string(uid);
	if ((mkdir(canonical.c_str(), 0700) == 0 || errno == EEXIST)
		&& private_directory(canonical, uid))
		return canonical;

	std::string chosen = first_fresh_directory(base, uid);
	if (chosen.empty()) {
		int lockFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		bool locked = false;
		for (int i = 0; lockFd >= 0 && i < 200 && !locked; i++) {
			locked = flock(lockFd, LOCK_EX | LOCK_NB) == 0;
			if (!locked)
				usleep(10000);
		}
		chosen = first_fresh_directory(base, uid);
		if (chosen.empty()) {
			std::string pattern = canonical + "-XXXXXX";
			if (mkdtemp(pattern.data()) != NULL) {
				chosen = pattern;
				if (!locked) {
					std::string first = first_fresh_directory(base, uid);
					if (!first.empty() && first != chosen) {
						rmdir(chosen.c_str());
						chosen = first;
					}
				}
			}
		}
		if (lockFd >= 0)
			close(lockFd);
		if (chosen.empty())
			return chosen;
	}

	static std::mutex sToldMutex;
	static std::set<std::string> sTold;
	std::lock_guard<std::mutex> lock(sToldMutex);
	if (sTold.insert(canonical).second) {
		fprintf(stderr, "%s is not a private directory of this user's; "
			"single launch uses %s instead\n", canonical.c_str(),
			chosen.c_str());
	}
	return chosen;
}

// Nested messages are looked into as deep as a sender could usefully nest
// them; deeper ones are refused rather than followed.
const int kMaxNesting = 8;


bool
holds_no_pointer(const BMessage& message, int depth)
{
	if (message.CountNames(B_POINTER_TYPE) != 0)
		return false;
	const char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_MESSAGE_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		if (depth >= kMaxNesting)
			return false;
		for (int32 j = 0; j < count; j++) {
			BMessage nested;
			if (message.FindMessage(name, j, &nested) != B_OK
				|| !holds_no_pointer(nested, depth + 1))
				return false;
		}
	}
	return true;
}


bool
arguments_readable(const BMessage& message)
{
	type_code type;
	int32 count;
	const char* string;
	if (message.GetInfo("argv", &type, &count) != B_OK
		|| type != B_STRING_TYPE || count <= 0)
		return false;
	// A string field of fixed-size items holds no C strings.
	for (int32 i = 0; i < count; i++) {
		if (message.FindString("argv", i, &string) != B_OK)
			return false;
	}
	int32 argc;
	if (message.GetInfo("argc", &type) == B_OK
		&& (message.FindInt32("argc", &argc) != B_OK || argc != count))
		return false;
	return message.GetInfo("cwd", &type) != B_OK
		|| message.FindString("cwd", &string) == B_OK;
}


bool
refs_readable(const BMessage& message)
{
	type_code type;
	int32 count;
	if (message.GetInfo("refs", &type, &count) != B_OK
		|| type != B_REF_TYPE || count <= 0)
		return false;
	for (int32 i = 0; i < count; i++) {
		entry_ref ref;
		if (message.FindRef("refs", i, &ref) != B_OK)
			return false;
	}
	return true;
}

}	// namespace


void
set_launch_arguments(const std::vector<std::string>& arguments)
{
	std::lock_guard<std::mutex> lock(sArgumentsMutex);
	sArguments = arguments;
}


void
clear_launch_arguments()
{
	std::lock_guard<std::mutex> lock(sArgumentsMutex);
	sArguments.reset();
}


std::vector<std::string>
launch_arguments()
{
	{
		std::lock_guard<std::mutex> lock(sArgumentsMutex);
		if (sArguments)
			return *sArguments;
	}
	return read_command_line();
}


bool
single_launch_socket_path(const char* signature, std::string* path)
{
	if (signature == NULL || signature[0] == '\0')
		return false;
	uid_t uid = getuid();
	std::string directory;
	const char* runtime = getenv("XDG_RUNTIME_DIR");
	if (runtime != NULL && runtime[0] == '/'
		&& private_directory(runtime, uid)) {
		directory = runtime;
	} else {
		const char* temp = getenv("TMPDIR");
		directory = temporary_directory(
			temp != NULL && temp[0] == '/' ? temp : "/tmp", uid);
		if (directory.empty())
			return false;
	}
	std::string result = directory + "/" + socket_name(signature);
	if (result.size() >= sizeof(((struct sockaddr_un*)NULL)->sun_path))
		return false;
	*path = result;
	return true;
}


bool
peer_is_trusted(uid_t peerUid, uid_t ourUid)
{
	return peerUid == ourUid;
}


status_t
send_to_running_instance(const char* signature,
	const std::vector<const BMessage*>& messages, bool* instanceThere)
{
	if (instanceThere != NULL)
		*instanceThere = false;
	std::string path;
	if (!single_launch_socket_path(signature, &path))
		return B_BAD_PORT_ID;
	status_t status = hand_over(path, messages);
	if (instanceThere != NULL)
		*instanceThere = status != B_ENTRY_NOT_FOUND && status != B_BAD_PORT_ID;
	return status == B_OK || status == B_BAD_VALUE ? status : B_BAD_PORT_ID;
}


void
make_argv_message(const std::vector<std::string>& arguments, const char* cwd,
	BMessage* message, bool makeAbsolute)
{
	message->MakeEmpty();
	message->what = B_ARGV_RECEIVED;
	message->AddInt32("argc", (int32)arguments.size());
	for (size_t i = 0; i < arguments.size(); i++) {
		const std::string& argument = arguments[i];
		if (!makeAbsolute || i == 0 || argument.empty() || argument[0] == '/'
			|| cwd == NULL || cwd[0] != '/') {
			message->AddString("argv", argument.c_str());
			continue;
		}
		std::string absolute = cwd;
		if (absolute.back() != '/')
			absolute += '/';
		absolute += argument;
		message->AddString("argv", absolute.c_str());
	}
	if (cwd != NULL)
		message->AddString("cwd", cwd);
}


// #pragma mark - LaunchServer


LaunchServer::LaunchServer()
	:
	fListenFd(-1),
	fWakeFds{-1, -1},
	fSocketInode(0),
	fSocketDevice(0),
	fConnections(0),
	fStopping(false),
	fInstanceSilent(false)
{
}


LaunchServer::~LaunchServer()
{
	if (fThread.joinable()) {
		{
			std::lock_guard<std::mutex> lock(fMutex);
			fStopping = true;
		}
		fConnectionEnded.notify_all();
		// The pipe stays readable: the server and every connection see it.
		char wake = 1;
		ssize_t ignored = write(fWakeFds[1], &wake, 1);
		(void)ignored;
		fThread.join();
		std::unique_lock<std::mutex> lock(fMutex);
		fConnectionEnded.wait(lock, [this] { return fConnections == 0; });
	}
	if (fListenFd >= 0) {
		close(fListenFd);
		// Only our own socket: a later instance may have replaced it.
		struct stat st;
		if (lstat(fPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)
			&& st.st_ino == fSocketInode && st.st_dev == fSocketDevice)
			unlink(fPath.c_str());
	}
	if (fWakeFds[0] >= 0)
		close(fWakeFds[0]);
	if (fWakeFds[1] >= 0)
		close(fWakeFds[1]);
}


LaunchServer::result
LaunchServer::Claim(const char* signature,
	const std::vector<const BMessage*>& handover)
{
	if (!single_launch_socket_path(signature, &fPath))
		return kUnavailable;

	// Two first launches at once must not both bind: the check and the bind
	// happen under a lock file beside the socket.
	std::string lockPath = fPath + ".lock";
	int lockFd = open(lockPath.c_str(),
		O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (lockFd < 0)
		return kUnavailable;
	while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR)
		;

	// Only a refused connection means the instance is dead; one that is slow
	// or fails to answer keeps its socket, and we run on our own.
	status_t handedOver = hand_over(fPath, handover);
	if (handedOver == B_OK) {
		close(lockFd);
		return kHandedOver;
	}
	if (handedOver != B_ENTRY_NOT_FOUND && handedOver != B_BAD_PORT_ID) {
		fprintf(stderr, "The running instance of %s does not answer on %s; "
			"not starting a second one\n", signature, fPath.c_str());
		fInstanceSilent = true;
		close(lockFd);
		return kUnavailable;
	}
	struct stat st;
	if (handedOver == B_BAD_PORT_ID
		&& (lstat(fPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))) {
		close(lockFd);
		return kUnavailable;
	}

	result outcome = _Listen(handedOver == B_BAD_PORT_ID) ? kListening
		: kUnavailable;
	close(lockFd);
	return outcome;
}


// The socket is bound and listening under another name before it takes the
// channel's: a launch that connects while the channel's socket is bound but
// not yet listening is refused, takes the instance for dead and starts one
// of its own. A dead instance's socket is replaced in the same step.
bool
LaunchServer::_Listen(bool replace)
{
	std::string claim = claim_path(fPath);
	struct sockaddr_un address;
	if (!fill_address(claim, &address))
		return false;
	unlink(claim.c_str());
	fListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	mode_t oldMask = umask(077);
	bool bound = fListenFd >= 0
		&& bind(fListenFd, (struct sockaddr*)&address, sizeof(address)) == 0;
	umask(oldMask);
	bool placed = bound && listen(fListenFd, 64) == 0
		&& put_in_place(claim, fPath, replace);
	if (bound)
		unlink(claim.c_str());
	struct stat st;
	if (placed && lstat(fPath.c_str(), &st) == 0
		&& pipe2(fWakeFds, O_CLOEXEC) == 0) {
		fSocketInode = st.st_ino;
		fSocketDevice = st.st_dev;
		return true;
	}
	if (placed)
		unlink(fPath.c_str());
	if (fListenFd >= 0)
		close(fListenFd);
	fListenFd = -1;
	return false;
}


void
LaunchServer::Start(const BMessenger& target)
{
	if (fListenFd < 0 || fThread.joinable())
		return;
	fTarget = target;
	fThread = std::thread(&LaunchServer::_Serve, this);
}


bool
LaunchServer::InstanceSilent() const
{
	return fInstanceSilent;
}


// Connections wait here, costing no slot, until they send their first byte;
// idle ones go at their deadline, and the oldest when too many wait.
void
LaunchServer::_Serve()
{
	std::deque<waiting_connection> waiting;
	while (!_Stopping()) {
		_DropExpired(&waiting);
		bool slotFree = _SlotFree();
		std::vector<struct pollfd> fds = {
			{fWakeFds[0], POLLIN, 0},
			{fListenFd, POLLIN, 0}
		};
		if (slotFree) {
			for (const waiting_connection& connection : waiting)
				fds.push_back({connection.fd, POLLIN, 0});
		}
		int timeout = _PollTimeout(waiting, slotFree);
		if (poll(fds.data(), fds.size(), timeout) < 0) {
			if (errno == EINTR)
				continue;
			break;
		}
		if (fds[0].revents != 0)
			break;
		if (slotFree)
			_DispatchReady(fds, &waiting);
		if ((fds[1].revents & POLLIN) != 0)
			_AcceptWaiting(&waiting);
	}
	for (const waiting_connection& connection : waiting)
		close(connection.fd);
}


bool
LaunchServer::_Stopping()
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fStopping;
}


bool
LaunchServer::_SlotFree()
{
	std::lock_guard<std::mutex> lock(fMutex);
	return fConnections < kMaxConnections;
}


int
LaunchServer::_PollTimeout(const std::deque<waiting_connection>& waiting,
	bool slotFree)
{
	if (waiting.empty())
		return slotFree ? -1 : kSlotPollMilliseconds;
	auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		waiting.front().expiry - std::chrono::steady_clock::now()).count() + 1;
	left = std::max<long long>(left, 0);
	return (int)(slotFree ? left
		: std::min<long long>(left, kSlotPollMilliseconds));
}


void
LaunchServer::_DropExpired(std::deque<waiting_connection>* waiting)
{
	auto now = std::chrono::steady_clock::now();
	while (!waiting->empty() && waiting->front().expiry <= now) {
		close(waiting->front().fd);
		waiting->pop_front();
	}
}


void
LaunchServer::_AcceptWaiting(std::deque<waiting_connection>* waiting)
{
	int fd = accept4(fListenFd, NULL, NULL, SOCK_CLOEXEC);
	if (fd < 0)
		return;
	if (!peer_trusted(fd)) {
		close(fd);
		return;
	}
	if (waiting->size() >= kMaxWaiting) {
		close(waiting->front().fd);
		waiting->pop_front();
	}
	waiting->push_back({fd, deadline_after(kConnectionDeadline)});
}


// Serves the waiting connections that have sent something (or hung up), in
// the order they came, while slots are free.
void
LaunchServer::_DispatchReady(const std::vector<struct pollfd>& fds,
	std::deque<waiting_connection>* waiting)
{
	std::deque<waiting_connection> still;
	for (size_t i = 0; i < waiting->size(); i++) {
		const waiting_connection& connection = (*waiting)[i];
		if (fds[i + 2].revents == 0 || !_SlotFree()) {
			still.push_back(connection);
			continue;
		}
		_Dispatch(connection.fd);
	}
	waiting->swap(still);
}


void
LaunchServer::_Dispatch(int fd)
{
	{
		std::lock_guard<std::mutex> lock(fMutex);
		fConnections++;
	}
	try {
		std::thread(&LaunchServer::_ServeConnection, this, fd).detach();
	} catch (const std::system_error&) {
		close(fd);
		std::lock_guard<std::mutex> lock(fMutex);
		fConnections--;
	}
}


void
LaunchServer::_ServeConnection(int fd)
{
	_HandleConnection(fd, deadline_after(kConnectionDeadline));
	close(fd);
	// Nothing of ours is touched after this: the destructor may be waiting.
	std::lock_guard<std::mutex> lock(fMutex);
	fConnections--;
	fConnectionEnded.notify_all();
}


void
LaunchServer::_HandleConnection(int fd, deadline_t deadline)
{
	int wakeFd = fWakeFds[0];
	// The first frame is a header and its body (or only the end's header):
	// the first two reads fall under the shorter deadline.
	deadline_t firstFrame = std::min(deadline,
		deadline_after(kFirstFrameDeadline));
	int reads = 0;
	std::vector<BMessage> received;
	bool whole = read_launch_frames([&](void* data, size_t size) {
		return read_all(fd, data, size, reads++ < 2 ? firstFrame : deadline,
			wakeFd);
	}, &received);
	if (!whole)
		return;
	// A client that gave up waiting tries again on a new connection: what it
	// left here must not be delivered twice.
	char next;
	if (recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
		return;
	// Acknowledged before it is delivered: a message that makes the instance
	// quit (and so stop the connections) must not lose its own answer, or
	// the sender takes the instance for gone and starts another.
	if (!write_all(fd, &kLaunchAck, 1, deadline, wakeFd))
		return;
	for (BMessage& message : received)
		fTarget.SendMessage(&message);
}


// #pragma mark - frames


bool
read_launch_frames(const launch_reader& read, std::vector<BMessage>* messages)
{
	// Nothing is delivered unless the whole connection is well-formed.
	std::vector<BMessage> received;
	size_t total = 0;
	for (int frame = 0; frame <= kMaxLaunchFrames; frame++) {
		uint8 header[4];
		if (!read(header, 4))
			return false;
		uint32 size = header[0] | (header[1] << 8) | (header[2] << 16)
			| ((uint32)header[3] << 24);
		if (size == 0) {
			messages->swap(received);
			return true;
		}
		total += size;
		if (size > kMaxLaunchMessageSize || total > kMaxLaunchConnectionBytes
			|| frame == kMaxLaunchFrames)
			return false;
		std::string buffer(size, '\0');
		if (!read(buffer.data(), size))
			return false;
		BMessage message;
		if (message.Unflatten(buffer.data(), (ssize_t)size) != B_OK
			|| !launch_message_acceptable(message))
			return false;
		received.push_back(message);
	}
	return false;
}


bool
launch_message_acceptable(const BMessage& message)
{
	if (!holds_no_pointer(message, 0))
		return false;
	switch (message.what) {
		case B_ARGV_RECEIVED:
			return arguments_readable(message);
		case B_REFS_RECEIVED:
			return refs_readable(message);
		default:
			return true;
	}
}

}	// namespace BPrivate
