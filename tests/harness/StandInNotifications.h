#ifndef VORLA_STAND_IN_NOTIFICATIONS_H
#define VORLA_STAND_IN_NOTIFICATIONS_H

// A stand-in notification server (org.freedesktop.Notifications) on a
// test's own bus. Header only, free of Qt.

#include <atomic>
#include <memory>

#include "StandInService.h"

namespace harness {

const char kNotificationsInterface[] = "org.freedesktop.Notifications";

// Answers Notify with ids from 41 on, as a notification server does.
class StandInNotifications : public harness::StandInService {
public:
	explicit StandInNotifications(const std::string& address)
		:
		StandInService(address, kNotificationsInterface,
			"/org/freedesktop/Notifications",
			"<node><interface name='org.freedesktop.Notifications'>"
			"<method name='Notify'><arg type='s' direction='in'/>"
			"<arg type='u' direction='in'/><arg type='s' direction='in'/>"
			"<arg type='s' direction='in'/><arg type='s' direction='in'/>"
			"<arg type='as' direction='in'/>"
			"<arg type='a{sv}' direction='in'/>"
			"<arg type='i' direction='in'/>"
			"<arg type='u' direction='out'/></method>"
			"<signal name='ActionInvoked'><arg type='u'/><arg type='s'/>"
			"</signal>"
			"<signal name='NotificationClosed'><arg type='u'/><arg type='u'/>"
			"</signal></interface></node>",
			// The counter is the answer's own: the service answers from its
			// thread before this object's members are made.
			[next = std::make_shared<std::atomic<guint32>>(41)](
					const std::string&, GVariant*) {
				return g_variant_new("(u)", (guint32)(*next)++);
			})
	{
	}

	bool Click(guint32 id, const char* action = "default")
	{
		return Emit(kNotificationsInterface, "ActionInvoked",
			g_variant_new("(us)", id, action));
	}
	bool Close(guint32 id)
	{
		return Emit(kNotificationsInterface, "NotificationClosed",
			g_variant_new("(uu)", id, 2u));
	}
};

}	// namespace harness

#endif	// VORLA_STAND_IN_NOTIFICATIONS_H
