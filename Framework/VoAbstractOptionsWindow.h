#ifndef VO_ABSTRACT_OPTIONS_WINDOW_H
#define VO_ABSTRACT_OPTIONS_WINDOW_H

#include <Messenger.h>

#include "VoAbstractWindow.h"

class BMessage;

// Codes an options window receives from its owner, which edits the job in
// its own thread and tells this window what to show.
enum {
	kMsgShowJob				= 'oshj',
	kMsgShowNumber			= 'oshn'
};

// A floating window of rarely changed settings; its controls edit its
// owner's job and show a copy of it, which the owner keeps up to date.
// Closing it only hides it.
class VorlaAbstractOptionsWindow : public VorlaAbstractWindow {
public:
	VorlaAbstractOptionsWindow(BPoint position, const char* title,
		VorlaAbstractMainWindow& owner);
	virtual ~VorlaAbstractOptionsWindow();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();

	VorlaAbstractMainWindow& Owner() const { return fOwner; }

	// The message that makes the window show `job`'s values.
	static void MakeShowJobMessage(const VorlaAbstractJob& job,
		BMessage* message);
	// The message that makes the window's field `name` show `text`, all of
	// it selected, as a committed number field does.
	static void MakeShowNumberMessage(const char* name, const char* text,
		BMessage* message);

protected:
	virtual const VorlaAbstractJob& ShownJob(
		const VorlaAbstractMainWindow& target) const;

	VorlaAbstractMainWindow& fOwner;

private:
	void ProcessShowJob(BMessage* message);
	void ProcessShowNumber(BMessage* message);
	void AddWindowShortcuts();
	void ProcessWindowShortcut(BMessage* message);

	// The owner may be on its way out while this window closes.
	BMessenger fOwnerMessenger;
	VorlaAbstractJob* fShownJob;
};

#endif	// VO_ABSTRACT_OPTIONS_WINDOW_H
