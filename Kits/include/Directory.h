#ifndef _DIRECTORY_H
#define _DIRECTORY_H

#include <dirent.h>

#include <string>

#include <Node.h>
#include <StorageDefs.h>

class BEntry;
class BFile;
class BPath;
struct entry_ref;

// An open directory. Relative paths given to its methods are taken from it.
class BDirectory : public BNode {
public:
								BDirectory();
								BDirectory(const BDirectory& other);
								BDirectory(const entry_ref* ref);
								BDirectory(const BEntry* entry);
								BDirectory(const char* path);
								BDirectory(const BDirectory* dir,
									const char* path);
	virtual						~BDirectory();

			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

			status_t			GetEntry(BEntry* entry) const;
			bool				IsRootDirectory() const;

			status_t			FindEntry(const char* path, BEntry* entry,
									bool traverse = false) const;
			// A relative path is looked up in this directory; an absolute
			// path or an entry must lie below it.
			bool				Contains(const char* path,
									int32 nodeFlags = B_ANY_NODE) const;
			bool				Contains(const BEntry* entry,
									int32 nodeFlags = B_ANY_NODE) const;
			status_t			GetStatFor(const char* path,
									struct stat* st) const;

			// Entries other than "." and ".."; B_ENTRY_NOT_FOUND after the
			// last one.
			status_t			GetNextEntry(BEntry* entry,
									bool traverse = false);
			status_t			GetNextRef(entry_ref* ref);
			status_t			Rewind();
			int32				CountEntries() const;

			status_t			CreateFile(const char* path, BFile* file,
									bool failIfExists = false);
			status_t			CreateDirectory(const char* path,
									BDirectory* dir);

			BDirectory&			operator=(const BDirectory& other);

private:
	friend class BEntry;
	friend class BPath;

			std::string			_Resolve(const char* path) const;
			status_t			_NextName(std::string* name);
			void				_CloseDir();

			std::string			fPath;
			DIR*				fDir;
};

// Makes `path` and every missing parent with `mode`; an existing directory
// is fine.
status_t create_directory(const char* path, mode_t mode);

#endif	// _DIRECTORY_H
