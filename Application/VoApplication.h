#ifndef VO_APPLICATION_H
#define VO_APPLICATION_H

#include <Application.h>
#include <List.h>
#include <Path.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "VoEnvironmentHost.h"
#include "VoJobHost.h"

class BEntry;
class BFilePanel;
class BMenu;
class BWindow;
class VorlaEnvironmentJob;

enum {
	// The engine panel's choice, with "refs".
	kMsgEngineChosen = 'engc'
};

class VorlaApplication : public BApplication, public VorlaJobHost,
	public VorlaEnvironmentHost {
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
	// A copy of the program's environment as last committed in its window.
	static VorlaEnvironmentJob EnvironmentJob();
	static const char* GetSignature();

	virtual const BList& Prototypes() const { return fPrototypes; }
	virtual void ConstructWindowMenu(BMenu& menu);
	virtual const char* Signature() const { return GetSignature(); }
	virtual VorlaEnvironmentJob CopyEnvironment() const;
	virtual void PublishEnvironment(const VorlaEnvironmentJob& job);

	void SetEnvironment(const VorlaEnvironmentJob& job);
	// False when the entry is no job file that could be read.
	bool OpenFile(const BEntry& entry);
	// What the user opens: a job file; an orchestra or a score, which a new
	// synthesis job takes; any other file is refused with an alert.
	void OpenDocument(const BEntry& entry);
	void ShowFilePanel();
	void ShowEnginePanel();
	void ChooseEngine(BMessage* message);
	void SetShortcut(BWindow* from, BWindow* to);

	static bool CreateWindowMenuItem(void* window, void* menu);
	static bool TryClosingWindow(void* window, void* allClosed);

	static BWindow* smpEnvironmentWindow;

private:
	// What a Window menu shows of one registered window: written in the
	// application's thread, copied by the editor windows' threads.
	struct WindowEntry {
		BWindow*	window;
		BMessenger	messenger;
		std::string	name;
		int32		digit;
		std::string	path;	// the job file's; empty while untitled
	};

	void ProcessWindowCreated(BMessage* message);
	void ProcessWindowDestroyed(BMessage* message);
	void ProcessWindowRenamed(BMessage* message);
	void ProcessTranscript(BMessage* message);
	void QuitWhenNothingIsOpen();
	int32 CountRunsGoing() const;
	bool AskAbortRuns(int32 runs) const;
	BWindow* RegisteredWindow(BMessage* message) const;
	void RegisterWindow(BWindow* window, const char* name,
		const std::string& path);
	bool ShowOpenWindow(const BEntry& entry);
	bool OpenWithNewSynthesisJob(const BEntry& entry);
	int32 DigitOf(BWindow* window) const;
	void PublishRegistry();
	enum save_result {
		kSaved,
		kSaveSkipped,	// left as it is on purpose
		kSaveFailed
	};

	bool FollowOwnLink(const BEntry& given, BEntry& entry);
	void ReadSettings();
	save_result SaveEnvironment();
	bool AskRetrySaving() const;
	bool HasEnvironment() const;
	void ReleaseEnvironment() const;
	void CreateEnvironmentWindow(const VorlaEnvironmentJob& job) const;

	BFilePanel* fOpenPanel;
	BFilePanel* fEnginePanel;
	bool fOpenPanelShowing;
	bool fDocumentOpened;
	BList fPrototypes;
	BList fWindows;
	// Every transcript window by its address, and whether its run goes on.
	std::map<const void*, bool> fTranscripts;
	// "Abort and Quit" was the answer of the quit a save panel holds back.
	bool fRunsAbortAgreed;
	BWindow* fShortcuts[10];
	std::vector<WindowEntry> fRegistry;
	// While the first windows are made, the environment they will use
	// waits here for its (hidden) window.
	bool fHoldEnvironment;
	mutable VorlaEnvironmentJob* fHeldEnvironment;

	// Guards the published copy of the registry, the environment window
	// pointer the Window menus read and the environment the runs copy; held
	// only while copying, never while waiting for anything.
	mutable std::mutex fRegistryLock;
	std::vector<WindowEntry> fPublished;
	mutable BWindow* fPublishedEnvironment;
	mutable VorlaEnvironmentJob* fEnvironmentCopy;

	// A user's settings file that could not be read, or a link that may
	// not be followed, is not replaced.
	enum {
		kSettingsUsable,
		kSettingsUnread,
		kSettingsRefused
	} fUserSettings;
	std::string fUnsavedSettings;
};

#endif	// VO_APPLICATION_H
