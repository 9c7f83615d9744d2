#ifndef _NODE_H
#define _NODE_H

#include <sys/types.h>

#include <string>

#include <Statable.h>
#include <StorageDefs.h>
#include <SupportDefs.h>
#include <fs_attr.h>

class BDirectory;
class BEntry;
class BNodeInfo;
struct entry_ref;

struct node_ref {
								node_ref();
								node_ref(dev_t device, ino_t node);

			bool				operator==(const node_ref& other) const;
			bool				operator!=(const node_ref& other) const;
			bool				operator<(const node_ref& other) const;

			dev_t				device;
			ino_t				node;
};

// An open node (file, directory, ...) with its attributes. Links are
// followed. Attribute NAME of type T is the extended attribute "user.NAME":
// T as four bytes, most significant first, then the attribute's bytes.
class BNode : public BStatable {
public:
								BNode();
								BNode(const entry_ref* ref);
								BNode(const BEntry* entry);
								BNode(const char* path);
								BNode(const BDirectory* dir, const char* path);
								BNode(const BNode& other);
	virtual						~BNode();

			status_t			InitCheck() const;

	virtual	status_t			GetStat(struct stat* st) const;

			status_t			SetTo(const entry_ref* ref);
			status_t			SetTo(const BEntry* entry);
			status_t			SetTo(const char* path);
			status_t			SetTo(const BDirectory* dir, const char* path);
			void				Unset();

			status_t			Lock();
			status_t			Unlock();
			status_t			Sync();

			// Writing at offset 0 replaces the attribute; at a larger offset
			// the bytes before it are kept (zeros where there were none).
			ssize_t				WriteAttr(const char* name, type_code type,
									off_t offset, const void* buffer,
									size_t length);
			// Bytes read (fewer near the end of the attribute), or an error.
			// The type is not checked, as on the platform.
			ssize_t				ReadAttr(const char* name, type_code type,
									off_t offset, void* buffer,
									size_t length) const;
			status_t			RemoveAttr(const char* name);
			status_t			RenameAttr(const char* oldName,
									const char* newName);
			status_t			GetAttrInfo(const char* name,
									attr_info* info) const;
			// `buffer` holds B_ATTR_NAME_LENGTH bytes; B_ENTRY_NOT_FOUND
			// after the last name.
			status_t			GetNextAttrName(char* buffer);
			status_t			RewindAttrs();

			// A close-on-exec duplicate of the node's descriptor, or -1.
			int					Dup();

			bool				operator==(const BNode& other) const;
			bool				operator!=(const BNode& other) const;
			BNode&				operator=(const BNode& other);

protected:
	virtual	status_t			SetStat(const struct stat& st, uint32 which);

			// Opens `path` with open(2) `flags` (O_CLOEXEC is added).
			status_t			_SetToPath(const char* path, int flags,
									mode_t mode = 0);
			void				_SetFd(int fd, status_t status);

			int					fFd;
			status_t			fStatus;

private:
	friend class BNodeInfo;

			ssize_t				_GetRawAttr(const std::string& xattrName,
									std::string* value) const;
			status_t			_SetRawAttr(const std::string& xattrName,
									const void* data, size_t size);
			status_t			_RemoveRawAttr(const std::string& xattrName);

			std::string			fAttrNames;
			size_t				fAttrCursor;
			bool				fAttrsListed;
};

#endif	// _NODE_H
