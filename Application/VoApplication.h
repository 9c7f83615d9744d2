#ifndef VO_APPLICATION_H
#define VO_APPLICATION_H

#include <Application.h>
#include <List.h>
#include <Path.h>

#include <mutex>
#include <string>
#include <vector>

class BEntry;
class BFilePanel;
class BMenu;
class BWindow;
class VorlaEnvironmentJob;

// Codes the application receives from its editor windows.
enum {
	kMsgMainWindowCreated	= 'mwct',
	kMsgMainWindowDestroyed	= 'mwdy',
	// A window's job took another name (Save As); carries "VoName".
	kMsgMainWindowRenamed	= 'mwnm',
	kMsgOpenPanel			= 'open'
};

class VorlaApplication : public BApplication {
public:
	VorlaApplication();
	virtual ~VorlaApplication();

	virtual void MessageReceived(BMessage* message);
	virtual bool QuitRequested();
	virtual void ReadyToRun();
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual void AboutRequested();

	static BPath GetDirectory();
	// The program's environment, copied for the calling thread from the
	// environment window under its lock; valid until the thread's next call.
	static VorlaEnvironmentJob& EnvironmentJob();
	static const char* GetSignature();

	void SetEnvironment(const VorlaEnvironmentJob& job) const;
	void OpenFile(const BEntry& entry);
	void ShowFilePanel();
	// Fills an editor window's Window menu; called in that window's thread.
	void ConstructWindowMenu(BMenu& menu);
	void SetShortcut(BWindow* from, BWindow* to);

	// One job of each startable type, in the order of the New menus.
	const BList& Prototypes() const { return fPrototypes; }

	static bool CreateWindowMenuItem(void* window, void* menu);
	static bool TryClosingWindow(void* window, void* allClosed);

	static BWindow* smpEnvironmentWindow;
	static const char* const kFieldWindow;
	static const char* const kFieldName;

private:
	// What a Window menu shows of one registered window: written in the
	// application's thread, copied by the editor windows' threads.
	struct WindowEntry {
		BWindow*	window;
		BMessenger	messenger;
		std::string	name;
		int32		digit;
	};

	void ProcessWindowCreated(BMessage* message);
	void ProcessWindowDestroyed(BMessage* message);
	void ProcessWindowRenamed(BMessage* message);
	BWindow* RegisteredWindow(BMessage* message) const;
	int32 DigitOf(BWindow* window) const;
	void PublishRegistry();
	bool SaveEnvironment();
	bool HasEnvironment() const;
	void ReleaseEnvironment() const;
	void CreateEnvironmentWindow(const VorlaEnvironmentJob& job) const;

	BFilePanel* fOpenPanel;
	bool fOpenPanelShowing;
	bool fDocumentOpened;
	BList fPrototypes;
	BList fWindows;
	BWindow* fShortcuts[10];
	std::vector<WindowEntry> fRegistry;
	// While the first windows are made, the environment they will use
	// waits here for its (hidden) window.
	bool fHoldEnvironment;
	mutable VorlaEnvironmentJob* fHeldEnvironment;

	// Guards the published copy of the registry and the environment window
	// pointer the Window menus read; held only while copying, never while
	// waiting for anything.
	mutable std::mutex fRegistryLock;
	std::vector<WindowEntry> fPublished;
	mutable BWindow* fPublishedEnvironment;
};

#endif	// VO_APPLICATION_H
