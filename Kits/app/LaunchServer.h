#ifndef _LAUNCH_SERVER_H
#define _LAUNCH_SERVER_H

// Internal to the application kit: the listening side of the single-launch
// channel (see AppLaunch.h).

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Messenger.h>
#include <SupportDefs.h>

class BMessage;
struct pollfd;

namespace BPrivate {

// The listening side serves each connection in a thread of its own, under a
// deadline for the whole connection and a shorter one for its first frame,
// so that no client holds another. A connection takes one of those threads
// only once it has sent something: until then it waits in the server's own
// queue, so that idle clients cannot keep a launch out.
class LaunchServer {
public:
	// Connections served at once; later ones wait in the queue.
	static const int kMaxConnections = 8;

	enum result {
		kListening,			// we are the first instance
		kHandedOver,		// another instance took our messages
		kUnavailable		// no safe channel, or an instance that does not
							// answer (see InstanceSilent)
	};

	// Claims the channel of `signature`, or, when an instance already holds
	// it, hands it `handover` (which the caller builds lazily) and returns
	// kHandedOver with no server.
								LaunchServer();
								~LaunchServer();

			result				Claim(const char* signature,
									const std::vector<const BMessage*>&
										handover);
	// After kUnavailable: whether an instance holds the channel but did
	// not take the hand-over, so that running on our own would make a
	// second instance.
			bool				InstanceSilent() const;

	// Starts delivering received messages to `target`.
			void				Start(const BMessenger& target);

private:
			struct waiting_connection {
				int				fd;
				std::chrono::steady_clock::time_point expiry;
			};

			bool				_Listen(bool replace);
			void				_Serve();
			bool				_Stopping();
			bool				_SlotFree();
			int					_PollTimeout(
									const std::deque<waiting_connection>&
										waiting, bool slotFree);
			void				_DropExpired(
									std::deque<waiting_connection>* waiting);
			void				_AcceptWaiting(
									std::deque<waiting_connection>* waiting);
			void				_DispatchReady(
									const std::vector<struct pollfd>& fds,
									std::deque<waiting_connection>* waiting);
			void				_Dispatch(int fd);
			void				_ServeConnection(int fd);
			void				_HandleConnection(int fd,
									std::chrono::steady_clock::time_point
										deadline);

			std::string			fPath;
			int					fListenFd;
			int					fWakeFds[2];
			ino_t				fSocketInode;
			dev_t				fSocketDevice;
			BMessenger			fTarget;
			std::thread			fThread;
			std::mutex			fMutex;
			std::condition_variable	fConnectionEnded;
			int					fConnections;
			bool				fStopping;
			bool				fInstanceSilent;
};

}	// namespace BPrivate

#endif	// _LAUNCH_SERVER_H
