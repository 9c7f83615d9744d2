#ifndef _DESKTOP_NOTIFICATION_H
#define _DESKTOP_NOTIFICATION_H

#include <Message.h>
#include <Messenger.h>

// A notice shown by the desktop's notification service (the
// org.freedesktop.Notifications interface on the session bus), in the
// program's name. Sending never waits: the notice goes out from a thread of
// the kit's own. Without a bus or a service nothing is shown and nothing is
// reported.
class BDesktopNotification {
public:
								BDesktopNotification(const char* title,
									const char* content);
								~BDesktopNotification();

	// A click on the notice (its default action) sends `message` to
	// `target`; a target that has gone by then gets nothing.
			void				SetClickMessage(const BMessenger& target,
									const BMessage& message);

	// B_OK once handed on; B_BAD_VALUE without a title.
			status_t			Send() const;

private:
			char*				fTitle;
			char*				fContent;
			BMessenger			fTarget;
			BMessage			fClickMessage;
			bool				fHasClick;
};

#endif	// _DESKTOP_NOTIFICATION_H
