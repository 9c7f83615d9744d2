/*
 * Holds one absolute path as a string together with a status, and hands the string out only while
 * that status is B_OK. Strings and directories become a clean path through compose(), while a ref
 * goes through a temporary BEntry, which is asked to fill in this object. When composing fails,
 * SetTo() drops the old path and keeps the error as the status. The constructors that take a
 * source just call the matching SetTo(), so InitCheck() tells how they went.
 */
#include <Path.h>

#include <string.h>

#include <Directory.h>
#include <Entry.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// `path` (absolute and clean) with `leaf` appended, normalised if asked.
status_t
compose(const std::string& path, const char* leaf, bool normalize,
	std::string* result)
{
	// A NULL or empty leaf adds nothing and is no error.
	std::string full = path;
	if (leaf != NULL && leaf[0] != '\0') {
		if (leaf[0] == '/')
			return B_BAD_VALUE;
		// Only slashes are tidied here: "/boot" with "home//x/" gives "/boot/home/x", whereas "."
		// and ".." stay unless resolve_path() is asked to settle them.
		full = clean_path(join_path(path, leaf));
	}
	if (!normalize) {
		*result = full;
		return B_OK;
	}
	return resolve_path(full, result);
}

}	// namespace


BPath::BPath()
	:
	fStatus(B_NO_INIT)
{
}


BPath::BPath(const BPath& other)
	:
	fStatus(other.fStatus),
	fPath(other.fPath)
{
}


BPath::BPath(const entry_ref* ref)
	:
	fStatus(B_NO_INIT)
{
	SetTo(ref);
}


BPath::BPath(const BEntry* entry)
	:
	fStatus(B_NO_INIT)
{
	SetTo(entry);
}


BPath::BPath(const char* dir, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::BPath(const BDirectory* dir, const char* leaf, bool normalize)
	:
	fStatus(B_NO_INIT)
{
	SetTo(dir, leaf, normalize);
}


BPath::~BPath()
{
}


status_t
BPath::InitCheck() const
{
	return fStatus;
}


status_t
BPath::SetTo(const entry_ref* ref)
{
	if (ref == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	BEntry entry(ref);
	return SetTo(&entry);
}


status_t
BPath::SetTo(const BEntry* entry)
{
	if (entry == NULL) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	return entry->GetPath(this);
}


status_t
BPath::SetTo(const char* path, const char* leaf, bool normalize)
{
	// Both steps work on locals, so path and leaf may point into this object's own string, which
	// changes only at the end.
	std::string absolute, result;
	status_t status = absolute_path(path, &absolute);
	if (status == B_OK)
		status = compose(absolute, leaf, normalize, &result);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	fPath = result;
	return fStatus = B_OK;
}


status_t
BPath::SetTo(const BDirectory* dir, const char* leaf, bool normalize)
{
	if (dir == NULL || dir->InitCheck() != B_OK) {
		Unset();
		return fStatus = B_BAD_VALUE;
	}
	std::string result;
	status_t status = compose(dir->fPath, leaf, normalize, &result);
	if (status != B_OK) {
		Unset();
		return fStatus = status;
	}
	fPath = result;
	return fStatus = B_OK;
}


void
BPath::Unset()
{
	fStatus = B_NO_INIT;
	fPath.clear();
}


// Unlike SetTo(), a failure here leaves the path and the status as they were.
status_t
BPath::Append(const char* path, bool normalize)
{
	if (fStatus != B_OK)
		return B_NO_INIT;
	std::string result;
	status_t status = compose(fPath, path, normalize, &result);
	if (status == B_OK)
		fPath = result;
	return status;
}


const char*
BPath::Path() const
{
	return fStatus == B_OK ? fPath.c_str() : NULL;
}


const char*
BPath::Leaf() const
{
	if (fStatus != B_OK)
		return NULL;
	// For "/boot/home" this points at "home" inside the stored string, for "/" at the empty string
	// after the slash. The pointer is good only until the path changes.
	return fPath.c_str() + fPath.rfind('/') + 1;
}


status_t
BPath::GetParent(BPath* path) const
{
	if (path == NULL)
		return B_BAD_VALUE;
	if (fStatus != B_OK)
		return B_NO_INIT;
	// The root has no parent, so the target is cleared and carries the error as well.
	if (fPath == "/") {
		path->Unset();
		return path->fStatus = B_ENTRY_NOT_FOUND;
	}
	std::string directory, leaf;
	// Splitting into locals lets path be this very object.
	split_path(fPath, &directory, &leaf);
	path->fPath = directory;
	return path->fStatus = B_OK;
}


bool
BPath::operator==(const BPath& other) const
{
	// Two unset paths are equal whatever their errors; a set and an unset one never are.
	if (fStatus != B_OK || other.fStatus != B_OK)
		return fStatus != B_OK && other.fStatus != B_OK;
	return fPath == other.fPath;
}


bool
BPath::operator==(const char* path) const
{
	// NULL equals an unset path. Otherwise the text is compared as it stands, so "/boot/" does not
	// match a stored "/boot".
	if (fStatus != B_OK || path == NULL)
		return fStatus != B_OK && path == NULL;
	return fPath == path;
}


bool
BPath::operator!=(const BPath& other) const
{
	return !(*this == other);
}


bool
BPath::operator!=(const char* path) const
{
	return !(*this == path);
}


BPath&
BPath::operator=(const BPath& other)
{
	fStatus = other.fStatus;
	fPath = other.fPath;
	return *this;
}


BPath&
BPath::operator=(const char* path)
{
	if (path == NULL)
		Unset();
	else
		SetTo(path);
	return *this;
}
