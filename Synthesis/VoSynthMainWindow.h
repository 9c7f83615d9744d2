#ifndef VO_SYNTH_MAIN_WINDOW_H
#define VO_SYNTH_MAIN_WINDOW_H

#include "VoRunnableMainWindow.h"

class BButton;
class BCheckBox;
class BTextControl;
class VorlaSynthesisJob;

// The editor of a synthesis job: its file names in an "Inputs" and an
// "Outputs" group, the real-time MIDI switch, the "Synthesize" and "Abort"
// buttons and the "Options" box that shows the options window. Files
// dropped on it land in the field their type or extension names.
class VorlaSynthesisMainWindow : public VorlaRunnableMainWindow {
public:
	VorlaSynthesisMainWindow(BPoint position, const char* title,
		const VorlaSynthesisJob& job);
	virtual ~VorlaSynthesisMainWindow();

	virtual void UpdateControlValues();
	virtual BTextControl* DroppedFileField(BPoint where,
		const entry_ref& ref);

	enum {
		kFilenameRows = 9,
		kCheckBoxRows = 1
	};

	// Rows of the file name table, which differ from the slots in the last
	// two rows.
	enum {
		kOrchestraRow = 0,
		kScoreRow,
		kExtractRow,
		kSoundInputRow,
		kLineInputRow,
		kMidiInputRow,
		kSoundOutputRow,
		kMidiOutputRow,
		kTranscriptRow
	};

private:
	virtual VorlaAbstractOptionsWindow* CreateOptionsWindow(BPoint position,
		const char* title);

	const std::array<FilenameDescriptor, kFilenameRows> fFilenameRows;
	const std::array<CheckBoxDescriptor, kCheckBoxRows> fCheckBoxRows;
	BTextControl* fFilenameFields[kFilenameRows];
	BCheckBox* fCheckBoxes[kCheckBoxRows];
};

// The window of `job`, a synthesis job; registered with the job model at start
// (register_job_windows).
BWindow* create_synthesis_window(BPoint position, const char* title,
	const VorlaAbstractJob& job);

#endif	// VO_SYNTH_MAIN_WINDOW_H
