/*
 * Builds the path of the environment's settings file in the user's or the common settings
 * directory; reading picks a place by index, saving uses the user's.
 */
#include "VoEnvironmentSettings.h"

#include <FindDirectory.h>
#include <Path.h>

namespace {

const directory_which kPlaces[VorlaEnvironmentSettings::kPlaceCount] = {
	B_USER_SETTINGS_DIRECTORY,
	B_COMMON_SETTINGS_DIRECTORY
};

status_t
settings_file(directory_which which, bool create, BPath& path)
{
	status_t status = find_directory(which, &path, create);
	// The file itself is not looked for; create concerns just the directory.
	if (status == B_OK)
		status = path.Append(VorlaEnvironmentSettings::kFileName);
	return status;
}

}	// namespace


status_t
VorlaEnvironmentSettings::FindFile(int32 place, BPath& path)
{
	if (place < 0 || place >= kPlaceCount)
		return B_BAD_INDEX;
	return settings_file(kPlaces[place], false, path);
}


status_t
VorlaEnvironmentSettings::FindSaveFile(BPath& path)
{
	return settings_file(kPlaces[kUserPlace], true, path);
}
