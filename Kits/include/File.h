#ifndef _FILE_H
#define _FILE_H

#include <DataIO.h>
#include <Node.h>
#include <StorageDefs.h>

class BDirectory;
class BEntry;
struct entry_ref;

// A regular file opened with the B_READ_ONLY, B_WRITE_ONLY or B_READ_WRITE
// mode, or'ed with B_CREATE_FILE, B_ERASE_FILE, B_FAIL_IF_EXISTS and
// B_OPEN_AT_END. A write that cannot be completed (disk full, file size
// limit) returns an error. Opening the first file makes SIGXFSZ harmless to
// the process, so an exceeded size limit is an error, not a crash.
class BFile : public BNode, public BPositionIO {
public:
								BFile();
								BFile(const entry_ref* ref, uint32 openMode);
								BFile(const BEntry* entry, uint32 openMode);
								BFile(const char* path, uint32 openMode);
								BFile(const BDirectory* dir, const char* path,
									uint32 openMode);
								BFile(const BFile& other);
	virtual						~BFile();

			status_t			SetTo(const entry_ref* ref, uint32 openMode);
			status_t			SetTo(const BEntry* entry, uint32 openMode);
			status_t			SetTo(const char* path, uint32 openMode);
			status_t			SetTo(const BDirectory* dir, const char* path,
									uint32 openMode);
			void				Unset();

			bool				IsReadable() const;
			bool				IsWritable() const;

	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				ReadAt(off_t location, void* buffer,
									size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);
	virtual	ssize_t				WriteAt(off_t location, const void* buffer,
									size_t size);

	virtual	off_t				Seek(off_t offset, uint32 seekMode);
	virtual	off_t				Position() const;

	virtual	status_t			SetSize(off_t size);
	virtual	status_t			GetSize(off_t* size) const;

			BFile&				operator=(const BFile& other);

private:
			uint32				fMode;
};

// Makes `data` the whole content of the regular file at `path`, created if
// missing (a symbolic link there is refused: pass the path it leads to), so
// that whatever kills the program or fills the disk the file holds its old
// content or the new, never a mix. The file is replaced by a synced file
// renamed over it, which keeps its owner, mode and every attribute byte for
// byte (its access list included); other hard links of it keep the old
// content. Only where replacing cannot keep that (the directory takes no new
// file, the owner cannot be given back, an attribute cannot be set) is the
// file written in place, with its room reserved first and a synced copy of
// the old content beside it until the new content is synced. `mimeType`,
// unless NULL, is set as by BNodeInfo::SetType. The copies and temporaries
// a killed save left of this file are removed by the next successful one.
status_t replace_file_contents(const char* path, const void* data,
	size_t size, const char* mimeType);

#endif	// _FILE_H
