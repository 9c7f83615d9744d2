/*
 * Checks which files a BDropTypes takes by wildcard, extension, MIME type or the first bytes of a
 * flattened message. The tests create entries in the directory StorageTest makes for each of them,
 * describe a path with BDropTypes::Describe and pass the result to Takes. The table test also
 * passes an entry_ref, and both ways must give the answer its row expects.
 */
#include <DropTypes.h>
#include <Entry.h>
#include <Node.h>
#include <NodeInfo.h>

#include "StorageTestSupport.h"

namespace {

class DropTypesTest : public StorageTest {
protected:
	// A file of the test's folder with `content`, typed `type` unless NULL.
	std::string MakeFile(const std::string& name, const std::string& content,
		const char* type = NULL)
	{
		WriteFile(name, content);
		if (type != NULL) {
			BNode node(Path(name).c_str());
			BNodeInfo info(&node);
			EXPECT_EQ(info.SetType(type), B_OK) << name;
		}
		return Path(name);
	}
};

}	// namespace


TEST_F(DropTypesTest, EachFormOfTypeTakesItsFilesOnly)
{
	// The first bytes of a flattened message in the two byte orders.
	const std::string little("1BOF\x00\x00\x00\x00", 8);
	// The explicit 8 keeps the four zero bytes; without it the string would end before the first
	// of them and hold 4 bytes.
	const std::string big("FOB1\x00\x00\x00\x00", 8);
	struct Case {
		const char*	declared;
		const char*	name;
		std::string	content;
		const char*	type;		// the type attribute; NULL: none
		bool		taken;
	};
	const Case cases[] = {
		{"*", "notes.txt", "x", NULL, true},
		{".orc", "a.orc", "", NULL, true},
		{".orc", "a.ORC", "", NULL, false},
		{".orc", "a.orc.bak", "", NULL, false},
		{".orc", ".orc", "", NULL, false},		// a hidden file, no extension
		{".orc", "orc", "", NULL, false},
		{"text/x-vorla-score", "score", "", "text/x-vorla-score", true},
		{"text/x-vorla-score", "score", "", "TEXT/X-Vorla-Score", true},
		{"text/x-vorla-score", "score.sco", "", NULL, false},
		{"text/x-vorla-score", "plain", "", "text/plain", false},
		{"audio/*", "in.aif", "", "audio/x-aiff", true},
		{"audio/*", "in.aif", "", "audiox/aiff", false},
		{"audio/*", "untyped.aif", "", NULL, false},
		{B_FLATTENED_MESSAGE_FILE, "job", little, NULL, true},
		{B_FLATTENED_MESSAGE_FILE, "job-be", big, NULL, true},
		{B_FLATTENED_MESSAGE_FILE, "short", "1BO", NULL, false},
		{B_FLATTENED_MESSAGE_FILE, "text", "instr 1\n", NULL, false},
		{"application/x-kel-vorla", "typed-job", "", "application/x-kel-vorla",
			true},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::string(test.declared) + " / " + test.name);
		std::string path = MakeFile(test.name, test.content, test.type);
		BDropTypes types{test.declared};
		EXPECT_EQ(types.Takes(BDropTypes::Describe(path.c_str())), test.taken);
		entry_ref ref;
		ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
		EXPECT_EQ(types.Takes(ref), test.taken);
		// Names such as in.aif recur, so each row starts from a new file.
		std::filesystem::remove(path);
	}
}


TEST_F(DropTypesTest, AFolderOrAMissingFileIsNeverTaken)
{
	MakeDirectory("folder.orc");
	// Both names below match both patterns, so only being a folder or missing can refuse them.
	BDropTypes any{"*", ".orc"};
	EXPECT_FALSE(any.Takes(BDropTypes::Describe(Path("folder.orc").c_str())));
	EXPECT_FALSE(any.Takes(BDropTypes::Describe(Path("gone.orc").c_str())));
	EXPECT_TRUE(BDropTypes().IsEmpty());
	EXPECT_FALSE(BDropTypes().Takes(BDropTypes::Describe(
		MakeFile("a.orc", "").c_str())));
}


TEST_F(DropTypesTest, AFifoIsNotOpenedToLookAtIt)
{
	// Reading a pipe's first bytes would wait for a writer that never comes.
	ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
	BDropTypes::File file = BDropTypes::Describe(Path("pipe").c_str());
	EXPECT_FALSE(file.isFile);
	EXPECT_FALSE(file.flattened);
	// The * would take a regular file, so the refusal comes from isFile.
	EXPECT_FALSE((BDropTypes{B_FLATTENED_MESSAGE_FILE, "*"}).Takes(file));
}


TEST_F(DropTypesTest, TypesAddOnceEach)
{
	BDropTypes types{".orc", "*"};
	// The * is already listed and the empty string is dropped, so only .sco is added, at the end.
	types.Add(BDropTypes{"*", ".sco", ""});
	types.Add(NULL);
	EXPECT_EQ(types.Types(), (std::vector<std::string>{".orc", "*", ".sco"}));
}
