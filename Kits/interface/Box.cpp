#include <Box.h>

#include <stdlib.h>
#include <string.h>

#include <InterfacePrivate.h>

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags,
	border_style border)
	:
	BView(frame, name, resizingMode, flags),
	fLabel(NULL),
	fBorder(border)
{
	fDisplayKind = BPrivate::kDisplayBox;
}


BBox::~BBox()
{
	free(fLabel);
}


void
BBox::SetLabel(const char* label)
{
	free(fLabel);
	fLabel = label != NULL ? strdup(label) : NULL;
	BPrivate::DisplayCommand command;
	command.kind = BPrivate::DisplayCommand::kViewLabel;
	command.label = fLabel != NULL ? fLabel : "";
	_QueueCommand(std::move(command));
}


const char*
BBox::Label() const
{
	return fLabel;
}


void
BBox::SetBorder(border_style border)
{
	fBorder = border;
}


border_style
BBox::Border() const
{
	return fBorder;
}


void
BBox::_FillDisplayCreate(BPrivate::DisplayCommand& command) const
{
	BView::_FillDisplayCreate(command);
	command.label = fLabel != NULL ? fLabel : "";
	command.value = fBorder;
}
