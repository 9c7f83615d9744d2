// Which links a program reads and writes through: the user's own links to
// the user's own files, and no others.

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include <LinkPolicy.h>
#include <Path.h>

#include "StorageTestSupport.h"

namespace {

// A user id no file here belongs to.
const uid_t kOtherUser = 4242;


struct LinkCase {
	const char* name;
	// Builds the entry "entry" under the test's directory, with names
	// relative to it; false when it cannot (the case is then skipped).
	bool (*make)(const std::string& root);
	link_verdict verdict;
	const char* target;		// relative to the root; NULL: left alone
};


// Stores the target as given, whether it exists or not, so a link can point to a file not made yet
// or close a loop. A relative target counts from the link's own directory.
bool
link_to(const std::string& root, const char* to, const char* name = "entry")
{
	return symlink(to, (root + "/" + name).c_str()) == 0;
}


bool
file(const std::string& root, const char* name)
{
	FILE* out = fopen((root + "/" + name).c_str(), "w");
	return out != NULL && fclose(out) == 0;
}


// Only root can give a file away.
bool
give_away(const std::string& path)
{
	// lchown changes a link itself; chown would follow entry and give away real instead.
	return geteuid() == 0 && lchown(path.c_str(), kOtherUser, kOtherUser) == 0;
}


// Where give_away is used it comes last, once the links are in place. B_LINK_NONE still yields a
// path: entry itself, present or not.
const LinkCase kLinkCases[] = {
	{"APlainFile", [](const std::string& root) {
			return file(root, "entry"); },
		B_LINK_NONE, "entry"},
	{"NothingThere", [](const std::string&) { return true; },
		B_LINK_NONE, "entry"},
	{"AnOwnLinkToAnOwnFile", [](const std::string& root) {
			return file(root, "real") && link_to(root, "real"); },
		B_LINK_FOLLOWED, "real"},
	{"AChainOfOwnLinks", [](const std::string& root) {
			// The first link is relative and the second absolute, so one chain covers both kinds:
			// entry to middle to real.
			return file(root, "real") && link_to(root, "real", "middle")
				&& link_to(root, (root + "/middle").c_str()); },
		B_LINK_FOLLOWED, "real"},
	{"AnOwnLinkToAFileNotMadeYet", [](const std::string& root) {
			return link_to(root, "later"); },
		B_LINK_FOLLOWED, "later"},
	{"AnOwnLinkIntoADirectoryThatIsMissing", [](const std::string& root) {
			return link_to(root, "missing/later"); },
		B_LINK_REFUSED, NULL},
	{"ALinkLoop", [](const std::string& root) {
			return link_to(root, "other") && link_to(root, "entry", "other"); },
		B_LINK_REFUSED, NULL},
	{"AnotherUsersLinkToAnOwnFile", [](const std::string& root) {
			return file(root, "real") && link_to(root, "real")
				&& give_away(root + "/entry"); },
		B_LINK_REFUSED, NULL},
	{"AnOwnLinkToAnotherUsersFile", [](const std::string& root) {
			return file(root, "real") && link_to(root, "real")
				&& give_away(root + "/real"); },
		B_LINK_REFUSED, NULL},
	{"AnotherUsersLinkInTheMiddle", [](const std::string& root) {
			return file(root, "real") && link_to(root, "real", "middle")
				&& link_to(root, "middle") && give_away(root + "/middle"); },
		B_LINK_REFUSED, NULL},
	{"AnOwnLinkToAFileNotMadeYetInAnotherUsersDirectory",
		[](const std::string& root) {
			// No file later exists, so the owner that counts is that of theirs, the directory it
			// would be made in.
			return mkdir((root + "/theirs").c_str(), 0777) == 0
				&& link_to(root, "theirs/later")
				&& give_away(root + "/theirs"); },
		B_LINK_REFUSED, NULL},
};


// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void
PrintTo(const LinkCase& c, std::ostream* out)
{
	*out << c.name;
}


class LinkPolicyTest : public StorageTest,
	public testing::WithParamInterface<LinkCase> {
};

}	// namespace


TEST_P(LinkPolicyTest, OnlyTheUsersOwnLinksToTheUsersOwnFilesAreFollowed)
{
	const LinkCase& c = GetParam();
	if (!c.make(Path("")))
		GTEST_SKIP() << "the case needs root to give a file to another user";
	// A refused link must leave the target as it was, so this value must still be there
	// afterwards.
	BPath target("/untouched");
	EXPECT_EQ(c.verdict, follow_own_link(Path("entry").c_str(), &target));
	EXPECT_STREQ(c.target != NULL ? Path(c.target).c_str() : "/untouched",
		target.Path());
}


INSTANTIATE_TEST_SUITE_P(Links, LinkPolicyTest, testing::ValuesIn(kLinkCases),
	[](const testing::TestParamInfo<LinkCase>& info) {
		// GoogleTest wants unique names of letters and digits here, so a new case needs a name
		// without spaces or dashes.
		return std::string(info.param.name);
	});


TEST_F(StorageTest, ARelativeNameIsDecidedAgainstTheWorkingDirectory)
{
	WriteFile("real", "x");
	ASSERT_EQ(0, symlink("real", Path("entry").c_str()));
	char* previous = getcwd(NULL, 0);
	ASSERT_EQ(0, chdir(Path("").c_str()));
	BPath target;
	link_verdict verdict = follow_own_link("entry", &target);
	// Goes back before the verdict is checked, so a failed check cannot leave later tests in a
	// directory that TearDown removes.
	EXPECT_EQ(0, chdir(previous));
	free(previous);
	EXPECT_EQ(B_LINK_FOLLOWED, verdict);
	// The link holds just the relative name, yet the result is a full path. It equals Path because
	// fRoot went through realpath.
	EXPECT_EQ(Path("real"), target.Path());
}
