#ifndef VO_ENGINE_PROGRAM_H
#define VO_ENGINE_PROGRAM_H

#include <string>

#include <Path.h>
#include <SupportDefs.h>

// Which program runs as the engine, the same for the shell's runs, its
// analyses (the utilities are the engine's own) and vorla-job: the program
// the user chose (kept as Program in the group [Engine] of
// $XDG_CONFIG_HOME/vorla-shell/settings.ini), else "vorla" beside the
// running program, else the first "vorla" in an absolute directory of the
// PATH the process was started with.
class VorlaEngineProgram {
public:
	// B_OK with the program, or why none can run, `reason` saying so in a
	// sentence (a chosen program that is missing or no executable file is
	// not replaced by another).
	static status_t Find(BPath& program, std::string& reason);
	// The same with where to look given: `beside` is a directory, `path` a
	// list of directories as PATH has them.
	static status_t Find(const char* beside, const char* path,
		BPath& program, std::string& reason);

	// The program chosen by the user; "" when none is.
	static std::string Chosen();
	// Records `program` (absolute) as the user's choice, keeping whatever
	// else the settings file holds; the file is replaced whole or not at
	// all.
	static status_t Choose(const char* program);

	// The settings file, which need not exist.
	static status_t SettingsFile(BPath& path);
	// The value of `key` in `group` of the settings file, read by the same
	// rules; "" when there is none.
	static std::string Setting(const char* group, const char* key);

	static constexpr const char* kGroup = "Engine";
	static constexpr const char* kProgramKey = "Program";
	static constexpr const char* kEngineName = "vorla";
};

#endif	// VO_ENGINE_PROGRAM_H
