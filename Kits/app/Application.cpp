#include <Application.h>

#include <limits.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <AppLaunch.h>
#include <AppResources.h>
#include <DisplayDriver.h>
#include <Entry.h>
#include <LooperList.h>
#include <Message.h>

#include "LaunchServer.h"
#include "LooperState.h"

using namespace BPrivate;

BApplication* be_app = NULL;
BMessenger be_app_messenger;

namespace {

std::string
current_directory()
{
	char buffer[PATH_MAX];
	if (getcwd(buffer, sizeof(buffer)) == NULL)
		return std::string();
	return buffer;
}


bool
same_signature(const char* a, const char* b)
{
	return a != NULL && b != NULL && strcasecmp(a, b) == 0;
}


// The windows as they are now, by token: each is locked by its token later,
// so that one that has gone meanwhile is skipped.
std::vector<int32>
window_tokens()
{
	std::vector<int32> tokens;
	for (int32 i = 0; i < count_windows(); i++) {
		int32 token;
		if (window_at(i, &token) != NULL)
			tokens.push_back(token);
	}
	return tokens;
}


// A launch argument or ref that names a regular file becomes a recent
// document of the application.
void
note_recent(const char* path, const char* cwd, const char* signature)
{
	if (path == NULL || path[0] == '\0' || path[0] == '-')
		return;
	std::string absolute = path;
	if (path[0] != '/') {
		if (cwd == NULL || cwd[0] != '/')
			return;
		absolute = std::string(cwd) + "/" + path;
	}
	struct stat st;
	if (stat(absolute.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
		return;
	entry_ref ref;
	if (get_ref_for_path(absolute.c_str(), &ref) == B_OK)
		be_roster->AddToRecentDocuments(&ref, signature);
}


// How glibc's allocator serves an application whose threads come and go
// with its windows.
//
// Texts of many megabytes pass from thread to thread (an engine's output
// read into a buffer, inserted into a view, copied to the display), and
// glibc keeps what a thread frees in that thread's arena once its adaptive
// threshold has risen past the size: a flood left the process holding half
// as much again as the text it showed. So large blocks are mapped on their
// own, each going back to the system when it is freed, and a growing text
// moves by remapping, not copying. The bound is glibc's own first one, not a
// megabyte: a window's pixels (a few hundred kilobytes, made again whenever
// a window opens or changes its size) otherwise left holes in the display's
// heap that smaller, lasting blocks took, and the next window's pixels went
// on top, so that a long session grew by most of a megabyte at a time.
//
// And the threads share four arenas instead of taking a new one whenever
// more threads are alive than ever before: an arena is never given back, and
// the small ones never shrink, so each keeps the memory its threads once
// used, and the session's memory grew with the windows it had open at once.
// The loopers mostly wait for messages, and small blocks come from each
// thread's own cache without the arena's lock, so they hardly ever wait for
// it. Not fewer: at start-up the display, the application, the first window
// and the display's own helpers all allocate at once, and with two arenas
// the first window came a millisecond later.
void
tune_the_allocator()
{
	mallopt(M_MMAP_THRESHOLD, 128 * 1024);
	mallopt(M_ARENA_MAX, 4);
}

}	// namespace


BApplication::BApplication(const char* signature)
	:
	BLooper(signature)
{
	_Init(signature, NULL);
}


BApplication::BApplication(const char* signature, status_t* error)
	:
	BLooper(signature)
{
	_Init(signature, error);
}


void
BApplication::_Init(const char* signature, status_t* error)
{
	fSignature = strdup(signature != NULL ? signature : "");
	fFlags = B_MULTIPLE_LAUNCH;
	fInitStatus = B_OK;
	fLaunching = true;
	fLaunchServer = NULL;

	const BAppResources* resources = BAppResources::Current();
	if (resources != NULL && same_signature(resources->Signature(), signature))
		fFlags = resources->Flags();

	if (be_app != NULL) {
		fInitStatus = B_ERROR;
		if (error != NULL)
			*error = fInitStatus;
		return;
	}
	be_app = this;
	be_app_messenger = BMessenger(this);
	tune_the_allocator();

	std::vector<std::string> arguments = launch_arguments();
	std::string cwd = current_directory();
	uint32 launch = fFlags & B_LAUNCH_MASK;
	if (launch == B_SINGLE_LAUNCH || launch == B_EXCLUSIVE_LAUNCH) {
		BMessage argv;
		make_argv_message(arguments, cwd.c_str(), &argv, true);
		std::vector<const BMessage*> handover;
		if (arguments.size() > 1)
			handover.push_back(&argv);

		LaunchServer* server = new LaunchServer;
		switch (server->Claim(fSignature, handover)) {
			case LaunchServer::kHandedOver:
				delete server;
				exit(0);
			case LaunchServer::kListening:
				fLaunchServer = server;
				break;
			case LaunchServer::kUnavailable:
				// Running on our own beside an instance that holds the
				// channel would split the application in two.
				if (server->InstanceSilent())
					exit(1);
				delete server;
				break;
		}
	}

	BMessage argv;
	make_argv_message(arguments, cwd.c_str(), &argv, false);
	_QueueLaunchMessages(arguments.size() > 1 ? &argv : NULL);
	if (fLaunchServer != NULL)
		static_cast<LaunchServer*>(fLaunchServer)->Start(be_app_messenger);

	if (error != NULL)
		*error = fInitStatus;
}


BApplication::~BApplication()
{
	// Windows left open must not outlive the application they talk to.
	for (int32 token : window_tokens()) {
		if (BLooper* window = lock_looper_by_token(token, B_INFINITE_TIMEOUT))
			window->Quit();
	}

	delete static_cast<LaunchServer*>(fLaunchServer);
	fLaunchServer = NULL;
	if (be_app == this) {
		be_app = NULL;
		be_app_messenger = BMessenger();
	}
	free(fSignature);
}


// `argv` is NULL when there were no arguments beyond the program's name.
void
BApplication::_QueueLaunchMessages(BMessage* argv)
{
	if (argv != NULL)
		PostMessage(argv);
	PostMessage(B_READY_TO_RUN);
}


status_t
BApplication::InitCheck() const
{
	return fInitStatus;
}


namespace {

const bigtime_t kQuittingWindowsTimeout = 5000000;
const bigtime_t kBusyWindowTimeout = 1000000;

// Windows still being destroyed when the application's looper has ended
// (their destructors run in their own threads) end before Run() returns,
// so that the program does not exit under them. A destructor that never
// ends is left behind after a while rather than hanging the quit.
void
wait_for_quitting_windows()
{
	bigtime_t deadline = system_time() + kQuittingWindowsTimeout;
	while (system_time() < deadline) {
		bool quitting = false;
		for (int32 i = 0; i < count_windows() && !quitting; i++) {
			int32 token;
			if (window_at(i, &token) == NULL)
				continue;
			std::shared_ptr<LooperState> state = find_looper(token);
			if (!state)
				continue;
			std::lock_guard<std::mutex> lock(state->mutex);
			quitting = state->alive && (state->quitRequested || state->quitQueued);
		}
		if (!quitting)
			return;
		snooze(1000);
	}
}

}	// namespace


int32
BApplication::_RunLoopStub(void* application)
{
	static_cast<BApplication*>(application)->_RunLoop();
	if (DisplayDriver* driver = display_driver())
		driver->QuitEventLoop();
	return B_OK;
}


thread_id
BApplication::Run()
{
	if (fRunCalled || fInitStatus != B_OK)
		return B_ERROR;
	fRunCalled = true;

	DisplayDriver* driver = display_driver();
	if (driver == NULL) {
		fThread = find_thread(NULL);
		{
			std::lock_guard<std::mutex> lock(fState->mutex);
			fState->thread = fThread;
		}
		if (IsLocked())
			Unlock();
		_RunLoop();
		return fThread;
	}

	thread_id thread = spawn_thread(_RunLoopStub, fSignature, fPriority,
		this);
	if (thread < 0)
		return thread;
	fThread = thread;
	{
		std::lock_guard<std::mutex> lock(fState->mutex);
		fState->thread = thread;
	}
	if (IsLocked())
		Unlock();
	resume_thread(thread);
	driver->RunEventLoop();
	wait_for_thread(thread, NULL);
	wait_for_quitting_windows();
	return thread;
}


status_t
BApplication::_RunLoop()
{
	if (!_MessageLoop())
		return B_ERROR;
	Unlock();
	return B_OK;
}


void
BApplication::Quit()
{
	if (!fRunCalled) {
		// Run() will return at once.
		std::lock_guard<std::mutex> lock(fState->mutex);
		fState->quitRequested = true;
		fState->queueChanged.notify_all();
		return;
	}
	if (find_thread(NULL) == fThread) {
		fQuitting = true;
		return;
	}
	// What was sent to the application before is handled first.
	queue_quit(*fState);
}


bool
BApplication::QuitRequested()
{
	// Each window is locked by its token: one that has gone meanwhile is
	// skipped, and so is one that is quitting already. One that stays busy
	// (waiting in an alert it shows) keeps the application running, as if
	// it had said no, rather than hanging the quit.
	bool allClosed = true;
	for (int32 token : window_tokens()) {
		status_t result;
		BLooper* window = lock_looper_by_token(token, kBusyWindowTimeout,
			&result);
		if (window == NULL) {
			if (result == B_TIMED_OUT)
				allClosed = false;
			continue;
		}
		if (window->QuitRequested())
			window->Quit();
		else {
			window->Unlock();
			allClosed = false;
		}
	}
	return allClosed;
}


void
BApplication::ReadyToRun()
{
}


void
BApplication::ArgvReceived(int32 /*argc*/, char** /*argv*/)
{
}


void
BApplication::RefsReceived(BMessage* /*message*/)
{
}


void
BApplication::AboutRequested()
{
}


void
BApplication::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}


void
BApplication::DispatchMessage(BMessage* message, BHandler* handler)
{
	if (handler != this) {
		BLooper::DispatchMessage(message, handler);
		return;
	}

	switch (message->what) {
		case B_ARGV_RECEIVED:
		{
			std::vector<char*> argv;
			const char* argument;
			for (int32 i = 0;
					message->FindString("argv", i, &argument) == B_OK; i++)
				argv.push_back(const_cast<char*>(argument));
			if (argv.empty())
				break;
			const char* cwd = NULL;
			message->FindString("cwd", &cwd);
			for (size_t i = 1; i < argv.size(); i++)
				note_recent(argv[i], cwd, fSignature);
			int32 argc = (int32)argv.size();
			argv.push_back(NULL);
			ArgvReceived(argc, argv.data());
			break;
		}
		case B_REFS_RECEIVED:
		{
			entry_ref ref;
			for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++) {
				std::string path = ref.directory_path() != NULL
					? std::string(ref.directory_path()) + "/" + ref.name : "";
				if (!path.empty())
					note_recent(path.c_str(), NULL, fSignature);
			}
			RefsReceived(message);
			break;
		}
		case B_READY_TO_RUN:
			ReadyToRun();
			// Other threads may ask whether the launch is over.
			__atomic_store_n(&fLaunching, false, __ATOMIC_RELEASE);
			break;
		case B_ABOUT_REQUESTED:
			AboutRequested();
			break;
		case B_QUIT_REQUESTED:
			if (QuitRequested())
				Quit();
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}


int32
BApplication::CountWindows() const
{
	return count_windows();
}


BWindow*
BApplication::WindowAt(int32 index) const
{
	return window_at(index);
}


bool
BApplication::IsLaunching() const
{
	return __atomic_load_n(&fLaunching, __ATOMIC_ACQUIRE);
}


status_t
BApplication::GetAppInfo(app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	info->thread = fThread >= 0 ? fThread : find_thread(NULL);
	info->team = (team_id)getpid();
	info->port = -1;
	info->flags = fFlags;
	strncpy(info->signature, fSignature, sizeof(info->signature) - 1);
	info->signature[sizeof(info->signature) - 1] = '\0';

	char path[PATH_MAX];
	ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (length <= 0)
		return B_ERROR;
	path[length] = '\0';
	return get_ref_for_path(path, &info->ref);
}
