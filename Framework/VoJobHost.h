#ifndef VO_JOB_HOST_H
#define VO_JOB_HOST_H

#include <SupportDefs.h>

class BList;
class BMenu;

// Codes the host receives from its editor windows, with kFieldWindow (the
// window), kFieldName (its job's name) and, for a job that has a file,
// kFieldRef (its entry).
enum {
	kMsgMainWindowCreated	= 'mwct',
	kMsgMainWindowDestroyed	= 'mwdy',
	// A window's job took another name (Save As).
	kMsgMainWindowRenamed	= 'mwnm',
	kMsgOpenPanel			= 'open',
	// File > Engine...: the panel for choosing the engine program.
	kMsgChooseEngine		= 'engn'
};

// What the editor windows need of the program that hosts them: the jobs of
// the New menu, the Window menu and the signature the recent documents are
// kept under. The windows know the host only through this interface and the
// messages above, so that they stand below the application that makes them.
class VorlaJobHost {
public:
	// Transcript windows fill their Window menus through the host too.
	VorlaJobHost();
	virtual ~VorlaJobHost();

	// The host of this process, or NULL where the application is none.
	static VorlaJobHost* Get();

	// One job of each startable type, in the order of the New menus; made
	// before the first window and kept unchanged while the host lives.
	virtual const BList& Prototypes() const = 0;
	// Fills an editor window's Window menu; called in that window's thread.
	virtual void ConstructWindowMenu(BMenu& menu) = 0;
	virtual const char* Signature() const = 0;

	static const char* const kFieldWindow;
	static const char* const kFieldName;
	static const char* const kFieldRef;
	// In a B_QUIT_REQUESTED an editor sends when the quit it held back for
	// its save panel goes on.
	static const char* const kFieldQuitResumed;
};

#endif	// VO_JOB_HOST_H
