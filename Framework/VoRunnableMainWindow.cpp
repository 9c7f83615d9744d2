#include "VoRunnableMainWindow.h"

#include <Button.h>
#include <Message.h>

#include <algorithm>

#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"
#include "VoTranscriptWindow.h"


VorlaRunnableMainWindow::VorlaRunnableMainWindow(BPoint position,
	const char* title, const VorlaAbstractJob& job, const char* startLabel,
	const char* failure)
	:
	VorlaAbstractMainWindow(position, title, job),
	fRun(failure)
{
	const ButtonDescriptor descriptors[kButtonRows] = {
		{ "strt", startLabel, kMsgStartJob },
		{ "abrt", "Abort", kMsgAbortJob }
	};
	CreateControls(kButtonRows, descriptors, fButtons, fButtonSizes, *this);
	fButtonWidth = std::max(fButtonSizes[kStartButton].width,
		fButtonSizes[kAbortButton].width);
	fRun.SetButtons(fButtons[kStartButton], fButtons[kAbortButton]);
}


VorlaRunnableMainWindow::~VorlaRunnableMainWindow()
{
}


void
VorlaRunnableMainWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgStartJob:
			StartRun();
			break;
		case kMsgAbortJob:
			AbortRun();
			break;
		case kMsgRunFinished:
			ProcessRunFinished();
			break;
		case kMsgRunFailed:
			ProcessRunFailed();
			break;
		default:
			VorlaAbstractMainWindow::MessageReceived(message);
			break;
	}
}


void
VorlaRunnableMainWindow::ValidJob(bool valid)
{
	fRun.ValidJob(valid);
}


float
VorlaRunnableMainWindow::AddButtonRow(float margin, float top)
{
	BButton* start = fButtons[kStartButton];
	BButton* abort = fButtons[kAbortButton];
	for (int32 i = 0; i < kButtonRows; i++)
		fButtons[i]->ResizeTo(fButtonWidth, fButtonSizes[i].height);
	start->MoveTo(margin, top);
	abort->MoveTo(start->Frame().right + margin, start->Frame().top);
	BackgroundView()->AddChild(start);
	BackgroundView()->AddChild(abort);

	start->MakeDefault(true);
	ReportValidity();
	abort->SetEnabled(false);
	return start->Frame().bottom;
}


void
VorlaRunnableMainWindow::StartRun()
{
	CommitTypedText();
	if (HasUncommittedEdit() || !CurrentJob().IsValid())
		return;
	fRun.Start(*this, DocumentTitle(), CurrentJob(),
		VorlaEnvironmentHost::Current());
}


void
VorlaRunnableMainWindow::AbortRun()
{
	fRun.Abort();
}


void
VorlaRunnableMainWindow::ProcessRunFinished()
{
	fRun.Finished();
	ReportValidity();
}


void
VorlaRunnableMainWindow::ProcessRunFailed()
{
	fRun.Failed();
	ReportValidity();
}
