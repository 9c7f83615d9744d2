#include "VoAbstractAnalysisMainWindow.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Message.h>
#include <TextControl.h>
#include <TextView.h>

#include <algorithm>

#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"
#include "VoJobClasses.h"
#include "VoTranscriptWindow.h"

namespace {

const VorlaAbstractWindow::ButtonDescriptor
	kButtonDescriptors[VorlaAbstractAnalysisMainWindow::kButtonRows] = {
	{ "strt", "Analyze", kMsgStartJob },
	{ "abrt", "Abort", kMsgAbortJob }
};


// A framed group whose views stand at x = margin, stacked from y = 2 ×
// margin, as wide as the window's common width plus both margins.
class GroupBuilder {
public:
	GroupBuilder(float margin)
		:
		fMargin(margin),
		fY(2 * margin)
	{
	}

	void Add(BView* view, float height)
	{
		view->MoveTo(fMargin, fY);
		fY += height;
		fViews.push_back(view);
	}

	BBox* Build(const char* name, const char* label, float width)
	{
		BBox* box = new BBox(BRect(0, 0, width + 2 * fMargin, fY + fMargin),
			name, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP, B_FANCY_BORDER);
		box->SetLabel(label);
		for (BView* view : fViews)
			box->AddChild(view);
		return box;
	}

private:
	float fMargin;
	float fY;
	std::vector<BView*> fViews;
};

}	// namespace


VorlaAbstractAnalysisMainWindow::VorlaAbstractAnalysisMainWindow(
	BPoint position, const char* title, const VorlaAbstractJob& job,
	const Tables& tables)
	:
	VorlaAbstractMainWindow(position, title, job),
	fTables(tables),
	fFilenameFields(tables.filenameCount),
	fNumberFields(tables.numberCount),
	fCheckBoxes(tables.checkBoxCount),
	fRun("Failed to start analysis.")
{
	const float m = LayoutMargin();

	std::vector<ControlDimensions> fieldSizes(tables.filenameCount);
	CreateControls(tables.filenameCount, tables.filenames,
		fFilenameFields.data(), fieldSizes.data(), *this);
	std::vector<ControlDimensions> numberSizes(tables.numberCount);
	CreateControls(tables.numberCount, tables.numbers, fNumberFields.data(),
		numberSizes.data(), *this);
	std::vector<ControlDimensions> boxSizes(tables.checkBoxCount);
	if (tables.checkBoxCount > 0) {
		CreateControls(tables.checkBoxCount, tables.checkBoxes,
			fCheckBoxes.data(), boxSizes.data(), *this);
	}
	ControlDimensions buttonSizes[kButtonRows];
	CreateControls(kButtonRows, kButtonDescriptors, fButtons, buttonSizes,
		*this);
	fRun.SetButtons(fButtons[kStartButton], fButtons[kAbortButton]);

	float D = 0;
	float W = 0;
	for (const ControlDimensions& size : fieldSizes) {
		D = std::max(D, size.divider);
		W = std::max(W, size.width);
	}
	for (const ControlDimensions& size : numberSizes) {
		D = std::max(D, size.divider);
		W = std::max(W, size.width);
	}
	for (const ControlDimensions& size : boxSizes)
		W = std::max(W, size.width);
	const float B = std::max(buttonSizes[kStartButton].width,
		buttonSizes[kAbortButton].width);
	W = std::max({ W, D + 200, 2 * B });

	std::vector<BTextControl*> fields(fFilenameFields);
	fields.insert(fields.end(), fNumberFields.begin(), fNumberFields.end());
	std::vector<ControlDimensions> sizes(fieldSizes);
	sizes.insert(sizes.end(), numberSizes.begin(), numberSizes.end());
	for (size_t i = 0; i < fields.size(); i++) {
		fields[i]->ResizeTo(W, sizes[i].height);
		fields[i]->SetDivider(D);
		fields[i]->TextView()->ResizeTo(W - D - 10,
			fields[i]->TextView()->Bounds().Height());
	}
	for (int32 i = 0; i < kButtonRows; i++)
		fButtons[i]->ResizeTo(B, buttonSizes[i].height);

	GroupBuilder files(m);
	GroupBuilder parameters(m);
	for (uint32 i = 0; i < tables.filenameCount; i++) {
		(i < tables.filesRows ? files : parameters).Add(fFilenameFields[i],
			fieldSizes[i].height);
	}
	for (uint32 i = 0; i < tables.numberCount; i++)
		parameters.Add(fNumberFields[i], numberSizes[i].height);

	BBox* last = files.Build("files", "Files", W);
	last->MoveTo(m, m);
	BackgroundView()->AddChild(last);

	BBox* numbers = parameters.Build(tables.parametersName, "Parameters", W);
	numbers->MoveTo(last->Frame().left, last->Frame().bottom + m);
	BackgroundView()->AddChild(numbers);
	last = numbers;

	if (tables.checkBoxCount > 0) {
		GroupBuilder switches(m);
		for (uint32 i = 0; i < tables.checkBoxCount; i++)
			switches.Add(fCheckBoxes[i], boxSizes[i].height);
		BBox* box = switches.Build("switches", "Switches", W);
		box->MoveTo(last->Frame().left, last->Frame().bottom + m);
		BackgroundView()->AddChild(box);
		last = box;
	}

	BButton* start = fButtons[kStartButton];
	BButton* abort = fButtons[kAbortButton];
	start->MoveTo(m, last->Frame().bottom + m);
	abort->MoveTo(start->Frame().right + m, start->Frame().top);
	BackgroundView()->AddChild(start);
	BackgroundView()->AddChild(abort);

	BackgroundView()->ResizeTo(W + 4 * m, start->Frame().bottom + m);
	ResizeTo(W + 4 * m, BackgroundView()->Frame().bottom);

	start->MakeDefault(true);
	ReportValidity();
	abort->SetEnabled(false);
}


VorlaAbstractAnalysisMainWindow::~VorlaAbstractAnalysisMainWindow()
{
}


void
VorlaAbstractAnalysisMainWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgStartJob:
			StartRun();
			break;
		case kMsgAbortJob:
			AbortRun();
			break;
		case kMsgRunFinished:
			ProcessRunFinished();
			break;
		case kMsgRunFailed:
			ProcessRunFailed();
			break;
		default:
			VorlaAbstractMainWindow::MessageReceived(message);
			break;
	}
}


void
VorlaAbstractAnalysisMainWindow::UpdateControlValues()
{
	SetControlValues(fTables.filenameCount, fTables.filenames,
		fFilenameFields.data(), *this);
	SetControlValues(fTables.numberCount, fTables.numbers,
		fNumberFields.data(), *this);
	if (fTables.checkBoxCount > 0) {
		SetControlValues(fTables.checkBoxCount, fTables.checkBoxes,
			fCheckBoxes.data(), *this);
	}
	VorlaAbstractMainWindow::UpdateControlValues();
}


void
VorlaAbstractAnalysisMainWindow::ValidJob(bool valid)
{
	fRun.ValidJob(valid);
}


void
VorlaAbstractAnalysisMainWindow::StartRun()
{
	if (HasUncommittedEdit() || !CurrentJob().IsValid())
		return;
	fRun.Start(*this, CurrentJob(), VorlaEnvironmentHost::Current());
}


void
VorlaAbstractAnalysisMainWindow::AbortRun()
{
	fRun.Abort();
}


void
VorlaAbstractAnalysisMainWindow::ProcessRunFinished()
{
	fRun.Finished();
	ReportValidity();
}


void
VorlaAbstractAnalysisMainWindow::ProcessRunFailed()
{
	fRun.Failed();
	ReportValidity();
}


VorlaAbstractWindow::FilenameDescriptor
VorlaAbstractAnalysisMainWindow::FilenameRow(const char* className,
	const char* name, int32 kind, int32 slot)
{
	return { name, job_filename_slot_name(*find_job_class(className), slot),
		kind, slot };
}


VorlaAbstractWindow::NumberDescriptor
VorlaAbstractAnalysisMainWindow::NumberRow(const char* className,
	const char* name, const char* format, int32 slot)
{
	return { name, job_number_slot_name(*find_job_class(className), slot),
		format, slot };
}
