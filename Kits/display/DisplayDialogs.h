#ifndef VORLA_DISPLAY_DIALOGS_H
#define VORLA_DISPLAY_DIALOGS_H

#include <memory>
#include <vector>

#include <QDialog>
#include <QFileDialog>

#include <DisplayProtocol.h>

class QLabel;
class QPushButton;

namespace BPrivate {

// An alert: the calling thread waits on the reply, the display stays live.
class DisplayAlertDialog : public QDialog {
public:
								DisplayAlertDialog(
									std::shared_ptr<const DisplayAlert> alert,
									std::shared_ptr<DisplayReply> reply);
	virtual						~DisplayAlertDialog();

			const DisplayAlert&	Alert() const { return *fAlert; }
	// Shows the alert transient for `owner` (none: the window in front),
	// centred on it.
			void				ShowFor(QWidget* owner);
	// The display id of the window it belongs to, once shown; 0: none.
			int32				Owner() const { return fOwner; }
			QPushButton*		Button(int32 index) const;
			int32				CountButtons() const
									{ return (int32)fButtons.size(); }
			void				Press(int32 index);

protected:
	virtual	void				keyPressEvent(QKeyEvent* event) override;
	virtual	void				closeEvent(QCloseEvent* event) override;
	virtual	void				reject() override;

private:
			std::shared_ptr<const DisplayAlert> fAlert;
			std::shared_ptr<DisplayReply> fReply;
			std::vector<QPushButton*> fButtons;
			int32				fOwner;
};

// An open or save panel. Whatever hides it sends B_CANCEL to its target.
class DisplayFilePanel : public QFileDialog {
public:
								DisplayFilePanel(int32 id,
									std::shared_ptr<const DisplayPanel> panel);

			int32				Id() const { return fId; }
			const DisplayPanel&	Panel() const { return *fPanel; }
			void				Update(std::shared_ptr<const DisplayPanel> panel,
									bool setDirectory);
			void				ShowPanel(QWidget* owner);
			void				HidePanel();

			// A panel whose BFilePanel has gone is hidden and kept to serve
			// the next one (see DisplayServer's spare panels); it comes back
			// as a new panel would open, in the new one's directory, with no
			// name and no history.
			void				Retire();
			bool				CanServe(const DisplayPanel& panel) const;
			void				Serve(int32 id,
									std::shared_ptr<const DisplayPanel> panel);

private:
			void				_Finished(int result);
			void				_SendCancel();
			void				_Configure(bool setDirectory);

			int32				fId;
			std::shared_ptr<const DisplayPanel> fPanel;
			bool				fShowing;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_DIALOGS_H
