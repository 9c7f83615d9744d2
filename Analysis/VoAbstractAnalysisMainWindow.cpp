#include "VoAbstractAnalysisMainWindow.h"

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Message.h>
#include <TextControl.h>

#include <algorithm>

#include "VoEnvJob.h"
#include "VoEnvironmentHost.h"
#include "VoTranscriptWindow.h"

namespace {

const VorlaAbstractWindow::ButtonDescriptor
	kButtonDescriptors[VorlaAbstractAnalysisMainWindow::kButtonRows] = {
	{ "strt", "Analyze", kMsgStartJob },
	{ "abrt", "Abort", kMsgAbortJob }
};


}	// namespace


VorlaAbstractAnalysisMainWindow::VorlaAbstractAnalysisMainWindow(
	BPoint position, const char* title, const VorlaAbstractJob& job,
	const Tables& tables)
	:
	VorlaAbstractMainWindow(position, title, job),
	fFilenameRows(Rows<FilenameDescriptor>(tables.jobClass, tables.filenames)),
	fNumberRows(Rows<NumberDescriptor>(tables.jobClass, tables.numbers)),
	fCheckBoxRows(Rows<CheckBoxDescriptor>(tables.jobClass,
		tables.checkBoxes)),
	fFilenameFields(fFilenameRows.size()),
	fNumberFields(fNumberRows.size()),
	fCheckBoxes(fCheckBoxRows.size()),
	fRun("Failed to start analysis.")
{
	const float m = LayoutMargin();
	const uint32 filenameCount = fFilenameRows.size();
	const uint32 numberCount = fNumberRows.size();
	const uint32 checkBoxCount = fCheckBoxRows.size();

	std::vector<ControlDimensions> fieldSizes(filenameCount);
	CreateControls(filenameCount, fFilenameRows.data(), fFilenameFields.data(),
		fieldSizes.data(), *this);
	std::vector<ControlDimensions> numberSizes(numberCount);
	CreateControls(numberCount, fNumberRows.data(), fNumberFields.data(),
		numberSizes.data(), *this);
	std::vector<ControlDimensions> boxSizes(checkBoxCount);
	CreateControls(checkBoxCount, fCheckBoxRows.data(), fCheckBoxes.data(),
		boxSizes.data(), *this);
	ControlDimensions buttonSizes[kButtonRows];
	CreateControls(kButtonRows, kButtonDescriptors, fButtons, buttonSizes,
		*this);
	fRun.SetButtons(fButtons[kStartButton], fButtons[kAbortButton]);

	float D = 0;
	float W = 0;
	Measure(fieldSizes.data(), filenameCount, W, D);
	Measure(numberSizes.data(), numberCount, W, D);
	Measure(boxSizes.data(), checkBoxCount, W);
	const float B = std::max(buttonSizes[kStartButton].width,
		buttonSizes[kAbortButton].width);
	W = std::max({ W, D + kEntryWidth, 2 * B });

	AlignFields(fFilenameFields.data(), fieldSizes.data(), filenameCount, W,
		D);
	AlignFields(fNumberFields.data(), numberSizes.data(), numberCount, W, D);
	for (int32 i = 0; i < kButtonRows; i++)
		fButtons[i]->ResizeTo(B, buttonSizes[i].height);

	const uint32 filesRows = std::min(tables.filesRows, filenameCount);
	GroupBuilder files(m);
	files.Add(fFilenameFields.data(), fieldSizes.data(), filesRows);
	GroupBuilder parameters(m);
	parameters.Add(fFilenameFields.data() + filesRows,
		fieldSizes.data() + filesRows, filenameCount - filesRows);
	parameters.Add(fNumberFields.data(), numberSizes.data(), numberCount);

	BBox* last = files.Build("files", "Files", W);
	last->MoveTo(m, m);
	BackgroundView()->AddChild(last);

	BBox* numbers = parameters.Build(tables.parametersName, "Parameters", W);
	numbers->MoveTo(last->Frame().left, last->Frame().bottom + m);
	BackgroundView()->AddChild(numbers);
	last = numbers;

	if (checkBoxCount > 0) {
		GroupBuilder switches(m);
		switches.Add(fCheckBoxes.data(), boxSizes.data(), checkBoxCount);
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
	SetControlValues(fFilenameRows.size(), fFilenameRows.data(),
		fFilenameFields.data(), *this);
	SetControlValues(fNumberRows.size(), fNumberRows.data(),
		fNumberFields.data(), *this);
	SetControlValues(fCheckBoxRows.size(), fCheckBoxRows.data(),
		fCheckBoxes.data(), *this);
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
