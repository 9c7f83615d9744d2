#ifndef _SCROLL_VIEW_H
#define _SCROLL_VIEW_H

#include <View.h>

// A frame around a target view with scroll bars. Its frame is the target's
// grown by the bars (and by the border, if any); the target moves inside.
class BScrollView : public BView {
public:
								BScrollView(const char* name, BView* target,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = 0, bool horizontal = false,
									bool vertical = false,
									border_style border = B_FANCY_BORDER);
	virtual						~BScrollView();

			BView*				Target() const;
			border_style		Border() const;

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;

private:
			BView*				fTarget;
			border_style		fBorder;
			bool				fHorizontal;
			bool				fVertical;
};

#endif	// _SCROLL_VIEW_H
