// A single-launch application for the launch tests: its signature comes
// from VORLA_PROBE_SIGNATURE; each start appends a line to the file named by
// VORLA_PROBE_MARKER. It runs until asked to quit, or for a minute at most;
// with VORLA_PROBE_EXIT_IF_STARTED set, a start of its own (no hand-over)
// ends at once with status 5.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <AppResources.h>
#include <Application.h>
#include <OS.h>

namespace {

int32
deadline(void*)
{
	snooze(60 * 1000000LL);
	be_app_messenger.SendMessage(B_QUIT_REQUESTED);
	return 0;
}

}	// namespace


int
main()
{
	const char* signature = getenv("VORLA_PROBE_SIGNATURE");
	if (signature == NULL)
		return 2;
	version_info version = {};
	BAppResources resources(signature, B_SINGLE_LAUNCH, version);

	BApplication app(signature);
	if (const char* marker = getenv("VORLA_PROBE_MARKER")) {
		FILE* file = fopen(marker, "a");
		if (file != NULL) {
			fprintf(file, "started %d\n", (int)getpid());
			fclose(file);
		}
	}
	if (getenv("VORLA_PROBE_EXIT_IF_STARTED") != NULL)
		return 5;
	resume_thread(spawn_thread(deadline, "probe deadline", B_LOW_PRIORITY,
		NULL));
	app.Run();
	return 0;
}
