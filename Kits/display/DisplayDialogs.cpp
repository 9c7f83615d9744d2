/*
 * Shows alerts and file panels as Qt dialogs and carries the user's answer to other threads. An
 * alert answers its DisplayReply once, from Press() or, if no button was pressed, from its
 * destructor. A file panel sends messages to its target instead: the chosen paths, and a cancel
 * when the user or HidePanel() closes it, even after a choice. Both kinds go through
 * show_transient(), which ties them to an owner window.
 */
#include "DisplayDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <AppDefs.h>

#include "DisplayServer.h"
#include "DisplayViews.h"
#include "DisplayWindow.h"

namespace BPrivate {

namespace {

// The window a dialog belongs to: `owner`, else the one in front.
QWidget*
owner_window(QWidget* owner)
{
	// Any view will do as owner: window() climbs to its top level.
	if (owner != NULL)
		return owner->window();
	// NULL when no window is active or the active one is no DisplayWindow; the dialog is then
	// shown without an owner.
	return dynamic_cast<DisplayWindow*>(QApplication::activeWindow());
}


// Shows `dialog` over `owner` as the window manager keeps a dialog of a
// window: transient for it (above it, and centred on it, here too, where no
// window manager does it), then in front.
void
show_transient(QWidget* dialog, QWidget* owner)
{
	if (owner != NULL) {
		// winId() makes the native windows exist; before that windowHandle() may be NULL and there
		// is nothing to set the transient parent on.
		dialog->winId();
		owner->winId();
		if (dialog->windowHandle() != NULL)
			dialog->windowHandle()->setTransientParent(owner->windowHandle());
		// The size must be settled before centring. A dialog 300 wide over an owner 800 wide at x
		// 100 goes to x 350.
		dialog->adjustSize();
		QRect frame = dialog->frameGeometry();
		frame.moveCenter(owner->frameGeometry().center());
		dialog->move(frame.topLeft());
	}
	dialog->show();
	dialog->raise();
	dialog->activateWindow();
}

}	// namespace


// #pragma mark - DisplayAlertDialog


DisplayAlertDialog::DisplayAlertDialog(std::shared_ptr<const DisplayAlert> alert,
	std::shared_ptr<DisplayReply> reply)
	:
	QDialog(NULL, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
	fAlert(alert),
	fReply(reply),
	fOwner(0)
{
	setWindowTitle(QString::fromUtf8(alert->title.c_str()));
	setObjectName("alert");

	QVBoxLayout* column = new QVBoxLayout(this);
	QHBoxLayout* top = new QHBoxLayout;
	// SP_CustomBase stands for no icon here: an alert type without a case below keeps it and gets
	// no picture.
	QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
	switch (alert->type) {
		case kDisplayInfoAlert:
		case kDisplayIdeaAlert:
			icon = QStyle::SP_MessageBoxInformation;
			break;
		case kDisplayWarningAlert:
			icon = QStyle::SP_MessageBoxWarning;
			break;
		case kDisplayStopAlert:
			icon = QStyle::SP_MessageBoxCritical;
			break;
	}
	if (icon != QStyle::SP_CustomBase) {
		QLabel* picture = new QLabel(this);
		int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
		picture->setPixmap(style()->standardIcon(icon).pixmap(size, size));
		picture->setAlignment(Qt::AlignTop);
		top->addWidget(picture);
	}
	QLabel* text = new QLabel(QString::fromUtf8(alert->text.c_str()), this);
	text->setObjectName("text");
	text->setWordWrap(true);
	// Plain text, as QLabel would otherwise guess, and could take a message holding tags for rich
	// text.
	text->setTextFormat(Qt::PlainText);
	text->setMinimumWidth(260);
	top->addWidget(text, 1);
	column->addLayout(top);

	QHBoxLayout* row = new QHBoxLayout;
	// The stretch in front pushes the buttons to the right. With offset spacing it follows the
	// first button instead, which then stays at the left, apart from the others.
	if (!alert->offsetSpacing)
		row->addStretch(1);
	int widest = 0;
	for (size_t i = 0; i < alert->buttons.size(); i++) {
		QPushButton* button = new QPushButton(qt_label(alert->buttons[i]), this);
		// An auto-default button would become the default one whenever it has the focus; here the
		// last button keeps that role.
		button->setAutoDefault(false);
		fButtons.push_back(button);
		widest = std::max(widest, button->sizeHint().width());
		// The button's place in the list is also the answer that the caller gets.
		int32 index = (int32)i;
		QObject::connect(button, &QPushButton::clicked, this,
			[this, index] { Press(index); });
		row->addWidget(button);
		if (i == 0 && alert->offsetSpacing
			&& alert->buttons.size() > 1)
			row->addStretch(1);
	}
	// A second pass, as the widest button is known only when all exist. With hints of 60 and 110,
	// width from widest gives 110 and 110, width as usual 75 and 110; any other mode leaves the
	// buttons their own widths.
	for (QPushButton* button : fButtons) {
		if (alert->width == kDisplayWidthFromWidest)
			button->setMinimumWidth(widest);
		else if (alert->width == kDisplayWidthAsUsual)
			button->setMinimumWidth(std::max(75, button->sizeHint().width()));
	}
	// The same button that Return presses in keyPressEvent().
	if (!fButtons.empty())
		fButtons.back()->setDefault(true);
	column->addLayout(row);
	// Its layout is made for its text: the user cannot resize it.
	column->setSizeConstraint(QLayout::SetFixedSize);
}


void
DisplayAlertDialog::ShowFor(QWidget* owner)
{
	// Only a DisplayWindow has a display id; with any other owner, or none, fOwner stays 0.
	QWidget* window = owner_window(owner);
	if (DisplayWindow* displayWindow = dynamic_cast<DisplayWindow*>(window))
		fOwner = displayWindow->Id();
	show_transient(this, window);
}


// Press() empties fReply, so an alert that was answered does not answer again here. A negative
// escapeIndex is passed on as it is.
DisplayAlertDialog::~DisplayAlertDialog()
{
	// An alert that goes without an answer still releases its caller.
	if (fReply)
		fReply->Answer(fAlert->escapeIndex);
	DisplayServer::Get().ForgetAlert(this);
}


QPushButton*
DisplayAlertDialog::Button(int32 index) const
{
	if (index < 0 || index >= (int32)fButtons.size())
		return NULL;
	return fButtons[index];
}


// Answers at most once: fReply is emptied first, so a second click or the later destructor finds
// nothing to answer. An index out of range is ignored, which covers Return in an alert without
// buttons, where it is -1.
void
DisplayAlertDialog::Press(int32 index)
{
	if (index < 0 || index >= (int32)fButtons.size() || !fReply)
		return;
	std::shared_ptr<DisplayReply> reply = fReply;
	fReply.reset();
	hide();
	DisplayServer::Get().ForgetAlert(this);
	deleteLater();
	// Last, when the alert is hidden and forgotten, as the waiting caller may go on at once.
	reply->Answer(index);
}


void
DisplayAlertDialog::keyPressEvent(QKeyEvent* event)
{
	switch (event->key()) {
		case Qt::Key_Escape:
			// A negative escapeIndex leaves Escape without effect; the key is still not passed to
			// QDialog, which would reject the dialog.
			if (fAlert->escapeIndex >= 0)
				Press(fAlert->escapeIndex);
			return;
		case Qt::Key_Return:
		case Qt::Key_Enter:
			Press((int32)fButtons.size() - 1);
			return;
	}
	QString text = event->text();
	if (text.size() == 1) {
		// Shortcuts run parallel to the buttons and match in either case. A 0 matches nothing, nor
		// does the Escape code, whose key was handled above.
		for (size_t i = 0; i < fAlert->shortcuts.size(); i++) {
			char key = fAlert->shortcuts[i];
			if (key != 0 && key != kDisplayEscapeKey
				&& text.at(0).toLower() == QChar(key).toLower()) {
				Press((int32)i);
				return;
			}
		}
	}
	QDialog::keyPressEvent(event);
}


void
DisplayAlertDialog::closeEvent(QCloseEvent* event)
{
	// Ignored because Press() hides and deletes the alert itself. With a negative escapeIndex the
	// alert stays open until a button is pressed.
	event->ignore();
	if (fAlert->escapeIndex >= 0)
		Press(fAlert->escapeIndex);
}


// The base version is not called: it would hide the alert while its caller still waits.
void
DisplayAlertDialog::reject()
{
	if (fAlert->escapeIndex >= 0)
		Press(fAlert->escapeIndex);
}


// #pragma mark - DisplayFilePanel


DisplayFilePanel::DisplayFilePanel(int32 id,
	std::shared_ptr<const DisplayPanel> panel)
	:
	QFileDialog(NULL),
	fId(id),
	fPanel(panel),
	fShowing(false)
{
	// Qt's own dialog is built of widgets, among which Serve() finds the name field; a native one
	// has none to find.
	setOption(QFileDialog::DontUseNativeDialog, true);
	setObjectName(panel->save ? "savePanel" : "openPanel");
	setModal(false);
	_Configure(true);
	// Qt emits finished() for an accept or a reject but not for a plain hide(), so HidePanel() has
	// to send its cancel itself.
	QObject::connect(this, &QDialog::finished, this,
		[this](int result) { _Finished(result); });
}


void
DisplayFilePanel::Update(std::shared_ptr<const DisplayPanel> panel,
	bool setDirectory)
{
	fPanel = panel;
	_Configure(setDirectory);
}


void
DisplayFilePanel::ShowPanel(QWidget* owner)
{
	fShowing = true;
	if (fPanel->showing)
		*fPanel->showing = true;
	show_transient(this, owner_window(owner));
	if (DisplayServer::Get().panelShown)
		DisplayServer::Get().panelShown(this);
}


void
DisplayFilePanel::HidePanel()
{
	// A panel that is not showing has no cancel to send, so hiding it twice sends one.
	if (!fShowing)
		return;
	hide();
	_SendCancel();
}


// Hides without a message to the target, unlike HidePanel().
void
DisplayFilePanel::Retire()
{
	fShowing = false;
	hide();
}


bool
DisplayFilePanel::CanServe(const DisplayPanel& panel) const
{
	// A label once set would stay on the button.
	return panel.buttonLabel == fPanel->buttonLabel;
}


// Call it only after CanServe() agreed: _Configure() sets a button label but never clears one.
void
DisplayFilePanel::Serve(int32 id, std::shared_ptr<const DisplayPanel> panel)
{
	fId = id;
	fPanel = panel;
	fShowing = false;
	setHistory(QStringList());
	// Qt's file dialog names its name field so; selecting no file leaves the
	// field as it was.
	if (QLineEdit* name = findChild<QLineEdit*>("fileNameEdit"))
		name->clear();
	_Configure(true);
}


void
DisplayFilePanel::_Configure(bool setDirectory)
{
	const DisplayPanel& panel = *fPanel;
	setWindowTitle(panel.save ? "Save" : "Open");
	if (panel.save) {
		setAcceptMode(QFileDialog::AcceptSave);
		setFileMode(QFileDialog::AnyFile);
	} else {
		setAcceptMode(QFileDialog::AcceptOpen);
		// When files are not wanted only folders can be chosen, and `multiple` then has no effect.
		bool files = panel.filesChosen;
		if (!files)
			setFileMode(QFileDialog::Directory);
		else
			setFileMode(panel.multiple ? QFileDialog::ExistingFiles
				: QFileDialog::ExistingFile);
	}
	if (!panel.buttonLabel.empty())
		setLabelText(QFileDialog::Accept, QString::fromUtf8(panel.buttonLabel.c_str()));
	// False leaves the user in the folder last browsed to. An empty directory means the current
	// one of the process.
	if (setDirectory) {
		QString where = panel.directory.empty() ? QDir::currentPath()
			: QString::fromUtf8(panel.directory.c_str());
		QFileDialog::setDirectory(where);
	}
	if (panel.save && !panel.name.empty())
		selectFile(QString::fromUtf8(panel.name.c_str()));
}


void
DisplayFilePanel::_Finished(int result)
{
	const DisplayPanel& panel = *fPanel;
	if (result == QDialog::Accepted) {
		// Only the paths: the target's looper makes the refs and records
		// a saved document, so that no file is touched in this thread.
		QStringList files = selectedFiles();
		if (!files.isEmpty()) {
			BMessage chosen(kMsgDisplayPanelChosen);
			if (panel.message)
				chosen.AddMessage("message", panel.message.get());
			chosen.AddBool("save", panel.save);
			// A save takes one path, the first, whatever the dialog returns.
			for (const QString& file : panel.save ? files.mid(0, 1) : files) {
				chosen.AddString("path",
					QFileInfo(file).absoluteFilePath().toUtf8().constData());
			}
			display_send(panel.target, chosen);
		}
		// Accepting has hidden the dialog; a panel meant to stay is shown again and sends no
		// cancel, as it never stopped showing.
		if (!panel.hideWhenDone) {
			show();
			return;
		}
	}
	// Also reached after a choice that hides the panel: the target then gets the chosen paths
	// first and the cancel second.
	if (fShowing)
		_SendCancel();
}


void
DisplayFilePanel::_SendCancel()
{
	// Cleared first, so that one showing sends one cancel.
	fShowing = false;
	if (fPanel->showing)
		*fPanel->showing = false;
	BMessage cancel(B_CANCEL);
	// Names the request that ended: the panel's own message code if it has one, else the standard
	// code for a save or an open.
	cancel.AddInt32("old_what", fPanel->message ? (int32)fPanel->message->what
		: (int32)(fPanel->save ? B_SAVE_REQUESTED : B_REFS_RECEIVED));
	cancel.AddPointer("source", fPanel->source);
	display_send(fPanel->target, cancel);
}

}	// namespace BPrivate
