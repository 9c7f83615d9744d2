/*
 * Exercises entry_ref, get_ref_for_path and BEntry on a small real directory tree and checks what
 * they report against what is then on disk. The fixture builds the tree anew for each test that
 * uses it: a directory with one file, a link that resolves and a link that leads nowhere. Tests of
 * entry_ref alone need no files and use made-up device and directory numbers. The larger case
 * tables name the current row with SCOPED_TRACE, so a failure tells which row broke.
 */
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "StorageTestSupport.h"

namespace {

class EntryTest : public StorageTest {
protected:
	void SetUp() override
	{
		StorageTest::SetUp();
		MakeDirectory("dir");
		WriteFile("dir/file", "content");
		MakeLink("dir/file", "live");
		// Nothing ever creates dir/gone, so this link exists while its target does not. The cases
		// below rely on both answers.
		MakeLink("dir/gone", "dangling");
	}
};


std::string
path_of(const BEntry& entry)
{
	BPath path;
	if (entry.GetPath(&path) != B_OK)
		return "<none>";
	return path.Path();
}

}	// namespace


// With -1 for both device and directory, a ref has no place on disk and just its name to go by,
// like a document not saved yet.
TEST(EntryRefTest, UntitledRefHasANameAndNoDirectory)
{
	entry_ref untitled(-1, -1, "Untitled 3");
	EXPECT_STREQ(untitled.name, "Untitled 3");
	EXPECT_EQ(untitled.directory_path(), nullptr);

	entry_ref empty;
	EXPECT_EQ(empty.name, nullptr);
	EXPECT_EQ(empty.device, -1);
	// ino_t is unsigned on Linux, so -1 is held as its largest value and the cast gives both sides
	// the same type.
	EXPECT_EQ(empty.directory, (ino_t)-1);
	EXPECT_EQ(empty.directory_path(), nullptr);
}


// The original is changed after both copies are made. If a copy shared its text, the new name or
// the cleared path would show up in it.
TEST(EntryRefTest, CopiesOwnTheirText)
{
	entry_ref original(3, 42, "a.job");
	original.set_directory_path("/music");
	entry_ref copy(original);
	entry_ref assigned;
	assigned = original;
	original.set_name("changed");
	original.set_directory_path(NULL);

	for (const entry_ref* ref : {&copy, &assigned}) {
		EXPECT_EQ(ref->device, 3);
		EXPECT_EQ(ref->directory, (ino_t)42);
		EXPECT_STREQ(ref->name, "a.job");
		EXPECT_STREQ(ref->directory_path(), "/music");
	}
	// Assigning a ref to itself must keep its text. An operator that freed the old name before
	// copying the new one would read freed memory here.
	assigned = assigned;
	EXPECT_STREQ(assigned.name, "a.job");
	EXPECT_EQ(original.directory_path(), nullptr);
}


// Device, directory and name decide equality. The directory path counts only when there is no
// directory number: (1, 2, "a") is the same with /x as with /moved, but (-1, -1, "n") with /a
// differs from the one with /b.
TEST(EntryRefTest, Equality)
{
	auto make = [](dev_t device, ino_t directory, const char* name,
		const char* path) {
		entry_ref ref(device, directory, name);
		ref.set_directory_path(path);
		return ref;
	};
	struct {
		entry_ref a;
		entry_ref b;
		bool equal;
		const char* what;
	} cases[] = {
		{make(1, 2, "a", "/x"), make(1, 2, "a", "/x"), true, "identical"},
		{make(1, 2, "a", "/x"), make(1, 2, "a", "/moved"), true,
			"same directory, path differs"},
		{make(1, 2, "a", "/x"), make(1, 2, "b", "/x"), false, "other name"},
		{make(1, 2, "a", "/x"), make(1, 3, "a", "/x"), false, "other directory"},
		{make(1, 2, "a", "/x"), make(4, 2, "a", "/x"), false, "other device"},
		{make(-1, -1, "Untitled 1", NULL), make(-1, -1, "Untitled 1", NULL),
			true, "untitled, same name"},
		{make(-1, -1, "Untitled 1", NULL), make(-1, -1, "Untitled 2", NULL),
			false, "untitled, other name"},
		{make(-1, -1, "n", "/a"), make(-1, -1, "n", "/b"), false,
			"no directory, other path"},
		{make(-1, -1, "n", "/a"), make(-1, -1, "n", NULL), false,
			"no directory, one path missing"},
		{make(-1, -1, "a", NULL), make(1, 2, "a", NULL), false,
			"untitled against a real one"},
		{entry_ref(), entry_ref(), true, "empty"},
		{entry_ref(), make(-1, -1, "a", NULL), false, "empty against named"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		// Comparing both ways round catches an operator that looks at the path or the missing
		// directory of one side only.
		EXPECT_EQ(c.a == c.b, c.equal);
		EXPECT_EQ(c.b == c.a, c.equal);
		EXPECT_EQ(c.a != c.b, !c.equal);
		// Equal refs never order apart, unequal ones always do.
		EXPECT_EQ(!(c.a < c.b) && !(c.b < c.a), c.equal);
	}
}


TEST_F(EntryTest, GetRefForPath)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("dir/file").c_str(), &ref), B_OK);
	// A ref holds the numbers of the directory containing the file, so they are compared with a
	// stat of dir and not of dir/file.
	struct stat st;
	ASSERT_EQ(stat(Path("dir").c_str(), &st), 0);
	EXPECT_EQ(ref.device, st.st_dev);
	EXPECT_EQ(ref.directory, st.st_ino);
	EXPECT_STREQ(ref.name, "file");
	EXPECT_EQ(std::string(ref.directory_path()), Path("dir"));

	// The last name may be missing, since a ref only says where a file would be. The directory
	// before it has to exist, as nodir/file shows.
	entry_ref toBe;
	EXPECT_EQ(get_ref_for_path(Path("dir/to-be-saved").c_str(), &toBe), B_OK);
	EXPECT_STREQ(toBe.name, "to-be-saved");

	entry_ref none;
	EXPECT_EQ(get_ref_for_path(Path("nodir/file").c_str(), &none),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(get_ref_for_path("", &none), B_BAD_VALUE);
	EXPECT_EQ(get_ref_for_path(NULL, &none), B_BAD_VALUE);
}


TEST_F(EntryTest, KindsOfEntries)
{
	struct {
		const char* path;
		// With traverse set, the entry stands for what the link leads to: live becomes dir/file,
		// and dangling becomes dir/gone, a valid entry with nothing there. Without it, the link is
		// described itself.
		bool traverse;
		bool exists;
		bool isFile;
		bool isDirectory;
		bool isLink;
		// The path is tidied on the way in: the trailing slash of dir/ goes, and dir/../dir/./file
		// comes out as dir/file.
		const char* resolved;
	} cases[] = {
		{"dir/file", false, true, true, false, false, "dir/file"},
		{"dir", false, true, false, true, false, "dir"},
		{"dir/", false, true, false, true, false, "dir"},
		{"live", false, true, false, false, true, "live"},
		{"live", true, true, true, false, false, "dir/file"},
		{"dangling", false, true, false, false, true, "dangling"},
		{"dangling", true, false, false, false, false, "dir/gone"},
		{"dir/not-yet", false, false, false, false, false, "dir/not-yet"},
		{"dir/../dir/./file", false, true, true, false, false, "dir/file"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string(c.path) + (c.traverse ? " traversed" : ""));
		BEntry entry(Path(c.path).c_str(), c.traverse);
		// Every row initialises, even those with nothing on disk. InitCheck says whether the entry
		// names a usable place, Exists whether something is there.
		ASSERT_EQ(entry.InitCheck(), B_OK);
		EXPECT_EQ(entry.Exists(), c.exists);
		EXPECT_EQ(entry.IsFile(), c.isFile);
		EXPECT_EQ(entry.IsDirectory(), c.isDirectory);
		EXPECT_EQ(entry.IsSymLink(), c.isLink);
		EXPECT_EQ(path_of(entry), Path(c.resolved));

		struct stat st;
		// GetStat works exactly where Exists is true, so an untraversed dangling link still has a
		// stat of its own.
		EXPECT_EQ(entry.GetStat(&st) == B_OK, c.exists);
	}
}


TEST_F(EntryTest, EntryThatDoesNotExistYetGivesTheRefToSaveTo)
{
	BEntry entry(Path("dir/new.job").c_str());
	ASSERT_EQ(entry.InitCheck(), B_OK);
	EXPECT_FALSE(entry.Exists());
	struct stat st;
	EXPECT_EQ(entry.GetStat(&st), B_ENTRY_NOT_FOUND);

	entry_ref ref;
	ASSERT_EQ(entry.GetRef(&ref), B_OK);
	EXPECT_STREQ(ref.name, "new.job");
	EXPECT_EQ(std::string(ref.directory_path()), Path("dir"));

	// The ref leads back to the same entry, and a file made there is seen.
	BEntry again(&ref);
	EXPECT_TRUE(again == entry);
	WriteFile("dir/new.job", "saved");
	// The entry was set before the file was written, so the answer has to come from the disk at
	// the time of the call.
	EXPECT_TRUE(again.Exists());
	EXPECT_TRUE(again.IsFile());
}


// An entry that failed to initialise remembers why, and its other calls must fail without touching
// their results in a misleading way. The 300-letter name is over the 255 bytes Linux commonly
// allows for one name.
TEST_F(EntryTest, InvalidEntries)
{
	entry_ref untitled(-1, -1, "Untitled 1");
	struct {
		const char* what;
		BEntry entry;
		status_t status;
	} cases[] = {
		{"missing directory", BEntry(Path("nodir/file").c_str()),
			B_ENTRY_NOT_FOUND},
		{"file as directory", BEntry(Path("dir/file/x").c_str()),
			B_NOT_A_DIRECTORY},
		{"empty path", BEntry(""), B_BAD_VALUE},
		{"null path", BEntry((const char*)NULL), B_BAD_VALUE},
		{"untitled ref", BEntry(&untitled),
			B_ENTRY_NOT_FOUND},
		{"name too long", BEntry(Path("dir/" + std::string(300, 'n')).c_str()),
			B_NAME_TOO_LONG},
		{"default", BEntry(), B_NO_INIT},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(c.entry.InitCheck(), c.status);
		EXPECT_FALSE(c.entry.Exists());
		EXPECT_FALSE(c.entry.IsFile());
		EXPECT_EQ(c.entry.Name(), nullptr);
		entry_ref ref;
		EXPECT_NE(c.entry.GetRef(&ref), B_OK);
		// The path starts out filled, so the null below shows that a failed GetPath clears it
		// instead of leaving the old text.
		BPath path("/stale");
		EXPECT_NE(c.entry.GetPath(&path), B_OK);
		EXPECT_EQ(path.Path(), nullptr);
	}
}


// Joined to dir, this name would lead to dir/../dir/file, which exists. The ref is refused all the
// same, because its name must be a single component.
TEST_F(EntryTest, RefWithSlashInItsNameIsRefused)
{
	entry_ref ref(1, 2, "../dir/file");
	ref.set_directory_path(Path("dir").c_str());
	EXPECT_EQ(BEntry(&ref).InitCheck(), B_BAD_VALUE);
}


TEST_F(EntryTest, NamesAndParents)
{
	BEntry entry(Path("dir/file").c_str());
	// GetName is not told the size of the buffer, so the caller has to provide B_FILE_NAME_LENGTH
	// bytes.
	char name[B_FILE_NAME_LENGTH];
	ASSERT_EQ(entry.GetName(name), B_OK);
	EXPECT_STREQ(name, "file");
	EXPECT_STREQ(entry.Name(), "file");

	BEntry parent;
	ASSERT_EQ(entry.GetParent(&parent), B_OK);
	EXPECT_EQ(path_of(parent), Path("dir"));
	EXPECT_TRUE(parent.IsDirectory());

	BDirectory directory;
	ASSERT_EQ(entry.GetParent(&directory), B_OK);
	EXPECT_TRUE(directory.Contains("file"));

	// Into itself, up to the root, which has no parent.
	BEntry walker(entry);
	// The walker is both source and result of GetParent, which must therefore finish with the old
	// value before it stores the new one.
	int steps = 0;
	// GetParent fails at the root and ends the walk. The bound of 64 steps turns a walk that never
	// gets there into a failure instead of an endless loop.
	while (walker.GetParent(&walker) == B_OK)
		ASSERT_LT(++steps, 64);
	EXPECT_EQ(path_of(walker), "/");
	EXPECT_EQ(walker.GetParent(&parent), B_ENTRY_NOT_FOUND);
	EXPECT_TRUE(BEntry("/").IsDirectory());

	BEntry inDirectory(&directory, "file");
	EXPECT_TRUE(inDirectory == entry);
	// An absolute path wins over the directory given with it: live lies beside dir, not in it.
	BEntry absolute(&directory, Path("live").c_str());
	EXPECT_EQ(path_of(absolute), Path("live"));
}


// Clobbering is off unless asked for. The refused rename must also leave the entry at its old
// path, or later calls would act on the wrong file.
TEST_F(EntryTest, RenameWithoutClobberKeepsBothFiles)
{
	WriteFile("dir/other", "other");
	BEntry entry(Path("dir/file").c_str());
	EXPECT_EQ(entry.Rename("other"), B_FILE_EXISTS);
	EXPECT_EQ(ReadFile("dir/file"), "content");
	EXPECT_EQ(ReadFile("dir/other"), "other");
	EXPECT_EQ(path_of(entry), Path("dir/file"));
}


TEST_F(EntryTest, RenameWithClobberReplacesTheTarget)
{
	// The old content is the longer one, so overwriting in place without cutting the file would
	// leave a tail behind "new".
	WriteFile("dir/saved.job", "old and longer content");
	WriteFile("dir/.saved.job-tmp", "new");
	BEntry temporary(Path("dir/.saved.job-tmp").c_str());
	ASSERT_EQ(temporary.Rename("saved.job", true), B_OK);
	EXPECT_EQ(ReadFile("dir/saved.job"), "new");
	EXPECT_FALSE(Exists("dir/.saved.job-tmp"));
	// The entry follows the file.
	EXPECT_EQ(path_of(temporary), Path("dir/saved.job"));
	EXPECT_TRUE(temporary.IsFile());
}


TEST_F(EntryTest, RenameAndMoveElsewhere)
{
	MakeDirectory("elsewhere");
	BEntry entry(Path("dir/file").c_str());
	// Rename also takes a full path and can thus move the file to another directory.
	ASSERT_EQ(entry.Rename(Path("elsewhere/renamed").c_str()), B_OK);
	EXPECT_EQ(ReadFile("elsewhere/renamed"), "content");

	BDirectory back(Path("dir").c_str());
	// Without a name, MoveTo keeps the current one, so the file arrives as dir/renamed and needs
	// the second call to become dir/file again.
	ASSERT_EQ(entry.MoveTo(&back), B_OK);
	EXPECT_EQ(path_of(entry), Path("dir/renamed"));
	ASSERT_EQ(entry.MoveTo(&back, "file"), B_OK);
	EXPECT_EQ(ReadFile("dir/file"), "content");

	BEntry missing(Path("dir/never").c_str());
	EXPECT_EQ(missing.Rename("still-never"), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(entry.Rename(""), B_BAD_VALUE);
	EXPECT_EQ(entry.MoveTo(NULL), B_BAD_VALUE);
	EXPECT_EQ(BEntry().Rename("x"), B_NO_INIT);
}


TEST_F(EntryTest, RenameFaultMovesNothing)
{
	BPrivate::storage_fail_renames(B_IO_ERROR);
	BEntry entry(Path("dir/file").c_str());
	EXPECT_EQ(entry.Rename("renamed", true), B_IO_ERROR);
	EXPECT_TRUE(Exists("dir/file"));
	EXPECT_FALSE(Exists("dir/renamed"));
	EXPECT_EQ(path_of(entry), Path("dir/file"));

	// With the fault cleared the same call goes through, so the failed attempt left the entry
	// usable.
	BPrivate::storage_clear_faults();
	EXPECT_EQ(entry.Rename("renamed", true), B_OK);
}


TEST_F(EntryTest, Remove)
{
	// Remove acts on the link itself and leaves dir/file in place.
	BEntry link(Path("live").c_str());
	ASSERT_EQ(link.Remove(), B_OK);
	EXPECT_FALSE(Exists("live"));
	EXPECT_TRUE(Exists("dir/file"));
	EXPECT_FALSE(link.Exists());

	BEntry directory(Path("dir").c_str());
	// Remove does not empty a directory. Once dir/file is gone the same entry can remove dir, and
	// a third try finds nothing.
	EXPECT_EQ(directory.Remove(), B_DIRECTORY_NOT_EMPTY);
	ASSERT_EQ(BEntry(Path("dir/file").c_str()).Remove(), B_OK);
	EXPECT_EQ(directory.Remove(), B_OK);
	EXPECT_FALSE(Exists("dir"));
	EXPECT_EQ(directory.Remove(), B_ENTRY_NOT_FOUND);
}


TEST_F(EntryTest, StatOfTheEntryItself)
{
	// The second hard link raises the link count to 2. This call must stay above the local
	// variable named link, which hides the function from there on.
	ASSERT_EQ(link(Path("dir/file").c_str(), Path("dir/hard").c_str()), 0);
	BEntry entry(Path("dir/file").c_str());
	struct stat st;
	ASSERT_EQ(entry.GetStat(&st), B_OK);
	EXPECT_EQ(st.st_nlink, 2u);
	off_t size;
	ASSERT_EQ(entry.GetSize(&size), B_OK);
	EXPECT_EQ(size, 7);

	ASSERT_EQ(entry.SetPermissions(0640), B_OK);
	mode_t permissions;
	ASSERT_EQ(entry.GetPermissions(&permissions), B_OK);
	EXPECT_EQ(permissions, 0640u);
	ASSERT_EQ(stat(Path("dir/file").c_str(), &st), 0);
	// st_mode also carries the file type, so the mask keeps just the permission bits.
	EXPECT_EQ(st.st_mode & 07777, 0640u);

	ASSERT_EQ(entry.SetModificationTime(1000000), B_OK);
	time_t mtime;
	ASSERT_EQ(entry.GetModificationTime(&mtime), B_OK);
	EXPECT_EQ(mtime, 1000000);

	// A link's own permissions cannot be set on Linux; its target's must
	// not change instead.
	BEntry link(Path("live").c_str());
	EXPECT_NE(link.SetPermissions(0600), B_OK);
	// stat follows links, so this reads the mode of the target, which must still be the 0640 set
	// above.
	ASSERT_EQ(stat(Path("dir/file").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);

	node_ref node;
	ASSERT_EQ(entry.GetNodeRef(&node), B_OK);
	// st was last filled from dir/file, so its inode is the one the entry has to report.
	EXPECT_EQ(node.node, st.st_ino);
}


TEST_F(EntryTest, CopyAndCompare)
{
	BEntry a(Path("dir/file").c_str());
	BEntry b(Path("dir/../dir/file").c_str());
	BEntry c(Path("live").c_str());
	EXPECT_TRUE(a == b);
	// live leads to dir/file, yet the two differ, because entries are compared by their own place
	// and not by their target.
	EXPECT_TRUE(a != c);
	EXPECT_TRUE(BEntry() == BEntry());
	EXPECT_TRUE(BEntry() != a);

	BEntry copy;
	copy = c;
	EXPECT_TRUE(copy == c);
	// Unsetting the copy must not reach the entry it was copied from.
	copy.Unset();
	EXPECT_EQ(copy.InitCheck(), B_NO_INIT);
	EXPECT_TRUE(c.Exists());
}


TEST_F(EntryTest, LinkLoopsEndAtTheLinkLimit)
{
	// loop-a leads to loop-b and back again, so following either one never arrives at a file.
	MakeLink("loop-b", "loop-a");
	MakeLink("loop-a", "loop-b");
	BEntry untraversed(Path("loop-a").c_str());
	ASSERT_EQ(untraversed.InitCheck(), B_OK);
	EXPECT_TRUE(untraversed.IsSymLink());

	EXPECT_EQ(BEntry(Path("loop-a").c_str(), true).InitCheck(), B_LINK_LIMIT);
	EXPECT_EQ(BPath(Path("loop-a").c_str(), NULL, true).InitCheck(),
		B_LINK_LIMIT);
	// Traversal is off here, but a link in the middle of a path is followed anyway, since loop-a
	// would have to be the directory holding x.
	EXPECT_EQ(BEntry(Path("loop-a/x").c_str()).InitCheck(), B_LINK_LIMIT);
}
