#ifndef _LINK_POLICY_H
#define _LINK_POLICY_H

#include <SupportDefs.h>

class BPath;

// What a program may do with an entry that may be a symbolic link.
enum link_verdict {
	B_LINK_NONE,		// no link: the entry is the file
	B_LINK_FOLLOWED,	// a link of the user's to a file of the user's
	B_LINK_REFUSED		// a link, or a file it leads to, of someone else
};

// Whether the entry at `path` is read and written through, decided the same
// way for the read and for the write: each link on the way and the file at
// its end (or, when that does not exist yet, its directory) must belong to
// the user the program runs as. `target` gets the file to use: `path` itself
// when it is no link.
link_verdict follow_own_link(const char* path, BPath* target);

#endif	// _LINK_POLICY_H
