#ifndef VORLA_DISPLAY_WINDOW_H
#define VORLA_DISPLAY_WINDOW_H

#include <atomic>
#include <memory>

#include <QWidget>

#include <DisplayProtocol.h>

#include "DisplayDropTarget.h"

class QMenuBar;

namespace BPrivate {

// The top-level widget that mirrors one BWindow. Every user action in it
// becomes a message to the window's messenger; nothing here waits on the
// window.
class DisplayWindow : public QWidget {
public:
								DisplayWindow(int32 id,
									const DisplayCreateWindow& create);

			int32				Id() const { return fId; }
			const BMessenger&	Target() const { return fTarget; }

	// The display's own geometry changes are not reported back as moves.
			void				SetFrame(const BRect& frame);
			void				SetSizeLimits(
									const DisplayWindowSizeLimits& limits);
			void				Send(BMessage& message) const;
			void				Watch(QWidget* widget);
			void				SetSubsetOwner(QWidget* owner);
			void				ShowWindow();
	// What a view or, given this window, the window takes when dropped on.
	static	void				SetDropTypes(QWidget* widget,
									const std::vector<std::string>& types);

protected:
	virtual	void				closeEvent(QCloseEvent* event) override;
	virtual	void				moveEvent(QMoveEvent* event) override;
	virtual	void				resizeEvent(QResizeEvent* event) override;
	virtual	void				changeEvent(QEvent* event) override;
	virtual	void				keyPressEvent(QKeyEvent* event) override;
	virtual	void				dragEnterEvent(QDragEnterEvent* event) override;
	virtual	void				dragMoveEvent(QDragMoveEvent* event) override;
	virtual	void				dragLeaveEvent(QDragLeaveEvent* event) override;
	virtual	void				dropEvent(QDropEvent* event) override;
	virtual	bool				eventFilter(QObject* watched,
									QEvent* event) override;

private:
			bool				_HandleKey(QKeyEvent* event);
			void				_RaiseAlert();
			void				_AnswerDrag(QDragMoveEvent* event);
			void				_DropFiles(QDropEvent* event);
			void				_DropText(QDropEvent* event);
			int32				_ViewOf(QObject* object) const;
			void				_ConstrainSize(int width, int height);

			int32				fId;
			BMessenger			fTarget;
			bool				fResizable;
			bool				fWidthResizable;
			bool				fHeightResizable;
			DisplayWindowSizeLimits fLimits;
			bool				fApplying;
			bool				fShownOnce;
			DisplayDropTarget	fDrop;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_WINDOW_H
