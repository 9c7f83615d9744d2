/*
 * Follows a symbolic link one step at a time and hands back the final path only if the effective
 * user owns every link followed and the file at the end. For a missing file its directory's owner
 * decides. The target is set only when the verdict is not a refusal.
 */
#include <LinkPolicy.h>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Path.h>

#include "StorageUtils.h"

using namespace BPrivate::Storage;

namespace {

// The platform's own limit on links followed for one name.
const int kMaxLinks = 40;


bool
owned(const struct stat& st)
{
	return st.st_uid == geteuid();
}


// A file that does not exist yet is the user's when its directory is.
bool
missing_file_owned(const std::string& path)
{
	std::string directory;
	std::string leaf;
	split_path(path, &directory, &leaf);
	struct stat st;
	return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
		&& owned(st);
}

}	// namespace


link_verdict
follow_own_link(const char* path, BPath* target)
{
	std::string current;
	if (path == NULL || target == NULL
		|| absolute_path(path, &current) != B_OK)
		return B_LINK_REFUSED;
	for (int links = 0; links <= kMaxLinks; links++) {
		struct stat st;
		bool exists = lstat(current.c_str(), &st) == 0;
		if (!exists || !S_ISLNK(st.st_mode)) {
			// A path that is no link passes whoever owns it, even if nothing exists there.
			bool mine = links == 0
				|| (exists ? owned(st) : missing_file_owned(current));
			if (!mine)
				return B_LINK_REFUSED;
			target->SetTo(current.c_str());
			return links == 0 ? B_LINK_NONE : B_LINK_FOLLOWED;
		}
		if (!owned(st))
			return B_LINK_REFUSED;
		char link[PATH_MAX];
		ssize_t length = readlink(current.c_str(), link, sizeof(link) - 1);
		if (length <= 0)
			return B_LINK_REFUSED;
		std::string next(link, length);
		// A relative link counts from the directory holding it: "b" read from /x/a becomes /x/b.
		if (next[0] != '/') {
			std::string directory;
			std::string leaf;
			split_path(current, &directory, &leaf);
			next = join_path(directory, next);
		}
		current = clean_path(next);
	}
	return B_LINK_REFUSED;
}
