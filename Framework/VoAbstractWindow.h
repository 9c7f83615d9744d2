#ifndef VO_ABSTRACT_WINDOW_H
#define VO_ABSTRACT_WINDOW_H

#include <GraphicsDefs.h>
#include <Window.h>

#include <string>

class BButton;
class BCheckBox;
class BRadioButton;
class BTextControl;
class BView;
class VorlaAbstractJob;
class VorlaAbstractMainWindow;

// Every window that edits a job: a fixed-size window with one background
// view, whose controls are made from constant tables of descriptors.
class VorlaAbstractWindow : public BWindow {
public:
	struct ButtonDescriptor {
		const char*	name;
		const char*	label;
		uint32		what;
	};

	// A mask of zero or less makes a command box: it sends the negated mask
	// as its message code and is never set from the job.
	struct CheckBoxDescriptor {
		const char*	name;
		const char*	label;
		int32		mask;
	};

	struct RadioButtonDescriptor {
		const char*	name;
		const char*	label;
		uint32		mask;
		uint32		value;
	};

	enum {
		kPlainFilename = 0,
		kMandatoryFilename = 1,
		kMenuFilename = 2
	};

	struct FilenameDescriptor {
		const char*	name;
		const char*	label;
		int32		kind;
		int32		slot;
	};

	struct NumberDescriptor {
		const char*	name;
		const char*	label;
		const char*	format;
		int32		slot;
	};

	struct ControlDimensions {
		float		width;
		float		height;
		// Filename and number fields only.
		float		divider;
	};

	VorlaAbstractWindow(BPoint position, const char* title,
		window_look look, window_feel feel);
	virtual ~VorlaAbstractWindow();

	virtual void UpdateControlValues() = 0;

	void CreateBackgroundView(BRect frame, const char* name,
		rgb_color color);
	BView* BackgroundView() const { return fBackgroundView; }

	void CreateControls(uint32 count, const ButtonDescriptor* descriptors,
		BButton** controls, ControlDimensions* dimensions,
		const VorlaAbstractMainWindow& target);
	void CreateControls(uint32 count, const CheckBoxDescriptor* descriptors,
		BCheckBox** controls, ControlDimensions* dimensions,
		const VorlaAbstractMainWindow& target);
	void CreateControls(uint32 count,
		const RadioButtonDescriptor* descriptors, BRadioButton** controls,
		ControlDimensions* dimensions, const VorlaAbstractMainWindow& target);
	void CreateControls(uint32 count, const FilenameDescriptor* descriptors,
		BTextControl** controls, ControlDimensions* dimensions,
		const VorlaAbstractMainWindow& target);
	void CreateControls(uint32 count, const NumberDescriptor* descriptors,
		BTextControl** controls, ControlDimensions* dimensions,
		const VorlaAbstractMainWindow& target);

	void SetControlValues(uint32 count, const CheckBoxDescriptor* descriptors,
		BCheckBox** controls, const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count,
		const RadioButtonDescriptor* descriptors, BRadioButton** controls,
		const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count, const FilenameDescriptor* descriptors,
		BTextControl** controls, const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count, const NumberDescriptor* descriptors,
		BTextControl** controls, const VorlaAbstractMainWindow& target);

	// What a field of the slot shows from the job; a field of a slot below
	// zero stands for no slot.
	static const char* SlotFilename(const VorlaAbstractJob& job, int32 slot);
	static double SlotNumber(const VorlaAbstractJob& job, int32 slot);

	double StringToNumber(const char* format, const char* text) const;
	// The text stays valid until the next conversion in the same thread.
	const char* NumberToString(const char* format, double value) const;

	// Half the line height of the bold font, rounded up: the margin the job
	// windows lay their groups out with.
	static float LayoutMargin();

	static const rgb_color kMandatoryFilenameColor;

private:
	BView* fBackgroundView;
};

#endif	// VO_ABSTRACT_WINDOW_H
