/*
 * Draws low and high peaks as one vertical line per pixel column, with the channels stacked in
 * equal bands. SetPeaks swaps in a shared, constant set of peaks and schedules a repaint;
 * paintEvent then has ColumnPeaks fold the buckets behind each column into one range.
 */
#include "DisplayPeakView.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

namespace BPrivate {


DisplayPeakView::DisplayPeakView(QWidget* parent)
	:
	QWidget(parent),
	fPeaks(std::make_shared<const DisplayPeaks>())
{
	// Qt no longer clears the background, so paintEvent must fill the whole widget itself.
	setAttribute(Qt::WA_OpaquePaintEvent);
}


void
DisplayPeakView::SetPeaks(std::shared_ptr<const DisplayPeaks> peaks)
{
	// fPeaks is never null, which lets paintEvent dereference it unchecked.
	fPeaks = peaks != NULL ? peaks : std::make_shared<const DisplayPeaks>();
	update();
}


void
DisplayPeakView::ColumnPeaks(const DisplayPeaks& peaks, int32 channel,
	int32 column, int32 columns, float& low, float& high)
{
	low = high = 0;
	const int64 channels = peaks.channels;
	if (channels <= 0 || columns <= 0)
		return;
	// Each bucket holds a low and high pair for every channel in turn; an incomplete last bucket
	// is dropped.
	const int64 buckets = (int64)peaks.values.size() / (2 * channels);
	if (buckets == 0)
		return;
	const int64 first = column * buckets / columns;
	// With 1000 buckets on 300 columns, column 1 covers buckets 3 to 5. With fewer buckets than
	// columns, the max still gives each column one bucket, so neighbours repeat it.
	const int64 end = std::max(first + 1, (column + 1) * buckets / columns);
	// Starting from a real bucket rather than 0 keeps a range that lies wholly above or below the
	// axis from being stretched to it.
	low = high = peaks.values[(first * channels + channel) * 2];
	for (int64 bucket = first; bucket < end && bucket < buckets; bucket++) {
		const float* values = &peaks.values[(bucket * channels + channel) * 2];
		low = std::min(low, values[0]);
		high = std::max(high, values[1]);
	}
}


void
DisplayPeakView::paintEvent(QPaintEvent*)
{
	QPainter painter(this);
	const QPalette& colours = palette();
	painter.fillRect(rect(), colours.color(QPalette::Base));
	const DisplayPeaks& peaks = *fPeaks;
	const int32 channels = std::max<int32>(peaks.channels, 1);
	const int32 columns = width();
	const double band = (double)height() / channels;

	QColor axis = colours.color(QPalette::Mid);
	QColor wave = colours.color(QPalette::Highlight);
	for (int32 channel = 0; channel < channels; channel++) {
		const double top = channel * band;
		const double middle = top + band / 2;
		const double half = band / 2 - 1;
		painter.setPen(axis);
		painter.drawLine(QPointF(0, middle), QPointF(columns, middle));
		if (channel > 0)
			painter.drawLine(QPointF(0, top), QPointF(columns, top));
		if (peaks.channels <= 0)
			continue;
		painter.setPen(wave);
		for (int32 x = 0; x < columns; x++) {
			float low, high;
			ColumnPeaks(peaks, channel, x, columns, low, high);
			// Values beyond full scale would otherwise run into the neighbouring band.
			low = std::clamp(low, -1.0f, 1.0f);
			high = std::clamp(high, -1.0f, 1.0f);
			// y grows downwards, so the high value gives the upper end.
			const int y1 = (int)(middle - high * half);
			const int y2 = (int)(middle - low * half);
			painter.drawLine(x, y1, x, std::max(y1, y2));
		}
	}
}


}	// namespace BPrivate
