/*
 * Gives each handler a token, its own copy of its name and a link to the looper it belongs to. A
 * message that reaches the base class goes on to the next handler, if one is set. Locking starts
 * from the token, and the looper pointer is compared only once the lock is held.
 */
#include <Handler.h>

#include <stdlib.h>
#include <string.h>

#include <Looper.h>
#include <LooperList.h>
#include <Message.h>

#include "LooperState.h"

using namespace BPrivate;


BHandler::BHandler(const char* name)
	:
	fToken(new_handler_token()),
	fName(name != NULL ? strdup(name) : NULL),
	fLooper(NULL),
	fNextHandler(NULL)
{
}


BHandler::~BHandler()
{
	forget_handler(fToken);
	free(fName);
}


void
BHandler::MessageReceived(BMessage* message)
{
	if (fNextHandler != NULL && fNextHandler != this)
		fNextHandler->MessageReceived(message);
}


BLooper*
BHandler::Looper() const
{
	return fLooper;
}


void
BHandler::SetName(const char* name)
{
	free(fName);
	fName = name != NULL ? strdup(name) : NULL;
}


const char*
BHandler::Name() const
{
	return fName;
}


void
BHandler::SetNextHandler(BHandler* handler)
{
	fNextHandler = handler;
}


BHandler*
BHandler::NextHandler() const
{
	return fNextHandler;
}


bool
BHandler::LockLooper()
{
	return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BHandler::LockLooperWithTimeout(bigtime_t timeout)
{
	// The looper may drop this handler, or be deleted, while we wait.
	BHandler* handler;
	int32 looperToken;
	if (!find_handler(fToken, &handler, &looperToken) || looperToken < 0)
		return B_BAD_VALUE;
	status_t status;
	BLooper* looper = lock_looper_by_token(looperToken, timeout, &status);
	if (looper == NULL)
		return status == B_TIMED_OUT ? B_TIMED_OUT : B_BAD_VALUE;
	// The handler may have moved to another looper during the wait; the lock just taken is then
	// the wrong one and is given back.
	if (fLooper != looper) {
		looper->Unlock();
		return B_MISMATCHED_VALUES;
	}
	return B_OK;
}


void
BHandler::UnlockLooper()
{
	if (fLooper != NULL)
		fLooper->Unlock();
}


void
BHandler::_SetLooper(BLooper* looper)
{
	fLooper = looper;
	// -1 stands for no looper, which LockLooperWithTimeout rejects.
	int32 token = -1;
	if (looper != NULL && looper->fState)
		token = looper->fState->token;
	set_handler_looper(fToken, this, token);
}
