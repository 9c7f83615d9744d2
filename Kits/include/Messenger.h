#ifndef _MESSENGER_H
#define _MESSENGER_H

#include <OS.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

// Names a handler in a looper by token, never by pointer: a messenger to a
// looper or handler that has gone is simply invalid, and sending through it
// fails with B_BAD_PORT_ID (looper gone) or B_BAD_HANDLER (handler gone).
class BMessenger {
public:
								BMessenger();
	// With a handler: that handler in its looper (which `looper`, when given,
	// must be). With only a looper: the looper's preferred handler.
								BMessenger(const BHandler* handler,
									const BLooper* looper = NULL,
									status_t* result = NULL);
								BMessenger(const BMessenger& other);
								~BMessenger();

			BMessenger&			operator=(const BMessenger& other);
			bool				operator==(const BMessenger& other) const;
			bool				operator!=(const BMessenger& other) const;

			bool				IsValid() const;
			bool				IsTargetLocal() const;
			team_id				Team() const;

	// The handler and its looper, while they exist; the pointers may go stale
	// at once unless the target is locked.
			BHandler*			Target(BLooper** looper) const;
			bool				LockTarget() const;
			status_t			LockTargetWithTimeout(bigtime_t timeout) const;

	// The message is copied into the target's queue.
			status_t			SendMessage(uint32 command,
									BHandler* replyTo = NULL) const;
			status_t			SendMessage(BMessage* message,
									BHandler* replyTo = NULL,
									bigtime_t timeout = B_INFINITE_TIMEOUT) const;
			status_t			SendMessage(BMessage* message,
									BMessenger replyTo,
									bigtime_t timeout = B_INFINITE_TIMEOUT) const;

private:
	friend class BLooper;

			int32				fLooperToken;
			int32				fHandlerToken;
			team_id				fTeam;
};

#endif	// _MESSENGER_H
