/*
 * Gives message codes as four-character literals, whose numeric value the language leaves to the
 * compiler; GCC and Clang pack the first character highest, so 'COPY' becomes 0x434F5059.
 */
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

// Message codes of the system.
enum {
	B_ABOUT_REQUESTED			= '_ABR',
	B_APP_ACTIVATED				= '_ACT',
	B_ARGV_RECEIVED				= '_ARG',
	B_QUIT_REQUESTED			= '_QRQ',
	B_CANCEL					= '_CNC',
	B_KEY_DOWN					= '_KYD',
	B_KEY_UP					= '_KYU',
	B_MINIMIZE					= '_WMN',
	B_MOUSE_DOWN				= '_MDN',
	B_MOUSE_MOVED				= '_MMV',
	B_MOUSE_UP					= '_MUP',
	B_MOUSE_WHEEL_CHANGED		= '_MWC',
	B_MODIFIERS_CHANGED			= '_MCH',
	B_PULSE						= '_PUL',
	B_READY_TO_RUN				= '_RTR',
	B_REFS_RECEIVED				= '_RRC',
	B_SAVE_REQUESTED			= '_SRQ',
	B_SCREEN_CHANGED			= '_SCH',
	B_VIEW_MOVED				= '_VMV',
	B_VIEW_RESIZED				= '_VRS',
	// Same value as B_APP_ACTIVATED, so one switch cannot have a case for both, and the code alone
	// does not tell a handler which was meant.
	B_WINDOW_ACTIVATED			= '_ACT',
	B_WINDOW_MOVED				= '_WMV',
	B_WINDOW_RESIZED			= '_WRS',
	B_WORKSPACES_CHANGED		= '_WCG',
	B_WORKSPACE_ACTIVATED		= '_WAC',
	B_ZOOM						= '_WZM'
};

// Other commands.
enum {
	// Codes in this group start with a letter and those above with an underscore, which keeps the
	// two groups from colliding.
	B_SET_PROPERTY				= 'PSET',
	B_GET_PROPERTY				= 'PGET',
	B_CREATE_PROPERTY			= 'PCRT',
	B_DELETE_PROPERTY			= 'PDEL',
	B_COUNT_PROPERTIES			= 'PCNT',
	B_EXECUTE_PROPERTY			= 'PEXE',
	B_GET_SUPPORTED_SUITES		= 'SUIT',
	B_UNDO						= 'UNDO',
	B_CUT						= 'CCUT',
	B_COPY						= 'COPY',
	B_PASTE						= 'PSTE',
	B_SELECT_ALL				= 'SALL',
	B_MESSAGE_NOT_UNDERSTOOD	= 'MNOT',
	B_NO_REPLY					= 'NONE',
	B_REPLY						= 'RPLY',
	B_SIMPLE_DATA				= 'DATA',
	B_MIME_DATA					= 'MIME',
	B_ARCHIVED_OBJECT			= 'ARCV',
	B_UPDATE_STATUS_BAR			= 'SBUP',
	B_RESET_STATUS_BAR			= 'SBRS',
	B_NODE_MONITOR				= 'NDMN',
	B_QUERY_UPDATE				= 'QUPD'
};

#endif	// _APP_DEFS_H
