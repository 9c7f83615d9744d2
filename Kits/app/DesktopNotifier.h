#ifndef VORLA_DESKTOP_NOTIFIER_H
#define VORLA_DESKTOP_NOTIFIER_H

#include <stdint.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <gio/gio.h>

#include <Message.h>
#include <Messenger.h>

namespace BPrivate {

// The process's one link to the notification service: a thread running a
// GLib main context of its own, where notices are sent and the service's
// signals (a notice clicked, a notice closed) are heard. It starts with the
// first notice and stays for the rest of the process.
class DesktopNotifier {
public:
	static DesktopNotifier& Default();

	// From any thread; never waits for the bus.
	void Post(const std::string& title, const std::string& content,
		const BMessenger& target, const BMessage& click);
	// For tests: waits until every notice posted so far has been answered
	// by the service or given up; false when that took very long.
	bool WaitUntilDelivered();

private:
	struct Notice;
	struct Click {
		BMessenger	target;
		BMessage	message;
	};

	DesktopNotifier();

	void Run();
	static gboolean DeliverStub(gpointer notifier);
	void Deliver(Notice* notice);
	void Done(Notice* notice);
	GDBusConnection* Bus();
	void Disconnect();
	static void NotifyDone(GObject* source, GAsyncResult* result,
		gpointer notice);
	static void SignalStub(GDBusConnection* bus, const gchar* sender,
		const gchar* path, const gchar* interface, const gchar* signal,
		GVariant* parameters, gpointer notifier);
	void Signal(const gchar* signal, GVariant* parameters);

	GMainContext* fContext;
	std::mutex fLock;
	std::condition_variable fDelivered;
	int32_t fUndelivered;
	// Handed over under the lock, which the thread sanitizer sees, rather
	// than through GLib's own.
	std::deque<Notice*> fWaiting;
	// Only in the notifier's thread:
	GDBusConnection* fBus;
	std::string fAddress;
	guint fSubscription;
	std::map<uint32_t, Click> fClicks;
};

}	// namespace BPrivate

#endif	// VORLA_DESKTOP_NOTIFIER_H
