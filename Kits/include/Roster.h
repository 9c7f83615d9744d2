#ifndef _ROSTER_H
#define _ROSTER_H

#include <Entry.h>
#include <Mime.h>
#include <OS.h>
#include <SupportDefs.h>

class BList;
class BMessage;

// Launch flags.
#define B_SINGLE_LAUNCH			(0x0)
#define B_MULTIPLE_LAUNCH		(0x1)
#define B_EXCLUSIVE_LAUNCH		(0x2)
#define B_LAUNCH_MASK			(0x3)
#define B_BACKGROUND_APP		(0x4)
#define B_ARGV_ONLY				(0x8)

struct app_info {
								app_info();
								~app_info();

			thread_id			thread;
			team_id				team;
			int32				port;
			uint32				flags;
			entry_ref			ref;
			char				signature[B_MIME_TYPE_LENGTH];
};

// The system's view of applications.
//
// Installed applications are found by their desktop entries: a file
// NAME.desktop in $XDG_DATA_HOME/applications (default
// ~/.local/share/applications) or in DIR/applications for each DIR of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share), in that order, whose
// [Desktop Entry] group has X-Vorla-Signature=<signature> and an Exec line.
// The Exec line is split on blanks without a shell (double quotes group
// words); the field codes %f %F %u %U are dropped, or stand for the files of
// a B_REFS_RECEIVED message given to Launch().
//
// Recent documents are the desktop's recently-used list,
// $XDG_DATA_HOME/recently-used.xbel.
class BRoster {
public:
								BRoster();
								~BRoster();

	// B_OK when the program was started; B_ALREADY_RUNNING when an instance
	// of the signature answers on its single-launch channel (the message,
	// if any, is handed to it); B_TIMED_OUT when an instance holds the
	// channel but does not take the message, tried a few times over some
	// seconds (no second instance is started beside it); B_BAD_VALUE for a
	// message too large to hand over; B_LAUNCH_FAILED_APP_NOT_FOUND when no
	// desktop entry declares the signature; B_LAUNCH_FAILED_EXECUTABLE when
	// the program cannot be executed. The started program runs detached, in
	// a session of its own, with its standard streams on /dev/null.
			status_t			Launch(const char* signature,
									BMessage* initialMessage = NULL,
									team_id* appTeam = NULL) const;

	// Opens the document with the desktop's default application for its
	// type (as the desktop's mimeapps.list says): B_OK once that application
	// is found, then started in a thread of its own, so that a slow start
	// never holds the caller; B_BAD_VALUE for a ref without a directory,
	// B_ENTRY_NOT_FOUND for a file that is not there,
	// B_LAUNCH_FAILED_NO_PREFERRED_APP when no application takes its type.
			status_t			Launch(const entry_ref* ref) const;

	// Whether an instance of the signature answers on its single-launch
	// channel.
			bool				IsRunning(const char* signature) const;

	// Only the running application is known: B_ERROR for any other.
			status_t			GetAppInfo(const char* signature,
									app_info* info) const;
			status_t			GetRunningAppInfo(team_id team,
									app_info* info) const;
			status_t			GetActiveAppInfo(app_info* info) const;

	// The list keeps the document's type (from its file type) and the
	// application that opened it. When `appSig` is NULL the running
	// application's signature is used.
			void				AddToRecentDocuments(const entry_ref* document,
									const char* appSig = NULL) const;
	// Adds "refs" to `refList`, most recent first, at most maxCount, only of
	// `ofType` (a type, or a supertype such as "text") and only documents
	// opened by `openedByAppSig`, when those are given. Entries that are not
	// local files or no longer exist are left out.
			void				GetRecentDocuments(BMessage* refList,
									int32 maxCount,
									const char* ofType = NULL,
									const char* openedByAppSig = NULL) const;
			void				GetRecentDocuments(BMessage* refList,
									int32 maxCount,
									const char* fileTypes[],
									int32 fileTypesCount,
									const char* openedByAppSig = NULL) const;
};

extern const BRoster* be_roster;

#endif	// _ROSTER_H
