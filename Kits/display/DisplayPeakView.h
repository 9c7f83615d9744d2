#ifndef VORLA_DISPLAY_PEAK_VIEW_H
#define VORLA_DISPLAY_PEAK_VIEW_H

#include <memory>

#include <QWidget>

#include <DisplayProtocol.h>

namespace BPrivate {

// Paints a BPeakView: each channel in a band of its own, every pixel column
// the lowest and highest sample of the buckets that fall in it.
class DisplayPeakView : public QWidget {
public:
								DisplayPeakView(QWidget* parent);

			void				SetPeaks(
									std::shared_ptr<const DisplayPeaks> peaks);

	// The extremes of `channel` over the buckets of pixel column `column`
	// of `columns`: every bucket belongs to exactly one column, and a
	// column with no bucket of its own takes the one it falls in.
	static	void				ColumnPeaks(const DisplayPeaks& peaks,
									int32 channel, int32 column, int32 columns,
									float& low, float& high);

protected:
	virtual	void				paintEvent(QPaintEvent* event) override;

private:
			std::shared_ptr<const DisplayPeaks> fPeaks;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_PEAK_VIEW_H
