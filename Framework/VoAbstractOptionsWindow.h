#ifndef VO_ABSTRACT_OPTIONS_WINDOW_H
#define VO_ABSTRACT_OPTIONS_WINDOW_H

#include <Messenger.h>
#include <View.h>

#include "VoAbstractWindow.h"

class BBox;

// A floating window of rarely changed settings; its controls edit its
// owner's job. Closing it only hides it.
class VorlaAbstractOptionsWindow : public VorlaAbstractWindow {
public:
	VorlaAbstractOptionsWindow(BPoint position, const char* title,
		VorlaAbstractMainWindow& owner);
	virtual ~VorlaAbstractOptionsWindow();

	virtual bool QuitRequested();

	VorlaAbstractMainWindow& Owner() const { return fOwner; }

protected:
	// A labelled box of the options' layout, framed at `frame`.
	static BBox* NewGroup(const char* name, const char* label, BRect frame);

	// Stacks the views at x from y = 2 × margin, each directly below the
	// previous, and returns the y below the last.
	template<class View>
	static float StackViews(View* const* views, const ControlDimensions* sizes,
		int32 count, float x, float margin)
	{
		float y = 2 * margin;
		for (int32 i = 0; i < count; i++) {
			views[i]->MoveTo(x, y);
			y += sizes[i].height;
		}
		return y;
	}

	template<class View>
	static void AddViews(BView* parent, View* const* views, int32 count)
	{
		for (int32 i = 0; i < count; i++)
			parent->AddChild(views[i]);
	}

	VorlaAbstractMainWindow& fOwner;

private:
	// The owner may be on its way out while this window closes.
	BMessenger fOwnerMessenger;
};

#endif	// VO_ABSTRACT_OPTIONS_WINDOW_H
