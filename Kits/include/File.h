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

#endif	// _FILE_H
