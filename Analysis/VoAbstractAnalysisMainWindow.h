#ifndef VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H
#define VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H

#include "VoRunnableMainWindow.h"

#include <vector>

class BButton;
class BCheckBox;
class BTextControl;

// The family of analysis editor windows: the job's file names in a "Files"
// group, its numbers in a "Parameters" group, optional switches below, and
// the "Analyze" and "Abort" buttons. The members differ only in their
// tables, which they hand to this constructor.
class VorlaAbstractAnalysisMainWindow : public VorlaRunnableMainWindow {
public:
	// The codes of the job class's controls the window shows, in its order.
	struct Tables {
		const JobClassDescriptor&	jobClass;
		std::vector<const char*>	filenames;
		// The file name rows shown in "Files"; the rest open "Parameters".
		uint32						filesRows;
		std::vector<const char*>	numbers;
		std::vector<const char*>	checkBoxes;
		// The view name of the "Parameters" group.
		const char*					parametersName;
	};

	virtual ~VorlaAbstractAnalysisMainWindow();

	virtual void UpdateControlValues();

protected:
	VorlaAbstractAnalysisMainWindow(BPoint position, const char* title,
		const VorlaAbstractJob& job, const Tables& tables);

private:
	const std::vector<FilenameDescriptor> fFilenameRows;
	const std::vector<NumberDescriptor> fNumberRows;
	const std::vector<CheckBoxDescriptor> fCheckBoxRows;
	std::vector<BTextControl*> fFilenameFields;
	std::vector<BTextControl*> fNumberFields;
	std::vector<BCheckBox*> fCheckBoxes;
};

#endif	// VO_ABSTRACT_ANALYSIS_MAIN_WINDOW_H
