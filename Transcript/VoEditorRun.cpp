#include "VoEditorRun.h"

#include <Alert.h>
#include <Button.h>
#include <Window.h>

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


// The transcript window builds the whole command line before it returns, so
// later edits of the job or of the environment do not touch the run.
void
VorlaEditorRun::Start(BWindow& editor, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
{
	if (fInProgress)
		return;
	VorlaTranscriptWindow* transcript = new VorlaTranscriptWindow(
		editor.Frame().LeftTop() + kTranscriptWindowOffset, editor.Title(),
		editor, kEngineName, job, environment);
	fTranscriptWindow = BMessenger(transcript);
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


// The failed transcript window never ran and stays hidden; the editor's
// thread made it, so it is still there to be locked and quit.
void
VorlaEditorRun::Failed()
{
	BLooper* looper = NULL;
	if (fInProgress && fTranscriptWindow.LockTarget()) {
		fTranscriptWindow.Target(&looper);
		if (BWindow* transcript = dynamic_cast<BWindow*>(looper))
			transcript->Quit();
		else if (looper != NULL)
			looper->Unlock();
	}
	BAlert* alert = new BAlert("", fFailure, "Duh!", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go();
	Finished();
}
