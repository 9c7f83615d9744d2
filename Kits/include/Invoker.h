#ifndef _INVOKER_H
#define _INVOKER_H

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

// Sends a message to a target. The message is owned by the invoker.
class BInvoker {
public:
								BInvoker();
								BInvoker(BMessage* message,
									const BHandler* handler,
									const BLooper* looper = NULL);
								BInvoker(BMessage* message, BMessenger target);
	virtual						~BInvoker();

	virtual	status_t			SetMessage(BMessage* message);
			BMessage*			Message() const;
			uint32				Command() const;

	virtual	status_t			SetTarget(const BHandler* handler,
									const BLooper* looper = NULL);
	virtual	status_t			SetTarget(BMessenger messenger);
			bool				IsTargetLocal() const;
			BHandler*			Target(BLooper** looper = NULL) const;
			BMessenger			Messenger() const;

	// Sends a copy of `message` (the invoker's own when NULL) with "when"
	// and "source" added; "source" is the invoking object.
	virtual	status_t			Invoke(BMessage* message = NULL);

protected:
	// The pointer that "source" carries: the object as its most useful class.
	virtual	const void*			_SourcePointer() const;
			status_t			_Send(BMessage* message) const;
			bool				_HasTarget() const
									{ return fTargetSet || fPendingHandler != NULL; }

private:
								BInvoker(const BInvoker&);
			BInvoker&			operator=(const BInvoker&);

			BMessage*			fMessage;
			BMessenger			fMessenger;
			const BHandler*		fPendingHandler;	// not in a looper yet
			bool				fTargetSet;
};

#endif	// _INVOKER_H
