/*
 * Checks how BPath builds, cleans, splits, extends and compares paths. A table drives the
 * constructor in its plain mode, which only tidies the text, and in its normalising mode, which
 * consults the disk. The fixture supplies a directory, a file, a link to the directory and a link
 * whose target doesn't exist. The other tests cover what a path holds after failure, since
 * GetParent clears its result while Append keeps the old text, and construction from refs, entries
 * and directories.
 */
#include <Directory.h>
#include <Entry.h>
#include <Path.h>

#include "StorageTestSupport.h"

namespace {

// "@" in a case stands for the test's own directory, which is also the
// working directory while the cases run.
struct PathCase {
	// NULL is passed on as NULL, which is a separate case from the empty string.
	const char* path;
	const char* leaf;
	bool normalize;
	status_t status;
	// NULL means that the path must end up without text or leaf.
	const char* expected;
	// NULL next to a non-NULL expected path means that the leaf isn't checked, as for "@", whose
	// leaf is the random name of the test directory.
	const char* expectedLeaf;
};

// Plain mode drops repeated and trailing slashes but keeps dots, so "/a/./b/../c" stays as it is.
// An empty leaf acts like none, and an absolute leaf is refused. Normalising needs the parent
// directory to exist but not the leaf: "@/sub/new-leaf" passes and "@/missing/x" fails.
const PathCase kPathCases[] = {
	{"/a/b", NULL, false, B_OK, "/a/b", "b"},
	{"/a//b///", NULL, false, B_OK, "/a/b", "b"},
	{"/", NULL, false, B_OK, "/", ""},
	{"///", NULL, false, B_OK, "/", ""},
	{"/a/./b/../c", NULL, false, B_OK, "/a/./b/../c", "c"},
	{"relative/x", NULL, false, B_OK, "@/relative/x", "x"},
	{".", NULL, false, B_OK, "@/.", "."},
	{"/a", "b/c", false, B_OK, "/a/b/c", "c"},
	{"/a", "", false, B_OK, "/a", "a"},
	{"/a", "/b", false, B_BAD_VALUE, NULL, NULL},
	{"", NULL, false, B_BAD_VALUE, NULL, NULL},
	{NULL, NULL, false, B_BAD_VALUE, NULL, NULL},
	{"", NULL, true, B_BAD_VALUE, NULL, NULL},
	// Normalised: dots resolved, links followed, the leaf may be missing.
	{"@/sub/../file", NULL, true, B_OK, "@/file", "file"},
	{"@/link/x", NULL, true, B_OK, "@/sub/x", "x"},
	{"@/link", NULL, true, B_OK, "@/sub", "sub"},
	{"@/sub/new-leaf", NULL, true, B_OK, "@/sub/new-leaf", "new-leaf"},
	{"sub/./x", NULL, true, B_OK, "@/sub/x", "x"},
	{"@", "sub/..", true, B_OK, "@", NULL},
	{"@/dangling", NULL, true, B_OK, "@/sub/target", "target"},
	{"@/missing/x", NULL, true, B_ENTRY_NOT_FOUND, NULL, NULL},
	{"@/file/x", NULL, true, B_NOT_A_DIRECTORY, NULL, NULL},
	// Unnormalised text is not checked against the disk.
	{"@/missing/x", NULL, false, B_OK, "@/missing/x", "x"},
};


// Replaces only the first "@" and needs non-NULL text, which the callers check. With the root
// "/tmp/t", "@/sub/x" becomes "/tmp/t/sub/x".
std::string
expand(const char* text, const std::string& root)
{
	std::string result = text;
	size_t at = result.find('@');
	if (at != std::string::npos)
		result.replace(at, 1, root);
	return result;
}


class PathTest : public StorageTest {
protected:
	void SetUp() override
	{
		// Must come first, because the calls below create their entries under the fRoot it sets.
		StorageTest::SetUp();
		MakeDirectory("sub");
		WriteFile("file", "x");
		MakeLink("sub", "link");
		// "sub/target" is never created. symlink doesn't check its target, and a relative target
		// is resolved from the directory that holds the link.
		MakeLink("sub/target", "dangling");
	}
};

}	// namespace


TEST_F(PathTest, SetToFollowsTheCaseTable)
{
	// Relative cases such as "sub/./x" resolve against this directory. The old one is restored at
	// the end of the test body, before TearDown removes the tree.
	WorkingDirectory cwd(fRoot);
	for (const PathCase& c : kPathCases) {
		std::string path = c.path != NULL ? expand(c.path, fRoot) : "";
		SCOPED_TRACE(std::string(c.path != NULL ? c.path : "(null)")
			+ " + " + (c.leaf != NULL ? c.leaf : "(null)")
			+ (c.normalize ? " normalised" : ""));

		// The string in path lives for the whole pass of the loop, so the pointer stays valid
		// while the constructor uses it.
		BPath result(c.path != NULL ? path.c_str() : NULL, c.leaf, c.normalize);
		EXPECT_EQ(result.InitCheck(), c.status);
		if (c.expected == NULL) {
			EXPECT_EQ(result.Path(), nullptr);
			EXPECT_EQ(result.Leaf(), nullptr);
			continue;
		}
		ASSERT_NE(result.Path(), nullptr);
		EXPECT_EQ(std::string(result.Path()), expand(c.expected, fRoot));
		if (c.expectedLeaf != NULL) {
			EXPECT_STREQ(result.Leaf(), c.expectedLeaf);
		}
	}
}


TEST_F(PathTest, UninitialisedPathHasNoText)
{
	BPath path;
	EXPECT_EQ(path.InitCheck(), B_NO_INIT);
	EXPECT_EQ(path.Path(), nullptr);
	EXPECT_EQ(path.Leaf(), nullptr);

	BPath parent("/a");
	EXPECT_EQ(path.GetParent(&parent), B_NO_INIT);
	// Append doesn't turn an unset path into a set one; SetTo is needed for that.
	EXPECT_EQ(path.Append("b"), B_NO_INIT);
	EXPECT_EQ(path.Path(), nullptr);

	path.SetTo("/a/b");
	path.Unset();
	EXPECT_EQ(path.Path(), nullptr);
}


TEST_F(PathTest, GetParent)
{
	struct {
		const char* path;
		status_t status;
		const char* parent;
	} cases[] = {
		{"/a/b", B_OK, "/a"},
		{"/a/b/", B_OK, "/a"},
		{"/a", B_OK, "/"},
		{"/", B_ENTRY_NOT_FOUND, NULL},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		BPath path(c.path);
		// Starts with text, so that the failing case shows that GetParent clears its result
		// instead of leaving the old path.
		BPath parent("/stale");
		EXPECT_EQ(path.GetParent(&parent), c.status);
		if (c.parent != NULL) {
			EXPECT_STREQ(parent.Path(), c.parent);
		} else {
			EXPECT_EQ(parent.Path(), nullptr);
		}
		// The child is left alone.
		EXPECT_STREQ(path.Path(), BPath(c.path).Path());
	}
}


// Source and result are the same object, so GetParent must finish reading the old text before it
// replaces it. The steps are "/music/orc", "/music" and "/"; one more fails and leaves the error
// as the object's own status.
TEST_F(PathTest, GetParentIntoItself)
{
	// The job's working directory is found this way.
	BPath path("/music/orc/a.orc");
	ASSERT_EQ(path.GetParent(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/music/orc");
	ASSERT_EQ(path.GetParent(&path), B_OK);
	ASSERT_EQ(path.GetParent(&path), B_OK);
	EXPECT_STREQ(path.Path(), "/");
	EXPECT_EQ(path.GetParent(&path), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(path.InitCheck(), B_ENTRY_NOT_FOUND);
}


TEST_F(PathTest, Append)
{
	BPath path("/a");
	EXPECT_EQ(path.Append("b/c"), B_OK);
	EXPECT_STREQ(path.Path(), "/a/b/c");
	EXPECT_STREQ(path.Leaf(), "c");

	// A failing Append loses nothing.
	EXPECT_EQ(path.Append("/absolute"), B_BAD_VALUE);
	EXPECT_STREQ(path.Path(), "/a/b/c");
	EXPECT_EQ(path.InitCheck(), B_OK);

	// NULL means nothing to append and counts as success.
	EXPECT_EQ(path.Append(NULL), B_OK);
	EXPECT_STREQ(path.Path(), "/a/b/c");

	BPath root("/");
	EXPECT_EQ(root.Append("VorlaEnvironment"), B_OK);
	// Appending to "/" must not double the slash.
	EXPECT_STREQ(root.Path(), "/VorlaEnvironment");

	BPath here(fRoot.c_str());
	// Normalising follows "link" to "sub". "new" needn't exist, but the next call fails because
	// the directory that should hold "deeper" is missing, and the old text is kept.
	EXPECT_EQ(here.Append("link/new", true), B_OK);
	EXPECT_EQ(std::string(here.Path()), fRoot + "/sub/new");
	EXPECT_EQ(here.Append("missing/deeper", true), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(std::string(here.Path()), fRoot + "/sub/new");
}


// Compares the cleaned text, so "/a//b/" equals "/a/b" although neither has to exist. An unset
// path equals another unset path and a NULL string, and differs from any path with text.
TEST_F(PathTest, Equality)
{
	EXPECT_TRUE(BPath("/a/b") == BPath("/a//b/"));
	EXPECT_FALSE(BPath("/a/b") != BPath("/a//b/"));
	EXPECT_TRUE(BPath("/a/b") != BPath("/a/c"));
	EXPECT_TRUE(BPath() == BPath());
	EXPECT_TRUE(BPath() != BPath("/a"));
	EXPECT_TRUE(BPath("/a/b") == "/a/b");
	EXPECT_TRUE(BPath("/a/b") != "/a/c");
	EXPECT_TRUE(BPath() == (const char*)NULL);
	EXPECT_TRUE(BPath("/a") != (const char*)NULL);

	BPath copy(BPath("/x/y"));
	EXPECT_STREQ(copy.Path(), "/x/y");
	copy = "/z";
	EXPECT_STREQ(copy.Path(), "/z");
	// Assigning an unset path clears the old text.
	copy = BPath();
	EXPECT_EQ(copy.Path(), nullptr);
}


TEST_F(PathTest, FromEntryRefAndDirectory)
{
	entry_ref ref;
	// Only the directory "sub" has to exist for the ref; the leaf may be missing.
	ASSERT_EQ(get_ref_for_path(Path("sub/not-yet").c_str(), &ref), B_OK);
	BPath fromRef(&ref);
	ASSERT_EQ(fromRef.InitCheck(), B_OK);
	EXPECT_EQ(std::string(fromRef.Path()), Path("sub/not-yet"));

	// The entry stands for the link itself, so its path keeps "link" and doesn't become "sub".
	BEntry entry(Path("link").c_str());
	BPath fromEntry(&entry);
	EXPECT_EQ(std::string(fromEntry.Path()), Path("link"));

	BDirectory directory(Path("sub").c_str());
	BPath fromDirectory(&directory, "leaf");
	EXPECT_EQ(std::string(fromDirectory.Path()), Path("sub/leaf"));
	EXPECT_EQ(fromDirectory.SetTo(&directory, "/abs"), B_BAD_VALUE);

	// A directory that was never set can't serve as a base, even with a valid leaf.
	BDirectory none;
	EXPECT_EQ(BPath(&none, "leaf").InitCheck(), B_BAD_VALUE);

	// An untitled document's ref: a name and no directory.
	entry_ref untitled(-1, -1, "Untitled 1");
	BPath fromUntitled(&untitled);
	EXPECT_NE(fromUntitled.InitCheck(), B_OK);
	EXPECT_EQ(fromUntitled.Path(), nullptr);
}
