/*
 * Addresses a handler by a pair of tokens instead of pointers, so a messenger can outlive its
 * target. The constructor resolves the tokens once; later uses look them up again and fail when
 * the looper is gone or the handler no longer belongs to it. The SendMessage overloads all end in
 * the last one, which queues a copy of the message on the looper's state.
 */
#include <Messenger.h>

#include <unistd.h>

#include <Handler.h>
#include <Looper.h>
#include <LooperList.h>
#include <Message.h>

#include "LooperState.h"

using namespace BPrivate;


BMessenger::BMessenger()
	:
	fLooperToken(-1),
	fHandlerToken(kPreferredHandlerToken),
	fTeam(-1)
{
}


BMessenger::BMessenger(const BHandler* handler, const BLooper* looper,
	status_t* result)
	:
	BMessenger()
{
	status_t status = B_OK;
	// The handler must be registered and attached to a looper. If it belongs to looper 5 and the
	// caller passes looper 7, the result is B_MISMATCHED_VALUES and fLooperToken stays -1.
	if (handler != NULL) {
		BHandler* found;
		int32 looperToken;
		if (!find_handler(handler->fToken, &found, &looperToken)
			|| looperToken < 0) {
			status = B_BAD_HANDLER;
		} else if (looper != NULL && looper_token(looper) != looperToken) {
			status = B_MISMATCHED_VALUES;
		} else {
			fLooperToken = looperToken;
			fHandlerToken = handler->fToken;
		}
	} else if (looper != NULL) {
		fLooperToken = looper_token(looper);
		if (fLooperToken < 0)
			status = B_BAD_VALUE;
	} else {
		status = B_BAD_VALUE;
	}
	// The team is set only once a looper was found, so an unresolved messenger keeps -1.
	if (fLooperToken >= 0)
		fTeam = (team_id)getpid();
	if (result != NULL)
		*result = status;
}


BMessenger::BMessenger(const BMessenger& other)
	:
	fLooperToken(other.fLooperToken),
	fHandlerToken(other.fHandlerToken),
	fTeam(other.fTeam)
{
}


BMessenger::~BMessenger()
{
}


BMessenger&
BMessenger::operator=(const BMessenger& other)
{
	fLooperToken = other.fLooperToken;
	fHandlerToken = other.fHandlerToken;
	fTeam = other.fTeam;
	return *this;
}


bool
BMessenger::operator==(const BMessenger& other) const
{
	return fLooperToken == other.fLooperToken
		&& fHandlerToken == other.fHandlerToken;
}


bool
BMessenger::operator!=(const BMessenger& other) const
{
	return !(*this == other);
}


bool
BMessenger::IsValid() const
{
	if (fLooperToken < 0 || !find_looper(fLooperToken))
		return false;
	if (fHandlerToken == kPreferredHandlerToken)
		return true;
	BHandler* handler;
	int32 looperToken;
	return find_handler(fHandlerToken, &handler, &looperToken)
		&& looperToken == fLooperToken;
}


bool
BMessenger::IsTargetLocal() const
{
	return fLooperToken >= 0;
}


team_id
BMessenger::Team() const
{
	return fTeam;
}


BHandler*
BMessenger::Target(BLooper** looper) const
{
	// Cleared first, so that the early return for a vanished looper leaves NULL behind.
	if (looper != NULL)
		*looper = NULL;
	std::shared_ptr<LooperState> state = find_looper(fLooperToken);
	if (!state)
		return NULL;
	if (looper != NULL)
		*looper = state->looper;
	// NULL together with a looper stands for the preferred handler; a handler that has gone or
	// moved to another looper gives the same pair.
	if (fHandlerToken == kPreferredHandlerToken)
		return NULL;
	BHandler* handler;
	int32 looperToken;
	if (!find_handler(fHandlerToken, &handler, &looperToken)
		|| looperToken != fLooperToken)
		return NULL;
	return handler;
}


bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	status_t status;
	lock_looper_by_token(fLooperToken, timeout, &status);
	return status;
}


status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo);
}


status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo,
	bigtime_t timeout) const
{
	if (replyTo != NULL)
		return SendMessage(message, BMessenger(replyTo), timeout);
	return SendMessage(message, BMessenger(), timeout);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessenger /*replyTo*/,
	bigtime_t /*timeout*/) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	// Holding the shared pointer until the return keeps the LooperState alive through enqueue(),
	// even if the looper goes away meanwhile.
	std::shared_ptr<LooperState> state = find_looper(fLooperToken);
	if (!state)
		return B_BAD_PORT_ID;
	if (fHandlerToken != kPreferredHandlerToken) {
		BHandler* handler;
		int32 looperToken;
		if (!find_handler(fHandlerToken, &handler, &looperToken)
			|| looperToken != fLooperToken)
			return B_BAD_HANDLER;
	}
	// The caller keeps its own message. The copy passes to the queue when enqueue() succeeds and
	// is deleted here when it does not.
	BMessage* copy = new BMessage(*message);
	status_t status = enqueue(*state, copy, fHandlerToken);
	if (status != B_OK)
		delete copy;
	return status;
}
