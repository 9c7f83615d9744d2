#include "DisplayServer.h"

#include <stdint.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QTimer>

#include <OS.h>

#include "DisplayColorScheme.h"
#include "DisplayDialogs.h"
#include "DisplayTextViews.h"
#include "DisplayWindow.h"

// The display thread's life and the queue that feeds it: batches come in
// from any thread; the display thread applies them between Qt's events.

namespace BPrivate {

namespace {

const QEvent::Type kWakeEvent = (QEvent::Type)(QEvent::User + 101);
const QEvent::Type kQuitEvent = (QEvent::Type)(QEvent::User + 102);
// How long the display applies commands and text before it returns to Qt.
const std::chrono::microseconds kSliceLength(4000);
// How long one piece of text may take the widget.
const int64 kTextPieceTarget = 1500;	// microseconds
const size_t kSmallestTextPiece = 4096;
const size_t kLargestTextPiece = 1 << 20;

class Receiver : public QObject {
public:
	virtual bool event(QEvent* event) override
	{
		if (event->type() == kWakeEvent) {
			fDrain();
			return true;
		}
		if (event->type() == kQuitEvent) {
			// Not quit(): Qt would first close every window, and a window
			// that refuses (its BWindow decides, in its own thread) would
			// cancel the end of the display.
			QCoreApplication::exit(0);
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


// The length of the next piece of `text` to append, at most `limit` bytes
// unless that is all: it ends at a character, and at a line when one ends
// near the limit.
size_t
utf8_piece_length(std::string_view text, size_t limit)
{
	if (text.size() <= limit)
		return text.size();
	size_t length = limit;
	while (length > 0 && ((unsigned char)text[length] & 0xc0) == 0x80)
		length--;
	if (length == 0)
		return limit;
	size_t line = text.rfind('\n', length - 1);
	if (line != std::string_view::npos && line + 1 >= length - length / 4)
		length = line + 1;
	return length;
}


bool
is_main_thread()
{
	return gettid() == getpid();
}

}	// namespace


void
display_send(const BMessenger& target, const BMessage& message)
{
	// A looper's queue takes every message at once (Looper.h): this never
	// waits, and fails only for a target that has gone.
	BMessage copy(message);
	target.SendMessage(&copy, (BHandler*)NULL, 0);
}


// #pragma mark - DisplayServer::PendingText


// The appends are kept as they came, so that joining one costs no copy of
// what waits already, and taking a piece no move of what stays.
void
DisplayServer::PendingText::Add(std::string&& text, DisplayTextRuns&& more)
{
	if (runs.empty())
		runs = std::move(more);
	else
		runs.insert(runs.end(), more.begin(), more.end());
	if (text.empty())
		return;
	bytes += text.size();
	chunks.push_back(std::move(text));
}


// A cut inside what waits shortens it; one before it drops it all and cuts
// the view's text when the rest is applied.
void
DisplayServer::PendingText::ReplaceTail(int64 keep, int64 shown)
{
	int64 waitsFrom = shown - (int64)bytes;
	if (keep < waitsFrom) {
		chunks.clear();
		offset = 0;
		bytes = 0;
		cut = std::min(cut.value_or(keep), keep);
	} else {
		size_t keepBytes = (size_t)(keep - waitsFrom);
		size_t seen = 0;
		for (auto chunk = chunks.begin(); chunk != chunks.end(); chunk++) {
			size_t first = chunk == chunks.begin() ? offset : 0;
			size_t size = chunk->size() - first;
			if (seen + size > keepBytes) {
				chunk->resize(first + keepBytes - seen);
				bool empty = chunk->size() == first;
				chunks.erase(empty ? chunk : chunk + 1, chunks.end());
				if (chunks.empty())
					offset = 0;
				break;
			}
			seen += size;
		}
		bytes = std::min(bytes, keepBytes);
	}
	std::erase_if(runs, [keep](const DisplayTextRun& run) {
		return run.offset >= keep;
	});
}


std::vector<std::string>
DisplayServer::PendingText::Take(size_t limit)
{
	std::vector<std::string> pieces;
	size_t taken = 0;
	while (!chunks.empty()) {
		std::string& front = chunks.front();
		size_t rest = front.size() - offset;
		if (taken + rest > limit) {
			if (taken == 0) {
				// Each append ends at a character, so only a cut inside one
				// needs to look for one.
				size_t length = utf8_piece_length(
					std::string_view(front.data() + offset, rest), limit);
				pieces.emplace_back(front, offset, length);
				offset += length;
				bytes -= length;
			}
			break;
		}
		pieces.push_back(std::move(front));
		pieces.back().erase(0, offset);
		taken += rest;
		bytes -= rest;
		offset = 0;
		chunks.pop_front();
	}
	return pieces;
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
	fQuitAsked(false),
	fLastTextView(0),
	fTextPiece(16384),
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
	std::vector<std::shared_ptr<DisplayReply>> released;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fEnded) {
			// Nobody will draw any more; only release those who wait.
			for (DisplayCommand& command : batch)
				release_waiter(command, false);
			return;
		}
		for (DisplayCommand& command : batch)
			_Enqueue(std::move(command), released);
		fArrived.notify_all();
		_PostWakeLocked();
	}
	for (auto& waiter : released)
		waiter->Answer(1);
}


// Text to append waits beside the queue, one entry per view, so that a
// flood of text joins into one append instead of filling the queue, and
// nothing else waits behind it. What depends on the text having arrived (a
// scroll, a selection, a Sync()) waits with it.
void
DisplayServer::_Enqueue(DisplayCommand&& command,
	std::vector<std::shared_ptr<DisplayReply>>& released)
{
	auto pending = fPendingText.find(command.view);
	bool hasPending = command.view != 0 && pending != fPendingText.end();
	if (DisplayTextAppend* append
			= std::get_if<DisplayTextAppend>(&command.payload)) {
		if (command.view == 0 || append->text.empty())
			return;
		PendingText& text = fPendingText[command.view];
		text.window = command.window;
		text.Add(std::move(append->text), std::move(append->runs));
		return;
	}
	if (DisplayTextReplaceTail* replace
			= std::get_if<DisplayTextReplaceTail>(&command.payload)) {
		if (command.view == 0)
			return;
		PendingText& text = fPendingText[command.view];
		text.window = command.window;
		text.ReplaceTail(replace->keep, replace->shown);
		text.Add(std::move(replace->text), std::move(replace->runs));
		return;
	}
	if (DisplayTextDrop* drop = std::get_if<DisplayTextDrop>(&command.payload)) {
		if (command.view == 0)
			return;
		PendingText& text = fPendingText[command.view];
		text.window = command.window;
		text.drops.push_back(std::move(*drop));
		return;
	}
	if (hasPending) {
		if (DisplayTextScroll* scroll
				= std::get_if<DisplayTextScroll>(&command.payload)) {
			pending->second.scroll = *scroll;
			return;
		}
		if (DisplayTextSelect* select
				= std::get_if<DisplayTextSelect>(&command.payload)) {
			pending->second.select = *select;
			return;
		}
		if (command.Is<DisplayTextCopy>()) {
			pending->second.copy = true;
			return;
		}
		if (DisplayTextMarks* marks
				= std::get_if<DisplayTextMarks>(&command.payload)) {
			pending->second.marks.push_back(std::move(*marks));
			return;
		}
		if (command.Is<DisplayViewText>()) {
			// The marks given before the new text stay, as they came.
			for (DisplayTextMarks& marks : pending->second.marks) {
				fQueuedForView[command.view]++;
				fQueue.push_back(DisplayCommand(std::move(marks),
					command.window, command.view));
			}
			_DropPendingText(pending, released);
		}
	}
	if (DisplayDestroyView* destroy
			= std::get_if<DisplayDestroyView>(&command.payload)) {
		for (int32 view : destroy->subtree) {
			auto text = fPendingText.find(view);
			if (text != fPendingText.end())
				_DropPendingText(text, released);
		}
	}
	if (command.Is<DisplayDestroyWindow>()) {
		for (auto text = fPendingText.begin(); text != fPendingText.end();) {
			if (text->second.window == command.window)
				text = _DropPendingText(text, released);
			else
				++text;
		}
	}
	if (command.view != 0)
		fQueuedForView[command.view]++;
	fQueue.push_back(std::move(command));
}


DisplayServer::PendingTextMap::iterator
DisplayServer::_DropPendingText(PendingTextMap::iterator text,
	std::vector<std::shared_ptr<DisplayReply>>& released)
{
	for (auto& waiter : text->second.waiters)
		released.push_back(waiter);
	return fPendingText.erase(text);
}


void
DisplayServer::_PostWakeLocked()
{
	if (fReceiver != NULL && !fWakePosted) {
		fWakePosted = true;
		QCoreApplication::postEvent(fReceiver, new QEvent(kWakeEvent));
	}
}


void
DisplayServer::ForgetPendingText(const std::vector<int32>& views, int32 window)
{
	std::vector<std::shared_ptr<DisplayReply>> released;
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (int32 view : views) {
			auto text = fPendingText.find(view);
			if (text != fPendingText.end())
				_DropPendingText(text, released);
		}
		if (window != 0) {
			for (auto text = fPendingText.begin(); text != fPendingText.end();) {
				if (text->second.window == window)
					text = _DropPendingText(text, released);
				else
					++text;
			}
		}
	}
	for (auto& waiter : released)
		waiter->Answer(1);
}


bool
DisplayServer::Sync(int32 window)
{
	if (IsDisplayThread())
		return true;
	// The window's text appended before waits beside the queue; another
	// window's flood is not waited for.
	std::vector<std::shared_ptr<DisplayReply>> replies;
	{
		std::lock_guard<std::mutex> guard(fLock);
		for (auto& text : fPendingText) {
			if (window != 0 && text.second.window != window)
				continue;
			std::shared_ptr<DisplayReply> reply = std::make_shared<DisplayReply>();
			text.second.waiters.push_back(reply);
			replies.push_back(reply);
		}
	}
	bool applied = Call([] {});
	for (auto& reply : replies)
		reply->Wait();
	return applied;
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


size_t
DisplayServer::QueuedCommands()
{
	std::lock_guard<std::mutex> guard(fLock);
	return fQueue.size();
}


size_t
DisplayServer::WaitingTextBytes()
{
	std::lock_guard<std::mutex> guard(fLock);
	size_t bytes = 0;
	for (auto& text : fPendingText)
		bytes += text.second.bytes;
	return bytes;
}


bool
DisplayServer::Idle()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (!fQueue.empty() || !fPendingText.empty())
		return false;
	return IsDisplayThread() || fApplying == 0;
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
		fWarmUp.StartBeforeApplication();
		// A window's menu bar is one of its views, laid out by the window
		// like any other: never the desktop's global menu (each menu bar
		// says so too). Said before any menu bar is made, Qt does not ask
		// the session bus for a global menu first.
		QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
		new QApplication(argc, argv);
		DisplayColorScheme::ApplyToApplication();
		fWarmUp.StartWithApplication();
		QApplication::setQuitOnLastWindowClosed(false);
	}
	Receiver* receiver = new Receiver;
	receiver->fDrain = [this] { _Drain(); };
	std::lock_guard<std::mutex> guard(fLock);
	fThread = std::this_thread::get_id();
	fHasThread = true;
	fReceiver = receiver;
	if (!fQueue.empty() || !fPendingText.empty())
		_PostWakeLocked();
}


void
DisplayServer::RunEventLoop()
{
	EnsureStarted();
	if (!IsDisplayThread())
		return;
	fWarmUp.StartBesideEventLoop();
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRunning = true;
		fEnded = false;
	}
	_Drain();
	bool quitAsked;
	{
		std::lock_guard<std::mutex> guard(fLock);
		quitAsked = fQuitAsked;
	}
	// An application that quit before the loop began (Qt ignores an exit()
	// before exec()) ends it at once.
	if (!quitAsked)
		QApplication::exec();
	_Shutdown();
	// Qt's objects belong to this thread: they go with it, not at exit.
	{
		std::lock_guard<std::mutex> guard(fLock);
		delete fReceiver;
		fReceiver = NULL;
		fHasThread = false;
		fQuitAsked = false;
	}
	fWarmUp.Wait();
	delete QApplication::instance();
}


void
DisplayServer::QuitEventLoop()
{
	std::lock_guard<std::mutex> guard(fLock);
	fQuitAsked = true;
	if (fReceiver != NULL)
		QCoreApplication::postEvent(fReceiver, new QEvent(kQuitEvent));
}


void
DisplayServer::_Shutdown()
{
	std::deque<DisplayCommand> left;
	PendingTextMap text;
	{
		std::lock_guard<std::mutex> guard(fLock);
		fRunning = false;
		fEnded = true;
		left.swap(fQueue);
		fQueuedForView.clear();
		text.swap(fPendingText);
	}
	for (DisplayCommand& command : left)
		release_waiter(command, true);
	for (auto& view : text) {
		for (auto& waiter : view.second.waiters)
			waiter->Answer(1);
	}
	// An alert forgets itself as it goes: delete from a copy, or the next
	// one is skipped and whoever waits on it waits for ever.
	std::vector<QPointer<DisplayAlertDialog>> alerts;
	alerts.swap(fAlerts);
	for (auto& alert : alerts) {
		if (alert)
			delete alert.data();
	}
	for (auto& panel : fPanels) {
		if (panel.second)
			delete panel.second.data();
	}
	fPanels.clear();
	for (auto& panel : fSparePanels) {
		if (panel)
			delete panel.data();
	}
	fSparePanels.clear();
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
	// Let deferred deletions run while the application still exists.
	QCoreApplication::sendPostedEvents(NULL, QEvent::DeferredDelete);
}


// One slice: commands first, then text, for a few milliseconds at most;
// what is left waits for the next wake-up, after Qt's own events.
void
DisplayServer::_Drain()
{
	{
		std::lock_guard<std::mutex> guard(fLock);
		fWakePosted = false;
	}
	auto deadline = std::chrono::steady_clock::now() + kSliceLength;
	while (std::chrono::steady_clock::now() < deadline && _ApplyNext())
		;
	_ApplyText(deadline);
	std::lock_guard<std::mutex> guard(fLock);
	if (!fQueue.empty() || !fPendingText.empty())
		_PostWakeLocked();
}


bool
DisplayServer::_ApplyNext()
{
	std::optional<DisplayCommand> command;
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fQueue.empty())
			return false;
		command.emplace(std::move(fQueue.front()));
		fQueue.pop_front();
		_Dequeued(command->view);
		fApplying++;
	}
	_Apply(*command);
	std::lock_guard<std::mutex> guard(fLock);
	fApplying--;
	return true;
}


// Appends waiting text in pieces, one view after the other, until the
// slice ends (one piece at least). A piece's size follows how fast the
// widget took the last one.
void
DisplayServer::_ApplyText(std::chrono::steady_clock::time_point deadline)
{
	bool first = true;
	while (first || std::chrono::steady_clock::now() < deadline) {
		first = false;
		int32 view = 0;
		std::vector<std::string> pieces;
		std::optional<int64> cut;
		std::vector<DisplayTextDrop> drops;
		std::vector<DisplayTextMarks> marks;
		DisplayTextRuns runs;
		std::optional<DisplayTextScroll> scroll;
		std::optional<DisplayTextSelect> select;
		bool copy = false;
		std::vector<std::shared_ptr<DisplayReply>> waiters;
		QWidget* widget = NULL;
		{
			std::lock_guard<std::mutex> guard(fLock);
			if (fPendingText.empty())
				return;
			auto text = fPendingText.upper_bound(fLastTextView);
			if (text == fPendingText.end())
				text = fPendingText.begin();
			// Text for a view that still has commands queued (its creation,
			// a new text) waits for them; text for a view that will never
			// exist goes.
			bool ready = false;
			for (size_t tried = 0; tried < fPendingText.size(); tried++) {
				if (!fQueuedForView.contains(text->first)) {
					ready = true;
					break;
				}
				if (++text == fPendingText.end())
					text = fPendingText.begin();
			}
			if (!ready)
				return;
			view = text->first;
			fLastTextView = view;
			widget = View(view);
			PendingText& pending = text->second;
			if (widget == NULL) {
				_DropPendingText(text, waiters);
				for (auto& waiter : waiters)
					waiter->Answer(1);
				continue;
			}
			pieces = pending.Take(fTextPiece);
			cut = pending.cut;
			pending.cut.reset();
			drops.swap(pending.drops);
			marks.swap(pending.marks);
			runs.swap(pending.runs);
			// Keep the newest text in sight while the rest arrives.
			scroll = pending.scroll;
			if (pending.bytes == 0) {
				select = pending.select;
				copy = pending.copy;
				waiters.swap(pending.waiters);
				fPendingText.erase(text);
			}
			fApplying++;
		}
		if (widget != NULL && is_text_view(widget)) {
			size_t size = 0;
			auto start = std::chrono::steady_clock::now();
			for (const DisplayTextDrop& drop : drops)
				text_view_drop(widget, drop);
			for (const DisplayTextMarks& mark : marks)
				text_view_add_marks(widget, mark);
			if (cut)
				text_view_cut(widget, *cut);
			if (!runs.empty())
				text_view_add_runs(widget, runs);
			for (std::string& piece : pieces) {
				size += piece.size();
				text_view_append(widget,
					DisplayTextAppend{std::move(piece), {}});
			}
			_AdaptTextPiece(size, std::chrono::steady_clock::now() - start);
			if (scroll)
				text_view_scroll(widget, *scroll);
			if (select)
				text_view_select(widget, *select);
			if (copy)
				text_view_copy(widget);
		}
		for (auto& waiter : waiters)
			waiter->Answer(1);
		std::lock_guard<std::mutex> guard(fLock);
		fApplying--;
	}
}


void
DisplayServer::_Dequeued(int32 view)
{
	if (view == 0)
		return;
	auto queued = fQueuedForView.find(view);
	if (queued != fQueuedForView.end() && --queued->second == 0)
		fQueuedForView.erase(queued);
}


void
DisplayServer::_AdaptTextPiece(size_t size, std::chrono::steady_clock::duration took)
{
	if (size < fTextPiece / 2)
		return;
	int64 micros = std::max<int64>(1,
		std::chrono::duration_cast<std::chrono::microseconds>(took).count());
	size_t wanted = (size_t)((double)size * kTextPieceTarget / micros);
	fTextPiece = std::clamp(wanted, kSmallestTextPiece, kLargestTextPiece);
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


bool
display_sync(int32 window)
{
	return DisplayServer::Get().Sync(window);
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


// A window of the display, or one of its alerts or panels: a window of
// this program that is not one of ours does not count.
bool
display_application_active()
{
	bool active = false;
	display_call([&active] {
		QWidget* window = QApplication::activeWindow();
		active = dynamic_cast<DisplayWindow*>(window) != NULL
			|| qobject_cast<QDialog*>(window) != NULL;
	});
	return active;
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
