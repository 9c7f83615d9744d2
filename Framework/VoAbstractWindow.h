#ifndef VO_ABSTRACT_WINDOW_H
#define VO_ABSTRACT_WINDOW_H

#include <GraphicsDefs.h>
#include <Window.h>

#include <array>
#include <string>
#include <vector>

#include "VoJobClassDescriptor.h"

class BBox;
class BButton;
class BCheckBox;
class BRadioButton;
class BTextControl;
class BView;
class VorlaAbstractJob;
class VorlaAbstractMainWindow;

// Every window that edits a job: a window of one background view, whose
// controls are made from constant tables of descriptors. Its size is that
// of its layout; one that widens (the editors) can be made wider, its
// groups and text fields following its right edge.
class VorlaAbstractWindow : public BWindow {
public:
	struct ButtonDescriptor {
		const char*	name;
		const char*	label;
		uint32		what;
		const char*	toolTip = NULL;
	};

	// A mask of zero or less makes a command box: it sends the negated mask
	// as its message code and is never set from the job.
	struct CheckBoxDescriptor {
		const char*	name;
		const char*	label;
		int32		mask;
		const char*	toolTip = NULL;
	};

	struct RadioButtonDescriptor {
		const char*	name;
		const char*	label;
		uint32		mask;
		uint32		value;
		const char*	toolTip = NULL;
	};

	enum {
		kPlainFilename = JobControlDescriptor::kPlainFilename,
		kMandatoryFilename = JobControlDescriptor::kMandatoryFilename,
		kMenuFilename = JobControlDescriptor::kMenuFilename
	};

	struct FilenameDescriptor {
		const char*	name;
		const char*	label;
		int32		kind;
		int32		slot;
		const char*	toolTip = NULL;
	};

	struct NumberDescriptor {
		const char*	name;
		const char*	label;
		const char*	format;
		int32		slot;
		JobControlDescriptor::NumberRange range;
		const char*	toolTip = NULL;
	};

	struct ControlDimensions {
		float		width;
		float		height;
		// Filename and number fields only.
		float		divider;
	};

	// Views stacked in a framed group: each directly below the previous,
	// from y = `top` (below the group's label, two margins down) at x =
	// margin, or in a further column at another x.
	class GroupBuilder {
	public:
		explicit GroupBuilder(float margin);
		GroupBuilder(float margin, float top);

		void Add(BView* view, float height);
		template<class View>
		void Add(View* const* views, const ControlDimensions* sizes,
			uint32 count)
		{
			for (uint32 i = 0; i < count; i++)
				Add(views[i], sizes[i].height);
		}
		// The views added next stand in a column at x, from the top again;
		// the group's height stays that of the first column.
		void StartColumn(float x);

		// The y below the first column's last view.
		float Bottom() const { return fBottom; }

		// A box of `width` plus both margins and of the first column's
		// height plus a margin, holding the views: a group as wide as its
		// window, which widens with it.
		BBox* Build(const char* name, const char* label, float width);
		// A box of that size, holding the views; it keeps its size.
		BBox* Build(const char* name, const char* label, float width,
			float height);
		// Adds the views to `parent` instead of to a box.
		void AddTo(BView* parent);

	private:
		BBox* Build(const char* name, const char* label, float width,
			float height, uint32 resizingMode);

		float fMargin;
		float fTop;
		float fX;
		float fY;
		float fBottom;
		bool fFirstColumn;
		std::vector<BView*> fViews;
	};

	VorlaAbstractWindow(BPoint position, const char* title,
		window_look look, window_feel feel,
		uint32 flags = B_NOT_RESIZABLE | B_NOT_ZOOMABLE);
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

	// The controls show the job this window shows of the target's (see
	// ShownJob()).
	void SetControlValues(uint32 count, const CheckBoxDescriptor* descriptors,
		BCheckBox** controls, const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count,
		const RadioButtonDescriptor* descriptors, BRadioButton** controls,
		const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count, const FilenameDescriptor* descriptors,
		BTextControl** controls, const VorlaAbstractMainWindow& target);
	void SetControlValues(uint32 count, const NumberDescriptor* descriptors,
		BTextControl** controls, const VorlaAbstractMainWindow& target);

	// The rows of the job class's controls of these codes, in the codes'
	// order: the registry's binding, format, label and field kind. A code
	// the class lacks, or a control of another kind, is a fault of the
	// window's table and stops the program.
	template<class Row, size_t N>
	static std::array<Row, N> Rows(const JobClassDescriptor& jobClass,
		const char* const (&codes)[N])
	{
		std::array<Row, N> rows;
		DescribeRows(jobClass, codes, N, rows.data());
		return rows;
	}
	template<class Row>
	static std::vector<Row> Rows(const JobClassDescriptor& jobClass,
		const std::vector<const char*>& codes)
	{
		std::vector<Row> rows(codes.size());
		DescribeRows(jobClass, codes.data(), codes.size(), rows.data());
		return rows;
	}
	static void DescribeRows(const JobClassDescriptor& jobClass,
		const char* const* codes, size_t count, FilenameDescriptor* rows);
	static void DescribeRows(const JobClassDescriptor& jobClass,
		const char* const* codes, size_t count, NumberDescriptor* rows);
	static void DescribeRows(const JobClassDescriptor& jobClass,
		const char* const* codes, size_t count, CheckBoxDescriptor* rows);
	static void DescribeRows(const JobClassDescriptor& jobClass,
		const char* const* codes, size_t count, RadioButtonDescriptor* rows);

	// Widens `width` and `divider` to those of the controls.
	static void Measure(const ControlDimensions* sizes, uint32 count,
		float& width, float& divider);
	static void Measure(const ControlDimensions* sizes, uint32 count,
		float& width);
	// Gives the fields one width and one divider, each entry box filling the
	// field beside its label.
	static void AlignFields(BTextControl* const* fields,
		const ControlDimensions* sizes, uint32 count, float width,
		float divider);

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

	// The entry colour of a file the job needs: pale blue on a light
	// palette, deep blue on a dark one.
	static rgb_color MandatoryFilenameColor();
	// The least room beside the widest label for every entry box.
	static const float kEntryWidth;
	// What a file-name field's chooser button and the gap before it take
	// of the entry box's room: a window of such fields adds it.
	static const float kChooserRoom;

protected:
	// Gives the background view `width` by `height` and the window its
	// size. A window that widens takes that width as its least and opens
	// `shownWidth` wide when that is more.
	void FitWindow(float width, float height, float shownWidth = 0);

	// The job the window's controls show of the target's: the target's
	// own, but for a window of another thread, which shows a copy.
	virtual const VorlaAbstractJob& ShownJob(
		const VorlaAbstractMainWindow& target) const;

private:
	BView* fBackgroundView;
};

#endif	// VO_ABSTRACT_WINDOW_H
