/*
 * Keeps a set of peak values and hands it to the display as a queued command. SetPeaks() swaps in
 * a whole new set, and _DisplayCreated() queues the current one again.
 */
#include <PeakView.h>

#include <InterfacePrivate.h>

using BPrivate::DisplayPeaks;


BPeakView::BPeakView(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fPeaks(std::make_shared<const DisplayPeaks>())
{
	fDisplayKind = BPrivate::kDisplayPeakView;
}


BPeakView::~BPeakView()
{
}


void
BPeakView::SetPeaks(int32 channels, const float* values, int32 count)
{
	// A fresh set each time, since a queued command may still share the old one.
	std::shared_ptr<DisplayPeaks> peaks = std::make_shared<DisplayPeaks>();
	if (channels > 0 && values != NULL && count > 0) {
		// An incomplete last bucket is dropped: 11 values in 2 channels give 11 / 4 = 2 buckets,
		// so 8 values are copied.
		const int32 buckets = count / (2 * channels);
		peaks->channels = channels;
		peaks->values.assign(values, values + (size_t)buckets * 2 * channels);
	}
	fPeaks = peaks;
	_QueueCommand(BPrivate::DisplayViewPeaks{fPeaks});
}


int32
BPeakView::CountChannels() const
{
	return fPeaks->channels;
}


int32
BPeakView::CountBuckets() const
{
	return fPeaks->channels > 0
		? (int32)(fPeaks->values.size() / (2 * fPeaks->channels)) : 0;
}


// Peaks set before the view was in a window follow its creation.
void
BPeakView::_DisplayCreated()
{
	BView::_DisplayCreated();
	if (fPeaks->channels > 0)
		_QueueCommand(BPrivate::DisplayViewPeaks{fPeaks});
}
