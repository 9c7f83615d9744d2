#ifndef VORLA_DISPLAY_VIEWS_H
#define VORLA_DISPLAY_VIEWS_H

#include <memory>

#include <QFont>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QWidget>

#include <DisplayProtocol.h>

class QAbstractScrollArea;
class QPainter;
class QScrollBar;

namespace BPrivate {

class DisplayWindow;

void replay_drawing(QPainter& painter, const DisplayDrawing& drawing);
QString qt_label(const std::string& label);
QFont qt_font(const DisplayFont& font);
// A frame whose edges both belong to it, as a widget geometry.
QRect qt_rect(const BRect& frame);
// Enables or disables the widget. A widget that loses the focus so leaves
// it to its window, not to the next field, which would take it with its
// text selected.
void set_enabled_keeping_focus(QWidget* widget, bool enabled);

// A view of its own: its view colour, a label (the label part of a text
// control) and the drawing its window recorded; mouse presses go back to
// the window in view coordinates.
class DisplayPlainView : public QWidget {
public:
								DisplayPlainView(QWidget* parent,
									DisplayWindow* window, int32 id);

			void				SetViewColor(rgb_color color, bool transparent);
			void				SetLabel(const std::string& label);
			const QString&		Label() const { return fLabel; }
			void				SetDrawing(
									std::shared_ptr<const DisplayDrawing> drawing);
			bool				HasDrawing() const;

protected:
	virtual	void				paintEvent(QPaintEvent* event) override;
	virtual	void				mousePressEvent(QMouseEvent* event) override;

private:
			DisplayWindow*		fWindow;
			int32				fId;
			rgb_color			fColor;
			bool				fTransparent;
			QString				fLabel;
			std::shared_ptr<const DisplayDrawing> fDrawing;
};

// A radio button that only the window turns off.
class DisplayRadioButton : public QRadioButton {
public:
								DisplayRadioButton(QWidget* parent);
protected:
	virtual	void				nextCheckState() override;
};

class DisplayBox : public QGroupBox {
public:
								DisplayBox(QWidget* parent);
			void				SetDrawing(
									std::shared_ptr<const DisplayDrawing> drawing);
protected:
	virtual	void				paintEvent(QPaintEvent* event) override;
private:
			std::shared_ptr<const DisplayDrawing> fDrawing;
};

// The frame of a scrolled view and its vertical bar; the bar mirrors the
// scrolled widget's own, so that the target keeps the frame it was given.
class DisplayScrollView : public QWidget {
public:
								DisplayScrollView(QWidget* parent);
			void				Attach(QAbstractScrollArea* target);
			QScrollBar*			Bar() const { return fBar; }

protected:
	virtual	void				resizeEvent(QResizeEvent* event) override;

private:
			QScrollBar*			fBar;
};

// A menu in which an item that has a submenu can also be chosen.
class DisplayMenuWidget : public QMenu {
public:
								DisplayMenuWidget(QWidget* parent);
protected:
	virtual	void				mouseReleaseEvent(QMouseEvent* event) override;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_VIEWS_H
