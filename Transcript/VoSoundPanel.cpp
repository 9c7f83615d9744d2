/*
 * Lays out a strip with its buttons at the right and, for a sound, a waveform filling the rest.
 * The constructor measures the buttons, derives the height from them and then places the children.
 * Whether there is a waveform is decided there, and SetPeaks() relies on it later.
 */
#include "VoSoundPanel.h"

#include <algorithm>

#include <Button.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <PeakView.h>

namespace {

const float kMargin = 6;
const float kWaveformHeight = 96;

BButton*
make_button(const char* name, const char* label, uint32 what)
{
	BButton* button = new BButton(BRect(0, 0, 10, 10), name, label,
		new BMessage(what), B_FOLLOW_RIGHT | B_FOLLOW_TOP);
	button->ResizeToPreferred();
	return button;
}

}	// namespace


VorlaSoundPanel::VorlaSoundPanel(float width, bool sound)
	:
	BView(BRect(0, 0, width, 10), "sound", B_FOLLOW_LEFT_RIGHT
		| B_FOLLOW_BOTTOM, 0),
	fPeaks(NULL)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	BButton* show = make_button("show", "Show in Folder", kMsgShowResult);
	BButton* play = sound ? make_button("play", "Play", kMsgPlayResult) : NULL;
	const float buttonWidth = std::max(show->Frame().Width(),
		play != NULL ? play->Frame().Width() : 0);
	const float buttonHeight = show->Frame().Height();
	const float left = width - kMargin - buttonWidth;

	float height = 2 * kMargin + buttonHeight;
	if (play != NULL) {
		// Buttons 24 high give 12 + max(96, 54) = 108; buttons 50 high give 12 + max(96, 106) =
		// 118.
		height = 2 * kMargin + std::max(kWaveformHeight,
			2 * buttonHeight + kMargin);
	}
	// Sized before its children come, or those that follow its bottom
	// would grow with it.
	ResizeTo(width, height - 1);
	if (play != NULL) {
		// BRect edges are inclusive, so the -1 leaves exactly kMargin pixels before the buttons.
		fPeaks = new BPeakView(BRect(kMargin, kMargin, left - kMargin - 1,
			height - kMargin - 1), "waveform", B_FOLLOW_LEFT_RIGHT
			| B_FOLLOW_TOP_BOTTOM, 0);
		AddChild(fPeaks);
		play->ResizeTo(buttonWidth, buttonHeight);
		play->MoveTo(left, kMargin);
		AddChild(play);
	}
	show->ResizeTo(buttonWidth, buttonHeight);
	show->MoveTo(left, play != NULL ? 2 * kMargin + buttonHeight : kMargin);
	AddChild(show);
}


void
VorlaSoundPanel::SetPeaks(int32 channels, const float* values, int32 count)
{
	// Without a waveform the values are ignored.
	if (fPeaks != NULL)
		fPeaks->SetPeaks(channels, values, count);
}
