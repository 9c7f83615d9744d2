#include "DisplayWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>
#include <math.h>

#include <AppDefs.h>
#include <Entry.h>
#include <InterfaceDefs.h>

#include "DisplayDialogs.h"
#include "DisplayEntryText.h"
#include "DisplayServer.h"
#include "DisplayTextViews.h"

namespace BPrivate {

namespace {

// CustomizeWindowHint switches off Qt's default decorations, so each button has to be asked for. A
// floating window gets no minimize button, and zooming also requires that the window be resizable.
Qt::WindowFlags
qt_flags(const DisplayCreateWindow& create)
{
	Qt::WindowFlags qtFlags = create.floating ? Qt::Tool : Qt::Window;
	qtFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
	if (create.closable)
		qtFlags |= Qt::WindowCloseButtonHint;
	if (create.minimizable && !create.floating)
		qtFlags |= Qt::WindowMinimizeButtonHint;
	if (create.zoomable && create.resizable)
		qtFlags |= Qt::WindowMaximizeButtonHint;
	if (create.onTop)
		qtFlags |= Qt::WindowStaysOnTopHint;
	return qtFlags;
}


// Keys a focused text field keeps for itself even with Ctrl held.
bool
is_editing_key(int key)
{
	switch (key) {
		case Qt::Key_A: case Qt::Key_C: case Qt::Key_V: case Qt::Key_X:
		case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_Left: case Qt::Key_Right:
		case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Backspace:
		case Qt::Key_Delete:
			return true;
	}
	return false;
}


bool
is_text_widget(QWidget* widget)
{
	return qobject_cast<QLineEdit*>(widget) != NULL
		|| is_text_view(widget);
}

}	// namespace


DisplayWindow::DisplayWindow(int32 id, const DisplayCreateWindow& create)
	:
	QWidget(NULL, qt_flags(create)),
	fId(id),
	fTarget(create.target),
	fResizable(create.resizable),
	fWidthResizable(create.resizable && create.widthResizable),
	fHeightResizable(create.resizable && create.heightResizable),
	fLimits{0, QWIDGETSIZE_MAX, 0, QWIDGETSIZE_MAX},
	fApplying(false),
	fShownOnce(false)
{
	setAttribute(Qt::WA_DeleteOnClose, false);
	setAcceptDrops(true);
	// The window itself holds the focus until the user picks a view, so
	// that a new window has no focused view; it takes none from clicks, so
	// a click on a view that is not navigable leaves the focus where it is.
	setFocusPolicy(Qt::NoFocus);
}


void
DisplayWindow::SetFrame(const BRect& frame)
{
	fApplying = true;
	int width = (int)lroundf(frame.Width()) + 1;
	int height = (int)lroundf(frame.Height()) + 1;
	if (width < 1)
		width = 1;
	if (height < 1)
		height = 1;
	_ConstrainSize(width, height);
	setGeometry((int)lroundf(frame.left), (int)lroundf(frame.top), width, height);
	fApplying = false;
}


void
DisplayWindow::SetSizeLimits(const DisplayWindowSizeLimits& limits)
{
	fLimits = limits;
	_ConstrainSize(width(), height());
}


// What the user may do to the window's size: a dimension that is not
// resizable stays as the window set it, the others keep within the limits.
void
DisplayWindow::_ConstrainSize(int width, int height)
{
	const float kLargest = QWIDGETSIZE_MAX - 1;
	auto pixels = [kLargest](float frameUnits) {
		return (int)lroundf(std::clamp(frameUnits, 0.0f, kLargest)) + 1;
	};
	QSize least(pixels(fLimits.minWidth), pixels(fLimits.minHeight));
	QSize largest(pixels(fLimits.maxWidth), pixels(fLimits.maxHeight));
	if (!fWidthResizable) {
		least.setWidth(width);
		largest.setWidth(width);
	}
	if (!fHeightResizable) {
		least.setHeight(height);
		largest.setHeight(height);
	}
	setMinimumSize(least);
	setMaximumSize(largest);
}


void
DisplayWindow::Send(BMessage& message) const
{
	display_send(fTarget, message);
}


void
DisplayWindow::Watch(QWidget* widget)
{
	widget->installEventFilter(this);
	// A text widget would take a dropped file as text. Refusing the drop there lets it reach the
	// window, whose dropEvent() sends it as refs.
	if (is_text_widget(widget))
		widget->setAcceptDrops(false);
}


// setParent() hides a widget and may move it, so visibility and geometry are saved first and put
// back. Passing the window flags keeps it a top-level window instead of a child inside the owner.
void
DisplayWindow::SetSubsetOwner(QWidget* owner)
{
	bool visible = isVisible();
	QRect frame = geometry();
	fApplying = true;
	setParent(owner, windowFlags());
	setGeometry(frame);
	fApplying = false;
	if (visible)
		show();
}


void
DisplayWindow::ShowWindow()
{
	// Just the first showing resets the focus; hiding and showing the window later keeps the view
	// the user picked.
	if (!fShownOnce) {
		fShownOnce = true;
		setFocus(Qt::OtherFocusReason);
	}
	fApplying = true;
	show();
	fApplying = false;
}


void
DisplayWindow::closeEvent(QCloseEvent* event)
{
	// The window decides: QuitRequested() in its own thread.
	event->ignore();
	BMessage quit(B_QUIT_REQUESTED);
	Send(quit);
}


void
DisplayWindow::moveEvent(QMoveEvent* event)
{
	QWidget::moveEvent(event);
	if (fApplying || !isVisible())
		return;
	BMessage moved(kMsgDisplayMoved);
	// geometry() leaves out the title bar and border, matching what SetFrame() sets.
	moved.AddPoint("where", BPoint(geometry().x(), geometry().y()));
	Send(moved);
}


void
DisplayWindow::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	if (fApplying || !isVisible())
		return;
	BMessage resized(kMsgDisplayResized);
	// The reverse of SetFrame(): 100 pixels are reported as a width of 99.
	resized.AddFloat("width", width() - 1);
	resized.AddFloat("height", height() - 1);
	Send(resized);
}


void
DisplayWindow::changeEvent(QEvent* event)
{
	QWidget::changeEvent(event);
	if (event->type() != QEvent::ActivationChange)
		return;
	BMessage activated(kMsgDisplayActivated);
	activated.AddBool("active", isActiveWindow());
	Send(activated);
	if (isActiveWindow())
		_RaiseAlert();
}


// The window's thread waits for the answer of an alert of its: a click on
// the window brings that alert to the front, which is all the window can do.
void
DisplayWindow::_RaiseAlert()
{
	for (DisplayAlertDialog* alert : DisplayServer::Get().Alerts()) {
		if (alert->Owner() == fId && alert->isVisible()) {
			alert->raise();
			alert->activateWindow();
			return;
		}
	}
}


void
DisplayWindow::keyPressEvent(QKeyEvent* event)
{
	if (!_HandleKey(event))
		QWidget::keyPressEvent(event);
}


void
DisplayWindow::SetDropTypes(QWidget* widget,
	const std::vector<std::string>& types)
{
	DisplayDropTarget::SetTypes(widget, types);
}


void
DisplayWindow::dragEnterEvent(QDragEnterEvent* event)
{
	_AnswerDrag(event);
}


void
DisplayWindow::dragMoveEvent(QDragMoveEvent* event)
{
	_AnswerDrag(event);
}


void
DisplayWindow::dragLeaveEvent(QDragLeaveEvent*)
{
	fDrop.Forget();
}


// Refused explicitly at every move: Qt starts a move accepted when the one
// before was. What is taken is taken as a copy: a file manager that was
// told of a move would take the dropped file away.
void
DisplayWindow::_AnswerDrag(QDragMoveEvent* event)
{
	if (fDrop.AnswerAt(this, event->position().toPoint(), event->mimeData())
			== DisplayDropTarget::kRefused
		|| (event->possibleActions() & Qt::CopyAction) == 0) {
		event->setDropAction(Qt::IgnoreAction);
		event->ignore();
	} else {
		event->setDropAction(Qt::CopyAction);
		event->accept();
	}
}


void
DisplayWindow::dropEvent(QDropEvent* event)
{
	DisplayDropTarget::Answer answer = fDrop.AnswerAt(this,
		event->position().toPoint(), event->mimeData());
	if ((event->possibleActions() & Qt::CopyAction) == 0)
		answer = DisplayDropTarget::kRefused;
	if (answer == DisplayDropTarget::kFiles)
		_DropFiles(event);
	else if (answer == DisplayDropTarget::kText)
		_DropText(event);
	else {
		event->setDropAction(Qt::IgnoreAction);
		event->ignore();
	}
	fDrop.Forget();
}


void
DisplayWindow::_DropFiles(QDropEvent* event)
{
	BMessage drop(B_SIMPLE_DATA);
	for (const std::string& path : fDrop.Paths()) {
		entry_ref ref;
		if (get_ref_for_path(path.c_str(), &ref) == B_OK)
			drop.AddRef("refs", &ref);
	}
	QPoint global = mapToGlobal(event->position().toPoint());
	drop._SetDropPoint(BPoint(global.x(), global.y()));
	event->setDropAction(Qt::CopyAction);
	event->accept();
	Send(drop);
}


void
DisplayWindow::_DropText(QDropEvent* event)
{
	QPoint where = event->position().toPoint();
	QLineEdit* entry = DisplayDropTarget::TextEntryAt(this, where);
	entry->setCursorPosition(entry->cursorPositionAt(entry->mapFrom(this,
		where)));
	// As typed: the entry reports the edit to its window.
	entry->insert(event->mimeData()->text());
	event->setDropAction(Qt::CopyAction);
	event->accept();
}


bool
DisplayWindow::eventFilter(QObject* watched, QEvent* event)
{
	switch (event->type()) {
		case QEvent::KeyPress:
			return _HandleKey(static_cast<QKeyEvent*>(event));
		case QEvent::FocusIn:
		case QEvent::FocusOut:
		{
			int32 view = _ViewOf(watched);
			if (view <= 0)
				break;
			// A menu opening or another window coming to the front does not
			// take the focus from the view: the user has not left it.
			Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
			if (event->type() == QEvent::FocusOut
				&& (reason == Qt::PopupFocusReason
					|| reason == Qt::ActiveWindowFocusReason))
				break;
			BMessage focus(kMsgDisplayFocus);
			focus.AddInt32("view", view);
			focus.AddBool("focused", event->type() == QEvent::FocusIn);
			if (QLineEdit* edit = qobject_cast<QLineEdit*>(watched))
				focus.AddString("text",
					entry_text_from_display(edit->text()).c_str());
			Send(focus);
			break;
		}
		default:
			break;
	}
	return QWidget::eventFilter(watched, event);
}


bool
DisplayWindow::_HandleKey(QKeyEvent* event)
{
	QWidget* focus = QApplication::focusWidget();
	if (focus != NULL && focus->window() != this)
		focus = NULL;
	bool control = (event->modifiers() & Qt::ControlModifier) != 0;
	int key = event->key();

	if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !control) {
		if (text_view_is_editable(focus))
			return false;
		BMessage enter(kMsgDisplayEnter);
		enter.AddInt32("view", focus != NULL ? _ViewOf(focus) : 0);
		Send(enter);
		return true;
	}
	if (key == Qt::Key_Escape && !control) {
		BMessage escape(kMsgDisplayShortcut);
		escape.AddInt32("key", kDisplayEscapeKey);
		escape.AddInt32("modifiers", 0);
		Send(escape);
		return true;
	}
	// Function keys are shortcuts with or without Ctrl.
	uint32 shortcut = 0;
	if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
		shortcut = B_F1_KEY + (key - Qt::Key_F1);
	else if (!control)
		return false;
	else if (focus != NULL && is_text_widget(focus) && is_editing_key(key))
		return false;
	else if (key >= Qt::Key_A && key <= Qt::Key_Z)
		shortcut = 'a' + (key - Qt::Key_A);
	else if (key >= Qt::Key_0 && key <= Qt::Key_9)
		shortcut = '0' + (key - Qt::Key_0);
	else if (key > 0x20 && key < 0x7f)
		shortcut = (char)key;
	if (shortcut == 0)
		return false;

	BMessage message(kMsgDisplayShortcut);
	message.AddInt32("key", (int32)shortcut);
	uint32 modifiers = control ? kDisplayCommandKey : 0;
	if ((event->modifiers() & Qt::ShiftModifier) != 0)
		modifiers |= kDisplayShiftKey;
	if ((event->modifiers() & Qt::AltModifier) != 0)
		modifiers |= kDisplayOptionKey;
	message.AddInt32("modifiers", (int32)modifiers);
	Send(message);
	return true;
}


// The event may come from an inner widget without an id, such as a scroll area's viewport, so the
// nearest ancestor that has one is used. 0 means no view, also for the window itself.
int32
DisplayWindow::_ViewOf(QObject* object) const
{
	for (; object != NULL && object != this; object = object->parent()) {
		QVariant id = object->property("vorlaView");
		if (id.isValid())
			return id.toInt();
	}
	return 0;
}

}	// namespace BPrivate
