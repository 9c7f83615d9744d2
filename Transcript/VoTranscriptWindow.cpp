#include "VoTranscriptWindow.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <math.h>

#include <algorithm>

#include <Alert.h>
#include <Application.h>
#include <DesktopNotification.h>
#include <File.h>
#include <FilePanel.h>
#include <FileManager.h>
#include <InterfaceDefs.h>
#include <Font.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <Roster.h>
#include <ScrollView.h>

#include "VoAbstractJob.h"
#include "VoEngineProgram.h"
#include "VoEngineRun.h"
#include "VoEnvJob.h"
#include "VoFindBar.h"
#include "VoJobFileDrops.h"
#include "VoProblemLines.h"
#include "VoTextFinder.h"
#include "VoTextViewSource.h"
#include "VoSoundPanel.h"
#include "VoSoundSummariser.h"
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

const bigtime_t kReaderGrace = 2000000;
// A run this long is one a person may have turned away from.
const bigtime_t kNoticeAfter = 10000000;

// The names a person knows; any other signal by its number.
std::string
signal_name(int signal)
{
	static const struct { int number; const char* name; } kNames[] = {
		{ SIGHUP, "SIGHUP" }, { SIGINT, "SIGINT" }, { SIGQUIT, "SIGQUIT" },
		{ SIGILL, "SIGILL" }, { SIGABRT, "SIGABRT" }, { SIGBUS, "SIGBUS" },
		{ SIGFPE, "SIGFPE" }, { SIGKILL, "SIGKILL" }, { SIGSEGV, "SIGSEGV" },
		{ SIGPIPE, "SIGPIPE" }, { SIGALRM, "SIGALRM" },
		{ SIGTERM, "SIGTERM" }, { SIGUSR1, "SIGUSR1" },
		{ SIGUSR2, "SIGUSR2" }, { SIGXCPU, "SIGXCPU" }
	};
	for (const auto& entry : kNames) {
		if (entry.number == signal)
			return entry.name;
	}
	return "signal " + std::to_string(signal);
}

std::string
elapsed_text(bigtime_t elapsed)
{
	char text[32];
	double seconds = elapsed / 1e6;
	if (seconds < 60)
		snprintf(text, sizeof(text), "%.1f s", seconds);
	else {
		long whole = (long)seconds;
		snprintf(text, sizeof(text), "%ld min %02ld s", whole / 60,
			whole % 60);
	}
	return text;
}

bool
needs_quotes(const std::string& argument)
{
	if (argument.empty())
		return true;
	for (unsigned char c : argument) {
		if (!(isalnum(c) || c >= 0x80 || strchr("-_./=:,+@%", c) != NULL))
			return true;
	}
	return false;
}

// What a person can do about a failed save, in a few words.
const char*
save_failure_reason(status_t status)
{
	switch (status) {
		case B_PERMISSION_DENIED:
			return "You may not write there.";
		case B_ENTRY_NOT_FOUND:
		case B_NOT_A_DIRECTORY:
			return "The folder is not there.";
		case B_IS_A_DIRECTORY:
			return "A folder of that name is there.";
		case B_DEVICE_FULL:
			return "The disk is full.";
		case B_READ_ONLY_DEVICE:
			return "The disk is read-only.";
		case B_NAME_TOO_LONG:
			return "The name is too long.";
		default:
			return "The file could not be written.";
	}
}


std::string
file_name_for(std::string title)
{
	for (char& c : title) {
		if (c == '/')
			c = '-';
	}
	return title + ".txt";
}

}	// namespace


const char* const kFieldTranscript = "VoTranscript";


std::atomic<VorlaTranscriptWindow::EnvironmentProvider>
	VorlaTranscriptWindow::smEnvironmentProvider(NULL);
std::atomic<VorlaTranscriptWindow::WindowMenuBuilder>
	VorlaTranscriptWindow::smWindowMenuBuilder(NULL);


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
		BLooper& owner, std::unique_ptr<VorlaEngineRun> run, int32 runNumber)
	:
	BWindow(BRect(where, where), title, B_DOCUMENT_WINDOW, 0),
	fOwner(&owner),
	fRun(std::move(run)),
	fStream(NULL),
	fScroller(NULL),
	fView(NULL),
	fMenuBar(NULL),
	fWindowMenu(NULL),
	fAbortItem(NULL),
	fFindBar(NULL),
	fSavePanel(NULL),
	fProblems(new VorlaProblemLines),
	fProblemAt(-1),
	fMatchAt(-1),
	fBaseTitle(title != NULL ? title : ""),
	fRunNumber(runNumber),
	fAborted(false),
	fOutcomeShown(false),
	fRunEndNoted(false),
	fEndWatcher(B_BAD_THREAD_ID),
	fClosing(false),
	fResultPanel(NULL)
{
	SetDropTypes(VorlaJobFileDrops::Types());
	NotifyApplication(kMsgTranscriptOpened);
}


// The master stays open until the reader has stopped, or the child's last
// lines would be lost: the run, which closes it, goes last.
VorlaTranscriptWindow::~VorlaTranscriptWindow()
{
	fSummariser.reset();
	KillChild();
	fClosing = true;
	if (fEndWatcher >= 0) {
		while (wait_for_thread(fEndWatcher, NULL) == B_INTERRUPTED) {
		}
	}
	if (fScroller != NULL) {
		RemoveChild(fScroller);
		delete fScroller;
	}
	if (fStream != NULL)
		fclose(fStream);
	delete fSavePanel;
	NotifyApplication(kMsgTranscriptClosed);
}


status_t
VorlaTranscriptWindow::StartEngine(VorlaEngineRun& run, BLooper& owner,
	const char* program, const VorlaAbstractJob& job,
	const VorlaEnvironmentJob& environment)
{
	BPath path = application_directory();
	const char* programPath = program;
	if (program != NULL && program[0] != '/' && path.InitCheck() == B_OK
		&& path.Append(program, false) == B_OK)
		programPath = path.Path();
	const BMessenger target(&owner);
	return run.Start(programPath, job, environment,
		[target] { target.SendMessage(kMsgRunFinished); });
}


// A window that never ran goes at once when it quits, in this thread.
BMessenger
VorlaTranscriptWindow::Open(BPoint where, const char* title, BLooper& owner,
	std::unique_ptr<VorlaEngineRun> run, int32 runNumber)
{
	VorlaTranscriptWindow* window = new VorlaTranscriptWindow(where, title,
		owner, std::move(run), runNumber);
	if (!window->AttachTranscript()) {
		window->Fail();
		window->Quit();
		return BMessenger();
	}
	BMessenger messenger(window);
	window->Show();
	return messenger;
}


// The marks follow the text that each frame (or pulse) brings, so that a
// scan only ever looks at a frame's worth of it.
void
VorlaTranscriptWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	BWindow::DispatchMessage(message, handler);
	if (message->what == kMsgTranscriptArrived || message->what == B_PULSE)
		ScanProblems();
}


void
VorlaTranscriptWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgAbortRun:
			AbortRun();
			break;
		case kMsgRunOutcome:
			ShowOutcome();
			break;
		case kMsgSaveTranscript:
			ShowSavePanel();
			break;
		case kMsgSaveTranscriptTo:
			SaveTranscript(message);
			break;
		case kMsgFind:
			fFindBar->Activate();
			break;
		case kMsgFindNext:
		case kMsgFindPrevious:
			FindAgain(message->what == kMsgFindNext);
			break;
		case kMsgNextProblem:
		case kMsgPreviousProblem:
			GoToProblem(message->what == kMsgNextProblem);
			break;
		case kMsgSoundSummary:
			ShowSoundSummary(message);
			break;
		case kMsgRaiseTranscript:
			Activate(true);
			break;
		case kMsgPlayResult:
		case kMsgShowResult:
			OpenResult(message->what == kMsgShowResult);
			break;
		case B_SIMPLE_DATA:
			VorlaJobFileDrops::Open(*message, NULL);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


bool
VorlaTranscriptWindow::QuitRequested()
{
	if (!AskToAbort())
		return false;
	KillChild();
	return true;
}


void
VorlaTranscriptWindow::MenusBeginning()
{
	if (fAbortItem != NULL)
		fAbortItem->SetEnabled(!fRun->HasEnded());
	if (fWindowMenu == NULL)
		return;
	WindowMenuBuilder builder = smWindowMenuBuilder.load();
	if (builder != NULL)
		builder(*fWindowMenu);
}


void
VorlaTranscriptWindow::FrameResized(float width, float height)
{
	BWindow::FrameResized(width, height);
	FollowTerminalSize();
}


void
VorlaTranscriptWindow::SetEnvironmentProvider(EnvironmentProvider provider)
{
	smEnvironmentProvider = provider;
}


void
VorlaTranscriptWindow::SetWindowMenuBuilder(WindowMenuBuilder builder)
{
	smWindowMenuBuilder = builder;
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
	VorlaTranscriptView* view = new VorlaTranscriptView(frame,
		fBaseTitle.c_str(), fStream, B_FOLLOW_ALL_SIDES, 0);
	fView = view;
	view->MakeEditable(false);
	view->SetTextRect(BRect(transcriptMarkMargin(), 0, frame.Width(),
		frame.Height()));
	// The size the view will take again at its next pulse, margin and all.
	view->FrameResized(frame.Width() + 1, frame.Height() + 1);
	view->SetFontAndColor(be_fixed_font, B_FONT_ALL, NULL);
	view->SetTabWidth(tabWidth);
	view->AppendOwnLine(("$ " + shellCommandLine(fRun->Arguments())).c_str());
	// The command line is the shell's own, whatever words it holds.
	fProblems->SkipTo(view->TextLength());
	view->SetDropFollower([this](int64 start, int64 end, int64 length) {
		FollowDrop(start, end, length);
	});
	view->SetSizeLimit(transcriptSizeLimit());
	fScroller = new BScrollView("scroller", view, B_FOLLOW_ALL_SIDES, 0,
		false, true, B_NO_BORDER);
	// The window takes the text's width before the bars above it come,
	// which follow its width from then on.
	ResizeTo(fScroller->Frame().Width() - 1, fScroller->Frame().Height());
	fMenuBar = CreateMenuBar();
	AddChild(fMenuBar);
	float top = fMenuBar->Frame().bottom + 1;
	fFindBar = new VorlaFindBar(BRect(0, top, Bounds().Width(), top),
		kMsgFindNext, kMsgFindPrevious);
	AddChild(fFindBar);
	fScroller->MoveTo(0, fFindBar->Frame().bottom + 1);
	ResizeTo(fScroller->Frame().Width() - 1, fScroller->Frame().bottom);
	AddChild(fScroller);
	if (!view->ReaderStarted() || WatchEnd() != B_OK)
		return false;
	view->MakeFocus(true);
	ShowState("running");
	return true;
}


// One place for the menus, so that more items fit in easily.
BMenuBar*
VorlaTranscriptWindow::CreateMenuBar()
{
	BMenuBar* bar = new BMenuBar(Bounds(), "MenuBar",
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_ITEMS_IN_ROW, true);

	BMenu* file = new BMenu("File", B_ITEMS_IN_COLUMN);
	AddMenuItem(file, "Save Transcript As\xe2\x80\xa6", kMsgSaveTranscript, 'S');
	file->AddSeparatorItem();
	AddMenuItem(file, "Close", B_QUIT_REQUESTED, 'W');
	AddMenuItem(file, "Quit", B_QUIT_REQUESTED, 'Q', 0, be_app);
	bar->AddItem(file);

	BMenu* edit = new BMenu("Edit", B_ITEMS_IN_COLUMN);
	AddMenuItem(edit, "Copy", B_COPY, 'C', 0, fView);
	AddMenuItem(edit, "Select All", B_SELECT_ALL, 'A', 0, fView);
	edit->AddSeparatorItem();
	AddMenuItem(edit, "Find", kMsgFind, 'F');
	AddMenuItem(edit, "Find Next", kMsgFindNext, 'G');
	AddMenuItem(edit, "Find Previous", kMsgFindPrevious, 'G', B_SHIFT_KEY);
	edit->AddSeparatorItem();
	AddMenuItem(edit, "Next Problem", kMsgNextProblem);
	AddMenuItem(edit, "Previous Problem", kMsgPreviousProblem);
	bar->AddItem(edit);

	BMenu* run = new BMenu("Run", B_ITEMS_IN_COLUMN);
	AddMenuItem(run, "Abort", kMsgAbortRun, '.');
	fAbortItem = run->ItemAt(run->CountItems() - 1);
	bar->AddItem(run);

	// The function keys of the desktop's programs, beside the menus.
	AddShortcut(B_F3_KEY, 0, new BMessage(kMsgFindNext));
	AddShortcut(B_F3_KEY, B_SHIFT_KEY, new BMessage(kMsgFindPrevious));
	AddShortcut(B_F8_KEY, 0, new BMessage(kMsgNextProblem));
	AddShortcut(B_F8_KEY, B_SHIFT_KEY, new BMessage(kMsgPreviousProblem));
	AddShortcut(B_F5_KEY, B_SHIFT_KEY, new BMessage(kMsgAbortRun));

	fWindowMenu = new BMenu("Window", B_ITEMS_IN_COLUMN);
	bar->AddItem(fWindowMenu);
	return bar;
}


void
VorlaTranscriptWindow::AddMenuItem(BMenu* menu, const char* label,
	uint32 what, char shortcut, uint32 modifiers, BHandler* target)
{
	BMenuItem* item = new BMenuItem(label, new BMessage(what), shortcut,
		modifiers);
	item->SetTarget(target != NULL ? target : this);
	menu->AddItem(item);
}


// A run that has gone on for a while is something a person may be waiting
// for: closing its window asks first.
bool
VorlaTranscriptWindow::AskToAbort()
{
	if (fRun->HasEnded() || fRun->Elapsed() < kCloseQuestionAge)
		return true;
	BAlert* alert = new BAlert("", "The run is still going.\n\n"
		"Closing its transcript aborts the engine.", "Cancel",
		"Abort and Close", NULL, B_WIDTH_AS_USUAL, B_WARNING_ALERT);
	alert->SetShortcut(0, B_ESCAPE);
	return alert->Go() == 1;
}


void
VorlaTranscriptWindow::ShowSavePanel()
{
	if (fSavePanel == NULL) {
		BMessenger target(this);
		BMessage message(kMsgSaveTranscriptTo);
		fSavePanel = new BFilePanel(B_SAVE_PANEL, &target, NULL, 0, false,
			&message, NULL, false, true);
	}
	fSavePanel->SetSaveText(file_name_for(Title()).c_str());
	fSavePanel->Show();
}


// The plain text, as Copy gives it, replacing the file whole or not at all.
void
VorlaTranscriptWindow::SaveTranscript(BMessage* message)
{
	entry_ref directory;
	const char* name = NULL;
	if (message->FindRef("directory", &directory) != B_OK
		|| message->FindString("name", &name) != B_OK || name == NULL)
		return;
	BPath path(&directory);
	status_t status = path.InitCheck();
	if (status == B_OK)
		status = path.Append(name);
	if (status == B_OK) {
		status = replace_file_contents(path.Path(), fView->Text(),
			(size_t)fView->TextLength64(), "text/plain");
	}
	if (status == B_OK)
		return;
	std::string text = "Could not save the transcript as \xe2\x80\x9c";
	text += name;
	text += "\xe2\x80\x9d.\n\n";
	text += save_failure_reason(status);
	(new BAlert("", text.c_str(), "OK", NULL, NULL, B_WIDTH_AS_USUAL,
		B_STOP_ALERT))->Go();
}


// Every match shows highlighted; the one found is selected and in sight.
void
VorlaTranscriptWindow::FindAgain(bool forward)
{
	std::string pattern = fFindBar->Pattern();
	if (pattern != fHighlighted) {
		fView->SetHighlight(pattern.c_str());
		fHighlighted = pattern;
	}
	if (pattern.empty()) {
		fFindBar->SetStatus("");
		fMatchAt = -1;
		return;
	}
	VorlaTextViewSource text(*fView);
	int64 from = forward ? fMatchAt + 1 : fMatchAt;
	if (fMatchAt < 0)
		from = forward ? 0 : text.Length();
	bool wrapped = false;
	int64 found = VorlaTextFinder(pattern).Find(text, from, forward,
		&wrapped);
	if (found < 0) {
		fFindBar->SetStatus("Not found");
		fMatchAt = -1;
		return;
	}
	fMatchAt = found;
	fFindBar->SetStatus(!wrapped ? ""
		: forward ? "Passed the end: from the top"
		: "Passed the top: from the end");
	SelectAndShow(found, found + (int64)pattern.size());
}


void
VorlaTranscriptWindow::ScanProblems()
{
	if (fView == NULL)
		return;
	VorlaTextViewSource text(*fView);
	fView->AddLineMarks(fProblems->Scan(text));
}


// A line of the window's own (the outcome, the sound's summary) is never a
// problem line, whatever words it holds; the engine's last line, which it
// finishes, may be.
void
VorlaTranscriptWindow::AppendOwnLine(const char* text)
{
	int64 start = fView->AppendOwnLine(text);
	fProblems->AddOwnLine(start, fView->TextLength64());
	ScanProblems();
}


// The view dropped the middle of its text: what points past it moves with
// the text, what pointed into it goes to the line that says so.
void
VorlaTranscriptWindow::FollowDrop(int64 start, int64 end, int64 length)
{
	fProblems->Drop(start, end, length);
	auto moved = [&](int64 offset) {
		if (offset < start)
			return offset;
		return offset >= end ? offset + length - (end - start) : start;
	};
	fMatchAt = moved(fMatchAt);
	fProblemAt = moved(fProblemAt);
}


void
VorlaTranscriptWindow::GoToProblem(bool forward)
{
	ScanProblems();
	VorlaTextViewSource text(*fView);
	int64 from = fProblemAt >= 0 ? fProblemAt : forward ? 0 : text.Length();
	int64 start = fProblems->Next(text, from, forward);
	if (start < 0)
		return;
	fProblemAt = start;
	int64 end = fProblems->LineEnd(text, start);
	SelectAndShow(start, end);
}


void
VorlaTranscriptWindow::SelectAndShow(int64 start, int64 end)
{
	fView->Select((int32)start, (int32)end);
	fView->ScrollToOffset((int32)start);
}


void
VorlaTranscriptWindow::AbortRun()
{
	if (!fRun->HasEnded())
		fAborted = true;
	KillChild();
}


// Once the engine has ended and what it wrote has been read, the outcome
// follows the last of it; a terminal that a child of the engine keeps open
// is waited for only a little.
void
VorlaTranscriptWindow::ShowOutcome()
{
	if (fOutcomeShown || fView == NULL)
		return;
	fOutcomeShown = true;
	NotifyApplication(kMsgTranscriptRunEnded);
	fView->Pulse();
	ScanProblems();
	AppendOwnLine(Outcome(false).c_str());
	ShowState(Outcome(true).c_str());
	ShowResult();
	NotifyIfAway();
}


// A person who went to another program while a long run went on is told
// it ended; a click on the notice brings its transcript back.
void
VorlaTranscriptWindow::NotifyIfAway()
{
	if (fRun->Elapsed() < kNoticeAfter || application_is_active())
		return;
	std::string title = fBaseTitle;
	if (fRunNumber > 0)
		title += " \u2014 run " + std::to_string(fRunNumber);
	BDesktopNotification notice(title.c_str(), Outcome(false).c_str());
	notice.SetClickMessage(BMessenger(this), BMessage(kMsgRaiseTranscript));
	notice.Send();
}


// A sound is summed up in a thread of its own, and its line, waveform and
// buttons come when that is done; another file gets its button at once.
void
VorlaTranscriptWindow::ShowResult()
{
	const VorlaRunResult& result = fRun->Result();
	if (!result.WrittenByRun())
		return;
	if (result.ResultKind() == VorlaRunResult::kAnalysisFile) {
		AddResultPanel(false);
		return;
	}
	fSummariser.reset(new VorlaSoundSummariser(BMessenger(this),
		result.Path()));
	if (fSummariser->Start() != B_OK)
		fSummariser.reset();
}


void
VorlaTranscriptWindow::ShowSoundSummary(const BMessage* message)
{
	const char* line = NULL;
	if (fView == NULL
		|| message->FindString(VorlaSoundSummariser::kLineField, &line)
			!= B_OK)
		return;
	AppendOwnLine(line);
	AddResultPanel(true);
	const void* envelope = NULL;
	ssize_t size = 0;
	int32 channels = 0;
	if (message->FindInt32(VorlaSoundSummariser::kChannelsField, &channels)
			== B_OK
		&& message->FindData(VorlaSoundSummariser::kEnvelopeField, B_RAW_TYPE,
			&envelope, &size) == B_OK) {
		fResultPanel->SetPeaks(channels, static_cast<const float*>(envelope),
			(int32)(size / sizeof(float)));
	}
}


// The panel goes below the text, which keeps its size: the window grows.
void
VorlaTranscriptWindow::AddResultPanel(bool sound)
{
	if (fResultPanel != NULL || fScroller == NULL)
		return;
	fResultPanel = new VorlaSoundPanel(Bounds().Width(), sound);
	const float height = fResultPanel->Frame().Height() + 1;
	ResizeBy(0, height);
	fScroller->ResizeBy(0, -height);
	fResultPanel->MoveTo(0, fScroller->Frame().bottom + 1);
	AddChild(fResultPanel);
	AddResultMenu(sound);
}


// The panel's buttons in a menu of the window's menu bar, when it has one.
void
VorlaTranscriptWindow::AddResultMenu(bool sound)
{
	BMenuBar* bar = KeyMenuBar();
	if (bar == NULL)
		return;
	BMenu* menu = new BMenu(sound ? "Sound" : "Analysis", B_ITEMS_IN_COLUMN);
	if (sound)
		menu->AddItem(new BMenuItem("Play", new BMessage(kMsgPlayResult), 'P'));
	menu->AddItem(new BMenuItem("Show in Folder",
		new BMessage(kMsgShowResult)));
	bar->AddItem(menu);
}


void
VorlaTranscriptWindow::OpenResult(bool inFolder)
{
	entry_ref ref;
	if (fResultPanel == NULL
		|| get_ref_for_path(fRun->Result().Path().c_str(), &ref) != B_OK)
		return;
	const status_t status = inFolder ? show_in_file_manager(ref)
		: be_roster->Launch(&ref);
	if (status == B_OK)
		return;
	std::string text = inFolder ? "The folder cannot be shown: "
		: "The sound cannot be played: ";
	if (status == B_LAUNCH_FAILED_NO_PREFERRED_APP)
		text += "no application opens its type.";
	else if (status == B_ENTRY_NOT_FOUND)
		text += "the file is no longer there.";
	else
		text += "error " + std::to_string(status) + ".";
	BAlert* alert = new BAlert("result", text.c_str(), "OK");
	alert->Go(NULL);
}


// A window opened without a run number keeps the title it was given.
void
VorlaTranscriptWindow::ShowState(const char* state)
{
	if (fRunNumber <= 0)
		return;
	std::string title = fBaseTitle;
	title += " \u2014 run " + std::to_string(fRunNumber) + " (";
	title += state;
	title += ")";
	SetTitle(title.c_str());
}


// For the transcript the signal, who sent it, and the time; for the title
// only what happened.
std::string
VorlaTranscriptWindow::Outcome(bool forTitle) const
{
	const status_t status = fRun->ExitStatus();
	std::string outcome;
	if (status > 128 && status < 128 + 65) {
		if (forTitle && fAborted)
			return "aborted";
		outcome = "killed by " + signal_name(status - 128);
		if (fAborted)
			outcome += " (Abort)";
	} else
		outcome = "status " + std::to_string(status);
	if (forTitle)
		return outcome;
	return outcome + " after " + elapsed_text(fRun->Elapsed());
}


void
VorlaTranscriptWindow::FollowTerminalSize()
{
	if (fView == NULL)
		return;
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float h = height.ascent + height.descent + height.leading;
	BRect bounds = fView->Bounds();
	int32 columns = (int32)((bounds.Width() + 1 - transcriptMarkMargin()) / m
		+ 0.01f);
	int32 rows = (int32)((bounds.Height() + 1) / h + 0.01f);
	fRun->SetTerminalSize(std::max(columns, (int32)1),
		std::max(rows, (int32)1));
}


status_t
VorlaTranscriptWindow::WatchEnd()
{
	thread_id watcher = spawn_thread(EndWatcherStub, "transcript end",
		B_LOW_PRIORITY, this);
	if (watcher < 0)
		return watcher;
	status_t status = resume_thread(watcher);
	if (status != B_OK) {
		kill_thread(watcher);
		wait_for_thread(watcher, NULL);
		return status;
	}
	fEndWatcher = watcher;
	return B_OK;
}


int32
VorlaTranscriptWindow::EndWatcherStub(void* window)
{
	static_cast<VorlaTranscriptWindow*>(window)->WatchForEnd();
	return 0;
}


// The destructor waits for this thread before the run and the view go.
void
VorlaTranscriptWindow::WatchForEnd()
{
	struct pollfd end = { fRun->EndDescriptor(), POLLIN, 0 };
	while (!fClosing.load() && !fRun->HasEnded())
		poll(&end, 1, 100);
	const bigtime_t deadline = system_time() + kReaderGrace;
	while (!fClosing.load() && system_time() < deadline
		&& fView->State() != VorlaTranscriptView::kReaderStopped)
		snooze(10000);
	if (!fClosing.load())
		BMessenger(this).SendMessage(kMsgRunOutcome);
}


// Nothing of the run is left going: its end, if it had begun, reaches the
// owner before the failure does.
void
VorlaTranscriptWindow::Fail()
{
	KillChild();
	NotifyApplication(kMsgTranscriptRunEnded);
	fOwner.SendMessage(kMsgRunFailed);
}


// The window is named by its address only, never reached through it.
void
VorlaTranscriptWindow::NotifyApplication(uint32 code)
{
	if (code == kMsgTranscriptRunEnded) {
		if (fRunEndNoted)
			return;
		fRunEndNoted = true;
	}
	if (be_app == NULL)
		return;
	BMessage message(code);
	message.AddPointer(kFieldTranscript, this);
	be_app->PostMessage(&message);
}


void
VorlaTranscriptWindow::KillChild()
{
	fRun->Abort();
	fRun->WaitForEnd();
}


int64
transcriptSizeLimit()
{
	const int64 kDefault = (int64)1 << 30;
	const int64 kLeast = (int64)64 << 10;
	std::string text = VorlaEngineProgram::Setting(kTranscriptGroup,
		kSizeLimitKey);
	char* end = NULL;
	errno = 0;
	long long value = strtoll(text.c_str(), &end, 10);
	if (text.empty() || end == text.c_str() || errno != 0 || value <= 0)
		return kDefault;
	int shift = 0;
	switch (*end) {
		case 'K': shift = 10; end++; break;
		case 'M': shift = 20; end++; break;
		case 'G': shift = 30; end++; break;
		default: break;
	}
	if (*end != '\0' || value > (INT64_MAX >> shift))
		return kDefault;
	return std::max((int64)value << shift, kLeast);
}


std::string
shellCommandLine(const std::vector<std::string>& arguments)
{
	std::string line;
	for (const std::string& argument : arguments) {
		if (!line.empty())
			line += ' ';
		if (!needs_quotes(argument)) {
			line += argument;
			continue;
		}
		line += '\'';
		for (char c : argument) {
			if (c == '\'')
				line += "'\\''";
			else
				line += c;
		}
		line += '\'';
	}
	return line;
}


BRect
initialViewFrame(float& tabWidth)
{
	float m = be_fixed_font->StringWidth("M");
	font_height height;
	be_fixed_font->GetHeight(&height);
	float h = height.ascent + height.descent + height.leading;
	tabWidth = 8 * m;
	return BRect(B_ORIGIN, BPoint(transcriptMarkMargin() + 80 * m, 25 * h));
}


float
transcriptMarkMargin()
{
	return ceilf(be_fixed_font->StringWidth("M")) + 2;
}
