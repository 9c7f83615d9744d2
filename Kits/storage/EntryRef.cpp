/*
 * Copies, compares and orders entry_refs, which name an entry by device, directory inode and leaf,
 * with the directory's path kept alongside. A ref owns its two strings, allocated by copy_or_null
 * and freed with delete[]. Equality and order use the path only when no inode is known, and must
 * agree on that for refs to work as keys of sorted containers.
 */
#include <Entry.h>

#include <string.h>

namespace {

char*
copy_or_null(const char* text)
{
	if (text == NULL)
		return NULL;
	size_t length = strlen(text);
	char* copy = new char[length + 1];
	memcpy(copy, text, length + 1);
	return copy;
}


bool
same_text(const char* a, const char* b)
{
	if (a == NULL || b == NULL)
		return a == b;
	return strcmp(a, b) == 0;
}


// NULL sorts before every text.
int
compare_text(const char* a, const char* b)
{
	// With one NULL the difference is -1 or 1, with two it is 0.
	if (a == NULL || b == NULL)
		return (a != NULL) - (b != NULL);
	return strcmp(a, b);
}

// Marks a ref whose directory inode is not known.
const ino_t kNoDirectory = (ino_t)-1;

}	// namespace


entry_ref::entry_ref()
	:
	device(-1),
	directory(kNoDirectory),
	name(NULL),
	fDirectoryPath(NULL)
{
}


entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
	:
	device(device),
	directory(directory),
	name(copy_or_null(name)),
	fDirectoryPath(NULL)
{
}


entry_ref::entry_ref(const entry_ref& other)
	:
	device(other.device),
	directory(other.directory),
	name(copy_or_null(other.name)),
	fDirectoryPath(copy_or_null(other.fDirectoryPath))
{
}


entry_ref::~entry_ref()
{
	delete[] name;
	delete[] fDirectoryPath;
}


status_t
entry_ref::set_name(const char* newName)
{
	// Copied before the old name is freed, so that a ref may be given its own name.
	char* copy = copy_or_null(newName);
	delete[] name;
	name = copy;
	return B_OK;
}


const char*
entry_ref::directory_path() const
{
	return fDirectoryPath;
}


status_t
entry_ref::set_directory_path(const char* path)
{
	char* copy = copy_or_null(path);
	delete[] fDirectoryPath;
	fDirectoryPath = copy;
	return B_OK;
}


bool
entry_ref::operator==(const entry_ref& other) const
{
	// With no inode on either side, the directory paths have to tell the refs apart. With inodes
	// they are ignored, so one directory reached by two paths gives equal refs.
	if (directory == kNoDirectory && other.directory == kNoDirectory) {
		return device == other.device && same_text(name, other.name)
			&& same_text(fDirectoryPath, other.fDirectoryPath);
	}
	return device == other.device && directory == other.directory
		&& same_text(name, other.name);
}


bool
entry_ref::operator!=(const entry_ref& other) const
{
	return !(*this == other);
}


entry_ref&
entry_ref::operator=(const entry_ref& other)
{
	if (this == &other)
		return *this;
	// Both copies are made before anything is freed, so a failed allocation leaves the old strings
	// in place.
	char* newName = copy_or_null(other.name);
	char* newPath = copy_or_null(other.fDirectoryPath);
	delete[] name;
	delete[] fDirectoryPath;
	device = other.device;
	directory = other.directory;
	name = newName;
	fDirectoryPath = newPath;
	return *this;
}


bool
operator<(const entry_ref& a, const entry_ref& b)
{
	if (a.device != b.device)
		return a.device < b.device;
	if (a.directory != b.directory)
		return a.directory < b.directory;
	int order = compare_text(a.name, b.name);
	// Both directories are equal here, so testing one is enough.
	if (order != 0 || a.directory != kNoDirectory)
		return order < 0;
	return compare_text(a.directory_path(), b.directory_path()) < 0;
}


// The ref is left as it was if the path cannot be turned into an entry.
status_t
get_ref_for_path(const char* path, entry_ref* ref)
{
	if (path == NULL || ref == NULL)
		return B_BAD_VALUE;
	BEntry entry(path);
	status_t status = entry.InitCheck();
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}
