#include "VoTranscriptWindow.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

#include <Application.h>
#include <Font.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>
#include <ScrollView.h>

#include "VoAbstractJob.h"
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


void
release_vector(char** vector)
{
	if (vector == NULL)
		return;
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
}

}	// namespace


int VorlaTranscriptWindow::smBadStdin = -1;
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
	BWindow(BRect(where, where), title, B_DOCUMENT_WINDOW, 0),
	fOwner(&owner),
	fChild(B_BAD_THREAD_ID),
	fEndSem(create_sem(0, title)),
	fMonitorThread(B_BAD_THREAD_ID),
	fMaster(-1),
	fStream(NULL),
	fScroller(NULL)
{
	Start(program, job, environment);
}


VorlaTranscriptWindow::~VorlaTranscriptWindow()
{
	KillChild();
	if (fMonitorThread >= 0)
		wait_for_thread(fMonitorThread, NULL);
	// The master stays open until the reader has stopped, or the child's
	// last lines would be lost; then it goes, so that runs do not use up
	// the terminals.
	if (fScroller != NULL) {
		RemoveChild(fScroller);
		delete fScroller;
	}
	if (fStream != NULL)
		fclose(fStream);
	else if (fMaster >= 0)
		close(fMaster);
	if (fEndSem >= 0)
		delete_sem(fEndSem);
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


void
VorlaTranscriptWindow::Start(const char* program, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
{
	BPath path = application_directory();
	const char* programPath = program;
	if (path.InitCheck() == B_OK && path.Append(program, false) == B_OK)
		programPath = path.Path();
	BPath directory = job.CurrentDirectory();

	long count = 0;
	char** arguments = job.CopyCommandArguments(programPath, count);
	long unused = 0;
	char** variables = environment.CopyCommandArguments(NULL, unused);

	if (Load(arguments, count, variables,
			directory.InitCheck() == B_OK ? directory.Path() : NULL))
		ShowTranscript();
	else
		Fail();

	release_vector(arguments);
	release_vector(variables);
}


// The child gets its descriptors and directory from load_image_etc itself:
// the application's own standard descriptors and working directory are
// never changed, so runs started at once from several windows cannot take
// each other's terminal, and no lock of the application is needed.
bool
VorlaTranscriptWindow::Load(char** arguments, long count, char** environment,
	const char* directory)
{
	if (fEndSem < 0 || arguments == NULL || arguments[0] == NULL)
		return false;
	int badStdin = BadStdin();
	int master;
	int slave;
	if (!OpenPTY(master, slave))
		return false;
	const int descriptors[3] = {badStdin, slave, slave};
	thread_id child = load_image_etc((int32)count, (const char**)arguments,
		(const char**)environment, descriptors, directory);
	close(slave);
	if (child < 0) {
		close(master);
		return false;
	}
	fChild = child;
	fMonitorThread = spawn_thread(MonitorStub, Title(), B_LOW_PRIORITY, this);
	if (fMonitorThread < 0) {
		ReapUnmonitoredChild();
		close(master);
		return false;
	}
	fMaster = master;
	return true;
}


void
VorlaTranscriptWindow::ShowTranscript()
{
	fStream = fdopen(fMaster, "r");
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

	// The reader runs from AddChild on, so the child may start before the
	// window shows: nothing it writes is lost, and a failure here still
	// leaves the window hidden.
	if (resume_thread(fMonitorThread) != B_OK) {
		kill_thread(fMonitorThread);
		wait_for_thread(fMonitorThread, NULL);
		fMonitorThread = B_BAD_THREAD_ID;
		ReapUnmonitoredChild();
		Fail();
		return;
	}
	Show();
}


void
VorlaTranscriptWindow::Fail()
{
	fOwner.SendMessage(kMsgRunFailed);
}


void
VorlaTranscriptWindow::KillChild()
{
	thread_id child = fChild.load();
	if (child < 0)
		return;
	send_signal(child, SIGKILL);
	acquire_sem(fEndSem);
}


void
VorlaTranscriptWindow::ReapUnmonitoredChild()
{
	thread_id child = fChild.exchange(B_BAD_THREAD_ID);
	if (child < 0)
		return;
	send_signal(child, SIGKILL);
	while (wait_for_thread(child, NULL) == B_INTERRUPTED) {
	}
}


bool
VorlaTranscriptWindow::OpenPTY(int& master, int& slave)
{
	return open_pseudo_terminal(&master, &slave) == B_OK;
}


int32
VorlaTranscriptWindow::MonitorStub(void* window)
{
	return static_cast<VorlaTranscriptWindow*>(window)->Monitor();
}


int32
VorlaTranscriptWindow::Monitor()
{
	thread_id child = fChild.load();
	while (wait_for_thread(child, NULL) == B_INTERRUPTED) {
	}
	fChild = B_BAD_THREAD_ID;
	fOwner.SendMessage(kMsgRunFinished);
	release_sem(fEndSem);
	return 0;
}


// Made once and kept: the read end of a pipe whose write end is closed, so
// that a child reading its standard input sees the end at once. When the
// pipe cannot be made the next run tries again.
int
VorlaTranscriptWindow::BadStdin()
{
	static std::mutex sLock;
	std::lock_guard<std::mutex> guard(sLock);
	if (smBadStdin < 0) {
		int ends[2];
		if (pipe2(ends, O_CLOEXEC) == 0) {
			close(ends[1]);
			smBadStdin = ends[0];
		}
	}
	return smBadStdin;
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
