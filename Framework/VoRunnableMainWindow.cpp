/*
 * Buttons, Run menu items and F5 shortcuts all send the same two messages, which MessageReceived
 * turns into starting or aborting the one run in fRun. The end of a run comes back as a message
 * too, and the job's validity is then reported again. A derived window's constructor has to call
 * AddButtonRow, since the buttons made here are in no view until then.
 */
#include "VoRunnableMainWindow.h"

#include <Button.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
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
	// Both buttons take the wider one's width, which ButtonRowWidth() relies on: widths of 80 and
	// 60 give 160.
	fButtonWidth = std::max(fButtonSizes[kStartButton].width,
		fButtonSizes[kAbortButton].width);
	fRun.SetButtons(fButtons[kStartButton], fButtons[kAbortButton]);
	AddRunMenu(startLabel);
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


// The Run menu, after File: its items do what the buttons do, with Ctrl+R
// and Ctrl+Period, and F5 and Shift+F5 as the desktop's programs have them.
void
VorlaRunnableMainWindow::AddRunMenu(const char* startLabel)
{
	BMenu* menu = new BMenu("Run", B_ITEMS_IN_COLUMN);
	fRunItems[kStartButton] = new BMenuItem(startLabel,
		new BMessage(kMsgStartJob), 'R');
	fRunItems[kAbortButton] = new BMenuItem("Abort",
		new BMessage(kMsgAbortJob), '.');
	for (BMenuItem* item : fRunItems)
		menu->AddItem(item);
	if (BMenuBar* bar = KeyMenuBar())
		bar->AddItem(menu, 1);
	AddShortcut(B_F5_KEY, 0, new BMessage(kMsgStartJob));
	AddShortcut(B_F5_KEY, B_SHIFT_KEY, new BMessage(kMsgAbortJob));
}


void
VorlaRunnableMainWindow::MenusBeginning()
{
	VorlaAbstractMainWindow::MenusBeginning();
	// The buttons hold the enabled state and the items copy it each time a menu opens, so nothing
	// else needs to keep the two in step.
	for (int32 i = 0; i < kButtonRows; i++)
		fRunItems[i]->SetEnabled(fButtons[i]->IsEnabled());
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
	// Sizes are set before positions because Abort is placed from the start button's right edge:
	// with margin 10 and width 80, start spans 10 to 90 and Abort begins at 100.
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
	// F5 arrives here whatever the start button's state, so the checks are made again. Typed text
	// is committed first so that the run gets what the fields show; an edit still uncommitted or
	// an invalid job ends the attempt silently.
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
	// The run is closed before validity is reported, as the start button follows validity only
	// while no run is going.
	fRun.Finished();
	ReportValidity();
}


void
VorlaRunnableMainWindow::ProcessRunFailed()
{
	fRun.Failed();
	ReportValidity();
}
