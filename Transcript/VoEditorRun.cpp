#include "VoEditorRun.h"

#include <memory>

#include <Alert.h>
#include <Button.h>
#include <Window.h>

#include "VoEngineProgram.h"
#include "VoEngineRun.h"
#include "VoStartFailure.h"
#include "VoTranscriptWindow.h"

namespace {

// Successive transcripts step down and right from beside the editor, and
// start again after a few.
const float kTranscriptGap = 10;
const float kTranscriptStep = 20;
const int32 kTranscriptSteps = 5;

}	// namespace


VorlaEditorRun::VorlaEditorRun(const char* failure)
	:
	fFailure(failure),
	fStart(NULL),
	fAbort(NULL),
	fInProgress(false),
	fRunCount(0)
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
	Start(editor, editor.Title(), job, environment);
}


void
VorlaEditorRun::Start(BWindow& editor, const char* title,
	const VorlaAbstractJob& job, const VorlaEnvironmentJob& environment)
{
	if (fInProgress)
		return;
	BPath program;
	std::string reason;
	if (VorlaEngineProgram::Find(program, reason) != B_OK) {
		ShowFailure(reason);
		return;
	}
	std::unique_ptr<VorlaEngineRun> run(new VorlaEngineRun);
	status_t status = VorlaTranscriptWindow::StartEngine(*run, editor,
		program.Path(), job, environment);
	if (status != B_OK) {
		ShowFailure(VorlaStartFailure::Sentence(run->FailedStep(),
			program.Path(), status));
		return;
	}
	fRunCount++;
	fTranscriptWindow = VorlaTranscriptWindow::Open(TranscriptPlace(editor),
		title, editor, std::move(run), fRunCount);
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


// To the right of the editor, so that its buttons stay in sight. The kits
// do not tell the screen's size, so the place is not bound to it.
BPoint
VorlaEditorRun::TranscriptPlace(const BWindow& editor) const
{
	const BRect frame = editor.Frame();
	const float step = kTranscriptStep * ((fRunCount - 1) % kTranscriptSteps);
	return BPoint(frame.right + kTranscriptGap + step, frame.top + step);
}


void
VorlaEditorRun::ShowFailure(const std::string& reason)
{
	std::string text = fFailure;
	if (!reason.empty())
		text += "\n" + reason;
	BAlert* alert = new BAlert("", text.c_str(), "Duh!", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->Go();
}
