#ifndef VO_ENVIRONMENT_SETTINGS_H
#define VO_ENVIRONMENT_SETTINGS_H

#include <SupportDefs.h>

class BPath;

// Where the environment job is kept between sessions: a settings file of
// the user's, else one in the common settings shared by every user. The
// shell reads it at start-up and writes the user's at every quit; vorla-job
// run reads it as the shell does.
class VorlaEnvironmentSettings {
public:
	// The places read, in the order they are tried.
	enum {
		kUserPlace = 0,
		kCommonPlace = 1,
		kPlaceCount = 2
	};

	// The settings file of `place`, which need not exist; an error when the
	// place's directory cannot be named.
	static status_t FindFile(int32 place, BPath& path);
	// The user's settings file, where the environment is saved: its
	// directory is made when missing.
	static status_t FindSaveFile(BPath& path);

	static constexpr const char* kFileName = "VorlaEnvironment";
};

#endif	// VO_ENVIRONMENT_SETTINGS_H
