/*
 * Draws a labelled frame through the display: the box keeps its own copy of the label and its
 * border style, and _FillDisplayCreate() passes both on when the display's view is made.
 * SetLabel() also queues later label changes.
 */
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
	// The display gets an empty string for a missing label, while Label() still returns NULL.
	_QueueCommand(BPrivate::DisplayViewLabel{fLabel != NULL ? fLabel : ""});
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
BBox::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BView::_FillDisplayCreate(create);
	create.label = fLabel != NULL ? fLabel : "";
	create.flat = fBorder == B_NO_BORDER;
}
