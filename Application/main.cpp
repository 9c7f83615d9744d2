/*
 * Starts the program: registers the job windows, then runs the application object until it quits.
 */
#include <AppResources.h>
#include <Roster.h>

#include "VoApplication.h"
#include "VoJobWindows.h"


namespace {

const version_info kVersion = {
	1, 5, 0, B_DEVELOPMENT_VERSION, 0,
	"Vorla Shell",
	"A graphical shell for the Vorla sound-synthesis engine.\n"
	"Editors, runs and transcripts for synthesis and analysis jobs."
};

const char* const kSupportedTypes[] = {
	"text/x-vorla-orchestra",
	"text/x-vorla-score",
	NULL
};

const BAppResources kResources(VorlaApplication::GetSignature(),
	B_SINGLE_LAUNCH, kVersion, kSupportedTypes);

}	// namespace


int
main()
{
	// Comes before Run(), during which ReadyToRun() and opened files already ask for windows.
	register_job_windows();
	VorlaApplication application;
	application.Run();
	return 0;
}
