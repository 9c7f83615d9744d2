/*
 * Makes, fills and lays out the controls of windows that show a job. DescribeRows() turns registry
 * controls into descriptor rows, and CreateControls() makes one control for each row, aims it at
 * the main window and records its preferred size. Measure() and AlignFields() use those sizes to
 * give fields a common width and divider, GroupBuilder stacks the views in boxes, and FitWindow()
 * comes after that, when the background holds its children. Values reach the controls through
 * SetControlValues(), which reads the virtual ShownJob(), so a window in another thread can put
 * its own copy in place of the live job.
 */
#include "VoAbstractWindow.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <Message.h>
#include <RadioButton.h>
#include <TextControl.h>
#include <TextView.h>
#include <View.h>

#include "ColoredTextControl.h"
#include "MenuTextControl.h"
#include "VoAbstractJob.h"
#include "VoAbstractMainWindow.h"
#include "VoFileChooser.h"
#include "VoFileFieldMenu.h"
#include "VoJobFileDrops.h"


namespace {

const BRect kNoFrame(0, 0, 0, 0);
const float kUnlimitedWidth = 1e9f;
// What an entry box leaves free at the right of its field.
const float kEntryInset = 10;
// Between an entry box and its chooser button.
const float kChooserGap = 4;
const float kChooserWidth = 24;


// The field's chooser button, a child of the field at its right end; NULL
// for a field without one.
BButton*
chooser_of(const BTextControl* field)
{
	return dynamic_cast<BButton*>(field->FindView(
		VorlaFileChooser::ButtonName(field->Name()).c_str()));
}


// A small button that opens the field's panel, at the field's right end;
// the field's context menu offers the panel too.
void
add_chooser(BTextControl* field, const VorlaAbstractMainWindow& target)
{
	BMessage* message = new BMessage(kMsgChooseFile);
	message->AddString(VorlaFileChooser::kFieldName, field->Name());
	BButton* button = new BButton(kNoFrame,
		VorlaFileChooser::ButtonName(field->Name()).c_str(), "\xe2\x80\xa6",
		message, B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
	button->SetTarget(&target);
	field->AddChild(button);
	field->SetContextMenu(new VorlaFileFieldMenu(*field, target));
}
const uint32 kControlResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
// A text field spans its group: it widens with it.
const uint32 kFieldResizing = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;
const uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;


// A number formatted whole however long it is: a value such as 1e300 with
// "%.0f" has hundreds of digits, and cutting them would show another number.
std::string
format_number(const char* format, double value)
{
	// snprintf() returns the length the whole text needs, without its terminator, even when it had
	// to cut. 1e300 with "%.0f" needs 301 characters, so the first pass only measures and the
	// second writes into a string of that size. A text of 99 characters still fits the buffer, one
	// of 100 does not.
	char buffer[100];
	int length = snprintf(buffer, sizeof(buffer), format, value);
	if (length < 0)
		return std::string();
	if ((size_t)length < sizeof(buffer))
		return std::string(buffer, length);
	std::string text(length, '\0');
	snprintf(&text[0], length + 1, format, value);
	return text;
}


template<class Control>
void
store_dimensions(Control* control,
	VorlaAbstractWindow::ControlDimensions& dimensions)
{
	control->ResizeToPreferred();
	control->GetPreferredSize(&dimensions.width, &dimensions.height);
}


// Buttons, check boxes and radio buttons: a label and one message each.
template<class Control, class Descriptor>
void
create_labelled_controls(uint32 count, const Descriptor* descriptors,
	Control** controls, VorlaAbstractWindow::ControlDimensions* dimensions,
	const VorlaAbstractMainWindow& target)
{
	for (uint32 i = 0; i < count; i++) {
		const Descriptor& row = descriptors[i];
		Control* control = new Control(kNoFrame, row.name, row.label,
			target.CreateMessage(row), kControlResizing, kControlFlags);
		controls[i] = control;
		control->SetToolTip(row.toolTip);
		// Set explicitly, because a control without a target sends to the window it is attached
		// to, and for an options window that is not the one that edits the job.
		control->SetTarget(&target);
		store_dimensions(control, dimensions[i]);
	}
}


// A new filename or number field aimed at the target, which hears of every
// keystroke too.
template<class Descriptor>
void
finish_text_field(BTextControl* field, const Descriptor& row,
	VorlaAbstractWindow::ControlDimensions& dimensions,
	const VorlaAbstractMainWindow& target)
{
	field->SetToolTip(row.toolTip);
	field->SetTarget(&target);
	// The `true` marks the message sent while typing; the one for a finished entry is made with
	// `false` in CreateControls().
	field->SetModificationMessage(target.CreateMessage(row, true));
	store_dimensions(field, dimensions);
	dimensions.divider = field->Divider();
}

typedef JobControlDescriptor Control;


const Control&
registry_control(const JobClassDescriptor& jobClass, const char* code,
	Control::Kind kind)
{
	const Control* control = find_job_control(jobClass, code);
	if (control == NULL || control->kind != kind) {
		fprintf(stderr, "The %s job class has no control '%s' of kind %d.\n",
			jobClass.typeName, code, (int)kind);
		abort();
	}
	return *control;
}


// Row i comes from codes[i], so `rows` must have room for `count` elements. The caller's `kind`
// and `make` go together: `make` copies just the fields that have a meaning for a control of that
// kind.
template<class Row, class Make>
void
describe_rows(const JobClassDescriptor& jobClass, const char* const* codes,
	size_t count, Row* rows, Control::Kind kind, Make make)
{
	for (size_t i = 0; i < count; i++) {
		const Control& control = registry_control(jobClass, codes[i], kind);
		rows[i] = make(control, job_control_label(jobClass, control));
	}
}

}	// namespace


const float VorlaAbstractWindow::kEntryWidth = 200;
// 24 + 4 = 28. AlignFields() takes this off the entry box and subtracts the gap again to get the
// button's width.
const float VorlaAbstractWindow::kChooserRoom = kChooserWidth + kChooserGap;


rgb_color
VorlaAbstractWindow::MandatoryFilenameColor()
{
	// On white: {200, 200, 255}, the pale blue of the mandatory fields.
	const rgb_color kBlue = {0, 0, 255, 255};
	// The share of 55/255 takes red and green from 255 down to 200 on white, while blue stays at
	// 255.
	return ColoredTextControl::TintedEntryColor(kBlue, 55 / 255.0f);
}


// The window starts with an empty frame and no background. CreateBackgroundView() must run before
// FitWindow(), which uses the background without checking it for NULL.
VorlaAbstractWindow::VorlaAbstractWindow(BPoint position, const char* title,
	window_look look, window_feel feel, uint32 flags)
	:
	BWindow(BRect(position, position), title, look, feel, flags,
		B_CURRENT_WORKSPACE),
	fBackgroundView(NULL)
{
	SetDropTypes(VorlaJobFileDrops::Types());
}


VorlaAbstractWindow::~VorlaAbstractWindow()
{
}


void
VorlaAbstractWindow::CreateBackgroundView(BRect frame, const char* name,
	rgb_color color)
{
	fBackgroundView = new BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW);
	fBackgroundView->SetViewColor(color);
	AddChild(fBackgroundView);
}


void
VorlaAbstractWindow::FitWindow(float width, float height, float shownWidth)
{
	// The background's children have their frames already: they keep them
	// while it takes its size, and the background keeps its own while the
	// window takes its.
	BView* background = fBackgroundView;
	// The modes are put back by index, so no child may be added or removed between the two loops.
	// Without the change, a child 380 wide that follows both sides would grow to 780 when the
	// background goes from 0 to 400.
	std::vector<uint32> modes;
	for (int32 i = 0; BView* child = background->ChildAt(i); i++) {
		modes.push_back(child->ResizingMode());
		child->SetResizingMode(B_FOLLOW_LEFT | B_FOLLOW_TOP);
	}
	background->SetResizingMode(B_FOLLOW_NONE);
	background->ResizeTo(width, height);
	for (int32 i = 0; BView* child = background->ChildAt(i); i++)
		child->SetResizingMode(modes[i]);
	ResizeTo(width, background->Frame().bottom);

	// The constructor's default flags include B_NOT_RESIZABLE, so a window that should widen has
	// to pass its own flags.
	if ((Flags() & (B_NOT_RESIZABLE | B_NOT_H_RESIZABLE)) != 0)
		return;
	background->SetResizingMode(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
	const float windowHeight = Frame().Height();
	// Equal least and greatest heights fix the height, which leaves only the width to the user.
	SetSizeLimits(width, kUnlimitedWidth, windowHeight, windowHeight);
	// Done after the background follows both sides, so that it and its groups widen too. With a
	// `width` of 420 and a `shownWidth` of 600 the window opens at 600 and can be narrowed to 420.
	if (shownWidth > width)
		ResizeTo(shownWidth, windowHeight);
}


float
VorlaAbstractWindow::LayoutMargin()
{
	font_height height;
	be_bold_font->GetHeight(&height);
	// An ascent of 11, a descent of 3 and a leading of 1 give 15 / 2 = 7.5, rounded up to 8.
	return ceilf((height.ascent + height.descent + height.leading) / 2);
}


// #pragma mark - Rows from the registry


void
VorlaAbstractWindow::DescribeRows(const JobClassDescriptor& jobClass,
	const char* const* codes, size_t count, FilenameDescriptor* rows)
{
	describe_rows(jobClass, codes, count, rows, Control::kFilenameField,
		[](const Control& control, const char* label) {
			// The registry code becomes the view's name, so FindView() finds a field by its code.
			// The other row types do the same.
			return FilenameDescriptor{ control.code, label,
				control.filenameKind, control.slot, control.toolTip };
		});
}


void
VorlaAbstractWindow::DescribeRows(const JobClassDescriptor& jobClass,
	const char* const* codes, size_t count, NumberDescriptor* rows)
{
	describe_rows(jobClass, codes, count, rows, Control::kNumberField,
		[](const Control& control, const char* label) {
			return NumberDescriptor{ control.code, label, control.format,
				control.slot, control.range, control.toolTip };
		});
}


void
VorlaAbstractWindow::DescribeRows(const JobClassDescriptor& jobClass,
	const char* const* codes, size_t count, CheckBoxDescriptor* rows)
{
	describe_rows(jobClass, codes, count, rows, Control::kSwitch,
		[](const Control& control, const char* label) {
			return CheckBoxDescriptor{ control.code, label,
				(int32)control.mask, control.toolTip };
		});
}


void
VorlaAbstractWindow::DescribeRows(const JobClassDescriptor& jobClass,
	const char* const* codes, size_t count, RadioButtonDescriptor* rows)
{
	describe_rows(jobClass, codes, count, rows, Control::kChoice,
		[](const Control& control, const char* label) {
			return RadioButtonDescriptor{ control.code, label, control.mask,
				control.value, control.toolTip };
		});
}


// #pragma mark - Layout


VorlaAbstractWindow::GroupBuilder::GroupBuilder(float margin)
	:
	GroupBuilder(margin, 2 * margin)
{
}


VorlaAbstractWindow::GroupBuilder::GroupBuilder(float margin, float top)
	:
	fMargin(margin),
	fTop(top),
	fX(margin),
	fY(top),
	fBottom(top),
	fFirstColumn(true)
{
}


// Places the view now but attaches it to no parent until AddTo(). With a margin of 8 and a top of
// 16, views of heights 20 and 24 stand at y = 16 and 36, and fBottom ends at 60.
void
VorlaAbstractWindow::GroupBuilder::Add(BView* view, float height)
{
	view->MoveTo(fX, fY);
	fY += height;
	if (fFirstColumn)
		fBottom = fY;
	fViews.push_back(view);
}


// Later columns leave fBottom alone, so the tallest column goes first, or the caller passes
// Build() a height of its own.
void
VorlaAbstractWindow::GroupBuilder::StartColumn(float x)
{
	fX = x;
	fY = fTop;
	fFirstColumn = false;
}


BBox*
VorlaAbstractWindow::GroupBuilder::Build(const char* name, const char* label,
	float width)
{
	// A `width` of 300, a margin of 8 and an fBottom of 60 make a box of 316 by 68.
	return Build(name, label, width + 2 * fMargin, fBottom + fMargin,
		B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
}


BBox*
VorlaAbstractWindow::GroupBuilder::Build(const char* name, const char* label,
	float width, float height)
{
	return Build(name, label, width, height, B_FOLLOW_LEFT | B_FOLLOW_TOP);
}


BBox*
VorlaAbstractWindow::GroupBuilder::Build(const char* name, const char* label,
	float width, float height, uint32 resizingMode)
{
	BBox* box = new BBox(BRect(0, 0, width, height), name, resizingMode,
		B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
	box->SetLabel(label);
	AddTo(box);
	return box;
}


void
VorlaAbstractWindow::GroupBuilder::AddTo(BView* parent)
{
	for (BView* view : fViews)
		parent->AddChild(view);
	// The parent owns the views from here on, and clearing the list keeps a second call from
	// adding them again. The position is not reset: views added later continue below the last one.
	fViews.clear();
}


// `width` and `divider` are read as well as written, so the caller sets them first, to zero or to
// a least size, and can run several tables through them: 0 with widths of 120 and 180, then 150,
// ends at 180.
void
VorlaAbstractWindow::Measure(const ControlDimensions* sizes, uint32 count,
	float& width, float& divider)
{
	for (uint32 i = 0; i < count; i++) {
		width = std::max(width, sizes[i].width);
		divider = std::max(divider, sizes[i].divider);
	}
}


void
VorlaAbstractWindow::Measure(const ControlDimensions* sizes, uint32 count,
	float& width)
{
	for (uint32 i = 0; i < count; i++)
		width = std::max(width, sizes[i].width);
}


void
VorlaAbstractWindow::AlignFields(BTextControl* const* fields,
	const ControlDimensions* sizes, uint32 count, float width, float divider)
{
	for (uint32 i = 0; i < count; i++) {
		BTextControl* field = fields[i];
		field->ResizeTo(width, sizes[i].height);
		field->SetDivider(divider);
		// With a width of 400 and a divider of 120 the entry box gets 400 - 120 - 10 = 270 and
		// ends at 390. With a chooser it gets 270 - 28 = 242, and the button, 24 wide, starts at
		// 120 + 242 + 4 = 366 and ends at the same 390.
		float entryWidth = width - divider - kEntryInset;
		BTextView* entry = field->TextView();
		if (BButton* chooser = chooser_of(field)) {
			// As tall as the entry box, where the entry box would end: the
			// row keeps its height and the label its place.
			entryWidth = std::max(0.0f, entryWidth - kChooserRoom);
			chooser->ResizeTo(kChooserRoom - kChooserGap,
				entry->Bounds().Height());
			chooser->MoveTo(divider + entryWidth + kChooserGap,
				entry->Frame().top);
		}
		entry->ResizeTo(entryWidth, entry->Bounds().Height());
	}
}


// #pragma mark - Controls


void
VorlaAbstractWindow::CreateControls(uint32 count,
	const ButtonDescriptor* descriptors, BButton** controls,
	ControlDimensions* dimensions, const VorlaAbstractMainWindow& target)
{
	create_labelled_controls(count, descriptors, controls, dimensions, target);
}


void
VorlaAbstractWindow::CreateControls(uint32 count,
	const CheckBoxDescriptor* descriptors, BCheckBox** controls,
	ControlDimensions* dimensions, const VorlaAbstractMainWindow& target)
{
	create_labelled_controls(count, descriptors, controls, dimensions, target);
	SetControlValues(count, descriptors, controls, target);
}


void
VorlaAbstractWindow::CreateControls(uint32 count,
	const RadioButtonDescriptor* descriptors, BRadioButton** controls,
	ControlDimensions* dimensions, const VorlaAbstractMainWindow& target)
{
	create_labelled_controls(count, descriptors, controls, dimensions, target);
	SetControlValues(count, descriptors, controls, target);
}


void
VorlaAbstractWindow::CreateControls(uint32 count,
	const FilenameDescriptor* descriptors, BTextControl** controls,
	ControlDimensions* dimensions, const VorlaAbstractMainWindow& target)
{
	for (uint32 i = 0; i < count; i++) {
		const FilenameDescriptor& row = descriptors[i];
		BMessage* message = target.CreateMessage(row, false);
		BTextControl* field;
		switch (row.kind) {
			case kMandatoryFilename:
				field = new ColoredTextControl(kNoFrame, row.name, row.label,
					"", MandatoryFilenameColor(), message, kFieldResizing,
					kControlFlags);
				break;
			case kMenuFilename:
				field = new MenuTextControl(kNoFrame, row.name, row.label, "",
					message, kFieldResizing, kControlFlags);
				break;
			default:
				field = new BTextControl(kNoFrame, row.name, row.label, "",
					message, kFieldResizing, kControlFlags);
				break;
		}
		controls[i] = field;
		// Only an editor fills its fields from a drop.
		if (static_cast<const BWindow*>(&target) == this)
			field->SetDropTypes(BDropTypes{"*"});
		finish_text_field(field, row, dimensions[i], target);
		// The button is added after finish_text_field() has recorded the size, so the stored
		// dimensions do not include it; the window's layout has to add kChooserRoom.
		if (row.kind != kMenuFilename
			&& VorlaFileChooser::NamesAFile(row.name))
			add_chooser(field, target);
	}
	SetControlValues(count, descriptors, controls, target);
}


void
VorlaAbstractWindow::CreateControls(uint32 count,
	const NumberDescriptor* descriptors, BTextControl** controls,
	ControlDimensions* dimensions, const VorlaAbstractMainWindow& target)
{
	for (uint32 i = 0; i < count; i++) {
		const NumberDescriptor& row = descriptors[i];
		BTextControl* field = new BTextControl(kNoFrame, row.name, row.label,
			"", target.CreateMessage(row, false), kFieldResizing,
			kControlFlags);
		controls[i] = field;
		finish_text_field(field, row, dimensions[i], target);
	}
	SetControlValues(count, descriptors, controls, target);
}


void
VorlaAbstractWindow::SetControlValues(uint32 count,
	const CheckBoxDescriptor* descriptors, BCheckBox** controls,
	const VorlaAbstractMainWindow& target)
{
	uint32 options = ShownJob(target).Options();
	for (uint32 i = 0; i < count; i++) {
		int32 mask = descriptors[i].mask;
		// As uint32 a mask of -1 has all bits set, so without this check such a command box would
		// turn on with any option of the job.
		if (mask <= 0)
			continue;
		controls[i]->SetValue((options & (uint32)mask) != 0
			? B_CONTROL_ON : B_CONTROL_OFF);
	}
}


void
VorlaAbstractWindow::SetControlValues(uint32 count,
	const RadioButtonDescriptor* descriptors, BRadioButton** controls,
	const VorlaAbstractMainWindow& target)
{
	uint32 options = ShownJob(target).Options();
	for (uint32 i = 0; i < count; i++) {
		// Compares the whole bit group: options 0x15 with mask 0x30 give 0x10, which turns on the
		// button of value 0x10. No button is turned off here, since a radio button that goes on
		// switches off its siblings. When no value matches, the buttons stay as they were.
		if ((options & descriptors[i].mask) == descriptors[i].value)
			controls[i]->SetValue(B_CONTROL_ON);
	}
}


void
VorlaAbstractWindow::SetControlValues(uint32 count,
	const FilenameDescriptor* descriptors, BTextControl** controls,
	const VorlaAbstractMainWindow& target)
{
	const VorlaAbstractJob& job = ShownJob(target);
	for (uint32 i = 0; i < count; i++) {
		controls[i]->SetText(SlotFilename(job, descriptors[i].slot));
	}
}


void
VorlaAbstractWindow::SetControlValues(uint32 count,
	const NumberDescriptor* descriptors, BTextControl** controls,
	const VorlaAbstractMainWindow& target)
{
	const VorlaAbstractJob& job = ShownJob(target);
	for (uint32 i = 0; i < count; i++) {
		// The rows share one result text per thread; SetText() copies it before the next
		// conversion overwrites it.
		controls[i]->SetText(NumberToString(descriptors[i].format,
			SlotNumber(job, descriptors[i].slot)));
	}
}


// Reads the live job, which suits an editor that is its own target. VorlaAbstractOptionsWindow
// overrides this to return its clone.
const VorlaAbstractJob&
VorlaAbstractWindow::ShownJob(const VorlaAbstractMainWindow& target) const
{
	return target.CurrentJob();
}


const char*
VorlaAbstractWindow::SlotFilename(const VorlaAbstractJob& job, int32 slot)
{
	// A missing slot and an unset name both become an empty string, so callers can pass the result
	// straight to SetText().
	const char* text = slot >= 0 ? job.Filename(slot) : NULL;
	return text != NULL ? text : "";
}


double
VorlaAbstractWindow::SlotNumber(const VorlaAbstractJob& job, int32 slot)
{
	return slot >= 0 ? job.Number(slot) : 0.0;
}


double
VorlaAbstractWindow::StringToNumber(const char* format, const char* text) const
{
	// NAN stands for an empty field, and NumberToString() turns it back into an empty text.
	if (text == NULL || text[0] == '\0')
		return NAN;
	double value = strtod(text, NULL);
	// A typed "nan" counts as zero, so NAN keeps its one meaning of an empty field.
	if (isnan(value))
		return 0.0;
	// Passing the value through the format stores just what the field will show: "3.14159" with
	// "%.2f" becomes 3.14.
	return strtod(format_number(format, value).c_str(), NULL);
}


const char*
VorlaAbstractWindow::NumberToString(const char* format, double value) const
{
	// Windows convert in their own threads at the same time; each thread
	// keeps its own result.
	thread_local std::string sText;
	if (isnan(value))
		sText.clear();
	else
		sText = format_number(format, value);
	return sText.c_str();
}
