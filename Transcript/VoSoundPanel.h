#ifndef VO_SOUND_PANEL_H
#define VO_SOUND_PANEL_H

#include <View.h>

class BButton;
class BPeakView;

const uint32 kMsgPlayResult = 'tply';	// open the sound in the default player
const uint32 kMsgShowResult = 'tshw';	// show the file in its folder

// What a transcript shows of the file a run left, below its text: for a
// sound its waveform with Play and Show in Folder beside it; for any other
// file Show in Folder alone. The buttons send their messages to the
// window.
class VorlaSoundPanel : public BView {
public:
	// `width` wide, its height its own; sound or not is fixed here.
	VorlaSoundPanel(float width, bool sound);

	// The envelope, as BPeakView::SetPeaks takes it.
	void SetPeaks(int32 channels, const float* values, int32 count);
	BPeakView* Peaks() const { return fPeaks; }

private:
	BPeakView* fPeaks;
};

#endif	// VO_SOUND_PANEL_H
