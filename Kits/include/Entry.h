#ifndef _ENTRY_H
#define _ENTRY_H

#include <sys/types.h>

#include <string>

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BPath;

// Names an entry: a leaf name in a directory. On Linux a directory cannot be
// opened by its inode, so a ref also carries the directory's path; that path
// is what the kit uses to reach the entry. A ref with a name but no directory
// (device and directory -1, no path), as an untitled document has, names no
// file.
struct entry_ref {
								entry_ref();
								entry_ref(dev_t device, ino_t directory,
									const char* name);
								entry_ref(const entry_ref& other);
								~entry_ref();

			status_t			set_name(const char* name);

			const char*			directory_path() const;
			status_t			set_directory_path(const char* path);

			bool				operator==(const entry_ref& other) const;
			bool				operator!=(const entry_ref& other) const;
			entry_ref&			operator=(const entry_ref& other);

			dev_t				device;
			ino_t				directory;
			char*				name;

private:
			char*				fDirectoryPath;
};

// The ref of `path`; the entry need not exist, but its directory must.
status_t get_ref_for_path(const char* path, entry_ref* ref);

bool operator<(const entry_ref& a, const entry_ref& b);


// An entry in the file system: a directory that exists and a leaf name in it,
// which may or may not name a node. Links are followed only when asked.
class BEntry : public BStatable {
public:
								BEntry();
								BEntry(const BDirectory* directory,
									const char* path, bool traverse = false);
								BEntry(const entry_ref* ref,
									bool traverse = false);
								BEntry(const char* path, bool traverse = false);
								BEntry(const BEntry& other);
	virtual						~BEntry();

			status_t			InitCheck() const;
			bool				Exists() const;

	virtual	status_t			GetStat(struct stat* st) const;

			status_t			SetTo(const BDirectory* directory,
									const char* path, bool traverse = false);
			status_t			SetTo(const entry_ref* ref,
									bool traverse = false);
			status_t			SetTo(const char* path, bool traverse = false);
			void				Unset();

			status_t			GetRef(entry_ref* ref) const;
			status_t			GetPath(BPath* path) const;
			status_t			GetParent(BEntry* entry) const;
			status_t			GetParent(BDirectory* directory) const;
			status_t			GetName(char* buffer) const;
			const char*			Name() const;

			// A relative `path` is taken from the entry's directory.
			status_t			Rename(const char* path, bool clobber = false);
			status_t			MoveTo(BDirectory* directory,
									const char* path = NULL,
									bool clobber = false);
			status_t			Remove();

			bool				operator==(const BEntry& other) const;
			bool				operator!=(const BEntry& other) const;
			BEntry&				operator=(const BEntry& other);

protected:
	virtual	status_t			SetStat(const struct stat& st, uint32 which);

private:
			std::string			_FullPath() const;
			status_t			_SetToAbsolute(const std::string& path,
									bool traverse);
			status_t			_MoveToPath(const std::string& target,
									bool clobber);

			status_t			fStatus;
			std::string			fDirectory;
			std::string			fName;
};

#endif	// _ENTRY_H
