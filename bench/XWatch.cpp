// Times what a person sees on the X server, from its own map notifications:
//
//   bench_x_watch launch TITLE -- COMMAND [ARG...]
//       starts COMMAND and prints the milliseconds until a window titled
//       TITLE is mapped; then ends COMMAND (SIGTERM) and reaps it.
//   bench_x_watch toggle TITLE COUNT -- COMMAND [ARG...]
//       COUNT times: runs COMMAND (a click, e.g. xdotool) and times from
//       its start until a window titled TITLE is mapped or unmapped (each
//       time the opposite of the last); prints every time in milliseconds,
//       one a line, on standard output.
//
// The top-level windows are the root window's children (no window manager),
// so the root window's substructure notifications carry every map.

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <string>

namespace {

double
now_ms()
{
	struct timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

xcb_atom_t
intern(xcb_connection_t* connection, const char* name)
{
	xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
		xcb_intern_atom(connection, 0, strlen(name), name), NULL);
	xcb_atom_t atom = reply != NULL ? reply->atom : (xcb_atom_t)XCB_ATOM_NONE;
	free(reply);
	return atom;
}

std::string
window_title(xcb_connection_t* connection, xcb_window_t window,
	xcb_atom_t netName, xcb_atom_t utf8)
{
	const xcb_atom_t names[2] = { netName, XCB_ATOM_WM_NAME };
	const xcb_atom_t types[2] = { utf8, XCB_ATOM_STRING };
	for (int i = 0; i < 2; i++) {
		xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
			xcb_get_property(connection, 0, window, names[i], types[i], 0,
				1024), NULL);
		if (reply == NULL)
			continue;
		int length = xcb_get_property_value_length(reply);
		std::string title((const char*)xcb_get_property_value(reply), length);
		free(reply);
		if (length > 0)
			return title;
	}
	return "";
}

pid_t
start(char** argv)
{
	pid_t child = fork();
	if (child == 0) {
		execvp(argv[0], argv);
		perror(argv[0]);
		_exit(127);
	}
	return child;
}

class Watch {
public:
	bool Open()
	{
		fConnection = xcb_connect(NULL, NULL);
		if (xcb_connection_has_error(fConnection))
			return false;
		xcb_screen_t* screen
			= xcb_setup_roots_iterator(xcb_get_setup(fConnection)).data;
		uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
		xcb_change_window_attributes(fConnection, screen->root,
			XCB_CW_EVENT_MASK, &mask);
		fNetName = intern(fConnection, "_NET_WM_NAME");
		fUtf8 = intern(fConnection, "UTF8_STRING");
		xcb_flush(fConnection);
		return true;
	}

	// Waits for a map of a window titled `title`, or with `unmaps` for the
	// change opposite to the last one seen; false when the connection ends.
	// A client withdrawing a window sends the root window an unmap of its
	// own as well: sent events are not counted.
	bool AwaitTitled(const std::string& title, bool unmaps)
	{
		while (xcb_generic_event_t* event = xcb_wait_for_event(fConnection)) {
			bool sent = (event->response_type & 0x80) != 0;
			uint8_t type = event->response_type & ~0x80;
			xcb_window_t window = XCB_WINDOW_NONE;
			bool mapped = type == XCB_MAP_NOTIFY;
			if (mapped)
				window = ((xcb_map_notify_event_t*)event)->window;
			else if (type == XCB_UNMAP_NOTIFY && unmaps)
				window = ((xcb_unmap_notify_event_t*)event)->window;
			free(event);
			if (sent || window == XCB_WINDOW_NONE
				|| (unmaps && fSeen && mapped == fLastMapped)
				|| window_title(fConnection, window, fNetName, fUtf8) != title)
				continue;
			fSeen = true;
			fLastMapped = mapped;
			return true;
		}
		return false;
	}

private:
	xcb_connection_t* fConnection = NULL;
	xcb_atom_t fNetName = XCB_ATOM_NONE;
	xcb_atom_t fUtf8 = XCB_ATOM_NONE;
	bool fSeen = false;
	bool fLastMapped = false;
};

int
usage()
{
	fprintf(stderr, "usage: bench_x_watch launch TITLE -- COMMAND [ARG...]\n"
		"       bench_x_watch toggle TITLE COUNT -- COMMAND [ARG...]\n");
	return 2;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 5)
		return usage();
	std::string mode = argv[1];
	std::string title = argv[2];
	int command = mode == "launch" ? 3 : 4;
	if (argc <= command + 1 || strcmp(argv[command], "--") != 0)
		return usage();
	char** commandArgv = argv + command + 1;

	Watch watch;
	if (!watch.Open()) {
		fprintf(stderr, "bench_x_watch: no X server at $DISPLAY\n");
		return 1;
	}

	if (mode == "launch") {
		double begin = now_ms();
		pid_t child = start(commandArgv);
		bool seen = watch.AwaitTitled(title, false);
		double end = now_ms();
		kill(child, SIGTERM);
		waitpid(child, NULL, 0);
		if (!seen)
			return 1;
		printf("%.2f\n", end - begin);
		return 0;
	}
	if (mode == "toggle") {
		int count = atoi(argv[3]);
		for (int i = 0; i < count; i++) {
			double begin = now_ms();
			pid_t child = start(commandArgv);
			bool seen = watch.AwaitTitled(title, true);
			double end = now_ms();
			waitpid(child, NULL, 0);
			if (!seen)
				return 1;
			printf("%.2f\n", end - begin);
			fflush(stdout);
		}
		return 0;
	}
	return usage();
}
