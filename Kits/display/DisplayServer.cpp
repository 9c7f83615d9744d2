#include "DisplayServer.h"

#include <stdint.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>

#include <OS.h>

#include "DisplayDialogs.h"
#include "DisplayWindow.h"

// The display thread's life and the queue that feeds it: batches come in
// from any thread; the display thread applies them between Qt's events.

namespace BPrivate {

namespace {

const QEvent::Type kWakeEvent = (QEvent::Type)(QEvent::User + 101);
const QEvent::Type kQuitEvent = (QEvent::Type)(QEvent::User + 102);

class Receiver : public QObject {
public:
	virtual bool event(QEvent* event) override
	{
		if (event->type() == kWakeEvent) {
			fDrain();
			return true;
		}
		if (event->type() == kQuitEvent) {
			QCoreApplication::quit();
			return true;
		}
		return QObject::event(event);
	}

	std::function<void()> fDrain;
};


// Nobody will draw any more: those who wait on a command are answered as if
// its window had gone; calls that are still queued run when `runCalls`.
void
release_waiter(DisplayCommand& command, bool runCalls)
{
	if (DisplayCall* call = std::get_if<DisplayCall>(&command.payload)) {
		if (runCalls)
			call->call();
		call->reply->Answer(runCalls ? 1 : -1);
	} else if (DisplayAlertShow* alert
			= std::get_if<DisplayAlertShow>(&command.payload)) {
		alert->reply->Answer(alert->alert->escapeIndex);
	} else if (DisplayPopUpOpen* popup
			= std::get_if<DisplayPopUpOpen>(&command.payload)) {
		if (popup->reply)
			popup->reply->Answer(-1);
	}
}


bool
is_main_thread()
{
	return gettid() == getpid();
}


// Events for targets whose queue was full, kept in order per target.
struct Backlog {
	BMessenger				target;
	std::deque<BMessage>	messages;
};
std::vector<Backlog> sBacklogs;


void
flush_backlogs()
{
	for (auto backlog = sBacklogs.begin(); backlog != sBacklogs.end();) {
		while (!backlog->messages.empty()) {
			status_t status = backlog->target.SendMessage(
				&backlog->messages.front(), (BHandler*)NULL, 0);
			if (status == B_WOULD_BLOCK || status == B_TIMED_OUT)
				break;
			backlog->messages.pop_front();
		}
		if (backlog->messages.empty() || !backlog->target.IsValid())
			backlog = sBacklogs.erase(backlog);
		else
			++backlog;
	}
	if (!sBacklogs.empty())
		QTimer::singleShot(10, [] { flush_backlogs(); });
}

}	// namespace


void
display_send(const BMessenger& target, const BMessage& message)
{
	for (Backlog& backlog : sBacklogs) {
		if (backlog.target == target) {
			backlog.messages.push_back(message);
			return;
		}
	}
	BMessage copy(message);
	status_t status = target.SendMessage(&copy, (BHandler*)NULL, 0);
	if (status != B_WOULD_BLOCK && status != B_TIMED_OUT)
		return;
	bool first = sBacklogs.empty();
	sBacklogs.push_back(Backlog{target, {message}});
	if (first)
		QTimer::singleShot(10, [] { flush_backlogs(); });
}


// #pragma mark - DisplayServer


DisplayServer&
DisplayServer::Get()
{
	static DisplayServer* server = new DisplayServer;
	return *server;
}


DisplayServer::DisplayServer()
	:
	fWakePosted(false),
	fApplying(0),
	fHasThread(false),
	fRunning(false),
	fEnded(false),
	fReceiver(NULL)
{
}


void
DisplayServer::Submit(DisplayBatch&& batch)
{
	if (batch.empty())
		return;
	std::lock_guard<std::mutex> guard(fLock);
	if (fEnded) {
		// Nobody will draw any more; only release those who wait.
		for (DisplayCommand& command : batch)
			release_waiter(command, false);
		return;
	}
	fQueue.push_back(std::move(batch));
	fArrived.notify_all();
	if (fReceiver != NULL && !fWakePosted) {
		fWakePosted = true;
		QCoreApplication::postEvent(fReceiver, new QEvent(kWakeEvent));
	}
}


bool
DisplayServer::Call(const std::function<void()>& call)
{
	if (IsDisplayThread()) {
		call();
		return true;
	}
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fEnded)
			return false;
	}
	if (!fHasThread && is_main_thread()) {
		EnsureStarted();
		call();
		return true;
	}
	std::shared_ptr<DisplayReply> reply = std::make_shared<DisplayReply>();
	DisplayBatch batch;
	batch.push_back(DisplayCall{call, reply});
	Submit(std::move(batch));
	return reply->Wait() == 1;
}


bool
DisplayServer::Idle()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (!fQueue.empty())
		return false;
	if (!IsDisplayThread())
		return fApplying == 0;
	return sBacklogs.empty();
}


bool
DisplayServer::IsDisplayThread() const
{
	return fHasThread && std::this_thread::get_id() == fThread;
}


bool
DisplayServer::IsRunning()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fRunning;
}


void
DisplayServer::EnsureStarted()
{
	if (fHasThread || fEnded)
		return;
	if (QApplication::instance() == NULL) {
		static int argc = 1;
		static char name[] = "vorla";
		static char* argv[] = {name, NULL};
		new QApplication(argc, argv);
		QApplication::setQuitOnLastWindowClosed(false);
	}
	Receiver* receiver = new Receiver;
	receiver->fDrain = [this] { _Drain(); };
	std::lock_guard<std::mutex> guard(fLock);
	fThread = std::this_thread::get_id();
	fHasThread = true;
	fReceiver = receiver;
	if (!fQueue.empty() && !fWakePosted) {
		fWakePosted = true;
		QCoreApplication::postEvent(fReceiver, new QEvent(kWakeEvent));
	}
}


void
DisplayServer::RunEventLoop()
{
	EnsureStarted();
	if (!IsDisplayThread())
		return;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRunning = true;
		fEnded = false;
	}
	_Drain();
	QApplication::exec();
	_Shutdown();
	// Qt's objects belong to this thread: they go with it, not at exit.
	{
		std::lock_guard<std::mutex> guard(fLock);
		delete fReceiver;
		fReceiver = NULL;
		fHasThread = false;
	}
	delete QApplication::instance();
}


void
DisplayServer::QuitEventLoop()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fReceiver != NULL)
		QCoreApplication::postEvent(fReceiver, new QEvent(kQuitEvent));
}


void
DisplayServer::_Shutdown()
{
	std::deque<DisplayBatch> left;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRunning = false;
		fEnded = true;
		left.swap(fQueue);
	}
	for (DisplayBatch& batch : left) {
		for (DisplayCommand& command : batch)
			release_waiter(command, true);
	}
	for (auto& alert : fAlerts) {
		if (alert)
			delete alert.data();
	}
	fAlerts.clear();
	for (auto& panel : fPanels) {
		if (panel.second)
			delete panel.second.data();
	}
	fPanels.clear();
	std::vector<QPointer<QMenu>> popups;
	popups.swap(fPopUps);
	for (auto& menu : popups) {
		if (menu)
			delete menu.data();
	}
	for (auto& window : fWindows) {
		if (window.second)
			delete window.second.data();
	}
	fWindows.clear();
	fViews.clear();
	sBacklogs.clear();
	// Let deferred deletions run while the application still exists.
	QCoreApplication::sendPostedEvents(NULL, QEvent::DeferredDelete);
}


void
DisplayServer::_Drain()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fWakePosted = false;
	}
	while (_ApplyNext())
		;
}


bool
DisplayServer::_ApplyNext()
{
	DisplayBatch batch;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fQueue.empty())
			return false;
		batch = std::move(fQueue.front());
		fQueue.pop_front();
		fApplying++;
	}
	for (DisplayCommand& command : batch)
		_Apply(command);
	std::lock_guard<std::mutex> guard(fLock);
	fApplying--;
	return true;
}


bool
DisplayServer::WaitForMenus(int32 window, int32 token, bigtime_t timeout)
{
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::microseconds(timeout);
	while (true) {
		auto ready = fMenusReady.find(window);
		if (ready != fMenusReady.end() && ready->second >= token)
			return true;
		if (_ApplyNext())
			continue;
		std::unique_lock<std::mutex> guard(fLock);
		if (fQueue.empty()
			&& fArrived.wait_until(guard, deadline) == std::cv_status::timeout
			&& fQueue.empty())
			return false;
	}
}


DisplayWindow*
DisplayServer::Window(int32 id) const
{
	auto found = fWindows.find(id);
	return found != fWindows.end() ? found->second.data() : NULL;
}


QWidget*
DisplayServer::View(int32 id) const
{
	auto found = fViews.find(id);
	return found != fViews.end() ? found->second.widget.data() : NULL;
}


int32
DisplayServer::ViewKind(int32 id) const
{
	auto found = fViews.find(id);
	return found != fViews.end() ? found->second.kind : 0;
}


int32
DisplayServer::ViewId(const QWidget* widget) const
{
	if (widget == NULL)
		return 0;
	QVariant id = widget->property("vorlaView");
	return id.isValid() ? id.toInt() : 0;
}


std::vector<int32>
DisplayServer::Windows() const
{
	std::vector<int32> windows;
	for (auto& window : fWindows) {
		if (window.second)
			windows.push_back(window.first);
	}
	return windows;
}


std::vector<DisplayAlertDialog*>
DisplayServer::Alerts() const
{
	std::vector<DisplayAlertDialog*> alerts;
	for (auto& alert : fAlerts) {
		if (alert)
			alerts.push_back(alert.data());
	}
	return alerts;
}


std::vector<DisplayFilePanel*>
DisplayServer::Panels() const
{
	std::vector<DisplayFilePanel*> panels;
	for (auto& panel : fPanels) {
		if (panel.second)
			panels.push_back(panel.second.data());
	}
	return panels;
}


std::vector<QMenu*>
DisplayServer::PopUps() const
{
	std::vector<QMenu*> menus;
	for (auto& menu : fPopUps) {
		if (menu && menu->isVisible())
			menus.push_back(menu.data());
	}
	return menus;
}


void
DisplayServer::ForgetAlert(DisplayAlertDialog* alert)
{
	for (auto i = fAlerts.begin(); i != fAlerts.end();) {
		if (i->isNull() || i->data() == alert)
			i = fAlerts.erase(i);
		else
			++i;
	}
}


void
DisplayServer::ForgetPopUp(QMenu* menu)
{
	for (auto i = fPopUps.begin(); i != fPopUps.end();) {
		if (i->isNull() || i->data() == menu)
			i = fPopUps.erase(i);
		else
			++i;
	}
}


// #pragma mark - entry points


int32
display_new_id()
{
	static std::atomic<int32> sNext(1);
	return sNext++;
}


void
display_submit(DisplayBatch&& batch)
{
	DisplayServer::Get().Submit(std::move(batch));
}


void
display_submit(DisplayCommand&& command)
{
	DisplayBatch batch;
	batch.push_back(std::move(command));
	DisplayServer::Get().Submit(std::move(batch));
}


bool
display_call(const std::function<void()>& call)
{
	return DisplayServer::Get().Call(call);
}


void
display_run_event_loop()
{
	DisplayServer::Get().RunEventLoop();
}


void
display_quit_event_loop()
{
	DisplayServer::Get().QuitEventLoop();
}


bool
display_is_running()
{
	return DisplayServer::Get().IsRunning();
}


bool
display_idle()
{
	return DisplayServer::Get().Idle();
}


bool
display_is_display_thread()
{
	return DisplayServer::Get().IsDisplayThread();
}

}	// namespace BPrivate

namespace BPrivate {

int32
display_run_alert(std::shared_ptr<const DisplayAlert> alert)
{
	std::shared_ptr<DisplayReply> reply = std::make_shared<DisplayReply>();
	display_submit(DisplayAlertShow{alert, reply});
	if (DisplayServer::Get().IsDisplayThread()) {
		while (true) {
			{
				std::lock_guard<std::mutex> guard(reply->lock);
				if (reply->done)
					return reply->value;
			}
			QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
		}
	}
	return reply->Wait();
}

}	// namespace BPrivate
