/*
 * Carries out display commands on the Qt widgets. DisplayServer::_Apply() makes an interpreter for
 * each command, and std::visit picks the operator() that fits its payload. The operators find
 * windows, views and panels by id in the server's tables, which outlive the interpreter and must
 * be kept in step with the widgets as these come and go. What the user does travels the other way,
 * as messages sent from Qt signal handlers to the window or to a target.
 */
#include "DisplayServer.h"

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "DisplayDialogs.h"
#include "DisplayEntryText.h"
#include "DisplayPeakView.h"
#include "DisplayPushButton.h"
#include "DisplayTextViews.h"
#include "DisplayViews.h"
#include "DisplayWindow.h"

// The command interpreter: what each display command does to the widgets.
// It runs in the display thread only.

namespace BPrivate {

namespace {

// The limit given to WaitForMenus() as a menu opens; bigtime_t counts microseconds, so this is
// half a second.
const bigtime_t kMenusBeginningTimeout = 500000;
// Hidden panels kept for the next ones; more are open at once only when
// several windows show a panel together.
const size_t kSparePanelCount = 2;

// Both cases of a letter give one key: 's' and 'S' are Key_S. Shift comes from the item's
// modifiers, not from the case. Other ASCII characters have the same code in Qt::Key.
Qt::Key
qt_key(char shortcut)
{
	if (shortcut >= 'a' && shortcut <= 'z')
		return (Qt::Key)(Qt::Key_A + (shortcut - 'a'));
	if (shortcut >= 'A' && shortcut <= 'Z')
		return (Qt::Key)(Qt::Key_A + (shortcut - 'A'));
	return (Qt::Key)(unsigned char)shortcut;
}


// Qt menus draw what follows a tab at the right, as a shortcut: "Save" with 's' reads "Save", then
// Ctrl+S. This is text only; no shortcut is set on the action, so the key does not trigger it.
QString
menu_text(const DisplayMenuItem& item)
{
	QString text = qt_label(item.label);
	if (item.shortcut != 0) {
		QKeyCombination combination(Qt::ControlModifier, qt_key(item.shortcut));
		if ((item.modifiers & kDisplayShiftKey) != 0)
			combination = QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier,
				qt_key(item.shortcut));
		text += QLatin1Char('\t')
			+ QKeySequence(combination).toString(QKeySequence::NativeText);
	}
	return text;
}


bool
takes_base_color(QWidget* widget)
{
	return qobject_cast<QLineEdit*>(widget) != NULL || is_text_view(widget);
}


void
set_base_color(QWidget* widget, rgb_color color)
{
	if (is_text_view(widget)) {
		text_view_set_background(widget, color);
		return;
	}
	// Changes a copy of the widget's palette, so that its other roles keep their colours.
	QPalette palette = widget->palette();
	palette.setColor(QPalette::Base, QColor(color.red, color.green, color.blue));
	widget->setPalette(palette);
}


// A right click in the entry sends its window the click's point on the
// screen; the window answers with the menu to show.
void
set_context_menu_from_window(QLineEdit* edit, DisplayWindow* window, int32 id,
	bool fromWindow)
{
	// Without this, a repeated command would connect a second handler and each right click would
	// send two requests. With fromWindow false, the entry's own menu comes back.
	QObject::disconnect(edit, &QWidget::customContextMenuRequested, NULL, NULL);
	edit->setContextMenuPolicy(fromWindow ? Qt::CustomContextMenu
		: Qt::DefaultContextMenu);
	if (!fromWindow)
		return;
	QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
		[edit, window, id](const QPoint& where) {
			const QPoint global = edit->mapToGlobal(where);
			BMessage request(kMsgDisplayContextMenu);
			request.AddInt32("view", id);
			request.AddPoint("where", BPoint(global.x(), global.y()));
			window->Send(request);
		});
}


// The entry's own context menu items above the window's, acting on the entry
// as in its own menu; they go with the menu.
void
prepend_edit_items(QMenu* menu, QWidget* widget)
{
	QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
	if (edit == NULL)
		return;
	QMenu* own = edit->createStandardContextMenu();
	// NULL for an empty menu: insertActions() then appends, and no separator is needed.
	QAction* first = menu->actions().value(0, NULL);
	menu->insertActions(first, own->actions());
	if (first != NULL)
		menu->insertSeparator(first);
	// The inserted actions belong to `own`, which therefore has to live as long as the menu that
	// shows them.
	QObject::connect(menu, &QObject::destroyed, own, &QObject::deleteLater);
}


// Fills a QMenu from a list of items and calls itself for submenus. The caller owns the submenus
// map, which keeps each submenu under its id so that a later fill finds the same object. The
// builder itself is needed only during the fill.
struct MenuBuilder {
	DisplayWindow*	window;
	std::function<void(int32 item)> chosen;
	std::map<int32, QPointer<QMenu>>* submenus;

	void Fill(QMenu* menu, const std::vector<DisplayMenuItem>& items)
	{
		// Deletes the actions that the menu owns; those of submenus belong to the submenus and can
		// be added again.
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
				// A submenu has the same action at every fill, so the handler of the last fill
				// must go, or one choice would be reported twice.
				QObject::disconnect(action, &QAction::triggered, NULL, NULL);
				menu->addAction(action);
				// setTitle() has already put the bare label on this action; menu_text() adds the
				// shortcut.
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
			// A submenu item without a message only opens its submenu.
			if (!item.hasSubmenu || item.hasMessage) {
				int32 id = item.id;
				// A copy for the handler: naming the member in the lambda would capture `this`,
				// and the builder is gone when the user chooses.
				auto chosenCall = chosen;
				QObject::connect(action, &QAction::triggered, action,
					[chosenCall, id] { chosenCall(id); });
			}
		}
	}

	// Finds the submenu of this id or makes one. The QPointer turns null when Qt deletes the menu,
	// for instance with its parent, and a new menu then takes its place. The parent counts only
	// for a menu made here.
	QMenu* Submenu(int32 id, QWidget* parent)
	{
		QPointer<QMenu>& menu = (*submenus)[id];
		if (menu.isNull())
			menu = new DisplayMenuWidget(parent);
		return menu.data();
	}
};

}	// namespace


// One command at a time; each payload kind has its own operator().
class DisplayInterpreter {
public:
	DisplayInterpreter(DisplayServer& server, const DisplayCommand& command)
		:
		fServer(server),
		fWindowId(command.window),
		fViewId(command.view)
	{
	}

	void operator()(DisplayCall& call)
	{
		// Run before the reply is answered, so that a caller who waits on it finds the work done.
		call.call();
		call.reply->Answer(1);
	}

	void operator()(DisplayCreateWindow& create);
	void operator()(DisplayDestroyWindow&) { _DestroyWindow(fWindowId); }
	void operator()(DisplayWindowTitle& title)
	{
		if (DisplayWindow* window = _Window()) {
			window->setWindowTitle(QString::fromUtf8(title.title.c_str()));
			window->setObjectName(QString::fromUtf8(title.title.c_str()));
		}
	}
	void operator()(DisplayWindowFrame& frame)
	{
		if (DisplayWindow* window = _Window())
			window->SetFrame(frame.frame);
	}
	void operator()(DisplayWindowSizeLimits& limits)
	{
		if (DisplayWindow* window = _Window())
			window->SetSizeLimits(limits);
	}
	void operator()(DisplayWindowShow&)
	{
		if (DisplayWindow* window = _Window())
			window->ShowWindow();
	}
	void operator()(DisplayWindowHide&)
	{
		if (DisplayWindow* window = _Window())
			window->hide();
	}
	void operator()(DisplayWindowActivate& activate)
	{
		DisplayWindow* window = _Window();
		// A command with `active` false does nothing: the window is not lowered.
		if (window != NULL && activate.active) {
			window->raise();
			window->activateWindow();
		}
	}
	void operator()(DisplayWindowSubset& subset);
	void operator()(DisplayWindowMenusReady& ready)
	{
		// Only the latest token of a window is kept; the menu handler in the menu bar operator
		// below waits for the one it sent.
		fServer.fMenusReady[fWindowId] = ready.token;
	}

	void operator()(DisplayCreateView& create);
	void operator()(DisplayDestroyView&) { _DestroyView(fViewId); }
	void operator()(DisplayViewFrame& frame)
	{
		if (QWidget* widget = _View())
			widget->setGeometry(qt_rect(frame.frame));
	}
	void operator()(DisplayViewHidden& hidden)
	{
		if (QWidget* widget = _View())
			widget->setVisible(!hidden.hidden);
	}
	void operator()(DisplayViewLabel& label);
	void operator()(DisplayViewText& text);
	void operator()(DisplayViewValue& value)
	{
		if (QAbstractButton* button = qobject_cast<QAbstractButton*>(_View()))
			button->setChecked(value.value != 0);
	}
	void operator()(DisplayViewEnabled& enabled)
	{
		if (QWidget* widget = _View())
			set_enabled_keeping_focus(widget, enabled.enabled);
	}
	void operator()(DisplayViewToolTip& toolTip)
	{
		if (QWidget* widget = _View())
			widget->setToolTip(QString::fromStdString(toolTip.text));
	}
	void operator()(DisplayDropTypes& types)
	{
		// A view id of 0 means the window itself.
		QWidget* widget = fViewId != 0 ? _View() : _Window();
		if (widget != NULL)
			DisplayWindow::SetDropTypes(widget, types.types);
	}
	void operator()(DisplayViewColor& color);
	void operator()(DisplayViewDefault& isDefault)
	{
		if (QPushButton* button = qobject_cast<QPushButton*>(_View()))
			button->setDefault(isDefault.isDefault);
	}
	void operator()(DisplayViewDrawing& drawing);
	void operator()(DisplayViewFont& font)
	{
		if (QWidget* widget = _View())
			widget->setFont(qt_font(font.font));
	}
	void operator()(DisplayViewFocus& focus);
	void operator()(DisplayViewPeaks& peaks)
	{
		if (DisplayPeakView* view = dynamic_cast<DisplayPeakView*>(_View()))
			view->SetPeaks(peaks.peaks);
	}

	void operator()(DisplayTextAppend& append)
	{
		if (QWidget* widget = _TextView())
			text_view_append(widget, append);
	}
	void operator()(DisplayTextReplaceTail& replace)
	{
		if (QWidget* widget = _TextView())
			text_view_replace_tail(widget, replace);
	}
	void operator()(DisplayTextDrop& drop)
	{
		if (QWidget* widget = _TextView())
			text_view_drop(widget, drop);
	}
	void operator()(DisplayTextRect& rect)
	{
		if (QWidget* widget = _TextView())
			text_view_set_rect(widget, rect);
	}
	void operator()(DisplayTextScroll& scroll)
	{
		if (QWidget* widget = _TextView())
			text_view_scroll(widget, scroll);
	}
	void operator()(DisplayTextEditable& editable)
	{
		QWidget* widget = _View();
		if (widget != NULL && is_text_view(widget))
			text_view_set_editable(widget, editable);
		else if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
			edit->setReadOnly(!editable.editable);
	}
	void operator()(DisplayEntryContextMenu& menu)
	{
		QLineEdit* edit = qobject_cast<QLineEdit*>(_View());
		if (edit != NULL && _Window() != NULL)
			set_context_menu_from_window(edit, _Window(), fViewId,
				menu.fromWindow);
	}
	void operator()(DisplayTextTabWidth& width)
	{
		if (QWidget* widget = _TextView())
			text_view_set_tab_width(widget, width);
	}
	void operator()(DisplayTextCopy&)
	{
		if (QWidget* widget = _TextView())
			text_view_copy(widget);
	}
	void operator()(DisplayTextHighlight& highlight)
	{
		if (QWidget* widget = _TextView())
			text_view_set_highlight(widget, highlight);
	}
	void operator()(DisplayTextMarks& marks)
	{
		if (QWidget* widget = _TextView())
			text_view_add_marks(widget, marks);
	}
	void operator()(DisplayTextSelect& select)
	{
		// An entry's selection is a start and a length in int: 3 to 8 becomes start 3, length 5.
		// An end before the start gives length 0, and larger values are cut to INT32_MAX.
		QWidget* widget = _View();
		if (widget != NULL && is_text_view(widget))
			text_view_select(widget, select);
		else if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
			edit->setSelection((int)std::min(select.start, (int64)INT32_MAX),
				(int)std::clamp(select.end - select.start, (int64)0,
					(int64)INT32_MAX));
	}

	void operator()(DisplayMenuBarItems& items);
	void operator()(DisplayPopUpOpen& open);
	void operator()(DisplayAlertShow& show);
	void operator()(DisplayPanelCreate& create)
	{
		// An id that already has a live panel keeps it, and the command is dropped.
		if (_Panel(create.id) != NULL || !create.panel)
			return;
		std::vector<QPointer<DisplayFilePanel>>& spares = fServer.fSparePanels;
		// A spare that Qt has deleted meanwhile reads as null and is passed over.
		for (auto spare = spares.begin(); spare != spares.end(); ++spare) {
			if (*spare && (*spare)->CanServe(*create.panel)) {
				// The plain pointer is taken before erase(), which invalidates `spare`.
				DisplayFilePanel* panel = spare->data();
				spares.erase(spare);
				panel->Serve(create.id, create.panel);
				fServer.fPanels[create.id] = panel;
				return;
			}
		}
		fServer.fPanels[create.id] = new DisplayFilePanel(create.id,
			create.panel);
	}
	void operator()(DisplayPanelUpdate& update)
	{
		DisplayFilePanel* panel = _Panel(update.id);
		if (panel != NULL && update.panel)
			panel->Update(update.panel, update.setDirectory);
	}
	void operator()(DisplayPanelShow& show)
	{
		if (DisplayFilePanel* panel = _Panel(show.id))
			panel->ShowPanel(fServer.Window(show.owner));
	}
	void operator()(DisplayPanelHide& hide)
	{
		if (DisplayFilePanel* panel = _Panel(hide.id))
			panel->HidePanel();
	}
	void operator()(DisplayPanelDestroy& destroy)
	{
		if (DisplayFilePanel* panel = _Panel(destroy.id)) {
			panel->Retire();
			std::vector<QPointer<DisplayFilePanel>>& spares
				= fServer.fSparePanels;
			// Spares deleted meanwhile are removed before counting, so that they do not use up the
			// places of live ones.
			spares.erase(std::remove(spares.begin(), spares.end(),
				QPointer<DisplayFilePanel>()), spares.end());
			if (spares.size() < kSparePanelCount)
				spares.push_back(panel);
			else
				panel->deleteLater();
		}
		// Done even when the panel itself is gone, so that no dead entry stays under the id.
		fServer.fPanels.erase(destroy.id);
	}

private:
	DisplayWindow* _Window() const { return fServer.Window(fWindowId); }
	QWidget* _View() const { return fServer.View(fViewId); }
	// NULL for a view of another kind too, so a text command sent to one has no effect.
	QWidget* _TextView() const
	{
		QWidget* widget = _View();
		return widget != NULL && is_text_view(widget) ? widget : NULL;
	}
	// NULL for an unknown id as well as for a panel deleted since it was entered.
	DisplayFilePanel* _Panel(int32 id) const
	{
		auto found = fServer.fPanels.find(id);
		return found != fServer.fPanels.end() ? found->second.data() : NULL;
	}
	void _DestroyView(int32 id);
	void _DestroyWindow(int32 id);

	DisplayServer&	fServer;
	int32			fWindowId;
	int32			fViewId;
};


void
DisplayServer::_Apply(DisplayCommand& command)
{
	DisplayInterpreter interpreter(*this, command);
	std::visit(interpreter, command.payload);
}


void
DisplayInterpreter::operator()(DisplayCreateWindow& create)
{
	DisplayWindow* window = new DisplayWindow(fWindowId, create);
	window->setWindowTitle(QString::fromUtf8(create.title.c_str()));
	window->setObjectName(QString::fromUtf8(create.title.c_str()));
	window->SetFrame(create.frame);
	fServer.fWindows[fWindowId] = window;
	// Windows that asked to float over this one before it existed wait under its id. They are tied
	// to it now, and those gone in the meantime are skipped. The new window is in fWindows by
	// then, so later requests find it directly.
	auto pending = fServer.fPendingSubsets.equal_range(fWindowId);
	for (auto floating = pending.first; floating != pending.second; ++floating) {
		if (DisplayWindow* member = fServer.Window(floating->second))
			member->SetSubsetOwner(window);
	}
	fServer.fPendingSubsets.erase(fWindowId);
}


void
DisplayInterpreter::operator()(DisplayWindowSubset& subset)
{
	DisplayWindow* window = _Window();
	if (window == NULL)
		return;
	// A window may join the subset of one that has not reached the display
	// yet (an options window runs before its owner is shown).
	if (subset.owner != 0 && fServer.Window(subset.owner) == NULL)
		fServer.fPendingSubsets.insert(std::make_pair(subset.owner, fWindowId));
	else
		window->SetSubsetOwner(fServer.Window(subset.owner));
}


void
DisplayInterpreter::operator()(DisplayCreateView& create)
{
	DisplayWindow* window = _Window();
	// A parent id of 0 puts the view directly into its window.
	QWidget* parent = create.parent != 0 ? fServer.View(create.parent) : window;
	if (window == NULL || parent == NULL) {
		// The view will never exist, so the server need not hold text for it.
		fServer.ForgetPendingText({fViewId}, 0);
		return;
	}

	// A local copy for the signal handlers below, which run long after this interpreter is gone
	// and so cannot read its members.
	int32 id = fViewId;
	QWidget* widget = NULL;
	switch (create.kind) {
		case kDisplayButton:
		{
			QPushButton* button = new DisplayPushButton(qt_label(create.label),
				parent);
			button->setAutoDefault(false);
			// A click presses it and leaves the focus where it was; Tab
			// still reaches it.
			button->setFocusPolicy(Qt::TabFocus);
			button->setDefault(create.isDefault);
			QObject::connect(button, &QPushButton::clicked, button, [window, id] {
				BMessage clicked(kMsgDisplayClicked);
				clicked.AddInt32("view", id);
				// A push button has no state to report, so the value is 0 at every click.
				clicked.AddInt32("value", 0);
				window->Send(clicked);
			});
			widget = button;
			break;
		}
		case kDisplayCheckBox:
		case kDisplayRadioButton:
		{
			// The casts give both branches of the conditional one type.
			QAbstractButton* button = create.kind == kDisplayCheckBox
				? (QAbstractButton*)new QCheckBox(parent)
				: (QAbstractButton*)new DisplayRadioButton(parent);
			button->setText(qt_label(create.label));
			button->setChecked(create.checked);
			// clicked() reports the user's own clicks, whereas toggled() would also fire for
			// setChecked(). So a value set by command is not echoed to the window, and a radio
			// button that goes off because its neighbour was chosen sends nothing.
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
			edit->setText(entry_text_to_display(create.label));
			edit->setReadOnly(create.readOnly);
			// Emitted for the user's edits but not for setText(), so text that came from the
			// window is not sent back to it.
			QObject::connect(edit, &QLineEdit::textEdited, edit,
				[window, id](const QString& text) {
					BMessage changed(kMsgDisplayTextChanged);
					changed.AddInt32("view", id);
					changed.AddString("text",
						entry_text_from_display(text).c_str());
					window->Send(changed);
				});
			widget = edit;
			break;
		}
		case kDisplayTextView:
			widget = text_view_create(create, parent, window, id);
			break;
		case kDisplayScrollView:
		{
			DisplayScrollView* scroll = new DisplayScrollView(parent);
			if (!create.verticalBar)
				scroll->Bar()->hide();
			widget = scroll;
			break;
		}
		case kDisplayBox:
		{
			DisplayBox* box = new DisplayBox(parent);
			box->setTitle(qt_label(create.label));
			box->setFlat(create.flat);
			widget = box;
			break;
		}
		case kDisplayPeakView:
			widget = new DisplayPeakView(parent);
			break;
		case kDisplayMenuBar:
		{
			QMenuBar* bar = new QMenuBar(parent);
			// Keeps the bar a widget inside its window on platforms that would move it to a menu
			// bar of their own.
			bar->setNativeMenuBar(false);
			widget = bar;
			break;
		}
		// A kind without a case of its own becomes a plain view as well; only the text control
		// hands over its label.
		case kDisplayTextControl:
		case kDisplayPlainView:
		default:
		{
			DisplayPlainView* view = new DisplayPlainView(parent, window, id);
			if (create.kind == kDisplayTextControl)
				view->SetLabel(create.label);
			widget = view;
			break;
		}
	}

	// Views the keyboard does not navigate to: text views still take the
	// focus from a click (to select and copy), controls never.
	if (!create.navigable) {
		if (create.kind == kDisplayTextView)
			widget->setFocusPolicy(Qt::ClickFocus);
		else if (create.kind == kDisplayButton
			|| create.kind == kDisplayCheckBox
			|| create.kind == kDisplayRadioButton)
			widget->setFocusPolicy(Qt::NoFocus);
	}
	widget->setObjectName(QString::fromUtf8(create.name.c_str()));
	widget->setProperty("vorlaView", id);
	widget->setFont(qt_font(create.font));
	widget->setEnabled(create.enabled);
	// A plain view takes the colour with its transparent flag. Entries and text views take only an
	// opaque colour, as their Base; the other kinds keep the look of the style.
	if (create.hasColor) {
		if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
			view->SetViewColor(create.color, create.transparent);
		else if (!create.transparent && takes_base_color(widget))
			set_base_color(widget, create.color);
	}
	widget->setGeometry(qt_rect(create.frame));
	window->Watch(widget);
	if (!create.dropTypes.empty())
		DisplayWindow::SetDropTypes(widget, create.dropTypes);
	// From here on commands find the view by its id. The window id stored with it lets
	// _DestroyWindow() remove the entry.
	fServer.fViews[id] = DisplayServer::ViewEntry{widget, create.kind, fWindowId};
	if (!create.toolTip.empty())
		widget->setToolTip(QString::fromStdString(create.toolTip));
	// Comes last, when geometry, font and colours are in place. It is needed for visible views
	// too: Qt does not show a child added to a window that is already on the screen.
	widget->setVisible(!create.hidden);
}


void
DisplayInterpreter::operator()(DisplayViewLabel& label)
{
	QWidget* widget = _View();
	if (QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
		button->setText(qt_label(label.label));
	else if (QGroupBox* box = qobject_cast<QGroupBox*>(widget))
		box->setTitle(qt_label(label.label));
	else if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
		view->SetLabel(label.label);
}


void
DisplayInterpreter::operator()(DisplayViewText& text)
{
	QWidget* widget = _View();
	if (widget != NULL && is_text_view(widget))
		text_view_set_text(widget, text);
	else if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget)) {
		// Setting the same text again would move the cursor to the end and lose the selection and
		// the undo history, so only a real change gets through.
		QString value = entry_text_to_display(text.text);
		if (edit->text() != value)
			edit->setText(value);
	}
}


void
DisplayInterpreter::operator()(DisplayViewColor& color)
{
	QWidget* widget = _View();
	if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
		view->SetViewColor(color.color, color.transparent);
	else if (widget != NULL && !color.transparent && takes_base_color(widget))
		set_base_color(widget, color.color);
}


void
DisplayInterpreter::operator()(DisplayViewDrawing& drawing)
{
	QWidget* widget = _View();
	if (DisplayPlainView* view = dynamic_cast<DisplayPlainView*>(widget))
		view->SetDrawing(drawing.drawing);
	else if (DisplayBox* box = dynamic_cast<DisplayBox*>(widget))
		box->SetDrawing(drawing.drawing);
}


void
DisplayInterpreter::operator()(DisplayViewFocus& focus)
{
	QWidget* widget = _View();
	if (widget == NULL)
		return;
	// To give up the focus is to hand it to the window, and only if this view has it; otherwise
	// the command would take it from another view.
	if (focus.focused)
		widget->setFocus(Qt::OtherFocusReason);
	else if (widget->hasFocus() && widget->window() != NULL)
		widget->window()->setFocus(Qt::OtherFocusReason);
}


void
DisplayInterpreter::_DestroyView(int32 id)
{
	QWidget* widget = fServer.View(id);
	if (widget == NULL)
		return;
	// The view leaves the screen and its parent at once, but the object lives until control is
	// back in the event loop, so a handler of its own that is still running does not lose it.
	widget->hide();
	widget->setParent(NULL);
	widget->deleteLater();
	// The subtree goes with it.
	std::vector<int32> gone;
	// The widget still exists here, as isAncestorOf() requires. Entries whose widget is already
	// deleted are swept out with the subtree. The ids are collected first, because erasing inside
	// this loop would invalidate its iterator.
	for (auto& view : fServer.fViews) {
		QWidget* other = view.second.widget.data();
		if (other == NULL || other == widget || widget->isAncestorOf(other))
			gone.push_back(view.first);
	}
	for (int32 view : gone)
		fServer.fViews.erase(view);
	fServer.ForgetPendingText(gone, 0);
}


void
DisplayInterpreter::_DestroyWindow(int32 id)
{
	// Looked up before the tables drop the id. The entries are removed even when the widget is
	// already gone, and only then does the function return.
	DisplayWindow* window = fServer.Window(id);
	fServer.ForgetPendingText({}, id);
	fServer.fWindows.erase(id);
	fServer.fMenusReady.erase(id);
	// Members still waiting for this window to appear wait no more.
	fServer.fPendingSubsets.erase(id);
	// Only table entries go here; the widgets are deleted with the window that holds them. erase()
	// returns the next entry, which keeps the loop valid.
	for (auto view = fServer.fViews.begin(); view != fServer.fViews.end();) {
		if (view->second.window == id)
			view = fServer.fViews.erase(view);
		else
			++view;
	}
	if (window == NULL)
		return;
	// Floating windows of this one are Qt children: keep them alive, as
	// their own windows still exist.
	for (auto& other : fServer.fWindows) {
		// The dying window left fWindows above, so it does not meet itself here.
		if (other.second && other.second->parentWidget() == window)
			other.second->SetSubsetOwner(NULL);
	}
	window->hide();
	window->deleteLater();
}




void
DisplayInterpreter::operator()(DisplayMenuBarItems& items)
{
	QMenuBar* bar = qobject_cast<QMenuBar*>(_View());
	DisplayWindow* window = _Window();
	if (bar == NULL || window == NULL || !items.menu)
		return;

	// Menus stay the same objects from one rebuild to the next, so that a
	// menu that is opening while its window rebuilds it survives.
	static std::map<QMenuBar*, std::map<int32, QPointer<QMenu>>> barMenus;
	// Tested before barMenus[bar] makes the entry, so the cleanup is connected once for each bar.
	// Without it a later bar at the same address would find the menus of the dead one.
	if (barMenus.find(bar) == barMenus.end())
		QObject::connect(bar, &QObject::destroyed, [bar] { barMenus.erase(bar); });
	std::map<int32, QPointer<QMenu>>& submenus = barMenus[bar];

	// The show and hide handlers below look the window up by id each time they run, so one
	// destroyed meanwhile is found missing instead of being used.
	int32 windowId = fWindowId;
	DisplayServer* server = &fServer;
	MenuBuilder builder;
	builder.window = window;
	builder.submenus = &submenus;
	builder.chosen = [window](int32 item) {
		BMessage chosen(kMsgDisplayMenuChosen);
		chosen.AddInt32("item", item);
		window->Send(chosen);
	};

	const std::vector<DisplayMenuItem>& entries = items.menu->items;
	// The row of titles is rebuilt only if its count, ids or labels differ; the menus below the
	// titles are refilled either way. With the counts equal, the index into actions() stays in
	// range.
	bool sameBar = bar->actions().size() == (qsizetype)entries.size();
	for (size_t i = 0; sameBar && i < entries.size(); i++) {
		QAction* action = bar->actions()[i];
		sameBar = action->property("vorlaItem").toInt() == entries[i].id
			&& action->property("vorlaLabel").toString()
				== QString::fromUtf8(entries[i].label.c_str());
	}

	for (const DisplayMenuItem& item : entries) {
		if (!item.hasSubmenu)
			continue;
		// Must be asked before Submenu(), which would create the menu. A reused menu still has its
		// two handlers, and connecting them again would send each message twice.
		bool fresh = submenus.find(item.submenuId) == submenus.end()
			|| submenus[item.submenuId].isNull();
		QMenu* menu = builder.Submenu(item.submenuId, bar);
		menu->setTitle(qt_label(item.label));
		builder.Fill(menu, item.items);
		if (fresh) {
			QObject::connect(menu, &QMenu::aboutToShow, menu, [server, windowId] {
				// Statics of a lambda belong to its code, not to each connection, so all menus of
				// all bars share this counter and this flag.
				static int32 sToken = 0;
				static bool sWaiting = false;
				DisplayWindow* owner = server->Window(windowId);
				// Another menu may open while one is waiting; it does not wait in turn but shows
				// the items it has.
				if (owner == NULL || sWaiting)
					return;
				int32 token = ++sToken;
				BMessage beginning(kMsgDisplayMenusBeginning);
				beginning.AddInt32("token", token);
				// Sent before the wait begins, so that the window has the token it is to answer
				// with. The menu appears when WaitForMenus() returns.
				owner->Send(beginning);
				sWaiting = true;
				server->WaitForMenus(windowId, token, kMenusBeginningTimeout);
				sWaiting = false;
			});
			QObject::connect(menu, &QMenu::aboutToHide, menu, [server, windowId] {
				if (DisplayWindow* owner = server->Window(windowId)) {
					BMessage ended(kMsgDisplayMenusEnded);
					owner->Send(ended);
				}
			});
		}
	}
	if (sameBar)
		return;

	// The submenus survive this, as their actions belong to them and not to the bar; they are
	// added again below.
	bar->clear();
	for (const DisplayMenuItem& item : entries) {
		QAction* action;
		if (item.hasSubmenu) {
			// Never null here: the loop above found or made a menu for each item with a submenu.
			action = submenus[item.submenuId]->menuAction();
			bar->addAction(action);
		} else {
			action = bar->addAction(menu_text(item));
			int32 id = item.id;
			auto chosen = builder.chosen;
			QObject::connect(action, &QAction::triggered, action,
				[chosen, id] { chosen(id); });
		}
		// The next update compares these two properties to see whether the bar has changed.
		action->setProperty("vorlaItem", item.id);
		action->setProperty("vorlaLabel", QString::fromUtf8(item.label.c_str()));
		action->setEnabled(item.enabled);
	}
}


void
DisplayInterpreter::operator()(DisplayPopUpOpen& open)
{
	if (!open.menu)
		return;
	// Without a parent nothing else deletes the menu; the timer set up when it hides does.
	DisplayMenuWidget* menu = new DisplayMenuWidget(NULL);
	menu->setObjectName(QString::fromUtf8(open.name.c_str()));
	// A pop-up is filled once, so the map may end with this call: the submenus are children of the
	// menus that open them and go with those.
	std::map<int32, QPointer<QMenu>> submenus;
	BMessenger target = open.target;
	int32 popup = open.popup;
	// Shared by the two handlers below, which outlive this call: the one for hiding learns from it
	// whether an item was chosen.
	std::shared_ptr<bool> chosen = std::make_shared<bool>(false);
	MenuBuilder builder;
	builder.window = NULL;
	builder.submenus = &submenus;
	// With a reply, the choice goes straight to the caller who waits on it; without one, the
	// target gets a message. Both carry the item's id, or -1 for no choice.
	std::shared_ptr<DisplayReply> reply = open.reply;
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
	builder.Fill(menu, open.menu->items);
	if (open.editItemsOf != 0)
		prepend_edit_items(menu, fServer.View(open.editItemsOf));
	// The test has to wait for the event loop: made directly in this handler it would come before
	// *chosen is set, and every choice would also be reported as -1.
	QObject::connect(menu, &QMenu::aboutToHide, menu, [server = &fServer, menu, target,
			popup, chosen, reply] {
		// The choice, if any, is triggered right after the menu hides.
		QTimer::singleShot(0, menu, [server, menu, target, popup, chosen,
				reply] {
			// A menu closed without a choice still answers, or a caller waiting on the reply would
			// not be released.
			if (!*chosen && reply)
				reply->Answer(-1);
			else if (!*chosen) {
				BMessage message(kMsgDisplayPopUpChosen);
				message.AddInt32("popup", popup);
				message.AddInt32("item", -1);
				display_send(target, message);
			}
			// Off the server's list before the deletion that follows.
			server->ForgetPopUp(menu);
			menu->deleteLater();
		});
	});
	fServer.fPopUps.push_back(menu);
	// popup() returns at once, unlike exec(), so commands go on while the menu is open. The point
	// is rounded to the nearest pixel: 10.6 becomes 11.
	menu->popup(QPoint((int)lroundf(open.where.x), (int)lroundf(open.where.y)));
}


void
DisplayInterpreter::operator()(DisplayAlertShow& show)
{
	DisplayAlertDialog* alert = new DisplayAlertDialog(show.alert, show.reply);
	// Listed before it is shown; Press() and the destructor take it off again through
	// ForgetAlert().
	fServer.fAlerts.push_back(alert);
	// When the owner's id finds no window, ShowFor() gets NULL and falls back on the window in
	// front.
	alert->ShowFor(fServer.Window(show.alert->owner));
	if (fServer.alertShown)
		fServer.alertShown(alert);
}


}	// namespace BPrivate
