#include "VoTranscriptWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <Application.h>
#include <Font.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>
#include <ScrollView.h>

#include "VoAbstractJob.h"
#include "VoEngineRun.h"
#include "VoEnvJob.h"
#include "VoTranscriptView.h"

namespace {

BPath
application_directory()
{
	app_info info;
	if (be_app == NULL || be_app->GetAppInfo(&info) != B_OK)
		return BPath();
	BPath executable(&info.ref);
	BPath directory;
	if (executable.InitCheck() != B_OK
		|| executable.GetParent(&directory) != B_OK)
		return BPath();
	return directory;
}

}	// namespace


std::atomic<VorlaTranscriptWindow::EnvironmentProvider>
	VorlaTranscriptWindow::smEnvironmentProvider(NULL);


VorlaTranscriptWindow::VorlaTranscriptWindow(BPoint where, const char* title,
		BLooper& owner, const char* program, const VorlaAbstractJob& job)
	:
	VorlaTranscriptWindow(where, title, owner, program, job,
		CurrentEnvironment())
{
}


VorlaTranscriptWindow::VorlaTranscriptWindow(BPoint where, const char* title,
		BLooper& owner, const char* program, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment)
	:
	VorlaTranscriptWindow(where, title, owner,
		std::unique_ptr<VorlaEngineRun>(new VorlaEngineRun))
{
	if (StartEngine(*fRun, owner, program, job, environment) == B_OK
		&& AttachTranscript())
		Show();
	else
		Fail();
}


VorlaTranscriptWindow::VorlaTranscriptWindow(BPoint where, const char* title,
		BLooper& owner, std::unique_ptr<VorlaEngineRun> run)
	:
	BWindow(BRect(where, where), title, B_DOCUMENT_WINDOW, 0),
	fOwner(&owner),
	fRun(std::move(run)),
	fStream(NULL),
	fScroller(NULL)
{
}


// The master stays open until the reader has stopped, or the child's last
// lines would be lost: the run, which closes it, goes last.
VorlaTranscriptWindow::~VorlaTranscriptWindow()
{
	KillChild();
	if (fScroller != NULL) {
		RemoveChild(fScroller);
		delete fScroller;
	}
	if (fStream != NULL)
		fclose(fStream);
}


status_t
VorlaTranscriptWindow::StartEngine(VorlaEngineRun& run, BLooper& owner,
	const char* program, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
{
	BPath path = application_directory();
	const char* programPath = program;
	if (path.InitCheck() == B_OK && path.Append(program, false) == B_OK)
		programPath = path.Path();
	const BMessenger target(&owner);
	return run.Start(programPath, job, environment,
		[target] { target.SendMessage(kMsgRunFinished); });
}


// A window that never ran goes at once when it quits, in this thread.
BMessenger
VorlaTranscriptWindow::Open(BPoint where, const char* title, BLooper& owner,
	std::unique_ptr<VorlaEngineRun> run)
{
	VorlaTranscriptWindow* window
		= new VorlaTranscriptWindow(where, title, owner, std::move(run));
	if (!window->AttachTranscript()) {
		window->Fail();
		window->Quit();
		return BMessenger();
	}
	BMessenger messenger(window);
	window->Show();
	return messenger;
}


void
VorlaTranscriptWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgAbortRun:
			KillChild();
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


bool
VorlaTranscriptWindow::QuitRequested()
{
	KillChild();
	return true;
}


void
VorlaTranscriptWindow::SetEnvironmentProvider(EnvironmentProvider provider)
{
	smEnvironmentProvider = provider;
}


VorlaEnvironmentJob
VorlaTranscriptWindow::CurrentEnvironment()
{
	VorlaEnvironmentJob environment(false,
		VorlaEnvironmentJob::kVariableCount);
	EnvironmentProvider provider = smEnvironmentProvider.load();
	if (provider != NULL) {
		VorlaEnvironmentJob copy(environment);
		if (provider(copy))
			return copy;
	}
	return environment;
}


// The reader gets a descriptor of its own, which the stream closes; the
// run keeps the master. The reader runs from AddChild on, and the window
// shows only once it does.
bool
VorlaTranscriptWindow::AttachTranscript()
{
	int master = fcntl(fRun->Master(), F_DUPFD_CLOEXEC, 0);
	if (master < 0)
		return false;
	fStream = fdopen(master, "r");
	if (fStream == NULL) {
		close(master);
		return false;
	}
	float tabWidth;
	BRect frame = initialViewFrame(tabWidth);
	VorlaTranscriptView* view = new VorlaTranscriptView(frame, Title(), fStream,
		B_FOLLOW_ALL_SIDES, 0);
	view->MakeEditable(false);
	view->SetFontAndColor(be_fixed_font, B_FONT_ALL, NULL);
	view->SetTabWidth(tabWidth);
	fScroller = new BScrollView("scroller", view, B_FOLLOW_ALL_SIDES, 0,
		false, true, B_NO_BORDER);
	ResizeTo(fScroller->Frame().Width() - 1, fScroller->Frame().Height());
	AddChild(fScroller);
	return view->ReaderStarted();
}


// Nothing of the run is left going: its end, if it had begun, reaches the
// owner before the failure does.
void
VorlaTranscriptWindow::Fail()
{
	KillChild();
	fOwner.SendMessage(kMsgRunFailed);
}


void
VorlaTranscriptWindow::KillChild()
{
	fRun->Abort();
	fRun->WaitForEnd();
}


BRect
initialViewFrame(float& tabWidth)
{
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float h = height.ascent + height.descent + height.leading;
	tabWidth = 8 * m;
	return BRect(B_ORIGIN, BPoint(80 * m, 25 * h));
}
