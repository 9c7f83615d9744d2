#ifndef _PEAK_VIEW_H
#define _PEAK_VIEW_H

#include <memory>

#include <View.h>

namespace BPrivate {
struct DisplayPeaks;
}

// A sound's peak envelope, each channel in a band of its own, the first on
// top. The envelope is a number of buckets spread evenly over the sound,
// each holding, for every channel, its lowest and its highest sample (full
// scale is -1 and 1); the display reduces the buckets to the view's pixel
// columns whenever it paints, so a resize costs the window nothing.
class BPeakView : public BView {
public:
								BPeakView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags);
	virtual						~BPeakView();

	// `values` holds `count` floats: bucket after bucket, in each every
	// channel's minimum then maximum. A count that is no multiple of
	// 2 * channels loses its incomplete last bucket.
			void				SetPeaks(int32 channels, const float* values,
									int32 count);
			int32				CountChannels() const;
			int32				CountBuckets() const;

protected:
	virtual	void				_DisplayCreated();

private:
			std::shared_ptr<const BPrivate::DisplayPeaks> fPeaks;
};

#endif	// _PEAK_VIEW_H
