/*
 * The style draws the button from an option whose focus state is removed and whose palette may be
 * tinted, then the ring is painted over the result.
 */
#include "DisplayPushButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace BPrivate {

namespace {

// How much of the highlight colour the default button's face takes.
const float kDefaultTint = 0.3f;
// The focus ring: its distance from the button's edge and its width.
const qreal kRingInset = 3;
const qreal kRingWidth = 2;


// Moves each channel linearly: 0.8 towards 0.2 by 0.3 gives 0.62. Alpha is not carried over; the
// result is opaque.
QColor
mixed(const QColor& from, const QColor& to, float amount)
{
	return QColor::fromRgbF(
		from.redF() + (to.redF() - from.redF()) * amount,
		from.greenF() + (to.greenF() - from.greenF()) * amount,
		from.blueF() + (to.blueF() - from.blueF()) * amount);
}

}	// namespace


DisplayPushButton::DisplayPushButton(const QString& label, QWidget* parent)
	:
	QPushButton(label, parent)
{
}


void
DisplayPushButton::paintEvent(QPaintEvent*)
{
	QStylePainter painter(this);
	QStyleOptionButton option;
	initStyleOption(&option);
	const QColor highlight = option.palette.color(QPalette::Highlight);
	// Read before the flag is cleared below, since the ring still depends on it.
	const bool focused = (option.state & QStyle::State_HasFocus) != 0;
	option.state &= ~QStyle::State_HasFocus;
	if (isDefault() && isEnabled()) {
		// Changes only this paint's option, so the widget's own palette stays untinted and
		// repeated paints do not add up.
		option.palette.setColor(QPalette::Button,
			mixed(option.palette.color(QPalette::Button), highlight,
				kDefaultTint));
	}
	painter.drawControl(QStyle::CE_PushButton, option);
	if (!focused)
		return;

	painter.setRenderHint(QPainter::Antialiasing);
	painter.setPen(QPen(highlight, kRingWidth));
	painter.setBrush(Qt::NoBrush);
	// The pen is centred on this path, so the ring covers 2 to 4 units from the edge.
	painter.drawRoundedRect(QRectF(rect()).adjusted(kRingInset, kRingInset,
		-kRingInset, -kRingInset), kRingWidth, kRingWidth);
}

}	// namespace BPrivate
