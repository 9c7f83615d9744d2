#ifndef _LAUNCH_SERVER_H
#define _LAUNCH_SERVER_H

// Internal to the application kit: the listening side of the single-launch
// channel (see AppLaunch.h).

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Messenger.h>
#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

// The listening side serves each connection in a thread of its own, under a
// deadline for the whole connection, so that no client holds another.
class LaunchServer {
public:
	// Connections served at once; later ones wait to be accepted.
	static const int kMaxConnections = 8;

	enum result {
		kListening,			// we are the first instance
		kHandedOver,		// another instance took our messages
		kUnavailable		// no safe channel; run on our own
	};

	// Claims the channel of `signature`, or, when an instance already holds
	// it, hands it `handover` (which the caller builds lazily) and returns
	// kHandedOver with no server.
								LaunchServer();
								~LaunchServer();

			result				Claim(const char* signature,
									const std::vector<const BMessage*>&
										handover);
	// Starts delivering received messages to `target`.
			void				Start(const BMessenger& target);

private:
			bool				_Listen(bool replace);
			void				_Serve();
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
};

}	// namespace BPrivate

#endif	// _LAUNCH_SERVER_H
