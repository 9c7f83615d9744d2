#include <AppLaunch.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#include <AppDefs.h>
#include <Message.h>

#include "LaunchServer.h"

namespace BPrivate {

namespace {

const int kMaxFramesPerConnection = 64;
const int kIoTimeoutSeconds = 5;
const char kAck = 'k';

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


bool
write_all(int fd, const void* data, size_t size)
{
	const char* bytes = static_cast<const char*>(data);
	while (size > 0) {
		ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL);
		if (written < 0 && errno == EINTR)
			continue;
		if (written <= 0)
			return false;
		bytes += written;
		size -= written;
	}
	return true;
}


bool
read_all(int fd, void* data, size_t size)
{
	char* bytes = static_cast<char*>(data);
	while (size > 0) {
		ssize_t got = recv(fd, bytes, size, 0);
		if (got < 0 && errno == EINTR)
			continue;
		if (got <= 0)
			return false;
		bytes += got;
		size -= got;
	}
	return true;
}


void
set_timeouts(int fd)
{
	struct timeval timeout = {kIoTimeoutSeconds, 0};
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
	setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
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


// A connected, checked socket to the channel at `path`, or -1.
int
connect_channel(const std::string& path)
{
	struct sockaddr_un address;
	if (!fill_address(path, &address))
		return -1;
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0
		|| !peer_trusted(fd)) {
		close(fd);
		return -1;
	}
	set_timeouts(fd);
	return fd;
}


status_t
send_messages(int fd, const std::vector<const BMessage*>& messages)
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
		if (!write_all(fd, header, 4) || !write_all(fd, buffer.data(), size))
			return B_BAD_PORT_ID;
	}
	uint8 end[4] = {0, 0, 0, 0};
	char ack = 0;
	if (!write_all(fd, end, 4) || !read_all(fd, &ack, 1) || ack != kAck)
		return B_BAD_PORT_ID;
	return B_OK;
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
		std::string base = temp != NULL && temp[0] == '/' ? temp : "/tmp";
		directory = base + "/vorla-" + std::to_string(uid);
		if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
			return false;
		if (!private_directory(directory, uid))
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
	const std::vector<const BMessage*>& messages)
{
	std::string path;
	if (!single_launch_socket_path(signature, &path))
		return B_BAD_PORT_ID;
	int fd = connect_channel(path);
	if (fd < 0)
		return B_BAD_PORT_ID;
	status_t status = send_messages(fd, messages);
	close(fd);
	return status;
}


void
make_argv_message(const std::vector<std::string>& arguments, const char* cwd,
	BMessage* message)
{
	message->MakeEmpty();
	message->what = B_ARGV_RECEIVED;
	message->AddInt32("argc", (int32)arguments.size());
	for (size_t i = 0; i < arguments.size(); i++) {
		const std::string& argument = arguments[i];
		if (i == 0 || argument.empty() || argument[0] == '/'
			|| argument[0] == '-' || cwd == NULL || cwd[0] != '/') {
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
	fSocketDevice(0)
{
}


LaunchServer::~LaunchServer()
{
	if (fThread.joinable()) {
		char wake = 1;
		ssize_t ignored = write(fWakeFds[1], &wake, 1);
		(void)ignored;
		fThread.join();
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

	result outcome = kUnavailable;
	int fd = connect_channel(fPath);
	if (fd >= 0) {
		if (send_messages(fd, handover) == B_OK)
			outcome = kHandedOver;
		close(fd);
		if (outcome == kHandedOver) {
			close(lockFd);
			return outcome;
		}
	}

	// Nobody answers: whatever socket is there was left by a dead instance.
	struct stat st;
	if (lstat(fPath.c_str(), &st) == 0) {
		if (!S_ISSOCK(st.st_mode)) {
			close(lockFd);
			return kUnavailable;
		}
		unlink(fPath.c_str());
	}

	struct sockaddr_un address;
	fill_address(fPath, &address);
	fListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	mode_t oldMask = umask(077);
	bool bound = fListenFd >= 0
		&& bind(fListenFd, (struct sockaddr*)&address, sizeof(address)) == 0;
	umask(oldMask);
	if (bound && listen(fListenFd, 16) == 0
		&& lstat(fPath.c_str(), &st) == 0
		&& pipe2(fWakeFds, O_CLOEXEC) == 0) {
		fSocketInode = st.st_ino;
		fSocketDevice = st.st_dev;
		outcome = kListening;
	} else {
		if (fListenFd >= 0)
			close(fListenFd);
		fListenFd = -1;
		if (bound)
			unlink(fPath.c_str());
	}
	close(lockFd);
	return outcome;
}


void
LaunchServer::Start(const BMessenger& target)
{
	if (fListenFd < 0 || fThread.joinable())
		return;
	fTarget = target;
	fThread = std::thread(&LaunchServer::_Serve, this);
}


void
LaunchServer::_Serve()
{
	while (true) {
		struct pollfd fds[2] = {
			{fListenFd, POLLIN, 0},
			{fWakeFds[0], POLLIN, 0}
		};
		if (poll(fds, 2, -1) < 0) {
			if (errno == EINTR)
				continue;
			return;
		}
		if (fds[1].revents != 0)
			return;
		if ((fds[0].revents & POLLIN) == 0)
			continue;
		int fd = accept4(fListenFd, NULL, NULL, SOCK_CLOEXEC);
		if (fd < 0)
			continue;
		if (peer_trusted(fd)) {
			set_timeouts(fd);
			_HandleConnection(fd);
		}
		close(fd);
	}
}


void
LaunchServer::_HandleConnection(int fd)
{
	// Nothing is delivered unless the whole connection is well-formed.
	std::vector<BMessage> received;
	for (int frame = 0; frame <= kMaxFramesPerConnection; frame++) {
		uint8 header[4];
		if (!read_all(fd, header, 4))
			return;
		uint32 size = header[0] | (header[1] << 8) | (header[2] << 16)
			| ((uint32)header[3] << 24);
		if (size == 0) {
			for (BMessage& message : received)
				fTarget.SendMessage(&message);
			write_all(fd, &kAck, 1);
			return;
		}
		if (size > kMaxLaunchMessageSize || frame == kMaxFramesPerConnection)
			return;
		std::string buffer(size, '\0');
		if (!read_all(fd, buffer.data(), size))
			return;
		BMessage message;
		if (message.Unflatten(buffer.data(), (ssize_t)size) != B_OK)
			return;
		received.push_back(message);
	}
}

}	// namespace BPrivate
