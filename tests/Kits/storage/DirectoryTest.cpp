/*
 * Tests BDirectory and create_directory on a small tree of real files that is set up again for
 * each test. The tree holds a nested directory, a symbolic link and a file outside "jobs", so that
 * listing, lookup and containment can be told apart for each kind of entry. Changes made through
 * the classes are checked by reading the files back or calling stat, and failed calls must leave
 * files untouched and entries unset.
 */
#include <set>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Path.h>

#include "StorageTestSupport.h"

namespace {

class DirectoryTest : public StorageTest {
protected:
	void SetUp() override
	{
		StorageTest::SetUp();
		// Parents are made before what goes into them.
		MakeDirectory("jobs");
		MakeDirectory("jobs/nested");
		WriteFile("jobs/a.job", "a");
		WriteFile("jobs/nested/deep.job", "d");
		// The link's target is relative to the link's own directory, so it leads to jobs/a.job.
		MakeLink("a.job", "jobs/link");
		WriteFile("outside", "o");
	}
};

}	// namespace


TEST_F(DirectoryTest, SetToKindsOfPath)
{
	struct {
		const char* path;
		status_t status;
	} cases[] = {
		{"jobs", B_OK},
		{"jobs/nested/", B_OK},
		{"missing", B_ENTRY_NOT_FOUND},
		{"outside", B_NOT_A_DIRECTORY},
		{"", B_BAD_VALUE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		// The empty case reaches BDirectory as it is, without going through Path().
		std::string path = c.path[0] != '\0' ? Path(c.path) : "";
		BDirectory directory(path.c_str());
		EXPECT_EQ(directory.InitCheck(), c.status);
	}
	BDirectory none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("jobs").c_str(), &ref), B_OK);
	BDirectory byRef(&ref);
	EXPECT_EQ(byRef.InitCheck(), B_OK);
	// The second argument is looked up within the directory given first, here giving jobs/nested.
	BDirectory relative(&byRef, "nested");
	BEntry entry;
	ASSERT_EQ(relative.GetEntry(&entry), B_OK);
	BPath path(&entry);
	EXPECT_EQ(std::string(path.Path()), Path("jobs/nested"));
}


TEST_F(DirectoryTest, ListsEveryEntryButDots)
{
	BDirectory directory(Path("jobs").c_str());
	std::set<std::string> expected = {"a.job", "nested", "link"};
	// Counts the file, the link and the nested directory, but neither the dot entries nor deep.job
	// one level down.
	EXPECT_EQ(directory.CountEntries(), 3);

	for (int pass = 0; pass < 2; pass++) {
		SCOPED_TRACE(pass == 0 ? "first pass" : "after Rewind");
		std::set<std::string> names;
		BEntry entry;
		while (directory.GetNextEntry(&entry) == B_OK) {
			names.insert(entry.Name());
			ASSERT_LT(names.size(), 10u);
		}
		EXPECT_EQ(names, expected);
		EXPECT_EQ(directory.GetNextEntry(&entry), B_ENTRY_NOT_FOUND);
		// Running off the end clears the entry, so it does not keep pointing at the last one
		// found.
		EXPECT_EQ(entry.InitCheck(), B_NO_INIT);
		// Needed after the second pass too: the loop over refs below starts from this position.
		ASSERT_EQ(directory.Rewind(), B_OK);
	}

	// Refs carry the directory's path; entries are not traversed unless
	// asked.
	std::set<std::string> names;
	entry_ref ref;
	while (directory.GetNextRef(&ref) == B_OK) {
		EXPECT_EQ(std::string(ref.directory_path()), Path("jobs"));
		names.insert(ref.name);
		BEntry fromRef(&ref);
		EXPECT_TRUE(fromRef.Exists()) << ref.name;
		if (strcmp(ref.name, "link") == 0) {
			EXPECT_TRUE(fromRef.IsSymLink());
		}
	}
	EXPECT_EQ(names, expected);

	// Reading refs has used up the same listing, so it has to be rewound before entries are read
	// again.
	directory.Rewind();
	BEntry traversed;
	std::set<std::string> traversedNames;
	while (directory.GetNextEntry(&traversed, true) == B_OK)
		traversedNames.insert(traversed.Name());
	// The traversed link turns into a.job, which the set already holds or will hold: three entries
	// give two names.
	EXPECT_EQ(traversedNames, (std::set<std::string>{"a.job", "nested"}));

	MakeDirectory("empty");
	BDirectory empty(Path("empty").c_str());
	EXPECT_EQ(empty.CountEntries(), 0);
	BEntry none;
	EXPECT_EQ(empty.GetNextEntry(&none), B_ENTRY_NOT_FOUND);
}


TEST_F(DirectoryTest, FindEntryAndContains)
{
	BDirectory directory(Path("jobs").c_str());
	BEntry entry;
	EXPECT_EQ(directory.FindEntry("a.job", &entry), B_OK);
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(directory.FindEntry("link", &entry), B_OK);
	EXPECT_TRUE(entry.IsSymLink());
	// With the last argument true the entry is the link's target, so it counts as a file and no
	// longer as a link.
	EXPECT_EQ(directory.FindEntry("link", &entry, true), B_OK);
	EXPECT_TRUE(entry.IsFile());
	EXPECT_EQ(directory.FindEntry("missing", &entry), B_ENTRY_NOT_FOUND);
	// The entry held a.job from the lookup before; a failed one must clear it.
	EXPECT_EQ(entry.InitCheck(), B_NO_INIT);

	// Paths are judged by where they lead: "../outside" leaves the directory, "nested/../a.job"
	// comes back into it, and "." is the directory itself, which it does not contain. The flags
	// test the entry's own kind, so a link to a file matches B_SYMLINK_NODE and not B_FILE_NODE.
	struct {
		const char* path;
		int32 flags;
		bool contained;
	} cases[] = {
		{"a.job", B_ANY_NODE, true},
		{"a.job", B_FILE_NODE, true},
		{"a.job", B_DIRECTORY_NODE, false},
		{"nested", B_DIRECTORY_NODE, true},
		{"nested/deep.job", B_ANY_NODE, true},
		{"link", B_SYMLINK_NODE, true},
		{"link", B_FILE_NODE, false},
		{"missing", B_ANY_NODE, false},
		{"../outside", B_ANY_NODE, false},
		{"nested/../a.job", B_ANY_NODE, true},
		{".", B_ANY_NODE, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(directory.Contains(c.path, c.flags), c.contained);
	}
	BEntry deep(Path("jobs/nested/deep.job").c_str());
	BEntry outside(Path("outside").c_str());
	EXPECT_TRUE(directory.Contains(&deep));
	EXPECT_FALSE(directory.Contains(&outside));
	EXPECT_TRUE(directory.Contains(Path("jobs/nested/deep.job").c_str()));
	// The cast picks the overload that takes a path; a bare NULL would fit the one for entries as
	// well.
	EXPECT_FALSE(directory.Contains((const char*)NULL));

	struct stat st;
	// Describes the link itself, as lstat would, not the file it leads to.
	ASSERT_EQ(directory.GetStatFor("link", &st), B_OK);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(directory.GetStatFor("missing", &st), B_ENTRY_NOT_FOUND);
}


TEST_F(DirectoryTest, CreateFilesAndDirectories)
{
	BDirectory directory(Path("jobs").c_str());
	BFile file;
	ASSERT_EQ(directory.CreateFile("new.job", &file), B_OK);
	EXPECT_TRUE(file.IsWritable());
	ASSERT_EQ(file.Write("new", 3), 3);
	// Read while file is still open, so the bytes must not be held back until it closes.
	EXPECT_EQ(ReadFile("jobs/new.job"), "new");

	// The unique temporary file of a save: refused when the name is taken.
	EXPECT_EQ(directory.CreateFile("a.job", &file, true), B_FILE_EXISTS);
	// The refused creation must not have emptied the existing file.
	EXPECT_EQ(ReadFile("jobs/a.job"), "a");
	// Without the exclusive flag an existing file is accepted and cut to zero length. The BFile
	// may be NULL when the caller does not want it opened.
	ASSERT_EQ(directory.CreateFile("a.job", NULL, false), B_OK);
	EXPECT_EQ(ReadFile("jobs/a.job"), "");

	BDirectory made;
	ASSERT_EQ(directory.CreateDirectory("made", &made), B_OK);
	EXPECT_EQ(made.InitCheck(), B_OK);
	EXPECT_EQ(made.CountEntries(), 0);
	EXPECT_EQ(directory.CreateDirectory("made", NULL), B_FILE_EXISTS);
	// The method makes one level only and does not fill in missing parents, unlike
	// create_directory below.
	EXPECT_EQ(directory.CreateDirectory("no/such/parent", NULL),
		B_ENTRY_NOT_FOUND);
}


TEST_F(DirectoryTest, RootDirectory)
{
	EXPECT_TRUE(BDirectory("/").IsRootDirectory());
	EXPECT_FALSE(BDirectory(Path("jobs").c_str()).IsRootDirectory());
	EXPECT_FALSE(BDirectory().IsRootDirectory());
}


TEST_F(DirectoryTest, CreateDirectoryWithParents)
{
	// None of the three levels exists yet, so each has to be made on the way down.
	EXPECT_EQ(create_directory(Path("a/b/c").c_str(), 0700), B_OK);
	struct stat st;
	ASSERT_EQ(stat(Path("a/b/c").c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// A directory that is already there counts as success, with or without a trailing slash.
	EXPECT_EQ(create_directory(Path("a/b/c").c_str(), 0700), B_OK);
	EXPECT_EQ(create_directory(Path("a/b/c/").c_str(), 0700), B_OK);
	// A file in the way is an error both as a parent and, below, as the last part of the path.
	EXPECT_EQ(create_directory(Path("outside/x").c_str(), 0700),
		B_NOT_A_DIRECTORY);
	EXPECT_EQ(create_directory(Path("outside").c_str(), 0700),
		B_NOT_A_DIRECTORY);
	EXPECT_EQ(create_directory("", 0700), B_BAD_VALUE);
	EXPECT_EQ(create_directory(NULL, 0700), B_BAD_VALUE);
}


TEST_F(DirectoryTest, CopiesAreIndependent)
{
	BDirectory directory(Path("jobs").c_str());
	BDirectory copy(directory);
	// The copy has to keep working after the original lets go of the directory, so it cannot
	// depend on the original's state.
	directory.Unset();
	EXPECT_EQ(copy.CountEntries(), 3);
	BDirectory assigned;
	assigned = copy;
	BEntry entry;
	EXPECT_EQ(assigned.FindEntry("a.job", &entry), B_OK);
}
