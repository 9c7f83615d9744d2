#include "DisplayServer.h"

#include <stdint.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <Font.h>
#include <InterfaceDefs.h>
#include <View.h>
#include <OS.h>

#include "DisplayDialogs.h"
#include "DisplayViews.h"
#include "DisplayWindow.h"

namespace BPrivate {

namespace {

const QEvent::Type kWakeEvent = (QEvent::Type)(QEvent::User + 101);
const QEvent::Type kQuitEvent = (QEvent::Type)(QEvent::User + 102);
const bigtime_t kMenusBeginningTimeout = 500000;

class Receiver : public QObject {
public:
	virtual bool event(QEvent* event) override
	{
		if (event->type() == kWakeEvent) {
			fDrain();
			return true;
		}
		if (event->type() == kQuitEvent) {
			// Not quit(): that asks the windows to close first, and the
			// windows left when the application ends (a transcript, say)
			// leave closing to their loopers, so the loop would never end.
			QCoreApplication::exit(0);
			return true;
		}
		return QObject::event(event);
	}

	std::function<void()> fDrain;
};


bool
is_main_thread()
{
	return gettid() == getpid();
}


QFont
qt_font(const DisplayFont& font)
{
	QFont qtFont;
	switch (font.system) {
		case BFont::_kPlainFont:
			qtFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
			break;
		case BFont::_kBoldFont:
			qtFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
			qtFont.setBold(true);
			break;
		case BFont::_kFixedFont:
			qtFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
			break;
		default:
			qtFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
			if (!font.family.empty())
				qtFont.setFamily(QString::fromUtf8(font.family.c_str()));
			if (!font.style.empty())
				qtFont.setStyleName(QString::fromUtf8(font.style.c_str()));
			break;
	}
	if (font.size > 0)
		qtFont.setPointSizeF(font.size);
	if ((font.face & B_BOLD_FACE) != 0)
		qtFont.setBold(true);
	if ((font.face & B_ITALIC_FACE) != 0)
		qtFont.setItalic(true);
	if ((font.face & B_REGULAR_FACE) != 0) {
		qtFont.setBold(false);
		qtFont.setItalic(false);
	}
	if ((font.face & B_UNDERSCORE_FACE) != 0)
		qtFont.setUnderline(true);
	return qtFont;
}


QRect
qt_rect(const BRect& frame)
{
	int left = (int)lroundf(frame.left);
	int top = (int)lroundf(frame.top);
	int width = (int)lroundf(frame.right) - left + 1;
	int height = (int)lroundf(frame.bottom) - top + 1;
	return QRect(left, top, std::max(width, 0), std::max(height, 0));
}


Qt::Key
qt_key(char shortcut)
{
	if (shortcut >= 'a' && shortcut <= 'z')
		return (Qt::Key)(Qt::Key_A + (shortcut - 'a'));
	if (shortcut >= 'A' && shortcut <= 'Z')
		return (Qt::Key)(Qt::Key_A + (shortcut - 'A'));
	return (Qt::Key)(unsigned char)shortcut;
}


QString
menu_text(const DisplayMenuItem& item)
{
	QString text = qt_label(item.label);
	if (item.shortcut != 0) {
		QKeyCombination combination(Qt::ControlModifier, qt_key(item.shortcut));
		if ((item.modifiers & B_SHIFT_KEY) != 0)
			combination = QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
				qt_key(item.shortcut));
		text += QLatin1Char('\t')
			+ QKeySequence(combination).toString(QKeySequence::NativeText);
	}
	return text;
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
		for (DisplayCommand& command : batch) {
			if (command.reply)
				command.reply->Answer(command.alert ? command.alert->escapeIndex : -1);
		}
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
	DisplayCommand command;
	command.kind = DisplayCommand::kCall;
	command.call = call;
	command.reply = reply;
	DisplayBatch batch;
	batch.push_back(std::move(command));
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
		for (DisplayCommand& command : batch) {
			if (command.kind == DisplayCommand::kCall) {
				command.call();
				command.reply->Answer(1);
			} else if (command.reply)
				command.reply->Answer(command.alert ? command.alert->escapeIndex : -1);
		}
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
DisplayServer::_PostWake()
{
	std::lock_guard<std::mutex> guard(fLock);
	if (fReceiver != NULL && !fWakePosted) {
		fWakePosted = true;
		QCoreApplication::postEvent(fReceiver, new QEvent(kWakeEvent));
	}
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


void
DisplayServer::_Apply(DisplayCommand& command)
{
	switch (command.kind) {
		case DisplayCommand::kCall:
			command.call();
			command.reply->Answer(1);
			return;
		case DisplayCommand::kCreateWindow:
		{
			DisplayWindow* window = new DisplayWindow(command.window,
				command.target, command.value, command.value2, command.flags,
				command.pending);
			window->setWindowTitle(QString::fromUtf8(command.text.c_str()));
			window->setObjectName(QString::fromUtf8(command.text.c_str()));
			window->SetFrame(command.rect);
			fWindows[command.window] = window;
			auto pending = fPendingSubsets.equal_range(command.window);
			for (auto floating = pending.first; floating != pending.second; ++floating) {
				if (DisplayWindow* member = Window(floating->second))
					member->SetSubsetOwner(window);
			}
			fPendingSubsets.erase(command.window);
			return;
		}
		case DisplayCommand::kDestroyWindow:
			_DestroyWindow(command.window);
			return;
		case DisplayCommand::kCreateView:
			_CreateView(command);
			return;
		case DisplayCommand::kDestroyView:
			_DestroyView(command.view);
			return;
		case DisplayCommand::kMenu:
			_SetMenu(command);
			return;
		case DisplayCommand::kPopUp:
			_PopUp(command);
			return;
		case DisplayCommand::kAlert:
			_Alert(command);
			return;
		case DisplayCommand::kPanelCreate:
		case DisplayCommand::kPanelShow:
		case DisplayCommand::kPanelHide:
		case DisplayCommand::kPanelUpdate:
		case DisplayCommand::kPanelDestroy:
			_Panel(command);
			return;
		case DisplayCommand::kWindowMenusReady:
			fMenusReady[command.window] = command.value;
			return;
		default:
			break;
	}

	if (command.view == 0) {
		DisplayWindow* window = Window(command.window);
		if (window == NULL)
			return;
		switch (command.kind) {
			case DisplayCommand::kWindowTitle:
				window->setWindowTitle(QString::fromUtf8(command.text.c_str()));
				window->setObjectName(QString::fromUtf8(command.text.c_str()));
				break;
			case DisplayCommand::kWindowFrame:
				window->SetFrame(command.rect);
				break;
			case DisplayCommand::kWindowShow:
				window->ShowWindow();
				break;
			case DisplayCommand::kWindowHide:
				window->hide();
				break;
			case DisplayCommand::kWindowActivate:
				if (command.value != 0) {
					window->raise();
					window->activateWindow();
				}
				break;
			case DisplayCommand::kWindowSubset:
				// A window may join the subset of one that has not reached
				// the display yet (an options window runs before its owner
				// is shown).
				if (command.value != 0 && Window(command.value) == NULL)
					fPendingSubsets.insert(std::make_pair(command.value, command.window));
				else
					window->SetSubsetOwner(Window(command.value));
				break;
			case DisplayCommand::kWindowPulse:
				window->SetPulseRate((bigtime_t)command.number * 1000);
				break;
			default:
				break;
		}
		return;
	}

	QWidget* widget = View(command.view);
	if (widget != NULL)
		_ApplyView(command, widget);
}


void
DisplayServer::_CreateView(DisplayCommand& command)
{
	DisplayWindow* window = Window(command.window);
	if (window == NULL)
		return;
	QWidget* parent = command.parent != 0 ? View(command.parent) : window;
	if (parent == NULL)
		return;

	int32 id = command.view;
	QWidget* widget = NULL;
	switch (command.viewKind) {
		case kDisplayButton:
		{
			QPushButton* button = new QPushButton(qt_label(command.label), parent);
			button->setAutoDefault(false);
			button->setDefault((command.flags & kDisplayCreateDefault) != 0);
			QObject::connect(button, &QPushButton::clicked, button, [window, id] {
				BMessage clicked(kMsgDisplayClicked);
				clicked.AddInt32("view", id);
				clicked.AddInt32("value", 0);
				window->Send(clicked);
			});
			widget = button;
			break;
		}
		case kDisplayCheckBox:
		case kDisplayRadioButton:
		{
			QAbstractButton* button = command.viewKind == kDisplayCheckBox
				? (QAbstractButton*)new QCheckBox(parent)
				: (QAbstractButton*)new DisplayRadioButton(parent);
			button->setText(qt_label(command.label));
			button->setChecked((command.flags & kDisplayCreateChecked) != 0);
			QObject::connect(button, &QAbstractButton::clicked, button,
				[window, id](bool checked) {
					BMessage clicked(kMsgDisplayClicked);
					clicked.AddInt32("view", id);
					clicked.AddInt32("value", checked ? 1 : 0);
					window->Send(clicked);
				});
			widget = button;
			break;
		}
		case kDisplayTextEntry:
		{
			QLineEdit* edit = new QLineEdit(parent);
			edit->setText(QString::fromUtf8(command.label.c_str()));
			edit->setReadOnly((command.flags & kDisplayCreateReadOnly) != 0);
			QObject::connect(edit, &QLineEdit::textEdited, edit,
				[window, id](const QString& text) {
					BMessage changed(kMsgDisplayTextChanged);
					changed.AddInt32("view", id);
					changed.AddString("text", text.toUtf8().constData());
					window->Send(changed);
				});
			widget = edit;
			break;
		}
		case kDisplayTextView:
		{
			QTextEdit* edit = new QTextEdit(parent);
			edit->setAcceptRichText(false);
			edit->setPlainText(QString::fromUtf8(command.label.c_str()));
			edit->document()->setDocumentMargin(0);
			bool readOnly = (command.flags & kDisplayCreateReadOnly) != 0;
			edit->setReadOnly(readOnly);
			if (readOnly)
				edit->setTextInteractionFlags(Qt::TextSelectableByMouse
					| Qt::TextSelectableByKeyboard);
			QObject::connect(edit, &QTextEdit::textChanged, edit, [window, id, edit] {
				if (edit->property("vorlaSetting").toBool() || edit->isReadOnly())
					return;
				BMessage changed(kMsgDisplayTextChanged);
				changed.AddInt32("view", id);
				changed.AddString("text",
					edit->toPlainText().toUtf8().constData());
				window->Send(changed);
			});
			if (DisplayScrollView* scroll = dynamic_cast<DisplayScrollView*>(parent))
				scroll->Attach(edit);
			widget = edit;
			break;
		}
		case kDisplayScrollView:
		{
			DisplayScrollView* scroll = new DisplayScrollView(parent);
			if (command.value == 0)
				scroll->Bar()->hide();
			widget = scroll;
			break;
		}
		case kDisplayBox:
		{
			DisplayBox* box = new DisplayBox(parent);
			box->setTitle(qt_label(command.label));
			box->setFlat(command.value == B_NO_BORDER);
			widget = box;
			break;
		}
		case kDisplayMenuBar:
		{
			QMenuBar* bar = new QMenuBar(parent);
			bar->setNativeMenuBar(false);
			widget = bar;
			break;
		}
		case kDisplayTextControl:
		case kDisplayPlainView:
		default:
		{
			DisplayPlainView* view = new DisplayPlainView(parent, window, id);
			if (command.viewKind == kDisplayTextControl)
				view->SetLabel(command.label);
			widget = view;
			break;
		}
	}

	// Views the keyboard does not navigate to: text views still take the
	// focus from a click (to select and copy), controls never.
	if ((command.value2 & B_NAVIGABLE) == 0) {
		if (command.viewKind == kDisplayTextView)
			widget->setFocusPolicy(Qt::ClickFocus);
		else if (command.viewKind == kDisplayButton
			|| command.viewKind == kDisplayCheckBox
			|| command.viewKind == kDisplayRadioButton)
			widget->setFocusPolicy(Qt::NoFocus);
	}
	widget->setObjectName(QString::fromUtf8(command.text.c_str()));
	widget->setProperty("vorlaView", id);
	widget->setFont(qt_font(command.font));
	widget->setEnabled((command.flags & kDisplayCreateDisabled) == 0);
	if ((command.flags & kDisplayCreateHasColor) != 0) {
		bool transparent = (command.flags & kDisplayCreateTransparent) != 0;
		if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
			view->SetViewColor(command.color, transparent);
		else if (!transparent && (qobject_cast<QLineEdit*>(widget) != NULL
				|| qobject_cast<QTextEdit*>(widget) != NULL)) {
			QPalette palette = widget->palette();
			palette.setColor(QPalette::Base, QColor(command.color.red,
				command.color.green, command.color.blue));
			widget->setPalette(palette);
		}
	}
	widget->setGeometry(qt_rect(command.rect));
	window->Watch(widget);
	fViews[id] = ViewEntry{widget, command.viewKind, command.window};
	widget->setVisible((command.flags & kDisplayCreateHidden) == 0);
}


void
DisplayServer::_ApplyView(DisplayCommand& command, QWidget* widget)
{
	switch (command.kind) {
		case DisplayCommand::kViewFrame:
			widget->setGeometry(qt_rect(command.rect));
			break;
		case DisplayCommand::kViewHidden:
			widget->setVisible(command.value == 0);
			break;
		case DisplayCommand::kViewLabel:
			if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
				button->setText(qt_label(command.label));
			else if (QGroupBox* box = qobject_cast<QGroupBox*>(widget))
				box->setTitle(qt_label(command.label));
			else if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
				view->SetLabel(command.label);
			break;
		case DisplayCommand::kViewText:
		{
			QString text = QString::fromUtf8(command.text.c_str());
			if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget)) {
				if (edit->text() != text)
					edit->setText(text);
			} else if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				edit->setProperty("vorlaSetting", true);
				edit->setPlainText(text);
				edit->setProperty("vorlaSetting", false);
			}
			break;
		}
		case DisplayCommand::kTextAppend:
			if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				edit->setProperty("vorlaSetting", true);
				QTextCursor cursor(edit->document());
				cursor.movePosition(QTextCursor::End);
				cursor.insertText(QString::fromUtf8(command.text.c_str()));
				edit->setProperty("vorlaSetting", false);
			}
			break;
		case DisplayCommand::kViewValue:
			if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
				button->setChecked(command.value != 0);
			break;
		case DisplayCommand::kViewEnabled:
			widget->setEnabled(command.value != 0);
			break;
		case DisplayCommand::kViewColor:
			if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
				view->SetViewColor(command.color, command.value != 0);
			else if (command.value == 0 && (qobject_cast<QLineEdit*>(widget) != NULL
					|| qobject_cast<QTextEdit*>(widget) != NULL)) {
				QPalette palette = widget->palette();
				palette.setColor(QPalette::Base, QColor(command.color.red,
					command.color.green, command.color.blue));
				widget->setPalette(palette);
			}
			break;
		case DisplayCommand::kViewDefault:
			if (QPushButton* button = qobject_cast<QPushButton*>(widget))
				button->setDefault(command.value != 0);
			break;
		case DisplayCommand::kViewDrawing:
			if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
				view->SetDrawing(command.drawing);
			else if (DisplayBox* box = dynamic_cast<DisplayBox*>(widget))
				box->SetDrawing(command.drawing);
			break;
		case DisplayCommand::kViewFont:
			widget->setFont(qt_font(command.font));
			break;
		case DisplayCommand::kViewFocus:
			if (command.value != 0)
				widget->setFocus(Qt::OtherFocusReason);
			else if (widget->hasFocus() && widget->window() != NULL)
				widget->window()->setFocus(Qt::OtherFocusReason);
			break;
		case DisplayCommand::kTextRect:
			if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				int width = (int)lroundf(command.rect.Width()) + 1;
				edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
				edit->setLineWrapColumnOrWidth(std::max(width, 1));
			}
			break;
		case DisplayCommand::kTextScroll:
			if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				QTextCursor cursor(edit->document());
				cursor.setPosition(std::min(command.value,
					edit->document()->characterCount() - 1));
				edit->setTextCursor(cursor);
				edit->ensureCursorVisible();
			}
			break;
		case DisplayCommand::kTextEditable:
			if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				edit->setReadOnly(command.value == 0);
				edit->setTextInteractionFlags(command.value != 0
					? Qt::TextEditorInteraction
					: Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
			} else if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
				edit->setReadOnly(command.value == 0);
			break;
		case DisplayCommand::kTextTabWidth:
			if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget))
				edit->setTabStopDistance(command.number);
			break;
		case DisplayCommand::kTextSelect:
			if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
				edit->setSelection(command.value, command.value2 - command.value);
			else if (QTextEdit* edit = qobject_cast<QTextEdit*>(widget)) {
				QTextCursor cursor(edit->document());
				int last = edit->document()->characterCount() - 1;
				cursor.setPosition(std::min(command.value, last));
				cursor.setPosition(std::min(command.value2, last),
					QTextCursor::KeepAnchor);
				edit->setTextCursor(cursor);
			}
			break;
		default:
			break;
	}
}


void
DisplayServer::_DestroyView(int32 id)
{
	QWidget* widget = View(id);
	if (widget == NULL)
		return;
	widget->hide();
	widget->setParent(NULL);
	widget->deleteLater();
	// The subtree goes with it.
	std::vector<int32> gone;
	for (auto& view : fViews) {
		QWidget* other = view.second.widget.data();
		if (other == NULL || other == widget || widget->isAncestorOf(other))
			gone.push_back(view.first);
	}
	for (int32 view : gone)
		fViews.erase(view);
}


void
DisplayServer::_DestroyWindow(int32 id)
{
	DisplayWindow* window = Window(id);
	fWindows.erase(id);
	fMenusReady.erase(id);
	fPendingSubsets.erase(id);
	for (auto view = fViews.begin(); view != fViews.end();) {
		if (view->second.window == id)
			view = fViews.erase(view);
		else
			++view;
	}
	if (window == NULL)
		return;
	// Floating windows of this one are Qt children: keep them alive, as
	// their own windows still exist.
	for (auto& other : fWindows) {
		if (other.second && other.second->parentWidget() == window)
			other.second->SetSubsetOwner(NULL);
	}
	window->hide();
	window->deleteLater();
}


namespace {

struct MenuBuilder {
	DisplayWindow*	window;
	std::function<void(int32 item)> chosen;
	std::map<int32, QPointer<QMenu>>* submenus;

	void Fill(QMenu* menu, const std::vector<DisplayMenuItem>& items)
	{
		menu->clear();
		for (const DisplayMenuItem& item : items) {
			if (item.separator) {
				menu->addSeparator();
				continue;
			}
			QAction* action;
			if (item.hasSubmenu) {
				QMenu* submenu = Submenu(item.submenuId, menu);
				submenu->setTitle(qt_label(item.label));
				Fill(submenu, item.items);
				action = submenu->menuAction();
				QObject::disconnect(action, &QAction::triggered, NULL, NULL);
				menu->addAction(action);
				action->setText(menu_text(item));
				action->setProperty("vorlaChoosable", item.hasMessage);
			} else {
				action = menu->addAction(menu_text(item));
			}
			action->setProperty("vorlaItem", item.id);
			action->setProperty("vorlaLabel", QString::fromUtf8(item.label.c_str()));
			action->setEnabled(item.enabled);
			if (item.marked) {
				action->setCheckable(true);
				action->setChecked(true);
			}
			if (!item.hasSubmenu || item.hasMessage) {
				int32 id = item.id;
				auto chosenCall = chosen;
				QObject::connect(action, &QAction::triggered, action,
					[chosenCall, id] { chosenCall(id); });
			}
		}
	}

	QMenu* Submenu(int32 id, QWidget* parent)
	{
		QPointer<QMenu>& menu = (*submenus)[id];
		if (menu.isNull())
			menu = new DisplayMenuWidget(parent);
		return menu.data();
	}
};

}	// namespace


void
DisplayServer::_SetMenu(DisplayCommand& command)
{
	QMenuBar* bar = qobject_cast<QMenuBar*>(View(command.view));
	DisplayWindow* window = Window(command.window);
	if (bar == NULL || window == NULL || !command.menu)
		return;

	// Menus stay the same objects from one rebuild to the next, so that a
	// menu that is opening while its window rebuilds it survives.
	static std::map<QMenuBar*, std::map<int32, QPointer<QMenu>>> barMenus;
	if (barMenus.find(bar) == barMenus.end())
		QObject::connect(bar, &QObject::destroyed, [bar] { barMenus.erase(bar); });
	std::map<int32, QPointer<QMenu>>& submenus = barMenus[bar];

	int32 windowId = command.window;
	MenuBuilder builder;
	builder.window = window;
	builder.submenus = &submenus;
	builder.chosen = [window](int32 item) {
		BMessage chosen(kMsgDisplayMenuChosen);
		chosen.AddInt32("item", item);
		window->Send(chosen);
	};

	const std::vector<DisplayMenuItem>& items = command.menu->items;
	bool sameBar = bar->actions().size() == (qsizetype)items.size();
	for (size_t i = 0; sameBar && i < items.size(); i++) {
		QAction* action = bar->actions()[i];
		sameBar = action->property("vorlaItem").toInt() == items[i].id
			&& action->property("vorlaLabel").toString()
				== QString::fromUtf8(items[i].label.c_str());
	}

	for (const DisplayMenuItem& item : items) {
		if (!item.hasSubmenu)
			continue;
		bool fresh = submenus.find(item.submenuId) == submenus.end()
			|| submenus[item.submenuId].isNull();
		QMenu* menu = builder.Submenu(item.submenuId, bar);
		menu->setTitle(qt_label(item.label));
		builder.Fill(menu, item.items);
		if (fresh) {
			QObject::connect(menu, &QMenu::aboutToShow, menu, [this, windowId] {
				static int32 sToken = 0;
				static bool sWaiting = false;
				DisplayWindow* owner = Window(windowId);
				if (owner == NULL || sWaiting)
					return;
				int32 token = ++sToken;
				BMessage beginning(kMsgDisplayMenusBeginning);
				beginning.AddInt32("token", token);
				owner->Send(beginning);
				sWaiting = true;
				WaitForMenus(windowId, token, kMenusBeginningTimeout);
				sWaiting = false;
			});
			QObject::connect(menu, &QMenu::aboutToHide, menu, [this, windowId] {
				if (DisplayWindow* owner = Window(windowId)) {
					BMessage ended(kMsgDisplayMenusEnded);
					owner->Send(ended);
				}
			});
		}
	}
	if (sameBar)
		return;

	bar->clear();
	for (const DisplayMenuItem& item : items) {
		QAction* action;
		if (item.hasSubmenu) {
			action = submenus[item.submenuId]->menuAction();
			bar->addAction(action);
		} else {
			action = bar->addAction(menu_text(item));
			int32 id = item.id;
			auto chosen = builder.chosen;
			QObject::connect(action, &QAction::triggered, action,
				[chosen, id] { chosen(id); });
		}
		action->setProperty("vorlaItem", item.id);
		action->setProperty("vorlaLabel", QString::fromUtf8(item.label.c_str()));
		action->setEnabled(item.enabled);
	}
}


void
DisplayServer::_PopUp(DisplayCommand& command)
{
	if (!command.menu)
		return;
	DisplayMenuWidget* menu = new DisplayMenuWidget(NULL);
	menu->setObjectName(QString::fromUtf8(command.text.c_str()));
	std::map<int32, QPointer<QMenu>> submenus;
	BMessenger target = command.target;
	int32 popup = command.value;
	std::shared_ptr<bool> chosen = std::make_shared<bool>(false);
	MenuBuilder builder;
	builder.window = NULL;
	builder.submenus = &submenus;
	std::shared_ptr<DisplayReply> reply = command.reply;
	builder.chosen = [target, popup, chosen, reply](int32 item) {
		*chosen = true;
		if (reply) {
			reply->Answer(item);
			return;
		}
		BMessage message(kMsgDisplayPopUpChosen);
		message.AddInt32("popup", popup);
		message.AddInt32("item", item);
		display_send(target, message);
	};
	builder.Fill(menu, command.menu->items);
	QObject::connect(menu, &QMenu::aboutToHide, menu, [this, menu, target, popup,
			chosen, reply] {
		// The choice, if any, is triggered right after the menu hides.
		QTimer::singleShot(0, menu, [this, menu, target, popup, chosen, reply] {
			if (!*chosen && reply)
				reply->Answer(-1);
			else if (!*chosen) {
				BMessage message(kMsgDisplayPopUpChosen);
				message.AddInt32("popup", popup);
				message.AddInt32("item", -1);
				display_send(target, message);
			}
			ForgetPopUp(menu);
			menu->deleteLater();
		});
	});
	fPopUps.push_back(menu);
	menu->popup(QPoint((int)lroundf(command.point.x), (int)lroundf(command.point.y)));
}


void
DisplayServer::_Alert(DisplayCommand& command)
{
	DisplayAlertDialog* alert = new DisplayAlertDialog(command.alert, command.reply);
	fAlerts.push_back(alert);
	alert->show();
	alert->raise();
	alert->activateWindow();
	if (alertShown)
		alertShown(alert);
}


void
DisplayServer::_Panel(DisplayCommand& command)
{
	int32 id = command.value;
	DisplayFilePanel* panel = NULL;
	auto found = fPanels.find(id);
	if (found != fPanels.end())
		panel = found->second.data();
	switch (command.kind) {
		case DisplayCommand::kPanelCreate:
			if (panel == NULL && command.panel)
				fPanels[id] = new DisplayFilePanel(id, command.panel);
			break;
		case DisplayCommand::kPanelUpdate:
			if (panel != NULL && command.panel)
				panel->Update(command.panel, command.value2 != 0);
			break;
		case DisplayCommand::kPanelShow:
			if (panel != NULL)
				panel->ShowPanel();
			break;
		case DisplayCommand::kPanelHide:
			if (panel != NULL)
				panel->HidePanel();
			break;
		case DisplayCommand::kPanelDestroy:
			if (panel != NULL) {
				panel->hide();
				panel->deleteLater();
			}
			fPanels.erase(id);
			break;
		default:
			break;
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


namespace {

std::mutex sCacheLock;

// Answers that cannot change: asked of the display once, then kept. When
// the display has ended, `answer` keeps the guess it was given and nothing
// is kept.
template<typename Key, typename Value>
Value
cached_answer(std::map<Key, Value>& cache, const Key& key, Value answer,
	const std::function<void(Value&)>& compute, size_t limit = SIZE_MAX)
{
	{
		std::lock_guard<std::mutex> guard(sCacheLock);
		auto found = cache.find(key);
		if (found != cache.end())
			return found->second;
	}
	if (display_call([&] { compute(answer); })) {
		std::lock_guard<std::mutex> guard(sCacheLock);
		if (cache.size() < limit)
			cache[key] = answer;
	}
	return answer;
}

}	// namespace


DisplayFontHeight
display_font_height(const DisplayFont& font)
{
	static std::map<DisplayFont, DisplayFontHeight> cache;
	return cached_answer<DisplayFont, DisplayFontHeight>(cache, font, {11, 3, 1},
		[&](DisplayFontHeight& height) {
			QFontMetricsF metrics(qt_font(font));
			height.ascent = metrics.ascent();
			height.descent = metrics.descent();
			height.leading = metrics.leading();
		});
}


float
display_string_width(const DisplayFont& font, const std::string& text)
{
	typedef std::pair<DisplayFont, std::string> Key;
	static std::map<Key, float> cache;
	return cached_answer<Key, float>(cache, Key(font, text),
		7.0f * (float)text.size(), [&](float& width) {
			QFontMetricsF metrics(qt_font(font));
			width = metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
		}, 8192);
}


DisplayFont
display_resolve_font(const DisplayFont& font)
{
	static std::map<DisplayFont, DisplayFont> cache;
	return cached_answer<DisplayFont, DisplayFont>(cache, font, font,
		[&](DisplayFont& resolved) {
		QFont qtFont = qt_font(font);
		QFontInfo info(qtFont);
		resolved.family = info.family().toUtf8().constData();
		resolved.style = info.styleName().toUtf8().constData();
		resolved.size = qtFont.pointSizeF() > 0 ? qtFont.pointSizeF()
			: qtFont.pixelSize();
		resolved.face = info.bold() ? B_BOLD_FACE : B_REGULAR_FACE;
		if (info.italic())
			resolved.face |= B_ITALIC_FACE;
	});
}


BPoint
display_preferred_size(int32 viewKind, const std::string& label,
	const DisplayFont& font)
{
	typedef std::pair<std::pair<int32, std::string>, DisplayFont> Key;
	static std::map<Key, BPoint> cache;
	Key key(std::make_pair(viewKind, label), font);
	return cached_answer<Key, BPoint>(cache, key,
		BPoint(8.0f * label.size() + 20, 24), [&](BPoint& size) {
		QFont qtFont = qt_font(font);
		QSize hint;
		switch (viewKind) {
			case kDisplayButton:
			{
				QPushButton button(qt_label(label));
				button.setFont(qtFont);
				hint = button.sizeHint();
				break;
			}
			case kDisplayCheckBox:
			{
				QCheckBox box(qt_label(label));
				box.setFont(qtFont);
				hint = box.sizeHint();
				break;
			}
			case kDisplayRadioButton:
			{
				DisplayRadioButton radio(NULL);
				radio.setText(qt_label(label));
				radio.setFont(qtFont);
				hint = radio.sizeHint();
				break;
			}
			case kDisplayTextEntry:
			{
				QLineEdit edit;
				edit.setFont(qtFont);
				hint = edit.sizeHint();
				break;
			}
			case kDisplayMenuBar:
			{
				QMenuBar bar;
				bar.setNativeMenuBar(false);
				bar.setFont(qtFont);
				bar.addMenu(label.empty() ? QString("File") : qt_label(label));
				hint = bar.sizeHint();
				break;
			}
			case kDisplayBox:
			{
				QGroupBox box(qt_label(label));
				box.setFont(qtFont);
				hint = box.minimumSizeHint();
				break;
			}
			default:
			{
				QFontMetricsF metrics(qtFont);
				hint = QSize((int)ceil(metrics.horizontalAdvance(
					QString::fromUtf8(label.c_str()))), (int)ceil(metrics.height()));
				break;
			}
		}
		size = BPoint(hint.width(), hint.height());
	});
}


rgb_color
display_ui_color(int32 which)
{
	static std::map<int32, rgb_color> cache;
	return cached_answer<int32, rgb_color>(cache, which, make_color(216, 216, 216),
		[&](rgb_color& color) {
		QPalette palette = QApplication::palette();
		QPalette::ColorRole role = QPalette::Window;
		switch (which) {
			case B_PANEL_BACKGROUND_COLOR:
			case B_MENU_BACKGROUND_COLOR:
				role = QPalette::Window;
				break;
			case B_PANEL_TEXT_COLOR:
			case B_MENU_ITEM_TEXT_COLOR:
				role = QPalette::WindowText;
				break;
			case B_DOCUMENT_BACKGROUND_COLOR:
			case B_CONTROL_BACKGROUND_COLOR:
				role = QPalette::Base;
				break;
			case B_DOCUMENT_TEXT_COLOR:
				role = QPalette::Text;
				break;
			case B_CONTROL_TEXT_COLOR:
				role = QPalette::ButtonText;
				break;
			case B_CONTROL_BORDER_COLOR:
				role = QPalette::Mid;
				break;
			case B_CONTROL_HIGHLIGHT_COLOR:
			case B_KEYBOARD_NAVIGATION_COLOR:
			case B_MENU_SELECTION_BACKGROUND_COLOR:
			case B_WINDOW_TAB_COLOR:
				role = QPalette::Highlight;
				break;
			case B_MENU_SELECTED_ITEM_TEXT_COLOR:
				role = QPalette::HighlightedText;
				break;
			case B_SHINE_COLOR:
				role = QPalette::Light;
				break;
			case B_SHADOW_COLOR:
			case B_DESKTOP_COLOR:
				role = QPalette::Dark;
				break;
		}
		QColor qtColor = palette.color(QPalette::Active, role);
		color = make_color(qtColor.red(), qtColor.green(), qtColor.blue(), 255);
	});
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
	DisplayCommand command;
	command.kind = DisplayCommand::kAlert;
	command.alert = alert;
	command.reply = reply;
	display_submit(std::move(command));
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
