#ifndef JOB_TEST_SUPPORT_H
#define JOB_TEST_SUPPORT_H

#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>

#include "VoAbstractJob.h"
#include "VoJobClasses.h"

namespace jobtest {

typedef std::vector<std::string> Strings;

// The job's vector as strings, released as its users release it (element 0,
// then the vector). Checks that the count reported matches the elements.
inline Strings
Arguments(const VorlaAbstractJob& job, const char* program = "P")
{
	long count = -1;
	char** vector = job.CopyCommandArguments(program, count);
	Strings result;
	for (long i = 0; vector[i] != NULL; i++)
		result.push_back(vector[i]);
	EXPECT_EQ(count, (long)result.size());
	if (vector[0] != NULL)
		delete[] vector[0];
	delete[] vector;
	return result;
}

// Every element as one printable line, for failure messages.
inline std::string
Joined(const Strings& strings)
{
	std::string text;
	for (const std::string& string : strings)
		text += "[" + string + "]";
	return text;
}

inline const double kUnset = NAN;

// The job a job file holds, or NULL.
inline VorlaAbstractJob*
ReadJobFile(const std::string& path)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BMessage archive;
	if (file.InitCheck() != B_OK || archive.Unflatten(&file) != B_OK)
		return NULL;
	return instantiate_job(&archive);
}

// A file's bytes, or "(missing)" when it cannot be read.
inline std::string
ReadFile(const std::string& path)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == NULL)
		return "(missing)";
	std::string contents;
	char buffer[4096];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
		contents.append(buffer, got);
	fclose(file);
	return contents;
}

inline void
WriteFile(const std::string& path, const std::string& contents)
{
	FILE* file = fopen(path.c_str(), "wb");
	ASSERT_NE(file, nullptr) << path;
	fwrite(contents.data(), 1, contents.size(), file);
	fclose(file);
}

// The names in a directory, without "." and "..".
inline std::set<std::string>
Entries(const std::string& path)
{
	std::set<std::string> entries;
	DIR* directory = opendir(path.c_str());
	if (directory == NULL)
		return entries;
	while (struct dirent* entry = readdir(directory)) {
		if (strcmp(entry->d_name, ".") != 0
			&& strcmp(entry->d_name, "..") != 0)
			entries.insert(entry->d_name);
	}
	closedir(directory);
	return entries;
}

// Saves `job` at `path`; false when it cannot.
inline bool
SaveJobFile(VorlaAbstractJob& job, const std::string& path)
{
	BEntry entry(path.c_str());
	entry_ref ref;
	return entry.GetRef(&ref) == B_OK && job.Save(&ref) == B_OK;
}

}	// namespace jobtest

#endif	// JOB_TEST_SUPPORT_H
