/*
 * Checks how BNodeInfo stores and reads a file's type in two extended attributes, one in the BeOS
 * form and one for the desktop. Tests go through BNodeInfo on one side and raw attributes on the
 * other, so an error made alike in reading and writing cannot hide. The node must be open before
 * the info object is used.
 */
#include <Node.h>
#include <NodeInfo.h>

#include "StorageTestSupport.h"

namespace {

const char kJobType[] = "application/x-kel-vorla";

class NodeInfoTest : public StorageTest {
protected:
	void SetUp() override
	{
		StorageTest::SetUp();
		WriteFile("job", "");
	}

	// Opens the file anew, so the answer comes from the stored attributes and not from the object
	// that set them. The buffer is read only on success.
	std::string TypeOf(const std::string& relative, status_t* status)
	{
		BNode node(Path(relative).c_str());
		BNodeInfo info(&node);
		char type[B_MIME_TYPE_LENGTH];
		*status = info.GetType(type);
		return *status == B_OK ? type : "";
	}
};

}	// namespace


TEST_F(NodeInfoTest, SetTypeWritesBothAttributes)
{
	BNode node(Path("job").c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.InitCheck(), B_OK);
	ASSERT_EQ(info.SetType(kJobType), B_OK);

	// The first attribute is the tag MIMS, the type and a closing NUL. The desktop attribute holds
	// the bare text.
	EXPECT_EQ(RawXattr("job", "user.BEOS:TYPE"),
		std::string("MIMS") + kJobType + '\0');
	EXPECT_EQ(RawXattr("job", "user.mime_type"), kJobType);

	status_t status;
	EXPECT_EQ(TypeOf("job", &status), kJobType);
	EXPECT_EQ(status, B_OK);
}


TEST_F(NodeInfoTest, GetTypeReadsTheDesktopTypeWhenThereIsNoOther)
{
	struct {
		const char* what;
		// The BeOS attribute wins when both are present, and its closing NUL may be missing. An
		// empty desktop type counts as no type.
		const char* beosType;	// NULL: absent
		const char* desktopType;
		status_t status;
		const char* expected;
	} cases[] = {
		{"both, ours wins", "MIMStext/x-vorla-score", "text/plain", B_OK,
			"text/x-vorla-score"},
		{"only the desktop's", NULL, "audio/midi", B_OK, "audio/midi"},
		{"ours without its NUL", "MIMSaudio/midi", NULL, B_OK, "audio/midi"},
		{"neither", NULL, NULL, B_ENTRY_NOT_FOUND, ""},
		{"empty desktop type", NULL, "", B_ENTRY_NOT_FOUND, ""},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string name = "file" + std::to_string(index++);
		WriteFile(name, "");
		if (c.beosType != NULL)
			SetRawXattr(name, "user.BEOS:TYPE", c.beosType);
		if (c.desktopType != NULL)
			SetRawXattr(name, "user.mime_type", c.desktopType);
		status_t status;
		EXPECT_EQ(TypeOf(name, &status), c.expected);
		EXPECT_EQ(status, c.status);
	}
}


TEST_F(NodeInfoTest, SetTypeNullRemovesTheType)
{
	BNode node(Path("job").c_str());
	BNodeInfo info(&node);
	ASSERT_EQ(info.SetType(kJobType), B_OK);
	ASSERT_EQ(info.SetType(NULL), B_OK);
	EXPECT_EQ(RawXattr("job", "user.BEOS:TYPE"), "<none>");
	EXPECT_EQ(RawXattr("job", "user.mime_type"), "<none>");
	// Removing a type that is already gone succeeds.
	EXPECT_EQ(info.SetType(NULL), B_OK);
}


TEST_F(NodeInfoTest, BadTypesAreRefusedAndWriteNothing)
{
	BNode node(Path("job").c_str());
	BNodeInfo info(&node);
	// The prefix alone adds 12 characters to B_MIME_TYPE_LENGTH, so this type cannot fit a buffer
	// of that size.
	std::string tooLong = "application/" + std::string(B_MIME_TYPE_LENGTH, 'x');
	for (const char* type : {"", "text/with space", tooLong.c_str()}) {
		SCOPED_TRACE(type);
		EXPECT_EQ(info.SetType(type), B_BAD_VALUE);
	}
	// A refused type must not leave one attribute written and the other missing.
	EXPECT_EQ(RawXattr("job", "user.BEOS:TYPE"), "<none>");
	EXPECT_EQ(RawXattr("job", "user.mime_type"), "<none>");

	// A stored type that would overrun the caller's buffer is not copied.
	SetRawXattr("job", "user.BEOS:TYPE", "MIMS" + tooLong);
	char type[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(info.GetType(type), B_BAD_DATA);
	// The buffer has to hold an empty string after the failure, since a caller may print it
	// regardless.
	EXPECT_STREQ(type, "");
}


TEST_F(NodeInfoTest, NeedsAnOpenNode)
{
	BNodeInfo none;
	char type[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_EQ(none.GetType(type), B_NO_INIT);
	EXPECT_EQ(none.SetType(kJobType), B_NO_INIT);
	EXPECT_EQ(none.SetTo(NULL), B_BAD_VALUE);

	BNode missing(Path("missing").c_str());
	BNodeInfo onMissing(&missing);
	// The info object passes on the error of the node it was given, which tells a missing file
	// from an object never set.
	EXPECT_EQ(onMissing.InitCheck(), B_ENTRY_NOT_FOUND);
	EXPECT_NE(onMissing.SetType(kJobType), B_OK);
}


TEST_F(NodeInfoTest, AttributeFaultFailsSetType)
{
	BNode node(Path("job").c_str());
	BNodeInfo info(&node);
	// The fault makes the attribute write itself fail, and SetType must hand that error on instead
	// of reporting success.
	BPrivate::storage_fail_attr_writes(B_IO_ERROR);
	EXPECT_EQ(info.SetType(kJobType), B_IO_ERROR);
	EXPECT_EQ(RawXattr("job", "user.BEOS:TYPE"), "<none>");
}
