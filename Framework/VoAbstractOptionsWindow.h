#ifndef VO_ABSTRACT_OPTIONS_WINDOW_H
#define VO_ABSTRACT_OPTIONS_WINDOW_H

#include <Messenger.h>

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

private:
	// The owner may be on its way out while this window closes.
	BMessenger fOwnerMessenger;
};

#endif	// VO_ABSTRACT_OPTIONS_WINDOW_H
