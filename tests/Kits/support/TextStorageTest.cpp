// The text storage in memory and spilled into its file: the same text for
// the same changes, the file where it belongs and nowhere else, and the
// process's memory left out of it.

#include <TextStorage.h>

#include "Kits/kernel/ChildProcesses.h"
#include "Kits/support/CacheHome.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using BPrivate::TextStorage;

namespace {

// The descriptors of this process open on files under `folder`, with
// what they lead to.
std::vector<std::pair<std::string, int>>
OpenUnder(const std::string& folder)
{
	std::vector<std::pair<std::string, int>> found;
	DIR* directory = opendir("/proc/self/fd");
	while (struct dirent* entry = readdir(directory)) {
		if (entry->d_name[0] == '.')
			continue;
		char target[4096] = {};
		std::string link = std::string("/proc/self/fd/") + entry->d_name;
		if (readlink(link.c_str(), target, sizeof(target) - 1) <= 0)
			continue;
		if (strncmp(target, folder.c_str(), folder.size()) == 0)
			found.push_back({target, atoi(entry->d_name)});
	}
	closedir(directory);
	return found;
}


size_t
CountEntries(const std::string& folder)
{
	size_t count = 0;
	if (DIR* directory = opendir(folder.c_str())) {
		while (struct dirent* entry = readdir(directory)) {
			if (entry->d_name[0] != '.')
				count++;
		}
		closedir(directory);
	}
	return count;
}




// What the text holds, read the three ways it can be read.
void
ExpectHolds(const TextStorage& storage, const std::string& expected)
{
	ASSERT_EQ(expected.size(), storage.Length());
	EXPECT_EQ(expected, std::string(storage.Data(), storage.Length()));
	EXPECT_EQ('\0', storage.Data()[storage.Length()]);
	EXPECT_EQ(expected, storage.Substring(0, storage.Length()));
	if (expected.size() > 3) {
		char middle[3];
		EXPECT_EQ(3u, storage.Read(1, middle, 3));
		EXPECT_EQ(expected.substr(1, 3), std::string(middle, 3));
	}
	char past;
	EXPECT_EQ(0u, storage.Read(expected.size(), &past, 1));
}

typedef std::function<void(TextStorage&, std::string&)> Change;

const struct {
	const char* name;
	Change change;
} kChanges[] = {
	{"append", [](TextStorage& s, std::string& t) {
		s.Insert(s.Length(), "appended line\n", 14);
		t += "appended line\n";
	}},
	{"insert in the middle", [](TextStorage& s, std::string& t) {
		s.Insert(5, "<in>", 4);
		t.insert(5, "<in>");
	}},
	{"insert past the end appends", [](TextStorage& s, std::string& t) {
		s.Insert(t.size() + 100, "!", 1);
		t += "!";
	}},
	{"erase the tail", [](TextStorage& s, std::string& t) {
		s.Erase(t.size() - 6, 100);
		t.erase(t.size() - 6);
	}},
	{"erase in the middle", [](TextStorage& s, std::string& t) {
		s.Erase(3, 7);
		t.erase(3, 7);
	}},
	{"insert its own bytes", [](TextStorage& s, std::string& t) {
		std::string part = t.substr(2, 5);
		s.Insert(0, s.Data() + 2, 5);
		t.insert(0, part);
	}},
	{"assign anew", [](TextStorage& s, std::string& t) {
		s.Assign("short", 5);
		t = "short";
	}},
};

}	// namespace


// Each change, alone and after all those before it, on a text kept in
// memory and on one that spilled after eight bytes: both hold the same.
TEST(TextStorageTest, SpilledTextChangesAsTheTextInMemoryDoes)
{
	CacheHome cache;
	TextStorage inMemory;
	TextStorage spilled;
	spilled.SetSpillLength(8);
	std::string expected = "first line of the text\nsecond line\n";
	inMemory.Assign(expected.data(), expected.size());
	spilled.Assign(expected.data(), expected.size());
	ASSERT_FALSE(inMemory.IsSpilled());
	ASSERT_TRUE(spilled.IsSpilled());
	for (const auto& entry : kChanges) {
		SCOPED_TRACE(entry.name);
		std::string before = expected;
		entry.change(inMemory, expected);
		std::string same = before;
		entry.change(spilled, same);
		ExpectHolds(inMemory, expected);
		ExpectHolds(spilled, expected);
		// A text that became short again stays where it is until assigned.
		if (std::string(entry.name) != "assign anew") {
			EXPECT_TRUE(spilled.IsSpilled());
		}
	}
}


// The file is the storage's alone: in the cache folder's own transcripts
// folder, mode 0600, close-on-exec, without a name, and gone with the
// storage.
TEST(TextStorageTest, SpilledTextLivesInAnUnnamedPrivateFileOfTheCache)
{
	CacheHome cache;
	{
		TextStorage storage;
		storage.SetSpillLength(4);
		storage.Insert(0, "more than four bytes", 20);
		ASSERT_TRUE(storage.IsSpilled());

		struct stat folder;
		ASSERT_EQ(0, stat(cache.Transcripts().c_str(), &folder));
		EXPECT_EQ(0700u, folder.st_mode & 0777);
		EXPECT_EQ(0u, CountEntries(cache.Transcripts())) << "the file has a name";
		auto open = OpenUnder(cache.Transcripts());
		ASSERT_EQ(1u, open.size());
		EXPECT_NE(0, fcntl(open[0].second, F_GETFD) & FD_CLOEXEC) << open[0].first;
		struct stat file;
		ASSERT_EQ(0, fstat(open[0].second, &file));
		EXPECT_EQ(0600u, file.st_mode & 0777);
		EXPECT_EQ(0u, file.st_nlink);
	}
	EXPECT_TRUE(OpenUnder(cache.Transcripts()).empty());
}


// Where no folder of the user's can be had (a file stands in its place, or
// it is another's), the text stays in memory and works the same.
TEST(TextStorageTest, WithoutAFolderForItTheTextStaysInMemory)
{
	CacheHome cache;
	std::ofstream(cache.Folder() + "/vorla-shell") << "not a folder";
	TextStorage storage;
	storage.SetSpillLength(4);
	storage.Insert(0, "more than four bytes", 20);
	EXPECT_FALSE(storage.IsSpilled());
	ExpectHolds(storage, "more than four bytes");
}


// 96 MB appended in pieces, as a transcript grows: the process's resident
// memory grows by a small part of it, reading the end included.
TEST(TextStorageTest, SpilledTextStaysOutOfTheProcesssMemory)
{
	CacheHome cache;
	TextStorage storage;
	storage.SetSpillLength(1 << 20);
	std::string piece;
	for (int i = 0; piece.size() < 64 * 1024; i++)
		piece += "line " + std::to_string(i) + " of a flood.....................\n";
	const size_t total = (size_t)96 << 20;
	long before = ChildProcesses::StatusKilobytes("VmRSS:");
	size_t lastNewlines = 0;
	while (storage.Length() < total) {
		storage.Insert(storage.Length(), piece.data(), piece.size());
		// The end is read as a view reads it: the rows of its last lines.
		const char* end = storage.Data() + storage.Length() - piece.size();
		lastNewlines += std::count(end, end + piece.size(), '\n');
	}
	long grown = ChildProcesses::StatusKilobytes("VmRSS:") - before;
	EXPECT_TRUE(storage.IsSpilled());
	EXPECT_GT(lastNewlines, 0u);
	EXPECT_LT(grown, 40 * 1024) << "kilobytes resident for 96 MB of text";
	std::string tail = storage.Substring(storage.Length() - piece.size(),
		piece.size());
	EXPECT_EQ(piece, tail);
}
