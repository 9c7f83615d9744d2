#ifndef VO_EDITOR_RUN_H
#define VO_EDITOR_RUN_H

#include <string>

#include <Messenger.h>
#include <Point.h>

class BButton;
class BWindow;
class VorlaAbstractJob;
class VorlaEnvironmentJob;

// The run an editor window has in progress, and the window's start and
// "Abort" buttons, which follow it. The engine is started here; a run that
// cannot start only says so. The transcript window that then owns the run
// lives and closes on its own, so it is reached only through a messenger;
// the run's end, or the window's failure to show it, reaches the editor,
// which hands them on here. Everything here runs in the editor's thread.
class VorlaEditorRun {
public:
	// `failure` is the alert's text when a run cannot be started.
	explicit VorlaEditorRun(const char* failure);

	void SetButtons(BButton* start, BButton* abort);

	// The start button follows the job's validity while no run is going.
	void ValidJob(bool valid);
	// Starts the engine for `job` and shows it in a transcript window placed
	// beside `editor`, clear of its buttons, and titled like it with the
	// run's number; `environment` is the editor's own copy.
	void Start(BWindow& editor, const VorlaAbstractJob& job,
		const VorlaEnvironmentJob& environment);
	// The same with the transcript titled after `title` (the editor's
	// title without its mark of unsaved changes).
	void Start(BWindow& editor, const char* title,
		const VorlaAbstractJob& job, const VorlaEnvironmentJob& environment);
	void Abort();
	// After these the editor reports its job's validity again, which
	// enables the start button as the job allows.
	void Finished();
	void Failed();

private:
	// The reason, when there is one, on a line of its own.
	void ShowFailure(const std::string& reason = std::string());
	BPoint TranscriptPlace(const BWindow& editor) const;

	const char* fFailure;
	BButton* fStart;
	BButton* fAbort;
	BMessenger fTranscriptWindow;
	bool fInProgress;
	int32 fRunCount;
};

#endif	// VO_EDITOR_RUN_H
