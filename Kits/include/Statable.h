#ifndef _STATABLE_H
#define _STATABLE_H

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <SupportDefs.h>

struct node_ref;

// What an entry or an open node can tell about itself. Implementations
// answer GetStat; everything else is derived from it.
class BStatable {
public:
	virtual						~BStatable();

	virtual	status_t			GetStat(struct stat* st) const = 0;

			bool				IsFile() const;
			bool				IsDirectory() const;
			bool				IsSymLink() const;

			status_t			GetNodeRef(node_ref* ref) const;

			status_t			GetOwner(uid_t* owner) const;
			status_t			SetOwner(uid_t owner);
			status_t			GetGroup(gid_t* group) const;
			status_t			SetGroup(gid_t group);
			status_t			GetPermissions(mode_t* permissions) const;
			status_t			SetPermissions(mode_t permissions);
			status_t			GetSize(off_t* size) const;
			status_t			GetModificationTime(time_t* mtime) const;
			status_t			SetModificationTime(time_t mtime);
			status_t			GetAccessTime(time_t* atime) const;
			status_t			SetAccessTime(time_t atime);

protected:
	enum {
		kStatMode				= 0x01,
		kStatOwner				= 0x02,
		kStatGroup				= 0x04,
		kStatModificationTime	= 0x08,
		kStatAccessTime			= 0x10
	};

	// Changes the fields of `st` named by `which` (kStat... bits).
	virtual	status_t			SetStat(const struct stat& st,
									uint32 which) = 0;
};

#endif	// _STATABLE_H
