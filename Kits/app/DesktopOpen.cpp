/*
 * Opens a file with the desktop's default application for it. Both entry points look the handler
 * up first, so a missing file or handler is reported to the caller at once; they differ in whether
 * the launch itself runs in a thread or in the call.
 */
#include <DesktopOpen.h>

#include <sys/stat.h>

#include <thread>

#include <gio/gio.h>

#include <Errors.h>


namespace {

// The handler of the file's content type; NULL when none is registered.
status_t
find_default_handler(const std::string& path, GAppInfo** handler)
{
	struct stat st;
	if (path.empty() || stat(path.c_str(), &st) != 0)
		return B_ENTRY_NOT_FOUND;
	GFile* file = g_file_new_for_path(path.c_str());
	*handler = g_file_query_default_handler(file, NULL, NULL);
	g_object_unref(file);
	return *handler != NULL ? (status_t)B_OK
		: (status_t)B_LAUNCH_FAILED_NO_PREFERRED_APP;
}


// Takes over the reference to `handler`.
status_t
start_handler(GAppInfo* handler, const std::string& path)
{
	GFile* file = g_file_new_for_path(path.c_str());
	// A list of one, on the stack: it needs no freeing, only the file in it does.
	GList files = {file, NULL, NULL};
	GAppLaunchContext* context = g_app_launch_context_new();
	gboolean started = g_app_info_launch(handler, &files, context, NULL);
	g_object_unref(context);
	g_object_unref(file);
	g_object_unref(handler);
	return started ? (status_t)B_OK : (status_t)B_LAUNCH_FAILED;
}

}	// namespace


namespace BPrivate {

status_t
open_with_default_application(const std::string& path)
{
	GAppInfo* handler = NULL;
	status_t found = find_default_handler(path, &handler);
	if (found != B_OK)
		return found;
	// The thread takes over the handler's reference. B_OK means only that a handler was found; a
	// launch that fails later is not reported.
	std::thread([handler, path]() { start_handler(handler, path); }).detach();
	return B_OK;
}


status_t
open_with_default_application_now(const std::string& path)
{
	GAppInfo* handler = NULL;
	status_t found = find_default_handler(path, &handler);
	return found == B_OK ? start_handler(handler, path) : found;
}

}	// namespace BPrivate
