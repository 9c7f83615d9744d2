/*
 * A view with a border and a label that derives from BView alone, so unlike the BControl classes
 * it has no message, value or target.
 */
#ifndef _BOX_H
#define _BOX_H

#include <View.h>

class BBox : public BView {
public:
								BBox(BRect frame, const char* name = NULL,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS
										| B_NAVIGABLE_JUMP,
									border_style border = B_FANCY_BORDER);
	virtual						~BBox();

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;
	virtual	void				SetBorder(border_style border);
			border_style		Border() const;

protected:
	// Const: the box fills in create without changing its own state.
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;

private:
			char*				fLabel;
			border_style		fBorder;
};

#endif	// _BOX_H
