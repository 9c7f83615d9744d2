/*
 * Sends a stored or given message to a target, adding when and from where it was sent. The invoker
 * owns its stored message. SetTarget() settles the target at once if it can; a handler without a
 * looper is kept in fPendingHandler, and _Send() tries it again at each invocation.
 */
#include <Invoker.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <OS.h>

BInvoker::BInvoker()
	:
	fMessage(NULL),
	fPendingHandler(NULL),
	fTargetSet(false)
{
}


BInvoker::BInvoker(BMessage* message, const BHandler* handler,
	const BLooper* looper)
	:
	fMessage(message),
	fPendingHandler(NULL),
	fTargetSet(false)
{
	SetTarget(handler, looper);
}


BInvoker::BInvoker(BMessage* message, BMessenger target)
	:
	fMessage(message),
	fPendingHandler(NULL),
	fTargetSet(false)
{
	SetTarget(target);
}


BInvoker::~BInvoker()
{
	delete fMessage;
}


status_t
BInvoker::SetMessage(BMessage* message)
{
	// Setting the same message again must not delete it.
	if (message == fMessage)
		return B_OK;
	delete fMessage;
	fMessage = message;
	return B_OK;
}


BMessage*
BInvoker::Message() const
{
	return fMessage;
}


uint32
BInvoker::Command() const
{
	return fMessage != NULL ? fMessage->what : 0;
}


status_t
BInvoker::SetTarget(const BHandler* handler, const BLooper* looper)
{
	if (handler == NULL && looper == NULL) {
		fMessenger = BMessenger();
		fTargetSet = false;
		return B_OK;
	}
	status_t status = B_OK;
	fMessenger = BMessenger(handler, looper, &status);
	fTargetSet = status == B_OK;
	// A handler that has no looper yet is looked up again when invoked.
	fPendingHandler = !fTargetSet && looper == NULL && handler != NULL
		&& handler->Looper() == NULL ? handler : NULL;
	// A handler still waiting for its looper counts as success; the caller hears of a failure only
	// when invoking.
	return fPendingHandler != NULL ? B_OK : status;
}


status_t
BInvoker::SetTarget(BMessenger messenger)
{
	fMessenger = messenger;
	fPendingHandler = NULL;
	// An invalid messenger is accepted here, and Invoke() then fails with B_BAD_PORT_ID.
	fTargetSet = messenger.IsValid();
	return B_OK;
}


bool
BInvoker::IsTargetLocal() const
{
	return fMessenger.IsTargetLocal();
}


BHandler*
BInvoker::Target(BLooper** looper) const
{
	return fMessenger.Target(looper);
}


BMessenger
BInvoker::Messenger() const
{
	return fMessenger;
}


status_t
BInvoker::Invoke(BMessage* message)
{
	if (message == NULL)
		message = fMessage;
	if (message == NULL)
		return B_BAD_VALUE;
	// The fields go into a copy, so the stored message does not gather another "when" and "source"
	// with each call.
	BMessage copy(*message);
	copy.AddInt64("when", system_time());
	copy.AddPointer("source", _SourcePointer());
	return _Send(&copy);
}


const void*
BInvoker::_SourcePointer() const
{
	return this;
}


status_t
BInvoker::_Send(BMessage* message) const
{
	if (!fTargetSet && fPendingHandler != NULL) {
		status_t status = B_OK;
		// The result is not stored, so the handler is looked up each time and must still exist
		// then.
		BMessenger messenger(fPendingHandler, NULL, &status);
		if (status != B_OK)
			return status;
		return messenger.SendMessage(message);
	}
	if (!fTargetSet)
		return B_BAD_PORT_ID;
	return fMessenger.SendMessage(message);
}
