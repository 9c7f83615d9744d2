/*
 * Runs the application in a thread of its own and lets a test act as the person using it: find
 * windows and views, type, click, open menus, drag files, answer alerts, then read back what the
 * widgets show. Widgets are reached through in_display, which runs a lambda in the display's
 * thread; the lambda leaves its result in a local of the caller. Answers to alerts and file panels
 * are queued beforehand, and the hooks that Start installs take them as the dialogs appear. Start
 * comes first, WaitUntilIdle lets the effects of an input settle before a test looks, and the test
 * environment calls Stop at the end.
 */
#include "Harness.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <Application.h>
#include <Window.h>
#include <OS.h>

#include <DisplayProtocol.h>
#include <InterfacePrivate.h>
#include <LooperList.h>

#include "DisplayDialogs.h"
#include "DisplayServer.h"
#include "DisplayTextViews.h"
#include "DisplayViews.h"
#include "DisplayWindow.h"
#include "EnvironmentVariables.h"
#include "LongTextWidget.h"

using BPrivate::DisplayServer;

namespace harness {

namespace {

// Still joinable until Stop detaches it, which is how Stop tells that there is an application left
// to quit.
std::thread sDisplayThread;
// Set once and not cleared by Stop, so a Start after a Stop returns without making a second
// application.
std::atomic<bool> sStarted(false);
// Set by the display thread once the application is deleted. Stop polls this because the thread
// itself does not return and could not be joined.
std::atomic<bool> sEnded(false);
// Held through the whole of Start and Stop, their waits included, so a second caller of Start gets
// on only when the first has finished.
std::mutex sStartLock;

// Answers arranged by the test, taken by the display thread.
std::mutex sAnswerLock;
// Each entry is the index of the button to press, or a negative number for Escape, with the record
// the test reads later. First arranged, first used; the shared pointer keeps the record alive even
// if the test has dropped its own.
std::deque<std::pair<int32, std::shared_ptr<AlertInfo>>> sAlertAnswers;
// The paths to choose, where an empty list cancels the panel, with the record for the test.
std::deque<std::pair<std::vector<std::string>, std::shared_ptr<PanelInfo>>>
	sPanelAnswers;


DisplayServer&
server()
{
	return DisplayServer::Get();
}


// The lambdas capture the caller's locals by reference and the callers read them right afterwards,
// so this must not return before the call has run.
void
in_display(const std::function<void()>& call)
{
	BPrivate::display_call(call);
}


// A ref holds only an id. The widget is looked up again inside each display call instead of being
// kept, since a window may close between two calls; callers check for NULL.
QWidget*
window_widget(WindowRef window)
{
	return server().Window(window.id);
}


QWidget*
view_widget(ViewRef view)
{
	return server().View(view.id);
}


// The part of a view that takes keys: a text control's entry box.
QWidget*
input_widget(ViewRef view)
{
	QWidget* widget = view_widget(view);
	if (widget == NULL)
		return NULL;
	if (qobject_cast<QLineEdit*>(widget) != NULL
		|| BPrivate::is_text_view(widget))
		return widget;
	// The widget itself has been ruled out by now, so the search goes to its descendants: first a
	// one-line entry, then a text view.
	if (QLineEdit* edit = widget->findChild<QLineEdit*>())
		return edit;
	if (QWidget* text = BPrivate::text_view_in(widget))
		return text;
	// A button, say, has no entry inside and takes the keys itself, so callers can pass such views
	// too.
	return widget;
}


// activateWindow only asks the window system. Setting Qt's active window as well makes the change
// count at once, which the callers need because they send keys or clicks within the same display
// call.
void
activate(QWidget* widget)
{
	QWidget* window = widget->window();
	window->raise();
	window->activateWindow();
	QApplication::setActiveWindow(window);
}


// A BRect's right and bottom name the last pixel inside, hence the minus one: x 5 with a width of
// 10 gives left 5 and right 14.
BRect
to_rect(const QRect& rect)
{
	return BRect(rect.x(), rect.y(), rect.x() + rect.width() - 1,
		rect.y() + rect.height() - 1);
}


// The text passes through a C string, so it ends at the first NUL character.
std::string
to_string(const QString& text)
{
	return text.toUtf8().constData();
}


// Turns a Qt label with mnemonic markers into the text a person sees: "R&&D &File" becomes "R&D
// File".
QString
plain_label(const QString& label)
{
	QString text = label;
	// Doubled ampersands are parked as \x01 first. Removing the single ones straight away would
	// take both halves of a pair and lose the ampersand that is meant to show.
	text.replace(QLatin1String("&&"), QLatin1String("\x01"));
	text.remove(QLatin1Char('&'));
	text.replace(QLatin1String("\x01"), QLatin1String("&"));
	return text;
}


// The first item whose label matches exactly, or NULL. The stored vorlaLabel is preferred; without
// it the item's text is cut at the tab and stripped of markers, so "&Open\tCtrl+O" is found as
// "Open".
QAction*
find_action(const QList<QAction*>& actions, const std::string& label)
{
	QString wanted = QString::fromUtf8(label.c_str());
	for (QAction* action : actions) {
		if (action->isSeparator())
			continue;
		QVariant stored = action->property("vorlaLabel");
		QString text = stored.isValid() ? stored.toString()
			: plain_label(action->text().section(QLatin1Char('\t'), 0, 0));
		if (text == wanted)
			return action;
	}
	return NULL;
}


std::vector<MenuEntry>
menu_entries(const QMenu* menu)
{
	std::vector<MenuEntry> entries;
	// Separators are listed as well, so an entry's index is its place in the menu.
	for (QAction* action : menu->actions()) {
		MenuEntry entry;
		entry.separator = action->isSeparator();
		QVariant stored = action->property("vorlaLabel");
		entry.label = to_string(stored.isValid() ? stored.toString()
			: plain_label(action->text().section(QLatin1Char('\t'), 0, 0)));
		// Whatever follows the first tab, which is where Qt menus carry the shortcut's text; empty
		// when there is no tab.
		entry.shortcut = to_string(action->text().section(QLatin1Char('\t'), 1));
		entry.enabled = action->isEnabled();
		entry.submenu = action->menu() != NULL;
		entries.push_back(entry);
	}
	return entries;
}


// Goes from the innermost menu outwards, so that a submenu is gone before the menu it hangs from.
void
hide_menus(std::vector<QMenu*>& opened)
{
	for (auto menu = opened.rbegin(); menu != opened.rend(); ++menu)
		(*menu)->hide();
}


// Opens the menus along path (all but the last entry when `choose`), as a
// click on the menu bar and on each submenu would.
QAction*
open_menus(WindowRef window, const std::vector<std::string>& path,
	std::vector<QMenu*>& opened, QMenu** last)
{
	QWidget* widget = window_widget(window);
	if (widget == NULL || path.empty())
		return NULL;
	QMenuBar* bar = widget->findChild<QMenuBar*>();
	if (bar == NULL)
		return NULL;
	activate(widget);
	QAction* action = find_action(bar->actions(), path[0]);
	// A bar entry without a menu is returned with nothing opened and *last untouched;
	// ChooseMenuItem takes that as an item to trigger directly. NULL comes back when the bar has
	// no such entry.
	if (action == NULL || action->menu() == NULL)
		return action;
	QMenu* menu = action->menu();
	// popup returns at once, where exec would wait for a choice, so the walk down the path can go
	// on within this call.
	menu->popup(bar->mapToGlobal(bar->actionGeometry(action).bottomLeft()));
	// Noted as soon as it is open, so that the caller can hide it even if a later step of the path
	// fails.
	opened.push_back(menu);
	*last = menu;
	// For File, Export, PNG: File is open already, i = 1 finds Export and opens its submenu, i = 2
	// finds PNG and returns it. The last entry is not opened even when it has a submenu.
	for (size_t i = 1; i < path.size(); i++) {
		action = find_action(menu->actions(), path[i]);
		if (action == NULL)
			return NULL;
		if (i + 1 < path.size()) {
			if (action->menu() == NULL)
				return NULL;
			QMenu* submenu = action->menu();
			submenu->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
			opened.push_back(submenu);
			menu = submenu;
			*last = menu;
		}
	}
	return action;
}


// The title of the window `dialog` is transient for; empty: none.
std::string
transient_parent_title(QWidget* dialog)
{
	// A widget has no native window until one has been created for it; such a dialog counts as
	// having no parent.
	QWindow* handle = dialog->windowHandle();
	QWindow* parent = handle != NULL ? handle->transientParent() : NULL;
	if (parent == NULL)
		return std::string();
	// A QWindow offers no way back to its widget, so the top-level widgets are searched for the
	// one that owns it.
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		if (widget->windowHandle() == parent)
			return to_string(widget->windowTitle());
	}
	return std::string();
}


// Reads the widget directly, so it has to run in the display's thread. It overwrites the record's
// fields, and `shown` is what tells a filled record from an untouched one.
void
describe_alert(BPrivate::DisplayAlertDialog* alert, AlertInfo& info)
{
	info.shown = true;
	info.title = alert->Alert().title;
	info.text = alert->Alert().text;
	info.buttons = alert->Alert().buttons;
	info.transientFor = transient_parent_title(alert);
	// A dialog of fixed size has equal minimum and maximum sizes.
	info.resizable = alert->minimumSize() != alert->maximumSize();
	info.active = alert->isActiveWindow();
}


// The display's hook for an alert that appears. Takes the oldest arranged answer; with none queued
// the alert stays open for WaitForAlert and PressAlertButton to deal with.
void
alert_shown(BPrivate::DisplayAlertDialog* alert)
{
	std::pair<int32, std::shared_ptr<AlertInfo>> answer;
	{
		// The lock covers only taking the answer, so a test thread can arrange the next one while
		// this alert is being described.
		std::lock_guard<std::mutex> guard(sAnswerLock);
		if (sAlertAnswers.empty())
			return;
		answer = sAlertAnswers.front();
		sAlertAnswers.pop_front();
	}
	// Described before the answer is given, since the alert may be gone after it.
	describe_alert(alert, *answer.second);
	int32 index = answer.first;
	QPointer<BPrivate::DisplayAlertDialog> target(alert);
	// The zero timer puts the press off until this hook has returned to the event loop. With the
	// alert as its context, the timer is dropped if the alert is destroyed first.
	QTimer::singleShot(0, alert, [target, index] {
		if (target.isNull())
			return;
		// A negative index stands for Escape. An index that has no button presses nothing, and the
		// alert stays open.
		if (index < 0)
			QTest::keyClick(target.data(), Qt::Key_Escape);
		else if (QPushButton* button = target->Button(index))
			QTest::mouseClick(button, Qt::LeftButton);
	});
}


// Panels whose answer has not yet been given in full. Saving over a file
// asks in a dialog of its own, whose loop runs the display's other work
// (a WaitUntilIdle among it) until the question is answered; meanwhile the
// panel's target has not yet heard of the choice.
std::atomic<int32> sPanelsAnswering(0);

// Counts one answer from when it is arranged until it has been given, or
// dropped with a panel that went first.
struct PanelAnswering {
	PanelAnswering() { sPanelsAnswering++; }
	~PanelAnswering() { sPanelsAnswering--; }
};


// The counterpart of alert_shown for file panels: takes the oldest answer, records how the panel
// looks now, then chooses the paths from the event loop.
void
panel_shown(BPrivate::DisplayFilePanel* panel)
{
	std::pair<std::vector<std::string>, std::shared_ptr<PanelInfo>> answer;
	{
		std::lock_guard<std::mutex> guard(sAnswerLock);
		if (sPanelAnswers.empty())
			return;
		answer = sPanelAnswers.front();
		sPanelAnswers.pop_front();
	}
	PanelInfo& info = *answer.second;
	info.shown = true;
	info.save = panel->Panel().save;
	info.directory = to_string(panel->directory().absolutePath());
	info.transientFor = transient_parent_title(panel);
	// This is the object name Qt's own file dialog gives its name field. Where there is no such
	// field, info.name is left as it was.
	if (QLineEdit* edit = panel->findChild<QLineEdit*>("fileNameEdit"))
		info.name = to_string(edit->text());
	std::vector<std::string> paths = answer.first;
	QPointer<BPrivate::DisplayFilePanel> target(panel);
	// The timer's lambda holds this, so the count goes down when the lambda is destroyed, whether
	// it has run or was dropped along with the panel. Being shared, it counts once however often
	// the lambda is copied.
	std::shared_ptr<PanelAnswering> answering
		= std::make_shared<PanelAnswering>();
	QTimer::singleShot(0, panel, [target, paths, answering] {
		if (target.isNull())
			return;
		// No path means that the person cancels.
		if (paths.empty()) {
			target->reject();
			return;
		}
		QFileInfo first(QString::fromUtf8(paths[0].c_str()));
		// Only file names are typed below, so the panel has to be in their directory first. It is
		// taken from the first path, which means that several paths must share one directory.
		target->setDirectory(first.absolutePath());
		QString names;
		if (paths.size() == 1) {
			target->selectFile(first.absoluteFilePath());
			names = first.fileName();
		} else {
			// Several names go into the field in quotes, separated by spaces: /tmp/a.txt and
			// /tmp/b c.txt become "a.txt" "b c.txt".
			for (const std::string& path : paths) {
				names += QLatin1Char('"')
					+ QFileInfo(QString::fromUtf8(path.c_str())).fileName()
					+ QLatin1String("\" ");
			}
		}
		// Typed into the name field, as a person does: selectFile leaves a
		// field that has the focus alone, and a panel shown again would
		// then choose the name it kept from its last answer.
		if (QLineEdit* edit = target->findChild<QLineEdit*>("fileNameEdit"))
			edit->setText(names.trimmed());
		// Saving over a file asks first; the person means to replace it.
		QTimer::singleShot(0, [] {
			// Runs inside the loop of the question that accept() opens. It has to be scheduled
			// before accept(), which does not return until that question is answered.
			for (QWidget* widget : QApplication::topLevelWidgets()) {
				QMessageBox* box = qobject_cast<QMessageBox*>(widget);
				if (box != NULL && box->isVisible() && box->button(QMessageBox::Yes))
					box->button(QMessageBox::Yes)->click();
			}
		});
		// QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
		// so the file dialog's own version still runs.
		static_cast<QDialog*>(target.data())->accept();
	});
}


// The offscreen platform says so whenever a window is raised or a menu
// grabs the keyboard; nothing else is kept from the output.
QtMessageHandler sDefaultHandler = NULL;

void
filter_messages(QtMsgType type, const QMessageLogContext& context,
	const QString& message)
{
	if (message.startsWith(QLatin1String("This plugin does not support")))
		return;
	if (sDefaultHandler != NULL)
		sDefaultHandler(type, context, message);
}


// googletest runs TearDown once after the last test, so the application stays up from one test to
// the next.
class HarnessEnvironment : public testing::Environment {
public:
	virtual void TearDown() override
	{
		// Checked before Stop, which may end the process. IsStarted() matters because a test can
		// call Watch() and move the environment on purpose without the harness running.
		EXPECT_FALSE(IsStarted() && EnvironmentVariables::MovedElsewhere())
			<< "setenv added a variable while the kits' threads ran, under "
				"their getenv: change it with EnvironmentVariables";
		Stop();
	}
};

// Registered while statics are initialised, before main runs the tests. googletest owns the object
// and deletes it.
testing::Environment* const sEnvironment
	= testing::AddGlobalTestEnvironment(new HarnessEnvironment);

}	// namespace


// #pragma mark - starting and waiting


void
Start(std::function<BApplication*()> makeApp)
{
	std::lock_guard<std::mutex> guard(sStartLock);
	if (sStarted)
		return;
	sStarted = true;
	BPrivate::ensure_display_driver();
	// Set before the display thread exists, so that an alert or a panel the
	// application shows while it starts is answered too.
	sDefaultHandler = qInstallMessageHandler(filter_messages);
	server().alertShown = alert_shown;
	server().panelShown = panel_shown;
	// Takes the current array as the baseline before the new thread begins, so that a plain setenv
	// of a new name from here on is noticed in TearDown.
	EnvironmentVariables::Watch();
	sDisplayThread = std::thread([makeApp] {
		// The application is made, run and deleted in this one thread; an empty makeApp gives a
		// plain BApplication.
		BApplication* app = makeApp ? makeApp()
			: new BApplication("application/x-vnd.vorla-harness");
		app->Run();
		delete app;
		sEnded = true;
		// The thread lives on until the process ends: Qt's plugins, made
		// in this thread, are destroyed at exit and still reach the data
		// Qt keeps for it, which goes when the thread ends.
		for (;;)
			pause();
	});
	// Times are in microseconds, so each wait lasts at most 30 seconds. The display is awaited
	// first because WaitUntilIdle calls into it; the application then has to get past its launch
	// before its remaining work can settle.
	WaitFor([] { return BPrivate::display_is_running(); }, 30000000);
	WaitFor([] { return be_app != NULL && !be_app->IsLaunching(); }, 30000000);
	WaitUntilIdle();
}


// Does nothing if Start was not called or a former Stop has already detached the thread.
void
Stop()
{
	std::lock_guard<std::mutex> guard(sStartLock);
	if (!sStarted || !sDisplayThread.joinable())
		return;
	if (be_app != NULL)
		be_app->PostMessage(B_QUIT_REQUESTED);
	// An application that cannot quit (a window waiting in an alert nobody
	// answers) must not hang the test run.
	if (!WaitFor([] { return sEnded.load(); }, 30000000)) {
		fprintf(stderr, "harness: the application did not quit\n");
		// _exit skips the exit handlers and static destructors, which would otherwise run while
		// the application's threads are still at work.
		_exit(1);
	}
	// The thread sleeps in its pause loop for good, so a join would hang, and destroying a thread
	// object that is still joinable terminates the program.
	sDisplayThread.detach();
}


// True from the beginning of Start, before the application is up, and still true after Stop.
bool
IsStarted()
{
	return sStarted;
}


// `wanted` is called with the window locked and may read its state. The pointers come back
// unlocked, so a caller has to lock a window again before using it.
std::vector<BWindow*>
LiveWindows(const std::function<bool(BWindow*)>& wanted)
{
	// One second in microseconds; a window that stays busy longer is left out of the result.
	const bigtime_t kBusy = 1000000;
	std::vector<BWindow*> windows;
	for (int32 i = 0; be_app != NULL && i < be_app->CountWindows(); i++) {
		// Locking by the pointer consults only the list of live loopers, and
		// a window that is quitting takes no lock any more.
		BWindow* window = be_app->WindowAt(i);
		if (window == NULL || window->LockWithTimeout(kBusy) != B_OK)
			continue;
		if (wanted(window))
			windows.push_back(window);
		window->Unlock();
	}
	return windows;
}


// Polls in the caller's thread every 2 ms. The condition is asked before the clock, so it is
// tested at least once even with a timeout of 0, and a condition that blocks can stretch the wait
// past the timeout.
bool
WaitFor(const std::function<bool()>& condition, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (!condition()) {
		if (system_time() > deadline)
			return false;
		usleep(2000);
	}
	return true;
}


bool
WaitUntilIdle(bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	int32 quiet = 0;
	// Two quiet rounds in a row are required. The parts are asked one after another, so work
	// handed from one to the other could slip between the checks of a single round; a busy
	// sighting starts the count again.
	while (quiet < 2) {
		if (system_time() > deadline) {
			// Say what is keeping the kits busy: mostly an alert no test
			// arranged an answer for.
			in_display([] {
				for (BPrivate::DisplayAlertDialog* alert : server().Alerts())
					fprintf(stderr, "harness: an alert is waiting: %s\n",
						alert->Alert().text.c_str());
			});
			return false;
		}
		// Asked without entering the display, so that the costlier display call is made only when
		// the loopers look idle.
		bool idle = sPanelsAnswering == 0 && BPrivate::all_loopers_idle();
		if (idle) {
			bool displayIdle = false;
			in_display([&displayIdle] {
				// What the display has posted to itself (a menu closing, a
				// deferred deletion) counts as work still to do.
				QCoreApplication::processEvents(QEventLoop::AllEvents);
				// processEvents leaves deferred deletions for a later return to the event loop, so
				// they are sent explicitly.
				QCoreApplication::sendPostedEvents(NULL, QEvent::DeferredDelete);
				displayIdle = server().Idle();
			});
			// The events just handled may have given the loopers new messages or brought up a
			// panel, so both are asked again.
			idle = displayIdle && sPanelsAnswering == 0
				&& BPrivate::all_loopers_idle();
		}
		if (idle)
			quiet++;
		else {
			quiet = 0;
			usleep(1000);
		}
	}
	return true;
}


// #pragma mark - windows and views


WindowRef
FindWindow(const std::string& title, bool includeHidden)
{
	WindowRef found;
	// Tries again for up to 5 seconds, since a window may still be on its way. The first window
	// with the exact title is taken, and an empty ref means that none appeared.
	WaitFor([&] {
		in_display([&] {
			QString wanted = QString::fromUtf8(title.c_str());
			for (int32 id : server().Windows()) {
				QWidget* widget = server().Window(id);
				if (widget->windowTitle() == wanted
					&& (includeHidden || widget->isVisible())) {
					found.id = id;
					return;
				}
			}
		});
		return (bool)found;
	}, 5000000);
	return found;
}


// A snapshot of this moment; unlike FindWindow it does not wait for a window to appear.
std::vector<std::string>
WindowTitles(bool includeHidden)
{
	std::vector<std::string> titles;
	in_display([&] {
		for (int32 id : server().Windows()) {
			QWidget* widget = server().Window(id);
			if (includeHidden || widget->isVisible())
				titles.push_back(to_string(widget->windowTitle()));
		}
	});
	return titles;
}


bool
IsShown(WindowRef window)
{
	bool shown = false;
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			shown = widget->isVisible();
	});
	return shown;
}


bool
IsActive(WindowRef window)
{
	bool active = false;
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			active = widget->isActiveWindow();
	});
	return active;
}


// Gives the client area without the decoration. A window that is gone leaves the default BRect.
BRect
WindowFrame(WindowRef window)
{
	BRect frame;
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			frame = to_rect(widget->geometry());
	});
	return frame;
}


// Qt keeps a tool window above its parent, so being a Qt::Tool child of the owner is what counts
// as floating; the stacking on the screen is not examined.
bool
FloatsAbove(WindowRef floating, WindowRef owner)
{
	bool floats = false;
	in_display([&] {
		QWidget* top = window_widget(floating);
		QWidget* below = window_widget(owner);
		floats = top != NULL && below != NULL && top->parentWidget() == below
			&& top->windowFlags().testFlag(Qt::Tool);
	});
	return floats;
}


ViewRef
FindView(WindowRef window, const std::string& name)
{
	ViewRef found;
	in_display([&] {
		QWidget* widget = window_widget(window);
		if (widget == NULL)
			return;
		QString wanted = QString::fromUtf8(name.c_str());
		// Breadth first, so of several views with the same name the one nearest the window is
		// found.
		std::deque<QWidget*> queue;
		queue.push_back(widget);
		while (!queue.empty()) {
			QWidget* current = queue.front();
			queue.pop_front();
			for (QObject* child : current->children()) {
				QWidget* childWidget = qobject_cast<QWidget*>(child);
				// A child that is a window of its own is skipped together with everything inside
				// it, so its views are found only through its own ref.
				if (childWidget == NULL || childWidget->isWindow())
					continue;
				// A widget with the right name but no view id cannot be addressed by a ref. It is
				// passed over, though its children are still searched.
				if (childWidget->objectName() == wanted
					&& childWidget->property("vorlaView").isValid()) {
					found.window = window.id;
					found.id = childWidget->property("vorlaView").toInt();
					return;
				}
				queue.push_back(childWidget);
			}
		}
	});
	return found;
}


// Gives the entry box inside a text control a ref of its own, so that it can be measured or
// clicked apart from its label. Empty when the box carries no view id.
ViewRef
EntryOf(ViewRef textControl)
{
	ViewRef entry;
	in_display([&] {
		QWidget* widget = input_widget(textControl);
		if (widget != NULL && widget->property("vorlaView").isValid()) {
			entry.window = textControl.window;
			entry.id = widget->property("vorlaView").toInt();
		}
	});
	return entry;
}


// Relative to the parent widget. GeometryIn and GeometryInWindow give the position within
// something further out.
BRect
Geometry(ViewRef view)
{
	BRect frame;
	in_display([&] {
		if (QWidget* widget = view_widget(view))
			frame = to_rect(widget->geometry());
	});
	return frame;
}


BRect
GeometryIn(ViewRef view, ViewRef ancestor)
{
	BRect frame;
	in_display([&] {
		QWidget* widget = view_widget(view);
		QWidget* outer = view_widget(ancestor);
		// mapTo needs `outer` to be above the widget in the same tree; otherwise the default BRect
		// is returned.
		if (widget == NULL || outer == NULL || !outer->isAncestorOf(widget))
			return;
		// The view's corner is carried over to the ancestor's coordinates: a 50 by 20 view at (3,
		// 4) in a box at (10, 20) gives left 13, top 24, right 62, bottom 43.
		QPoint origin = widget->mapTo(outer, QPoint(0, 0));
		frame = to_rect(QRect(origin, widget->size()));
	});
	return frame;
}


BRect
GeometryInWindow(ViewRef view)
{
	BRect frame;
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
		frame = to_rect(QRect(origin, widget->size()));
	});
	return frame;
}


// (-1, -1) means that there is no such view, but also that the widget has no preferred size, as Qt
// reports that with -1 too.
BPoint
SizeHint(ViewRef view)
{
	BPoint size(-1, -1);
	in_display([&] {
		if (QWidget* widget = view_widget(view))
			size = BPoint(widget->sizeHint().width(), widget->sizeHint().height());
	});
	return size;
}


// Looks at the part that takes keys, so a text control yields its contents and not its label. A
// kind of view not handled here yields an empty string.
std::string
Text(ViewRef view)
{
	std::string text;
	in_display([&] {
		QWidget* widget = input_widget(view);
		if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
			text = to_string(edit->text());
		else if (BPrivate::is_text_view(widget))
			text = BPrivate::text_view_text(widget);
		else if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
			text = to_string(plain_label(button->text()));
	});
	return text;
}


std::string
SelectedText(ViewRef view)
{
	std::string text;
	in_display([&] {
		QWidget* widget = input_widget(view);
		if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
			text = to_string(edit->selectedText());
		else if (BPrivate::is_text_view(widget))
			text = BPrivate::text_view_selected_text(widget);
	});
	return text;
}


// Asks the outer widget where Text asks the entry inside. Buttons and group boxes lose their
// mnemonic markers; a plain view's label is returned as stored.
std::string
Label(ViewRef view)
{
	std::string label;
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
			label = to_string(plain_label(button->text()));
		else if (QGroupBox* box = qobject_cast<QGroupBox*>(widget))
			label = to_string(plain_label(box->title()));
		else if (BPrivate::DisplayPlainView* plain
				= dynamic_cast<BPrivate::DisplayPlainView*>(widget))
			label = to_string(plain->Label());
	});
	return label;
}


std::string
ToolTip(ViewRef view)
{
	std::string text;
	in_display([&] {
		if (QWidget* widget = view_widget(view))
			text = to_string(widget->toolTip());
	});
	return text;
}


namespace {

// One fact about a view's widget of kind W, asked in the display's thread;
// false when the view has no such widget.
template<class W>
bool
widget_fact(QWidget* (*find)(ViewRef), ViewRef view, bool (W::*fact)() const)
{
	bool result = false;
	in_display([&] {
		if (W* widget = qobject_cast<W*>(find(view)))
			result = (widget->*fact)();
	});
	return result;
}

}	// namespace


bool
IsChecked(ViewRef view)
{
	return widget_fact(view_widget, view, &QAbstractButton::isChecked);
}


// Asks the entry box of a text control. Qt also reports a widget as disabled when one of its
// ancestors is.
bool
IsEnabled(ViewRef view)
{
	return widget_fact(input_widget, view, &QWidget::isEnabled);
}


// Qt counts a widget as visible only when its ancestors are shown too, so a view in a hidden
// window gives false.
bool
IsVisible(ViewRef view)
{
	return widget_fact(view_widget, view, &QWidget::isVisible);
}


bool
HasFocus(ViewRef view)
{
	return widget_fact(input_widget, view, &QWidget::hasFocus);
}


bool
IsDefaultButton(ViewRef view)
{
	return widget_fact(view_widget, view, &QPushButton::isDefault);
}


// #pragma mark - keys and clicks


void
TypeInto(ViewRef view, const std::string& text)
{
	in_display([&] {
		QWidget* widget = input_widget(view);
		if (widget == NULL)
			return;
		activate(widget);
		// A view that has the focus is not clicked again, because a click would move the caret of
		// a text view.
		if (!widget->hasFocus()) {
			QPoint end(widget->width() - 4, widget->height() / 2);
			QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, end);
			widget->setFocus(Qt::MouseFocusReason);
		}
		// Moves the caret behind the last character without selecting, so that the text is
		// appended wherever the click has put it.
		if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
			edit->end(false);
		QTest::keyClicks(widget, QString::fromUtf8(text.c_str()));
	});
}


// Goes to whichever widget has the focus, as a person's keys would; without one the text is
// dropped.
void
Type(const std::string& text)
{
	in_display([&] {
		QWidget* focus = QApplication::focusWidget();
		if (focus != NULL)
			QTest::keyClicks(focus, QString::fromUtf8(text.c_str()));
	});
}


void
SelectAllAndType(ViewRef view, const std::string& text)
{
	in_display([&] {
		QWidget* widget = input_widget(view);
		if (widget == NULL)
			return;
		activate(widget);
		widget->setFocus(Qt::MouseFocusReason);
		QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
		// Typing nothing would leave the selected text in place, so an empty text is made with
		// Backspace.
		if (text.empty())
			QTest::keyClick(widget, Qt::Key_Backspace);
		else
			QTest::keyClicks(widget, QString::fromUtf8(text.c_str()));
	});
}


namespace {

void
press_key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
	in_display([&] {
		// With no view focused the active window gets the key, so that Escape or a shortcut still
		// arrives.
		QWidget* target = QApplication::focusWidget();
		if (target == NULL)
			target = QApplication::activeWindow();
		if (target != NULL)
			QTest::keyClick(target, (Qt::Key)key, modifiers);
	});
}

}	// namespace


void PressEnter() { press_key(Qt::Key_Return); }
void PressTab() { press_key(Qt::Key_Tab); }
void PressEscape() { press_key(Qt::Key_Escape); }


void
PressShortcut(char key, bool shift)
{
	// Qt has one code per letter, so 's' and 'S' both give Key_S and only `shift` adds the Shift
	// key. Other characters, such as '+', are passed by their own code.
	Qt::Key qtKey = key >= 'a' && key <= 'z' ? (Qt::Key)(Qt::Key_A + key - 'a')
		: key >= 'A' && key <= 'Z' ? (Qt::Key)(Qt::Key_A + key - 'A')
		: (Qt::Key)(unsigned char)key;
	press_key(qtKey, shift ? Qt::ControlModifier | Qt::ShiftModifier
		: Qt::ControlModifier);
}


void
PressShortcut(WindowRef window, char key, bool shift)
{
	ActivateWindow(window);
	PressShortcut(key, shift);
}


// The focus goes to the window itself, so the view that had it sees it leave without another view
// gaining it.
void
MoveFocusAway()
{
	in_display([] {
		QWidget* focus = QApplication::focusWidget();
		if (focus != NULL)
			focus->window()->setFocus(Qt::MouseFocusReason);
	});
}


void
Click(ViewRef view)
{
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		activate(widget);
		QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
			QPoint(widget->width() / 2, widget->height() / 2));
	});
}


// `where` is in the view's own coordinates, and fractions are cut off.
void
ClickAt(ViewRef view, BPoint where)
{
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		activate(widget);
		QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
			QPoint((int)where.x, (int)where.y));
	});
}


void
ActivateWindow(WindowRef window)
{
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			activate(widget);
	});
}


// A plain widget is no window of the display's; it stands for the other
// program's window.
static QPointer<QWidget> sOtherProgram;


void
ActivateOtherProgram()
{
	in_display([] {
		// The pointer clears itself when the widget is deleted, so the window is made again after
		// CloseOtherProgram and reused otherwise.
		if (sOtherProgram == NULL) {
			sOtherProgram = new QWidget(NULL);
			sOtherProgram->setWindowTitle("Another program");
			sOtherProgram->resize(200, 100);
		}
		sOtherProgram->show();
		activate(sOtherProgram);
	});
}


void
CloseOtherProgram()
{
	// Deleting a null pointer does nothing, so this may be called when no such window was opened.
	in_display([] { delete sOtherProgram; });
}


void
MoveWindowAsUser(WindowRef window, BPoint where)
{
	in_display([&] {
		// move() places the frame; the window's frame is its client area.
		if (QWidget* widget = window_widget(window)) {
			// With the client area at (105, 130) and the frame at (101, 104) the decoration is (4,
			// 26). To bring the client area to (200, 200) the frame is moved to (196, 174).
			QPoint decoration = widget->geometry().topLeft() - widget->pos();
			widget->move(QPoint((int)where.x, (int)where.y) - decoration);
		}
	});
}


// `size` is a count of pixels for the client area, so a width of 300 shows in WindowFrame as a
// right that is left plus 299.
void
ResizeWindowAsUser(WindowRef window, BPoint size)
{
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			widget->resize((int)size.x, (int)size.y);
	});
}


// close() sends the widget a close event, which it may refuse; the window can therefore still be
// there afterwards.
void
CloseWindowAsUser(WindowRef window)
{
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			widget->close();
	});
}


// #pragma mark - menus


bool
ChooseMenuItem(WindowRef window, const std::vector<std::string>& path)
{
	bool chosen = false;
	in_display([&] {
		std::vector<QMenu*> opened;
		QMenu* last = NULL;
		QAction* action = open_menus(window, path, opened, &last);
		// A disabled item is not chosen, and an item that leads to a submenu only when it is
		// marked vorlaChoosable. In these cases the function returns false.
		if (action != NULL && action->isEnabled()
			&& (action->menu() == NULL || action->property("vorlaChoosable").toBool()
				|| opened.empty())) {
			if (last == NULL) {
				// An item of the menu bar itself.
				action->trigger();
			} else {
				// A click on the item, as a person chooses it.
				QPoint center = last->actionGeometry(action).center();
				// The click goes through the menu's own mouse handling, which a direct trigger
				// would pass by.
				QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, center);
			}
			hide_menus(opened);
			chosen = true;
			return;
		}
		// A path that fails halfway has left menus open, and they would catch the keys and clicks
		// that follow.
		hide_menus(opened);
	});
	return chosen;
}


std::vector<MenuEntry>
MenuItems(WindowRef window, const std::vector<std::string>& path)
{
	std::vector<MenuEntry> entries;
	in_display([&] {
		std::vector<QMenu*> opened;
		QMenu* last = NULL;
		std::vector<std::string> menus = path;
		// open_menus leaves the last entry of its path unopened, so an empty one is added: File
		// alone becomes File and "", and the File menu itself is opened.
		menus.push_back("");
		open_menus(window, menus, opened, &last);
		// Fewer open menus than names means that the path broke off. For File, Nope only File
		// opens, one against two, and the result stays empty instead of listing File's items.
		if (last != NULL && opened.size() == path.size())
			entries = menu_entries(last);
		hide_menus(opened);
	});
	return entries;
}


// Labels of the display's newest pop-up without the separators. PopUpEntries gives the full
// entries and also covers an entry field's own context menu.
std::vector<std::string>
PopUpItems()
{
	std::vector<std::string> items;
	in_display([&] {
		std::vector<QMenu*> menus = server().PopUps();
		if (menus.empty())
			return;
		for (QAction* action : menus.back()->actions()) {
			if (!action->isSeparator())
				items.push_back(to_string(action->property("vorlaLabel").toString()));
		}
	});
	return items;
}


// The display's newest pop-up menu, else an entry's own context menu.
static QMenu*
open_popup()
{
	std::vector<QMenu*> menus = server().PopUps();
	if (!menus.empty())
		return menus.back();
	return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}


std::vector<MenuEntry>
PopUpEntries()
{
	std::vector<MenuEntry> entries;
	in_display([&] {
		if (QMenu* menu = open_popup())
			entries = menu_entries(menu);
	});
	return entries;
}


void
OpenContextMenu(ViewRef view)
{
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		// In a text control the entry box is the part with a context menu, so the event goes
		// there.
		if (QLineEdit* entry = widget->findChild<QLineEdit*>())
			widget = entry;
		activate(widget);
		// What the window system delivers for the right button.
		const QPoint middle = widget->rect().center();
		QContextMenuEvent event(QContextMenuEvent::Mouse, middle,
			widget->mapToGlobal(middle));
		// sendEvent delivers the event before it returns, which is why the event can live on the
		// stack.
		QApplication::sendEvent(widget, &event);
	});
}


bool
ChoosePopUpItem(const std::string& label)
{
	bool chosen = false;
	in_display([&] {
		std::vector<QMenu*> menus = server().PopUps();
		if (menus.empty())
			return;
		QMenu* menu = menus.back();
		QAction* action = find_action(menu->actions(), label);
		if (action == NULL || !action->isEnabled())
			return;
		// Hidden first, so that the menu is no longer up by the time the item's action runs.
		menu->hide();
		action->trigger();
		chosen = true;
	});
	return chosen;
}


// Closes without choosing anything; false means that no pop-up was open.
bool
ClosePopUp()
{
	bool closed = false;
	in_display([&] {
		if (QMenu* menu = open_popup()) {
			menu->hide();
			closed = true;
		}
	});
	return closed;
}


// #pragma mark - drops, alerts, panels, screenshots


namespace {

// A drag as the desktop's drag source brings it to the window: the events
// go to the window's native side, which finds the widget under the pointer
// as a real drag does; `drop` false leaves the window again without one.
DragAnswer
drag_over(WindowRef window, BPoint where, QMimeData& data, bool drop,
	bool moveProposed = false)
{
	DragAnswer answer;
	in_display([&] {
		QWidget* widget = window_widget(window);
		// The native window exists only once the widget has been given one. Without it the answer
		// keeps its defaults.
		QWindow* native = widget != NULL ? widget->windowHandle() : NULL;
		if (native == NULL)
			return;
		QPoint point((int)where.x, (int)where.y);
		// Shift is how a person asks a file manager for a move.
		Qt::DropActions actions = moveProposed
			? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction;
		Qt::KeyboardModifiers modifiers = moveProposed
			? Qt::ShiftModifier : Qt::NoModifier;
		// Enter, move, then drop or leave is the order of a real drag. All of them carry the same
		// data, actions and modifiers.
		QDragEnterEvent enter(point, actions, &data, Qt::LeftButton,
			modifiers);
		QApplication::sendEvent(native, &enter);
		QDragMoveEvent move(point, actions, &data, Qt::LeftButton, modifiers);
		QApplication::sendEvent(native, &move);
		// The target has to take both events and also settle on an action; accepting the event
		// while the action is ignored counts as a refusal.
		answer.acceptedOnMove = enter.isAccepted() && move.isAccepted()
			&& move.dropAction() != Qt::IgnoreAction;
		if (!drop) {
			QDragLeaveEvent leave;
			QApplication::sendEvent(native, &leave);
			return;
		}
		QDropEvent dropped(QPointF(point), actions, &data, Qt::LeftButton,
			modifiers);
		QApplication::sendEvent(native, &dropped);
		answer.acceptedOnDrop = dropped.isAccepted()
			&& dropped.dropAction() != Qt::IgnoreAction;
		// A target may settle on a move while the pointer is still over it or only at the drop, so
		// either counts.
		answer.moved = dropped.dropAction() == Qt::MoveAction
			|| move.dropAction() == Qt::MoveAction;
		// What Qt proposed, worked out from the offered actions and the modifiers, apart from what
		// the target then chose.
		answer.proposedMove = dropped.proposedAction() == Qt::MoveAction;
	});
	return answer;
}


void
set_file_urls(QMimeData& data, const std::vector<std::string>& paths)
{
	QList<QUrl> urls;
	for (const std::string& path : paths)
		urls.push_back(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
	data.setUrls(urls);
}

}	// namespace


bool
DropFiles(WindowRef window, BPoint where, const std::vector<std::string>& paths)
{
	QMimeData data;
	set_file_urls(data, paths);
	return drag_over(window, where, data, true).acceptedOnDrop;
}


DragAnswer
DragFilesOver(WindowRef window, BPoint where,
	const std::vector<std::string>& paths, bool drop)
{
	QMimeData data;
	set_file_urls(data, paths);
	return drag_over(window, where, data, drop);
}


DragAnswer
DropFilesAskingForAMove(WindowRef window, BPoint where,
	const std::vector<std::string>& paths)
{
	QMimeData data;
	set_file_urls(data, paths);
	return drag_over(window, where, data, true, true);
}


DragAnswer
DropText(WindowRef window, BPoint where, const std::string& text)
{
	QMimeData data;
	data.setText(QString::fromUtf8(text.c_str()));
	return drag_over(window, where, data, true);
}


// Call this before the step that brings up the alert. Each call answers one alert, in the order of
// the calls, and the display thread fills the returned record when that alert shows.
std::shared_ptr<AlertInfo>
AnswerNextAlert(int32 index)
{
	std::shared_ptr<AlertInfo> info = std::make_shared<AlertInfo>();
	std::lock_guard<std::mutex> guard(sAnswerLock);
	sAlertAnswers.push_back(std::make_pair(index, info));
	return info;
}


// For an alert that has no answer arranged. If none becomes visible in time, the record comes back
// with `shown` unset.
AlertInfo
WaitForAlert(bigtime_t timeout)
{
	AlertInfo info;
	WaitFor([&] {
		in_display([&] {
			for (BPrivate::DisplayAlertDialog* alert : server().Alerts()) {
				if (!alert->isVisible())
					continue;
				describe_alert(alert, info);
				return;
			}
		});
		return info.shown;
	}, timeout);
	return info;
}


bool
PressAlertButton(int32 index)
{
	bool pressed = false;
	in_display([&] {
		// Presses in the first alert that has a button with this index, and stops there so that
		// one call presses once.
		for (BPrivate::DisplayAlertDialog* alert : server().Alerts()) {
			if (QPushButton* button = alert->Button(index)) {
				QTest::mouseClick(button, Qt::LeftButton);
				pressed = true;
				return;
			}
		}
	});
	return pressed;
}


bool
PressEscapeInAlert()
{
	bool pressed = false;
	in_display([&] {
		std::vector<BPrivate::DisplayAlertDialog*> alerts = server().Alerts();
		if (alerts.empty())
			return;
		QTest::keyClick(alerts.front(), Qt::Key_Escape);
		pressed = true;
	});
	return pressed;
}


int32
CountAlerts()
{
	int32 count = 0;
	in_display([&] { count = (int32)server().Alerts().size(); });
	return count;
}


std::shared_ptr<PanelInfo>
AnswerNextFilePanel(const std::string& path)
{
	std::vector<std::string> paths;
	// An empty path becomes an empty list, which cancels the panel.
	if (!path.empty())
		paths.push_back(path);
	return AnswerNextFilePanel(paths);
}


std::shared_ptr<PanelInfo>
AnswerNextFilePanel(const std::vector<std::string>& paths)
{
	std::shared_ptr<PanelInfo> info = std::make_shared<PanelInfo>();
	std::lock_guard<std::mutex> guard(sAnswerLock);
	sPanelAnswers.push_back(std::make_pair(paths, info));
	return info;
}


int32
CountShownPanels()
{
	int32 count = 0;
	in_display([&] {
		// A panel can be listed by the display while it is hidden, so only the visible ones count.
		for (BPrivate::DisplayFilePanel* panel : server().Panels()) {
			if (panel->isVisible())
				count++;
		}
	});
	return count;
}


// grab() paints the widget into a picture, so other windows in front of it do not matter. False
// when the window is gone or the file cannot be written.
bool
Screenshot(WindowRef window, const std::string& pngPath)
{
	bool saved = false;
	in_display([&] {
		if (QWidget* widget = window_widget(window))
			saved = widget->grab().save(QString::fromUtf8(pngPath.c_str()), "PNG");
	});
	return saved;
}


std::string
ScreenshotPath(const std::string& name)
{
	std::string test = "outside-a-test";
	if (const testing::TestInfo* info
			= testing::UnitTest::GetInstance()->current_test_info())
		test = std::string(info->test_suite_name()) + "." + info->name();
	std::string file = test + "-" + name + ".png";
	// Parameterised tests have slashes in their names, which would point into directories that do
	// not exist: All/Menu.Opens/0-open.png becomes All_Menu.Opens_0-open.png.
	for (char& c : file) {
		if (c == '/')
			c = '_';
	}
	std::string directory = "screenshots";
	// Fails without harm when the directory is already there.
	mkdir(directory.c_str(), 0755);
	char cwd[4096];
	// An absolute path still holds if the working directory changes before the picture is saved.
	if (getcwd(cwd, sizeof(cwd)) != NULL)
		directory = std::string(cwd) + "/" + directory;
	std::string path = directory + "/" + file;
	// Removes the picture of an earlier run, so that one which fails to save now is missing
	// instead of out of date.
	unlink(path.c_str());
	return path;
}


std::string
ClipboardText()
{
	std::string text;
	in_display([&] { text = to_string(QApplication::clipboard()->text()); });
	return text;
}


bool
ScreenshotAlert(const std::string& pngPath)
{
	bool saved = false;
	in_display([&] {
		std::vector<BPrivate::DisplayAlertDialog*> alerts = server().Alerts();
		if (!alerts.empty())
			saved = alerts.front()->grab().save(QString::fromUtf8(pngPath.c_str()),
				"PNG");
	});
	return saved;
}


void
TurnWheel(ViewRef view, int steps)
{
	in_display([&] {
		QAbstractScrollArea* area
			= dynamic_cast<QAbstractScrollArea*>(view_widget(view));
		if (area == NULL)
			return;
		// A scroll area gets its wheel events through the viewport, so the event is sent there.
		QWidget* target = area->viewport();
		QPoint point(target->width() / 2, target->height() / 2);
		// One notch of a wheel is 120 in Qt's units, so 3 steps send 360. Positive steps turn the
		// wheel away from the person, towards the top of the text.
		QWheelEvent event(QPointF(point), QPointF(target->mapToGlobal(point)),
			QPoint(), QPoint(0, steps * 120), Qt::NoButton, Qt::NoModifier,
			Qt::NoScrollPhase, false);
		QApplication::sendEvent(target, &event);
	});
}


// `key` is written as QKeySequence reads it, for example "Ctrl+End". It goes to the view's own
// widget, not to an entry inside it.
void
PressKeyIn(ViewRef view, const std::string& key)
{
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		activate(widget);
		widget->setFocus(Qt::MouseFocusReason);
		QTest::keySequence(widget,
			QKeySequence(QString::fromStdString(key)));
	});
}


// Runs `call` in the display thread with the view's read-only text widget,
// when it is one.
void
in_long_text(ViewRef view,
	const std::function<void(BPrivate::LongTextWidget& text)>& call)
{
	in_display([&] {
		BPrivate::LongTextWidget* text
			= dynamic_cast<BPrivate::LongTextWidget*>(view_widget(view));
		if (text != NULL)
			call(*text);
	});
}


std::string
TopVisibleLine(ViewRef view)
{
	std::string line;
	in_long_text(view, [&](BPrivate::LongTextWidget& text) {
		std::string_view all(text.Data(), text.Length());
		size_t top = text.FirstVisibleOffset();
		// The top offset may lie inside a line, so its beginning is searched backwards from the
		// character before: in "ab\ncd\nef" with top 4 the break at 2 is found, begin is 3 and the
		// line is "cd". Starting before top keeps a break at top itself from being taken for the
		// line's beginning.
		size_t begin = all.rfind('\n', top == 0 ? 0 : top - 1);
		// With top 0 the line begins at 0 whatever was found, which covers a text that starts with
		// a line break.
		begin = begin == std::string_view::npos || top == 0 ? 0 : begin + 1;
		size_t end = all.find('\n', top);
		line = std::string(all.substr(begin,
			end == std::string_view::npos ? end : end - begin));
	});
	return line;
}


std::vector<std::string>
MarkedLines(ViewRef view)
{
	std::vector<std::string> lines;
	in_long_text(view, [&](BPrivate::LongTextWidget& text) {
		std::string_view all(text.Data(), text.Length());
		// Only a line's first offset is asked for its mark. Empty lines between others are
		// visited, but a break at the very end starts no further line: "a\n" has size 2, and start
		// becomes 2 after "a".
		for (size_t start = 0; start < all.size();) {
			size_t end = all.find('\n', start);
			if (end == std::string_view::npos)
				end = all.size();
			if (text.IsMarked(start))
				lines.emplace_back(all.substr(start, end - start));
			start = end + 1;
		}
	});
	return lines;
}


int32
VisualLineCount(ViewRef view)
{
	int32 lines = 0;
	in_display([&] {
		lines = BPrivate::text_view_visual_line_count(view_widget(view));
	});
	return lines;
}


bool
PixelAt(ViewRef view, BPoint where, rgb_color* color)
{
	bool found = false;
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		QImage image = widget->grab().toImage();
		QPoint point((int)where.x, (int)where.y);
		// Outside the view the result is false and *color keeps its old value.
		if (!image.rect().contains(point))
			return;
		QColor pixel = image.pixelColor(point);
		*color = make_color(pixel.red(), pixel.green(), pixel.blue(), pixel.alpha());
		found = true;
	});
	return found;
}


std::vector<rgb_color>
PixelsAt(ViewRef view, const std::vector<BPoint>& points)
{
	std::vector<rgb_color> colors;
	in_display([&] {
		QWidget* widget = view_widget(view);
		if (widget == NULL)
			return;
		// One picture serves all the points, so the colours belong to the same moment and the view
		// is painted only once.
		QImage image = widget->grab().toImage();
		for (const BPoint& where : points) {
			QPoint point((int)where.x, (int)where.y);
			// A point outside yields transparent black instead of being skipped, so colours and
			// points keep the same indexes. Only a missing view gives an empty result.
			QColor pixel = image.rect().contains(point) ? image.pixelColor(point)
				: QColor(0, 0, 0, 0);
			colors.push_back(make_color(pixel.red(), pixel.green(), pixel.blue(),
				pixel.alpha()));
		}
	});
	return colors;
}


namespace {

std::mutex sHoldLock;
std::condition_variable sHoldChanged;
// What the test has asked for; clearing it lets the display go on.
bool sHolding = false;
// Whether the display thread has arrived in the waiting lambda and is really stopped.
bool sHeld = false;
std::thread sHolder;

}	// namespace


// Stops the display thread inside a call, so that a test can watch work pile up behind it. Until
// ReleaseDisplay, calls that go through in_display do not get their turn.
void
HoldDisplay()
{
	std::unique_lock<std::mutex> guard(sHoldLock);
	// Holds do not nest: a second one changes nothing, and a single release ends both.
	if (sHolding)
		return;
	sHolding = true;
	sHeld = false;
	// in_display keeps its caller until the lambda is done, which here is not before the release,
	// so a thread of its own has to make the call.
	sHolder = std::thread([] {
		in_display([] {
			std::unique_lock<std::mutex> guard(sHoldLock);
			sHeld = true;
			sHoldChanged.notify_all();
			// Waiting gives up the lock, which lets ReleaseDisplay take it and clear sHolding.
			sHoldChanged.wait(guard, [] { return !sHolding; });
		});
	});
	// Returns only once the display is stopped, so that what the test sends next is sure to queue.
	sHoldChanged.wait(guard, [] { return sHeld; });
}


void
ReleaseDisplay()
{
	{
		std::lock_guard<std::mutex> guard(sHoldLock);
		if (!sHolding)
			return;
		sHolding = false;
		sHoldChanged.notify_all();
	}
	// Joined after the lock is given up, because the display's lambda needs that lock to wake.
	// Joining also leaves sHolder free for the next hold, as assigning to a joinable thread
	// terminates the program.
	sHolder.join();
}


// Asked straight from the caller's thread; through in_display it would wait for the very display
// that HoldDisplay has stopped.
size_t
QueuedDisplayCommands()
{
	return server().QueuedCommands();
}


size_t
WaitingTextBytes()
{
	return server().WaitingTextBytes();
}


bool
IsScrolledToEnd(ViewRef scrollView)
{
	bool atEnd = false;
	in_display([&] {
		BPrivate::DisplayScrollView* scroll
			= dynamic_cast<BPrivate::DisplayScrollView*>(view_widget(scrollView));
		if (scroll == NULL)
			return;
		QScrollBar* bar = scroll->Bar();
		// Contents that fit have a maximum of 0, where the value equals the maximum without
		// anything having been scrolled; that case gives false.
		atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
	});
	return atEnd;
}

}	// namespace harness
