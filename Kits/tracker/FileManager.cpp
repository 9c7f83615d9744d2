/*
 * Asks the desktop's file manager over the session bus to show an entry, and opens the entry's
 * folder with the default application when that call fails. The entry is checked in the caller's
 * thread, so a bad ref or a missing file is reported at once. The bus work, where the call alone
 * can wait 25 seconds, runs in a detached thread, so B_OK means only that the attempt was started.
 */
#include <FileManager.h>

#include <sys/stat.h>

#include <string>
#include <thread>

#include <gio/gio.h>

#include <Path.h>

#include <DesktopOpen.h>


namespace {

const int kShowItemsTimeout = 25000;	// ms, what the bus allows a service


std::string
uri_of(const std::string& path)
{
	gchar* uri = g_filename_to_uri(path.c_str(), NULL, NULL);
	std::string result = uri != NULL ? uri : "";
	g_free(uri);
	return result;
}


// A connection of our own rather than the process's shared one, which ends
// the whole process when the bus goes away.
GDBusConnection*
connect_to_session_bus()
{
	gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION,
		NULL, NULL);
	if (address == NULL)
		return NULL;
	GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
		(GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
			| G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
		NULL, NULL, NULL);
	g_free(address);
	return bus;
}


bool
show_items(const std::string& uri)
{
	GDBusConnection* bus = connect_to_session_bus();
	if (bus == NULL)
		return false;
	const gchar* uris[] = {uri.c_str(), NULL};
	GVariant* reply = g_dbus_connection_call_sync(bus,
		"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
		"org.freedesktop.FileManager1", "ShowItems",
		g_variant_new("(^ass)", uris, ""), NULL, G_DBUS_CALL_FLAGS_NONE,
		kShowItemsTimeout, NULL, NULL);
	if (reply != NULL)
		g_variant_unref(reply);
	g_dbus_connection_close_sync(bus, NULL, NULL);
	g_object_unref(bus);
	return reply != NULL;
}

}	// namespace


status_t
show_in_file_manager(const entry_ref& ref)
{
	if (ref.directory_path() == NULL || ref.name == NULL)
		return B_BAD_VALUE;
	BPath path(&ref);
	struct stat st;
	if (path.InitCheck() != B_OK)
		return B_BAD_VALUE;
	// lstat() looks at the entry itself, so a symbolic link whose target is gone can still be
	// shown.
	if (lstat(path.Path(), &st) != 0)
		return B_ENTRY_NOT_FOUND;
	std::string file = path.Path();
	std::string folder = ref.directory_path();
	// The strings are captured by value because the thread can outlive both this call and the ref.
	std::thread([file, folder]() {
		if (!show_items(uri_of(file)))
			BPrivate::open_with_default_application_now(folder);
	}).detach();
	return B_OK;
}
