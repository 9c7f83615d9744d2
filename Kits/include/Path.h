#ifndef _PATH_H
#define _PATH_H

#include <string>

#include <StorageDefs.h>
#include <SupportDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

// An absolute path name. Without normalisation the text is kept as given,
// except that a relative path is made absolute against the working directory
// and repeated or trailing slashes are dropped; with normalisation "." and
// ".." are resolved and links followed (the leaf need not exist).
class BPath {
public:
								BPath();
								BPath(const BPath& other);
								BPath(const entry_ref* ref);
								BPath(const BEntry* entry);
								BPath(const char* dir, const char* leaf = NULL,
									bool normalize = false);
								BPath(const BDirectory* dir, const char* leaf,
									bool normalize = false);
	virtual						~BPath();

			status_t			InitCheck() const;

			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path, const char* leaf = NULL,
									bool normalize = false);
			status_t			SetTo(const BDirectory* dir, const char* leaf,
									bool normalize = false);
			void				Unset();

			// On failure the path is left as it was.
			status_t			Append(const char* path,
									bool normalize = false);

			const char*			Path() const;
			const char*			Leaf() const;
			status_t			GetParent(BPath* path) const;

			bool				operator==(const BPath& other) const;
			bool				operator==(const char* path) const;
			bool				operator!=(const BPath& other) const;
			bool				operator!=(const char* path) const;
			BPath&				operator=(const BPath& other);
			BPath&				operator=(const char* path);

private:
			status_t			fStatus;
			std::string			fPath;
};

#endif	// _PATH_H
