#ifndef VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H
#define VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H

#include "VoAbstractMainWindow.h"
#include "VoEditorRun.h"

#include <vector>

class BButton;
class BCheckBox;
class BTextControl;

// The family of analysis editor windows: the job's file names in a "Files"
// group, its numbers in a "Parameters" group, optional switches below, and
// the "Analyze" and "Abort" buttons. The members differ only in their
// tables, which they hand to this constructor.
class VorlaAbstractAnalysisMainWindow : public VorlaAbstractMainWindow {
public:
	struct Tables {
		uint32						filenameCount;
		const FilenameDescriptor*	filenames;
		// The file name rows shown in "Files"; the rest open "Parameters".
		uint32						filesRows;
		uint32						numberCount;
		const NumberDescriptor*		numbers;
		uint32						checkBoxCount;
		const CheckBoxDescriptor*	checkBoxes;
		// The view name of the "Parameters" group.
		const char*					parametersName;
	};

	virtual ~VorlaAbstractAnalysisMainWindow();

	virtual void MessageReceived(BMessage* message);
	virtual void UpdateControlValues();
	virtual void ValidJob(bool valid);

	// Rows of the file name and number tables, labelled with the names the
	// job class gives its slots.
	static FilenameDescriptor FilenameRow(const char* className,
		const char* name, int32 kind, int32 slot);
	static NumberDescriptor NumberRow(const char* className, const char* name,
		const char* format, int32 slot);

	enum {
		kStartButton = 0,
		kAbortButton,
		kButtonRows
	};

protected:
	VorlaAbstractAnalysisMainWindow(BPoint position, const char* title,
		const VorlaAbstractJob& job, const Tables& tables);

	BButton* Button(int32 row) const { return fButtons[row]; }

private:
	void StartRun();
	void AbortRun();
	void ProcessRunFinished();
	void ProcessRunFailed();

	const Tables fTables;
	std::vector<BTextControl*> fFilenameFields;
	std::vector<BTextControl*> fNumberFields;
	std::vector<BCheckBox*> fCheckBoxes;
	BButton* fButtons[kButtonRows];
	VorlaEditorRun fRun;
};

#endif	// VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H
