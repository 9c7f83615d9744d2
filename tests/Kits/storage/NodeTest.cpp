/*
 * Exercises BNode's attribute calls and node handling against real files, checking results through
 * raw extended attributes so that a matching error in writing and reading can't hide. The fixture
 * makes the file "job" with content and the empty file "copy" in a fresh directory for each test.
 * Tests either write with BNode and inspect the stored bytes with RawXattr, or plant bytes with
 * SetRawXattr and read them through BNode. The later tests cover opening by path, link, directory
 * and ref, injected sync and attribute faults, copying of nodes, and the close-on-exec flag.
 */
#include <dirent.h>
#include <string.h>

#include <set>
#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <TypeConstants.h>

#include "StorageTestSupport.h"

namespace {

class NodeTest : public StorageTest {
protected:
	void SetUp() override
	{
		// The base SetUp creates fRoot, which both WriteFile calls need.
		StorageTest::SetUp();
		WriteFile("job", "flattened message");
		WriteFile("copy", "");
	}

	// Rewinds first, so the result doesn't depend on earlier listing calls, and leaves the node at
	// the end of its list. The set drops the order, which callers must not rely on.
	std::set<std::string> ListAttributes(BNode& node)
	{
		std::set<std::string> names;
		char name[B_ATTR_NAME_LENGTH];
		EXPECT_EQ(node.RewindAttrs(), B_OK);
		while (node.GetNextAttrName(name) == B_OK) {
			// The insert reports whether the name was new, which turns a repeated name into a test
			// failure.
			EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
			// An endless run of new names ends here at the 101st.
			if (names.size() > 100)
				break;
		}
		return names;
	}
};


std::string
type_bytes(type_code type)
{
	// Shifting takes the bytes from the value and not from memory, so the result is the same on
	// any byte order. 'ABCD' gives "ABCD", with 'A' from the top eight bits.
	return {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8),
		(char)type};
}

}	// namespace


TEST_F(NodeTest, AttributeRoundTripKeepsTypeAndBytes)
{
	float point[2] = {120.5f, -3.0f};
	std::string mime = "application/x-kel-vorla";
	// The values include an empty one and one with NUL bytes at both ends. Those with NULs are
	// built with a length or by appending to a string, since a plain literal would stop at the
	// first NUL.
	struct {
		const char* name;
		type_code type;
		std::string data;
	} cases[] = {
		{"VoWindowPosition", B_POINT_TYPE,
			std::string((const char*)point, sizeof(point))},
		{"BEOS:TYPE", B_MIME_STRING_TYPE, mime + '\0'},
		{"empty", B_RAW_TYPE, ""},
		{"binary", 'ABCD', std::string("\0\xff\x01\0", 4)},
	};
	BNode node(Path("job").c_str());
	ASSERT_EQ(node.InitCheck(), B_OK);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// WriteAttr reports bytes of data and leaves the four type bytes out of the count, so the
		// empty value must give 0.
		ASSERT_EQ(node.WriteAttr(c.name, c.type, 0, c.data.data(),
			c.data.size()), (ssize_t)c.data.size());

		// As stored: user.NAME, the type most significant byte first, then
		// the bytes.
		EXPECT_EQ(RawXattr("job", std::string("user.") + c.name),
			type_bytes(c.type) + c.data);

		attr_info info;
		ASSERT_EQ(node.GetAttrInfo(c.name, &info), B_OK);
		EXPECT_EQ(info.type, c.type);
		EXPECT_EQ(info.size, (off_t)c.data.size());

		// Read back through another node of the same file.
		BNode other(Path("job").c_str());
		// The buffer is 16 bytes larger than the value, so ReadAttr must report what is stored and
		// not what was asked for: the 8 byte point is read with a request for 24.
		std::vector<char> buffer(c.data.size() + 16, 'z');
		ASSERT_EQ(other.ReadAttr(c.name, c.type, 0, buffer.data(),
			buffer.size()), (ssize_t)c.data.size());
		EXPECT_EQ(std::string(buffer.data(), c.data.size()), c.data);
	}
	// Spelled out here without type_bytes, so a mistake in that helper would not go unnoticed.
	EXPECT_EQ(RawXattr("job", "user.BEOS:TYPE").substr(0, 4), "MIMS");
	EXPECT_EQ(RawXattr("job", "user.VoWindowPosition").substr(0, 4), "BPNT");
}


// Offsets and lengths count from the start of the data, after the stored type. A read is cut at
// the end of the value: 8 bytes asked at offset 4 of 8 give 4, the first being 5. At or past the
// end the result is 0 and not an error.
TEST_F(NodeTest, PartialReads)
{
	BNode node(Path("job").c_str());
	const char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	ASSERT_EQ(node.WriteAttr("VoWindowPosition", B_POINT_TYPE, 0, data, 8), 8);

	struct {
		off_t offset;
		size_t length;
		ssize_t result;
		int first;
	} cases[] = {
		{0, 4, 4, 1},	// a short read of a point gives only 4 bytes
		{0, 8, 8, 1},
		{0, 100, 8, 1},
		{4, 8, 4, 5},
		{7, 1, 1, 8},
		{8, 4, 0, -1},
		{100, 4, 0, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
		char buffer[128];
		// No byte of the data is zero, so a zero left in the buffer proves that nothing was
		// written there.
		memset(buffer, 0, sizeof(buffer));
		EXPECT_EQ(node.ReadAttr("VoWindowPosition", B_POINT_TYPE, c.offset,
			buffer, c.length), c.result);
		// Cases that read nothing have no first byte to compare; their -1 is only a filler.
		if (c.result > 0) {
			EXPECT_EQ(memcmp(buffer, data + c.offset, c.result), 0);
			EXPECT_EQ(buffer[0], c.first);
			// For the case of 4 bytes at offset 0, buffer[4] would hold 5 if the read had gone one
			// byte too far.
			EXPECT_EQ(buffer[c.result], 0) << "read past what it reported";
		}
	}
	// A negative offset is an error even when no bytes are asked for.
	EXPECT_EQ(node.ReadAttr("VoWindowPosition", 0, -1, NULL, 0), B_BAD_VALUE);
}


TEST_F(NodeTest, WritesAtOffsetsKeepWhatIsBefore)
{
	BNode node(Path("job").c_str());
	ASSERT_EQ(node.WriteAttr("a", B_RAW_TYPE, 0, "abcdef", 6), 6);
	// Only bytes 2 and 3 change. The tail "ef" stays, so a write at an offset doesn't cut the
	// value after its last byte.
	ASSERT_EQ(node.WriteAttr("a", B_RAW_TYPE, 2, "XY", 2), 2);
	EXPECT_EQ(RawXattr("job", "user.a"), "RAWTabXYef");

	// Past the end: the gap reads as zeros.
	ASSERT_EQ(node.WriteAttr("a", B_STRING_TYPE, 8, "Z", 1), 1);
	// 4 type bytes, the 6 old bytes, 2 zeros for offsets 6 and 7, and the "Z" at 8 make 13. The
	// type is now that of the latest write, CSTR in place of RAWT.
	EXPECT_EQ(RawXattr("job", "user.a"), std::string("CSTRabXYef\0\0Z", 13));

	// At offset 0 the attribute is replaced, not overlaid.
	ASSERT_EQ(node.WriteAttr("a", B_POINT_TYPE, 0, "12", 2), 2);
	EXPECT_EQ(RawXattr("job", "user.a"), "BPNT12");

	// The attribute doesn't exist yet, so the gap starts at offset 0: 4 type bytes, 3 zeros and
	// the "q" make 8.
	ASSERT_EQ(node.WriteAttr("fresh", B_RAW_TYPE, 3, "q", 1), 1);
	EXPECT_EQ(RawXattr("job", "user.fresh"), std::string("RAWT\0\0\0q", 8));
}


TEST_F(NodeTest, MissingAndBadAttributes)
{
	BNode node(Path("job").c_str());
	char buffer[8];
	attr_info info;
	EXPECT_EQ(node.ReadAttr("missing", B_RAW_TYPE, 0, buffer, 8),
		B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.GetAttrInfo("missing", &info), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RemoveAttr("missing"), B_ENTRY_NOT_FOUND);

	// Linux allows 255 bytes for an attribute name, so 260 is too long even before the "user."
	// prefix is added.
	std::string tooLong(260, 'n');
	EXPECT_EQ(node.WriteAttr(tooLong.c_str(), B_RAW_TYPE, 0, "x", 1),
		B_NAME_TOO_LONG);
	EXPECT_EQ(node.WriteAttr("", B_RAW_TYPE, 0, "x", 1), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr(NULL, B_RAW_TYPE, 0, "x", 1), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr("a", B_RAW_TYPE, -1, "x", 1), B_BAD_VALUE);
	EXPECT_EQ(node.WriteAttr("a", B_RAW_TYPE, 0, NULL, 1), B_BAD_VALUE);
	// None of the refused writes to "a" may leave an attribute behind, not even an empty one.
	EXPECT_EQ(RawXattr("job", "user.a"), "<none>");

	// A node that was never set must refuse attribute calls. The read and write only have to be
	// negative, since their byte counts share the return value with the error codes.
	BNode none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_LT(none.WriteAttr("a", B_RAW_TYPE, 0, "x", 1), 0);
	EXPECT_LT(none.ReadAttr("a", B_RAW_TYPE, 0, buffer, 1), 0);
	EXPECT_NE(none.GetNextAttrName(buffer), B_OK);
}


TEST_F(NodeTest, RemoveAndRenameAttributes)
{
	BNode node(Path("job").c_str());
	ASSERT_EQ(node.WriteAttr("old", B_INT32_TYPE, 0, "1234", 4), 4);
	ASSERT_EQ(node.RenameAttr("old", "new"), B_OK);
	EXPECT_EQ(RawXattr("job", "user.old"), "<none>");
	// Renaming carries the type along with the data; B_INT32_TYPE is stored as "LONG".
	EXPECT_EQ(RawXattr("job", "user.new"), "LONG1234");
	ASSERT_EQ(node.RemoveAttr("new"), B_OK);
	EXPECT_EQ(RawXattr("job", "user.new"), "<none>");
	EXPECT_EQ(node.RenameAttr("new", "other"), B_ENTRY_NOT_FOUND);
}


TEST_F(NodeTest, ListsOnlyUserAttributesWithoutPrefix)
{
	// Planted raw, so the listing is tested without relying on WriteAttr. "user.mime_type" has no
	// type bytes in front and must be listed all the same.
	SetRawXattr("job", "user.VoWindowPosition", "BPNT12345678");
	SetRawXattr("job", "user.BEOS:TYPE", "MIMSx/y");
	SetRawXattr("job", "user.mime_type", "x/y");
	// Root may write trusted attributes; they are not the node's own.
	bool haveTrusted = lsetxattr(Path("job").c_str(), "trusted.vorla", "1", 1,
		0) == 0;

	BNode node(Path("job").c_str());
	std::set<std::string> expected
		= {"VoWindowPosition", "BEOS:TYPE", "mime_type"};
	EXPECT_EQ(ListAttributes(node), expected) << "trusted set: " << haveTrusted;

	// Once the list is done it stays done until rewound.
	char name[B_ATTR_NAME_LENGTH];
	// ListAttributes has just read to the end of this node's list, which is the state these two
	// calls need.
	EXPECT_EQ(node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(node.RewindAttrs(), B_OK);
	EXPECT_EQ(node.GetNextAttrName(name), B_OK);
	// The order of names isn't fixed, so the first one after rewinding only has to be one of the
	// three.
	EXPECT_EQ(expected.count(name), 1u);
	EXPECT_EQ(node.GetNextAttrName(NULL), B_BAD_VALUE);

	BNode bare(Path("copy").c_str());
	EXPECT_TRUE(ListAttributes(bare).empty());
}


// The loop of GetNextAttrName, GetAttrInfo, ReadAttr and WriteAttr must reproduce each stored
// value byte for byte. That includes values with no type in front: whatever type BNode reports for
// them, writing it back must not add bytes.
TEST_F(NodeTest, CopyingEveryAttributeKeepsRawTypes)
{
	SetRawXattr("job", "user.VoWindowPosition", "BPNT12345678");
	SetRawXattr("job", "user.BEOS:TYPE",
		std::string("MIMSapplication/x-kel-vorla\0", 28));
	// What a desktop writes, with no type of ours in front.
	SetRawXattr("job", "user.xdg.origin.url", "https://example.org/a.job");
	SetRawXattr("job", "user.mime_type", "application/x-kel-vorla");

	// The way an atomic save carries the attributes over to its new file.
	BNode from(Path("job").c_str());
	BNode to(Path("copy").c_str());
	char name[B_ATTR_NAME_LENGTH];
	int copied = 0;
	while (from.GetNextAttrName(name) == B_OK) {
		attr_info info;
		ASSERT_EQ(from.GetAttrInfo(name, &info), B_OK);
		// Sized from GetAttrInfo, so a read that returns info.size has delivered the whole value.
		std::vector<char> data(info.size);
		ASSERT_EQ(from.ReadAttr(name, info.type, 0, data.data(), data.size()),
			info.size);
		ASSERT_EQ(to.WriteAttr(name, info.type, 0, data.data(), data.size()),
			info.size);
		copied++;
	}
	// Without this count, a loop that ended early would show up only as differing values below.
	EXPECT_EQ(copied, 4);
	for (const char* xattr : {"user.VoWindowPosition", "user.BEOS:TYPE",
			"user.xdg.origin.url", "user.mime_type"}) {
		EXPECT_EQ(RawXattr("copy", xattr), RawXattr("job", xattr)) << xattr;
	}
}


TEST_F(NodeTest, NodesFollowLinksAndOpenDirectories)
{
	MakeLink("job", "link");
	MakeDirectory("dir");
	BNode viaLink(Path("link").c_str());
	ASSERT_EQ(viaLink.InitCheck(), B_OK);
	EXPECT_TRUE(viaLink.IsFile());
	// Equality is about the file that was opened and not the path used, so the link and its target
	// compare equal.
	EXPECT_TRUE(viaLink == BNode(Path("job").c_str()));
	ASSERT_EQ(viaLink.WriteAttr("seen", B_RAW_TYPE, 0, "y", 1), 1);
	EXPECT_EQ(RawXattr("job", "user.seen"), "RAWTy");

	BNode directory(Path("dir").c_str());
	ASSERT_EQ(directory.InitCheck(), B_OK);
	EXPECT_TRUE(directory.IsDirectory());
	EXPECT_EQ(directory.WriteAttr("d", B_RAW_TYPE, 0, "1", 1), 1);
	EXPECT_TRUE(directory != viaLink);

	// The same file is reached by a name relative to a directory, and below through a ref made
	// from the link.
	BDirectory parent(fRoot.c_str());
	BNode relative(&parent, "job");
	EXPECT_TRUE(relative == viaLink);

	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("link").c_str(), &ref), B_OK);
	EXPECT_TRUE(BNode(&ref) == viaLink);

	EXPECT_EQ(BNode(Path("missing").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_EQ(BNode("").InitCheck(), B_BAD_VALUE);
	// Device and directory of -1 name no place on disk, so a ref with only a name can't be opened.
	entry_ref untitled(-1, -1, "Untitled 2");
	EXPECT_NE(BNode(&untitled).InitCheck(), B_OK);
}


TEST_F(NodeTest, FileSystemWithoutAttributesReportsErrors)
{
	// A file under /proc opens normally but takes no user attributes. The node is therefore valid,
	// and the errors must come from the attribute calls themselves.
	BNode node("/proc/self/status");
	ASSERT_EQ(node.InitCheck(), B_OK);
	EXPECT_LT(node.WriteAttr("x", B_RAW_TYPE, 0, "1", 1), 0);
	char buffer[8];
	EXPECT_LT(node.ReadAttr("x", B_RAW_TYPE, 0, buffer, sizeof(buffer)), 0);
	attr_info info;
	EXPECT_NE(node.GetAttrInfo("x", &info), B_OK);
}


TEST_F(NodeTest, SyncAndItsFault)
{
	BNode node(Path("job").c_str());
	EXPECT_EQ(node.Sync(), B_OK);
	// The fault isn't tied to one object: the BFile opened after this call fails as well. It stays
	// armed until storage_clear_faults, after which the same BFile syncs again.
	BPrivate::storage_fail_syncs(B_IO_ERROR);
	EXPECT_EQ(node.Sync(), B_IO_ERROR);
	BFile file(Path("job").c_str(), B_READ_WRITE);
	EXPECT_EQ(file.Sync(), B_IO_ERROR);
	BPrivate::storage_clear_faults();
	EXPECT_EQ(file.Sync(), B_OK);
	EXPECT_EQ(BNode().Sync(), B_NO_INIT);
}


TEST_F(NodeTest, AttributeWriteFault)
{
	BNode node(Path("job").c_str());
	// Written before the fault is armed, so that there is something to remove.
	ASSERT_EQ(node.WriteAttr("kept", B_RAW_TYPE, 0, "1", 1), 1);
	BPrivate::storage_fail_attr_writes(B_DEVICE_FULL);
	EXPECT_EQ(node.WriteAttr("new", B_RAW_TYPE, 0, "1", 1), B_DEVICE_FULL);
	// Removing counts as an attribute write for this fault. The raw checks below show that both
	// failed calls changed nothing. TearDown disarms the fault.
	EXPECT_EQ(node.RemoveAttr("kept"), B_DEVICE_FULL);
	EXPECT_EQ(RawXattr("job", "user.new"), "<none>");
	EXPECT_EQ(RawXattr("job", "user.kept"), "RAWT1");
}


TEST_F(NodeTest, PermissionsAndCopies)
{
	BNode node(Path("job").c_str());
	// 0604 gives others more than the group, which file creation wouldn't normally produce, so
	// reading it back shows that the call took effect.
	ASSERT_EQ(node.SetPermissions(0604), B_OK);
	mode_t permissions;
	ASSERT_EQ(node.GetPermissions(&permissions), B_OK);
	EXPECT_EQ(permissions, 0604u);

	BNode copy(node);
	EXPECT_TRUE(copy == node);
	// The copy must stay usable after the original lets go of its file.
	node.Unset();
	EXPECT_EQ(copy.InitCheck(), B_OK);
	EXPECT_TRUE(copy.IsFile());
	BNode assigned;
	assigned = copy;
	EXPECT_TRUE(assigned == copy);
	// Two nodes that were never set count as equal.
	EXPECT_TRUE(BNode() == BNode());
}


TEST_F(NodeTest, DescriptorsAreCloseOnExec)
{
	MakeDirectory("dir");
	WriteFile("dir/a", "");
	BNode node(Path("job").c_str());
	BFile file(Path("copy").c_str(), B_READ_WRITE);
	BDirectory directory(Path("dir").c_str());
	BEntry entry;
	// Starts the listing, so that its descriptor is open too when the table is scanned. "dir/a"
	// exists to give it an entry.
	ASSERT_EQ(directory.GetNextEntry(&entry), B_OK);
	int duplicate = node.Dup();
	ASSERT_GE(duplicate, 0);

	// Every descriptor of the process that leads into the test directory.
	int found = 0;
	DIR* fds = opendir("/proc/self/fd");
	ASSERT_NE(fds, nullptr);
	while (struct dirent* d = readdir(fds)) {
		char target[PATH_MAX];
		std::string link = std::string("/proc/self/fd/") + d->d_name;
		// readlink adds no NUL, hence the byte kept free for it. It fails for "." and "..", which
		// are not links, and they are skipped.
		ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
		if (length <= 0)
			continue;
		target[length] = '\0';
		// The kernel reports resolved paths, so the prefix test relies on fRoot being a real path.
		// The descriptor of this scan leads into /proc and is left out.
		if (strncmp(target, fRoot.c_str(), fRoot.size()) != 0)
			continue;
		int fd = atoi(d->d_name);
		found++;
		// A plain dup() clears this flag on the new descriptor, so Dup has to take care of it
		// explicitly.
		EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << target;
	}
	closedir(fds);
	// The node, its duplicate, the file, the directory and its listing.
	EXPECT_GE(found, 5);
	// The caller owns the descriptor that Dup returns.
	close(duplicate);
}
