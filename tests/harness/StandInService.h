#ifndef VORLA_STAND_IN_SERVICE_H
#define VORLA_STAND_IN_SERVICE_H

// A stand-in for a desktop service on a test's own bus: owns a name, serves
// one interface at one path, records each method call as "Method (args)"
// and answers it as the test says; it can emit the interface's signals.
// Header only, free of Qt.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

namespace harness {

class StandInService {
public:
	// The reply to a call (a floating GVariant, or NULL for none).
	typedef std::function<GVariant*(const std::string& method,
		GVariant* parameters)> Answer;

	StandInService(const std::string& address, const std::string& name,
		const std::string& path, const std::string& interfaceXml,
		Answer answer = {})
		:
		fName(name),
		fPath(path),
		fInterfaceXml(interfaceXml),
		fAnswer(answer)
	{
		fThread = std::thread(&StandInService::Serve, this, address);
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait(lock, [this] { return fState != kStarting; });
	}
	~StandInService()
	{
		if (fContext != NULL) {
			g_main_context_invoke(fContext, [](gpointer loop) {
				g_main_loop_quit((GMainLoop*)loop);
				return G_SOURCE_REMOVE;
			}, fLoop);
		}
		fThread.join();
	}

	bool Serving() const { return fState == kServing; }

	// The calls' arguments, once `count` came (or a generous wait for a test
	// gone wrong ran out).
	std::vector<std::string> Calls(size_t count)
	{
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[this, count] { return fCalls.size() >= count; });
		return fCalls;
	}

	// Broadcasts a signal of the interface; `parameters` is consumed.
	bool Emit(const std::string& interface, const std::string& signal,
		GVariant* parameters)
	{
		return fBus != NULL && g_dbus_connection_emit_signal(fBus, NULL,
			fPath.c_str(), interface.c_str(), signal.c_str(), parameters,
			NULL);
	}

private:
	enum state { kStarting, kServing, kFailed };

	void Serve(std::string address)
	{
		GMainContext* context = g_main_context_new();
		g_main_context_push_thread_default(context);
		GMainLoop* loop = g_main_loop_new(context, FALSE);
		GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
			address.c_str(),
			(GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
				| G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
			NULL, NULL, NULL);
		bool serving = bus != NULL && Register(bus);
		{
			std::lock_guard<std::mutex> guard(fLock);
			fState = serving ? kServing : kFailed;
			fContext = serving ? context : NULL;
			fLoop = loop;
			fBus = serving ? bus : NULL;
		}
		fChanged.notify_all();
		if (serving)
			g_main_loop_run(loop);
		if (bus != NULL) {
			g_dbus_connection_close_sync(bus, NULL, NULL);
			g_object_unref(bus);
		}
		g_main_loop_unref(loop);
		g_main_context_pop_thread_default(context);
		g_main_context_unref(context);
	}

	bool Register(GDBusConnection* bus)
	{
		static const GDBusInterfaceVTable kVTable = {&StandInService::Call,
			NULL, NULL, {}};
		GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
			fInterfaceXml.c_str(), NULL);
		if (node == NULL)
			return false;
		guint object = g_dbus_connection_register_object(bus, fPath.c_str(),
			node->interfaces[0], &kVTable, this, NULL, NULL);
		g_dbus_node_info_unref(node);
		GVariant* reply = g_dbus_connection_call_sync(bus,
			"org.freedesktop.DBus", "/org/freedesktop/DBus",
			"org.freedesktop.DBus", "RequestName",
			g_variant_new("(su)", fName.c_str(), 0),
			G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, NULL, NULL);
		guint32 owned = 0;
		if (reply != NULL) {
			g_variant_get(reply, "(u)", &owned);
			g_variant_unref(reply);
		}
		return object != 0 && owned == 1;	// the primary owner
	}

	static void Call(GDBusConnection*, const gchar*, const gchar*,
		const gchar*, const gchar* method, GVariant* parameters,
		GDBusMethodInvocation* invocation, gpointer data)
	{
		StandInService* self = (StandInService*)data;
		gchar* text = g_variant_print(parameters, FALSE);
		GVariant* reply = self->fAnswer ? self->fAnswer(method, parameters)
			: NULL;
		{
			std::lock_guard<std::mutex> guard(self->fLock);
			self->fCalls.push_back(std::string(method) + " " + text);
		}
		g_free(text);
		self->fChanged.notify_all();
		g_dbus_method_invocation_return_value(invocation, reply);
	}

	const std::string fName;
	const std::string fPath;
	const std::string fInterfaceXml;
	const Answer fAnswer;
	std::mutex fLock;
	std::condition_variable fChanged;
	state fState = kStarting;
	GMainContext* fContext = NULL;
	GMainLoop* fLoop = NULL;
	GDBusConnection* fBus = NULL;
	std::vector<std::string> fCalls;
	std::thread fThread;
};

}	// namespace harness

#endif	// VORLA_STAND_IN_SERVICE_H
