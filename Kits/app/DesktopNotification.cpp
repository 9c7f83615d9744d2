/*
 * Keeps its own copies of the texts and passes them to the shared notifier on Send(). NULL content
 * becomes an empty string, but a NULL or empty title makes Send() return B_BAD_VALUE.
 */
#include <DesktopNotification.h>

#include <stdlib.h>
#include <string.h>

#include "DesktopNotifier.h"


BDesktopNotification::BDesktopNotification(const char* title,
	const char* content)
	:
	fTitle(title != NULL ? strdup(title) : NULL),
	fContent(strdup(content != NULL ? content : "")),
	fHasClick(false)
{
}


BDesktopNotification::~BDesktopNotification()
{
	free(fTitle);
	free(fContent);
}


void
BDesktopNotification::SetClickMessage(const BMessenger& target,
	const BMessage& message)
{
	fTarget = target;
	fClickMessage = message;
	fHasClick = true;
}


status_t
BDesktopNotification::Send() const
{
	if (fTitle == NULL || fTitle[0] == '\0')
		return B_BAD_VALUE;
	// Until SetClickMessage is called, a default BMessenger goes along as the target.
	BPrivate::DesktopNotifier::Default().Post(fTitle, fContent,
		fHasClick ? fTarget : BMessenger(), fClickMessage);
	return B_OK;
}
