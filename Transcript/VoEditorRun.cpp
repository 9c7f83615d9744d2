#include "VoEditorRun.h"

#include <memory>

#include <Alert.h>
#include <Button.h>
#include <Window.h>

#include "VoEngineRun.h"
#include "VoTranscriptWindow.h"

namespace {

const BPoint kTranscriptWindowOffset(100, 100);
const char* const kEngineName = "vorla";

}	// namespace


VorlaEditorRun::VorlaEditorRun(const char* failure)
	:
	fFailure(failure),
	fStart(NULL),
	fAbort(NULL),
	fInProgress(false)
{
}


void
VorlaEditorRun::SetButtons(BButton* start, BButton* abort)
{
	fStart = start;
	fAbort = abort;
}


void
VorlaEditorRun::ValidJob(bool valid)
{
	if (!fInProgress && fStart != NULL)
		fStart->SetEnabled(valid);
}


// The run builds the whole command line before it returns, so later edits
// of the job or of the environment do not touch it. A window opens only for
// a run that started.
void
VorlaEditorRun::Start(BWindow& editor, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
{
	if (fInProgress)
		return;
	std::unique_ptr<VorlaEngineRun> run(new VorlaEngineRun);
	if (VorlaTranscriptWindow::StartEngine(*run, editor, kEngineName, job,
			environment) != B_OK) {
		ShowFailure();
		return;
	}
	fTranscriptWindow = VorlaTranscriptWindow::Open(
		editor.Frame().LeftTop() + kTranscriptWindowOffset, editor.Title(),
		editor, std::move(run));
	fInProgress = true;
	if (fStart != NULL)
		fStart->SetEnabled(false);
	if (fAbort != NULL)
		fAbort->SetEnabled(true);
}


void
VorlaEditorRun::Abort()
{
	if (fInProgress)
		fTranscriptWindow.SendMessage(kMsgAbortRun);
}


void
VorlaEditorRun::Finished()
{
	fTranscriptWindow = BMessenger();
	fInProgress = false;
	if (fAbort != NULL)
		fAbort->SetEnabled(false);
}


// The transcript window could not show its run: it has killed the run and
// quit on its own.
void
VorlaEditorRun::Failed()
{
	ShowFailure();
	Finished();
}


void
VorlaEditorRun::ShowFailure()
{
	BAlert* alert = new BAlert("", fFailure, "Duh!", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go();
}
