#ifndef VO_ABSTRACT_OPTIONS_WINDOW_H
#define VO_ABSTRACT_OPTIONS_WINDOW_H

#include "VoAbstractWindow.h"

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
	VorlaAbstractMainWindow& fOwner;
};

#endif	// VO_ABSTRACT_OPTIONS_WINDOW_H
