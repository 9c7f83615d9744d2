/*
 * Turns the protocol's fonts, frames, labels and recorded drawings into their Qt forms, and
 * implements the small widgets that need more than Qt's own behaviour. A drawing arrives as a
 * shared, constant list of operations; a widget stores it, asks for a repaint and replays it in
 * each paintEvent over what it has painted itself. Input takes the other way: a press on a plain
 * view becomes a message to its window. The scroll frame, radio button and menu change how Qt's
 * own controls react to the user.
 */
#include "DisplayViews.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGroupBox>


#include "DisplayWindow.h"

namespace BPrivate {

QFont
qt_font(const DisplayFont& font)
{
	QFont qtFont;
	switch (font.system) {
		case kDisplayPlainFont:
			qtFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
			break;
		case kDisplayBoldFont:
			qtFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
			qtFont.setBold(true);
			break;
		case kDisplayFixedFont:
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
	// A size of 0 or less keeps the size of the system font.
	if (font.size > 0)
		qtFont.setPointSizeF(font.size);
	if ((font.face & kDisplayBoldFace) != 0)
		qtFont.setBold(true);
	if ((font.face & kDisplayItalicFace) != 0)
		qtFont.setItalic(true);
	// Tested after bold and italic, so regular wins when the flags are combined, and it also takes
	// the weight off the bold system font. Underlining is separate and stays possible.
	if ((font.face & kDisplayRegularFace) != 0) {
		qtFont.setBold(false);
		qtFont.setItalic(false);
	}
	if ((font.face & kDisplayUnderscoreFace) != 0)
		qtFont.setUnderline(true);
	return qtFont;
}


// The edges are rounded, not the width: 0.6 to 10.4 becomes 1 to 10, ten pixels, where rounding
// the width of 9.8 and adding 1 would give eleven. An inverted frame, such as 0 to -1, comes out
// empty.
QRect
qt_rect(const BRect& frame)
{
	int left = (int)lroundf(frame.left);
	int top = (int)lroundf(frame.top);
	int width = (int)lroundf(frame.right) - left + 1;
	int height = (int)lroundf(frame.bottom) - top + 1;
	return QRect(left, top, std::max(width, 0), std::max(height, 0));
}



namespace {

QColor
qt_color(rgb_color color)
{
	return QColor(color.red, color.green, color.blue, color.alpha);
}


QPolygon
qt_polygon(const std::vector<BPoint>& points)
{
	QPolygon polygon;
	for (const BPoint& point : points)
		polygon << QPoint((int)lroundf(point.x), (int)lroundf(point.y));
	return polygon;
}

}	// namespace


// Operations are painted in list order, so later ones cover earlier ones.
void
replay_drawing(QPainter& painter, const DisplayDrawing& drawing)
{
	painter.setRenderHint(QPainter::Antialiasing, false);
	for (const DisplayDrawOp& op : drawing) {
		QColor color = qt_color(op.color);
		QPen pen(color);
		// Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's scale.
		pen.setWidth(0);
		switch (op.kind) {
			case DisplayDrawOp::kLine:
				if (op.points.size() < 2)
					break;
				painter.setPen(pen);
				painter.drawLine(QPoint((int)lroundf(op.points[0].x),
						(int)lroundf(op.points[0].y)),
					QPoint((int)lroundf(op.points[1].x),
						(int)lroundf(op.points[1].y)));
				break;
			case DisplayDrawOp::kFillRect:
				// Both edges of the rect are filled: 0 to 9 has a Width() of 9 and covers ten
				// pixels.
				painter.fillRect(QRectF(op.rect.left, op.rect.top,
					op.rect.Width() + 1, op.rect.Height() + 1), color);
				break;
			case DisplayDrawOp::kStrokeRect:
				painter.setPen(pen);
				painter.setBrush(Qt::NoBrush);
				// No 1 is added here: drawRect() with a one-pixel pen paints one pixel more than
				// the width it is given, so 0 to 9 already reaches column 9.
				painter.drawRect(QRect((int)lroundf(op.rect.left),
					(int)lroundf(op.rect.top), (int)lroundf(op.rect.Width()),
					(int)lroundf(op.rect.Height())));
				break;
			case DisplayDrawOp::kFillPolygon:
				// The platform fills the edges too.
				painter.setPen(pen);
				painter.setBrush(color);
				painter.drawPolygon(qt_polygon(op.points));
				painter.setBrush(Qt::NoBrush);
				break;
			case DisplayDrawOp::kStrokePolygon:
				painter.setPen(pen);
				painter.setBrush(Qt::NoBrush);
				// drawPolygon() joins the last point to the first, drawPolyline() leaves the shape
				// open.
				if (op.closed)
					painter.drawPolygon(qt_polygon(op.points));
				else
					painter.drawPolyline(qt_polygon(op.points));
				break;
		}
	}
}


// Qt takes a single & in a control's label as the mark of a mnemonic and does not show it, so "Cut
// & Paste" is passed as "Cut && Paste".
QString
qt_label(const std::string& label)
{
	QString text = QString::fromUtf8(label.c_str());
	text.replace(QLatin1Char('&'), QLatin1String("&&"));
	return text;
}


// #pragma mark - DisplayPlainView


DisplayPlainView::DisplayPlainView(QWidget* parent, DisplayWindow* window,
	int32 id)
	:
	QWidget(parent),
	fWindow(window),
	fId(id),
	fColor(make_color(255, 255, 255)),
	fTransparent(true)
{
}


void
DisplayPlainView::SetViewColor(rgb_color color, bool transparent)
{
	fColor = color;
	fTransparent = transparent;
	update();
}


void
DisplayPlainView::SetLabel(const std::string& label)
{
	// Not through qt_label(): paintEvent() draws this text without the mnemonic flag, so an &
	// shows as it is and a doubled one would show twice.
	fLabel = QString::fromUtf8(label.c_str());
	update();
}


void
DisplayPlainView::SetDrawing(std::shared_ptr<const DisplayDrawing> drawing)
{
	fDrawing = drawing;
	update();
}


bool
DisplayPlainView::HasDrawing() const
{
	return fDrawing && !fDrawing->empty();
}


void
DisplayPlainView::paintEvent(QPaintEvent*)
{
	QPainter painter(this);
	if (!fTransparent)
		painter.fillRect(rect(), qt_color(fColor));
	if (!fLabel.isEmpty()) {
		// The inactive colour group is not used, so the label looks the same when its window is in
		// the background.
		painter.setPen(palette().color(isEnabled() ? QPalette::Active
			: QPalette::Disabled, QPalette::WindowText));
		painter.setFont(font());
		QRect area = rect();
		area.setLeft(1);
		painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fLabel);
	}
	if (fDrawing)
		replay_drawing(painter, *fDrawing);
}


void
DisplayPlainView::mousePressEvent(QMouseEvent* event)
{
	BMessage down(kMsgDisplayMouseDown);
	down.AddInt32("view", fId);
	QPointF where = event->position();
	down.AddPoint("where", BPoint(floorf(where.x()), floorf(where.y())));
	// One bit for each button held during the press, not just the one that caused it: right
	// pressed while left is down gives 3.
	int32 buttons = 0;
	if (event->buttons() & Qt::LeftButton)
		buttons |= 1;
	if (event->buttons() & Qt::RightButton)
		buttons |= 2;
	if (event->buttons() & Qt::MiddleButton)
		buttons |= 4;
	down.AddInt32("buttons", buttons);
	down.AddInt32("clicks", 1);
	fWindow->Send(down);
	event->accept();
}


// #pragma mark - DisplayRadioButton


DisplayRadioButton::DisplayRadioButton(QWidget* parent)
	:
	QRadioButton(parent)
{
	// Otherwise Qt would turn off the other radio buttons of the same parent by itself.
	setAutoExclusive(false);
}


// Without auto-exclusion, Qt's own version toggles the button, and a second click would turn it
// off.
void
DisplayRadioButton::nextCheckState()
{
	setChecked(true);
}


// #pragma mark - DisplayBox


DisplayBox::DisplayBox(QWidget* parent)
	:
	QGroupBox(parent)
{
}


void
DisplayBox::SetDrawing(std::shared_ptr<const DisplayDrawing> drawing)
{
	fDrawing = drawing;
	update();
}


void
DisplayBox::paintEvent(QPaintEvent* event)
{
	// The frame and title come first, so that the drawing lies over them. The base class is done
	// with its painter when it returns, as a widget takes only one at a time.
	QGroupBox::paintEvent(event);
	if (fDrawing && !fDrawing->empty()) {
		QPainter painter(this);
		replay_drawing(painter, *fDrawing);
	}
}


// #pragma mark - DisplayScrollView


DisplayScrollView::DisplayScrollView(QWidget* parent)
	:
	QWidget(parent),
	fBar(new QScrollBar(Qt::Vertical, this))
{
	fBar->setRange(0, 0);
}


// Ties the two bars together in both directions. This does not loop, because setValue() emits
// nothing when the value stays the same.
void
DisplayScrollView::Attach(QAbstractScrollArea* target)
{
	QScrollBar* inner = target->verticalScrollBar();
	// The hidden bars still keep their range and value, which is what the outer bar follows.
	target->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	target->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	QObject::connect(inner, &QScrollBar::rangeChanged, fBar,
		[this, inner](int minimum, int maximum) {
			fBar->setRange(minimum, maximum);
			fBar->setPageStep(inner->pageStep());
			fBar->setSingleStep(inner->singleStep());
		});
	QObject::connect(inner, &QScrollBar::valueChanged, fBar,
		&QScrollBar::setValue);
	QObject::connect(fBar, &QScrollBar::valueChanged, inner,
		&QScrollBar::setValue);
	fBar->setRange(inner->minimum(), inner->maximum());
	// A target created after the bar as its sibling would lie over it.
	fBar->raise();
}


void
DisplayScrollView::resizeEvent(QResizeEvent* event)
{
	QWidget::resizeEvent(event);
	int barWidth = (int)kDisplayScrollBarWidth;
	fBar->setGeometry(width() - barWidth, 0, barWidth, height());
}


// #pragma mark - DisplayMenuWidget


DisplayMenuWidget::DisplayMenuWidget(QWidget* parent)
	:
	QMenu(parent)
{
}


// Qt does not trigger an item with a submenu on a click, so one marked choosable is handled here;
// other releases go to the base class.
void
DisplayMenuWidget::mouseReleaseEvent(QMouseEvent* event)
{
	QAction* action = actionAt(event->position().toPoint());
	if (action != NULL && action->menu() != NULL
		&& action->property("vorlaChoosable").toBool() && action->isEnabled()) {
		action->menu()->hide();
		// Climbs from this menu through its parents and stops at the first that is no menu. All
		// are hidden before the action is triggered, so its handlers run with the menus closed.
		for (QWidget* menu = this; qobject_cast<QMenu*>(menu) != NULL;
				menu = menu->parentWidget())
			menu->hide();
		action->trigger();
		return;
	}
	QMenu::mouseReleaseEvent(event);
}


void
set_enabled_keeping_focus(QWidget* widget, bool enabled)
{
	// This has to come before setEnabled(): disabling a focused widget makes Qt pass the focus on
	// at once.
	if (!enabled && widget->hasFocus())
		widget->window()->setFocus(Qt::OtherFocusReason);
	widget->setEnabled(enabled);
}

}	// namespace BPrivate
