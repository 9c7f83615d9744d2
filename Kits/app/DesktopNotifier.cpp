/*
 * Shows notices through the session bus and sends a notice's message to its target when the notice
 * is clicked. Post queues a notice and wakes the GLib context; there DeliverStub empties the
 * queue, Deliver makes the call without waiting for the reply, and NotifyDone files the click
 * under the id the service returned, where Signal looks it up later. The lock guards the queue and
 * the undelivered count; the connection and the clicks go without, as they stay in one thread.
 */
#include "DesktopNotifier.h"

#include <errno.h>

#include <chrono>

namespace BPrivate {

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const int kNotifyTimeout = 25000;	// ms, what the bus allows a service
const char kDefaultAction[] = "default";

}	// namespace


// Travels as the user data of the asynchronous call. It holds its own copies, so the caller's
// arguments may go once Post returns.
struct DesktopNotifier::Notice {
	DesktopNotifier*	notifier;
	std::string			title;
	std::string			content;
	BMessenger			target;
	BMessage			click;
};


// Never destroyed: its thread may be in the middle of a call when the
// process exits.
DesktopNotifier&
DesktopNotifier::Default()
{
	static DesktopNotifier* notifier = new DesktopNotifier;
	return *notifier;
}


DesktopNotifier::DesktopNotifier()
	:
	fContext(g_main_context_new()),
	fUndelivered(0),
	fBus(NULL),
	fSubscription(0)
{
	std::thread(&DesktopNotifier::Run, this).detach();
}


void
DesktopNotifier::Post(const std::string& title, const std::string& content,
	const BMessenger& target, const BMessage& click)
{
	Notice* notice = new Notice{this, title, content, target, click};
	{
		// Count and queue change together, so a waiter cannot see zero while a notice is still
		// queued.
		std::lock_guard<std::mutex> guard(fLock);
		fUndelivered++;
		fWaiting.push_back(notice);
	}
	// The thread may not have reached its loop yet; the context keeps the request until it does.
	g_main_context_invoke_full(fContext, G_PRIORITY_DEFAULT, DeliverStub,
		this, NULL);
}


bool
DesktopNotifier::WaitUntilDelivered()
{
	std::unique_lock<std::mutex> lock(fLock);
	return fDelivered.wait_for(lock, std::chrono::seconds(30),
		[this] { return fUndelivered == 0; });
}


void
DesktopNotifier::Done(Notice* notice)
{
	// Freed before the count drops, so the notice's copies are gone when WaitUntilDelivered
	// returns true.
	delete notice;
	std::lock_guard<std::mutex> guard(fLock);
	fUndelivered--;
	fDelivered.notify_all();
}


void
DesktopNotifier::Run()
{
	// GIO brings replies and signals to the default context of the thread that asked for them.
	// Without this they would go to the global one, which this loop does not run.
	g_main_context_push_thread_default(fContext);
	GMainLoop* loop = g_main_loop_new(fContext, FALSE);
	g_main_loop_run(loop);
}


gboolean
DesktopNotifier::DeliverStub(gpointer data)
{
	DesktopNotifier* notifier = static_cast<DesktopNotifier*>(data);
	// One run takes whatever is queued: after three quick posts the first may send all three, and
	// the other two find nothing. The lock is released before Deliver, which can block while
	// connecting.
	for (;;) {
		Notice* notice = NULL;
		{
			std::lock_guard<std::mutex> guard(notifier->fLock);
			if (notifier->fWaiting.empty())
				break;
			notice = notifier->fWaiting.front();
			notifier->fWaiting.pop_front();
		}
		notifier->Deliver(notice);
	}
	return G_SOURCE_REMOVE;
}


// The notice is owned by the call from here on, and freed when it returns.
void
DesktopNotifier::Deliver(Notice* notice)
{
	GDBusConnection* bus = Bus();
	if (bus == NULL) {
		Done(notice);
		return;
	}
	const char* program = g_get_prgname() != NULL ? g_get_prgname()
		: program_invocation_short_name;
	GVariantBuilder actions;
	g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
	// Actions go in pairs, a key and its label. Without a valid target the list stays empty and
	// the notice offers no click.
	if (notice->target.IsValid()) {
		g_variant_builder_add(&actions, "s", kDefaultAction);
		g_variant_builder_add(&actions, "s", "Show");
	}
	GVariantBuilder hints;
	g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
	g_variant_builder_add(&hints, "{sv}", "desktop-entry",
		g_variant_new_string(program));
	// The 0 replaces no earlier notice and the -1 leaves the expiry to the service. Both builders
	// are used up here, and the call takes over the floating result.
	GVariant* parameters = g_variant_new("(susssasa{sv}i)", program, 0u, "",
		notice->title.c_str(), notice->content.c_str(), &actions, &hints, -1);
	g_dbus_connection_call(bus, kService, kPath, kService, "Notify",
		parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
		kNotifyTimeout, NULL, NotifyDone, notice);
}


// A connection of the notifier's own, kept while the session's address
// stays the same, and made again once the bus has gone.
GDBusConnection*
DesktopNotifier::Bus()
{
	gchar* found = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, NULL,
		NULL);
	const std::string address = found != NULL ? found : "";
	g_free(found);
	if (fBus != NULL && (address != fAddress
			|| g_dbus_connection_is_closed(fBus)))
		Disconnect();
	if (fBus != NULL || address.empty())
		return fBus;
	fBus = g_dbus_connection_new_for_address_sync(address.c_str(),
		(GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
			| G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
		NULL, NULL, NULL);
	if (fBus == NULL)
		return NULL;
	// Without this, the bus going away would end the process.
	g_dbus_connection_set_exit_on_close(fBus, FALSE);
	fAddress = address;
	// With no signal name given, one subscription brings both signals that Signal tells apart.
	fSubscription = g_dbus_connection_signal_subscribe(fBus, NULL, kService,
		NULL, kPath, NULL, G_DBUS_SIGNAL_FLAGS_NONE, SignalStub, this, NULL);
	return fBus;
}


void
DesktopNotifier::Disconnect()
{
	g_dbus_connection_signal_unsubscribe(fBus, fSubscription);
	g_dbus_connection_close_sync(fBus, NULL, NULL);
	g_object_unref(fBus);
	fBus = NULL;
	fSubscription = 0;
	fClicks.clear();
}


// No service, or one that failed: nothing to show, nothing to say.
void
DesktopNotifier::NotifyDone(GObject* source, GAsyncResult* result,
	gpointer data)
{
	Notice* notice = static_cast<Notice*>(data);
	GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source),
		result, NULL);
	if (reply != NULL) {
		guint32 id = 0;
		g_variant_get(reply, "(u)", &id);
		g_variant_unref(reply);
		// A reply may arrive after Disconnect has cleared the clicks; an id from the old
		// connection could match another notice on the new one.
		if (notice->target.IsValid()
			&& G_DBUS_CONNECTION(source) == notice->notifier->fBus)
			notice->notifier->fClicks[id] = Click{notice->target,
				notice->click};
	}
	notice->notifier->Done(notice);
}


void
DesktopNotifier::SignalStub(GDBusConnection*, const gchar*, const gchar*,
	const gchar*, const gchar* signal, GVariant* parameters, gpointer notifier)
{
	static_cast<DesktopNotifier*>(notifier)->Signal(signal, parameters);
}


void
DesktopNotifier::Signal(const gchar* signal, GVariant* parameters)
{
	guint32 id = 0;
	if (g_strcmp0(signal, "ActionInvoked") == 0
		&& g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
		const gchar* action = NULL;
		g_variant_get(parameters, "(u&s)", &id, &action);
		// The entry outlives the click, so a second one sends the message again until
		// NotificationClosed removes it. An id not filed here is ignored.
		auto click = fClicks.find(id);
		if (click != fClicks.end() && g_strcmp0(action, kDefaultAction) == 0)
			click->second.target.SendMessage(&click->second.message);
	} else if (g_strcmp0(signal, "NotificationClosed") == 0
		&& g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
		guint32 reason = 0;
		g_variant_get(parameters, "(uu)", &id, &reason);
		fClicks.erase(id);
	}
}

}	// namespace BPrivate
