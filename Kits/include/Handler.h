#ifndef _HANDLER_H
#define _HANDLER_H

#include <SupportDefs.h>

class BLooper;
class BMessage;

// An object that handles messages for a looper. A handler belongs to at most
// one looper at a time and is touched only under that looper's lock.
class BHandler {
public:
								BHandler(const char* name = NULL);
	virtual						~BHandler();

	// Default: hands the message to the next handler, if there is one;
	// otherwise the message is not understood and is dropped.
	virtual	void				MessageReceived(BMessage* message);

			BLooper*			Looper() const;

			void				SetName(const char* name);
			const char*			Name() const;

	virtual	void				SetNextHandler(BHandler* handler);
			BHandler*			NextHandler() const;

			bool				LockLooper();
			status_t			LockLooperWithTimeout(bigtime_t timeout);
			void				UnlockLooper();

private:
	friend class BLooper;
	friend class BMessenger;

								BHandler(const BHandler&);
			BHandler&			operator=(const BHandler&);

			void				_SetLooper(BLooper* looper);

			int32				fToken;
			char*				fName;
			BLooper*			fLooper;
			BHandler*			fNextHandler;
};

#endif	// _HANDLER_H
