/*
 * Checks BFile and replace_file_contents by comparing the result of each call with the bytes on
 * disk afterwards. Tables pair open modes or targets with the expected status and content, and
 * rows that create files use a new name each time so that they cannot disturb one another. Two
 * tests change limits or the user of a whole process, so they do it in a forked child, which
 * reports through its exit code while the parent makes the assertions. Injected write faults stand
 * in for a full disk.
 */
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <Directory.h>
#include <Entry.h>
#include <File.h>

#include "StorageTestSupport.h"

namespace {

// Content that replaces this is shorter, so a file that was not cut shows a leftover tail.
const char kOld[] = "old content, longer than the new";

class FileTest : public StorageTest {
};

}	// namespace


TEST_F(FileTest, OpenModes)
{
	struct {
		const char* what;
		bool exists;
		// B_ERASE_FILE takes effect only with write access, so a read-only open keeps the content.
		// The value 3 in the last row is none of the three access modes and is refused without
		// touching the file.
		uint32 mode;
		status_t status;
		const char* contentAfter;	// NULL: no file
		// These describe the opened object, so both are false in every row where opening fails.
		bool readable;
		bool writable;
	} cases[] = {
		{"read an existing file", true, B_READ_ONLY, B_OK, kOld, true, false},
		{"read a missing file", false, B_READ_ONLY, B_ENTRY_NOT_FOUND, NULL,
			false, false},
		{"write without create", false, B_WRITE_ONLY, B_ENTRY_NOT_FOUND, NULL,
			false, false},
		{"create", false, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "", false, true},
		{"create keeps content", true, B_READ_WRITE | B_CREATE_FILE, B_OK, kOld,
			true, true},
		{"save over a longer file", true,
			B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE, B_OK, "", false, true},
		{"erase does not apply to read-only", true, B_READ_ONLY | B_ERASE_FILE,
			B_OK, kOld, true, false},
		{"fail if exists, exists", true,
			B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_FILE_EXISTS, kOld,
			false, false},
		{"fail if exists, missing", false,
			B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, B_OK, "", true,
			true},
		{"bad access mode", true, 3, B_BAD_VALUE, kOld, false, false},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string name = "file" + std::to_string(index++);
		if (c.exists)
			WriteFile(name, kOld);
		BFile file(Path(name).c_str(), c.mode);
		EXPECT_EQ(file.InitCheck(), c.status);
		EXPECT_EQ(file.IsReadable(), c.readable);
		EXPECT_EQ(file.IsWritable(), c.writable);
		// A null pointer cannot be compared as text, so rows that expect no file check that the
		// failed open did not create one.
		if (c.contentAfter == NULL) {
			EXPECT_FALSE(Exists(name));
		} else {
			EXPECT_EQ(ReadFile(name), c.contentAfter);
		}
	}
}


TEST_F(FileTest, WritingThroughTheModes)
{
	WriteFile("log", "line 1\n");
	BFile append(Path("log").c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
	ASSERT_EQ(append.Write("line 2\n", 7), 7);
	// The file is still open for appending here, so the bytes must have reached it without a close
	// or flush.
	EXPECT_EQ(ReadFile("log"), "line 1\nline 2\n");

	BFile readOnly(Path("log").c_str(), B_READ_ONLY);
	// Write returns either a byte count or an error, and the mode is checked before anything is
	// written.
	EXPECT_EQ(readOnly.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.WriteAt(0, "x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(readOnly.SetSize(0), B_NOT_ALLOWED);
	EXPECT_EQ(ReadFile("log"), "line 1\nline 2\n");

	BFile writeOnly(Path("log").c_str(), B_WRITE_ONLY);
	char buffer[4];
	EXPECT_EQ(writeOnly.Read(buffer, 4), B_NOT_ALLOWED);
	EXPECT_EQ(writeOnly.ReadAt(0, buffer, 4), B_NOT_ALLOWED);
}


TEST_F(FileTest, ReadWriteSeekAndSize)
{
	BFile file(Path("data").c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	EXPECT_EQ(file.Write("hello world", 11), 11);
	EXPECT_EQ(file.Position(), 11);
	EXPECT_EQ(file.WriteAt(6, "WORLD", 5), 5);
	// WriteAt works at its own offset and leaves the position at 11, where the first write put it.
	EXPECT_EQ(file.Position(), 11);

	// The zeroed buffer supplies the end of string, since reading copies just the bytes in the
	// file: 32 are asked for and 11 arrive.
	char buffer[32] = {};
	EXPECT_EQ(file.ReadAt(0, buffer, sizeof(buffer)), 11);
	EXPECT_STREQ(buffer, "hello WORLD");
	// Reading at the end of the file gives 0, not an error.
	EXPECT_EQ(file.ReadAt(11, buffer, 4), 0);

	// Five back from 11 is 6, where WORLD starts. Reading 3 bytes moves the position to 9, and one
	// step further gives 10.
	EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
	memset(buffer, 0, sizeof(buffer));
	EXPECT_EQ(file.Read(buffer, 3), 3);
	EXPECT_STREQ(buffer, "WOR");
	EXPECT_EQ(file.Seek(1, SEEK_CUR), 10);
	EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
	EXPECT_LT(file.Seek(-1, SEEK_SET), 0);
	EXPECT_EQ(file.Seek(0, 99), B_BAD_VALUE);

	off_t size;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 11);
	EXPECT_EQ(file.SetSize(5), B_OK);
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);
	EXPECT_EQ(ReadFile("data"), "hello");
	EXPECT_EQ(file.SetSize(-1), B_BAD_VALUE);

	// Through the stream interface the message kit writes to.
	BPositionIO* io = &file;
	// SetSize left 5 bytes, so writing at offset 5 adds one at the end and the size becomes 6.
	EXPECT_EQ(io->WriteAt(5, "!", 1), 1);
	ASSERT_EQ(io->GetSize(&size), B_OK);
	EXPECT_EQ(size, 6);
	EXPECT_EQ(ReadFile("data"), "hello!");
}


TEST_F(FileTest, OpenedByRefEntryAndDirectory)
{
	MakeDirectory("dir");
	BDirectory directory(Path("dir").c_str());
	BFile byDirectory(&directory, "a", B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_EQ(byDirectory.InitCheck(), B_OK);
	ASSERT_EQ(byDirectory.Write("a", 1), 1);

	entry_ref ref;
	// dir/b does not exist yet. Its ref is enough for creating it, because only the directory has
	// to be there.
	ASSERT_EQ(get_ref_for_path(Path("dir/b").c_str(), &ref), B_OK);
	BFile byRef(&ref, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(byRef.InitCheck(), B_OK);
	ASSERT_EQ(byRef.Write("b", 1), 1);

	BEntry entry(Path("dir/a").c_str());
	BFile byEntry(&entry, B_READ_ONLY);
	char c = 0;
	ASSERT_EQ(byEntry.Read(&c, 1), 1);
	EXPECT_EQ(c, 'a');
	EXPECT_EQ(ReadFile("dir/b"), "b");

	// An untitled document's ref has nowhere to be saved.
	entry_ref untitled(-1, -1, "Untitled 1");
	EXPECT_NE(BFile(&untitled, B_WRITE_ONLY | B_CREATE_FILE).InitCheck(), B_OK);

	// Linux lets a directory be opened for reading, so a plain open would succeed here and BFile
	// has to look at what it opened.
	EXPECT_EQ(BFile(Path("dir").c_str(), B_READ_ONLY).InitCheck(),
		B_IS_A_DIRECTORY);
	EXPECT_NE(BFile(Path("dir").c_str(), B_READ_WRITE).InitCheck(), B_OK);

	BFile none;
	EXPECT_EQ(none.InitCheck(), B_NO_INIT);
	EXPECT_EQ(none.Write("x", 1), B_NO_INIT);
	EXPECT_EQ(none.Read(&c, 1), B_NO_INIT);
	EXPECT_FALSE(none.IsReadable());
}


TEST_F(FileTest, CopiesShareTheFile)
{
	BFile file(Path("f").c_str(), B_READ_WRITE | B_CREATE_FILE);
	BFile copy(file);
	// The copy is used only after the original has let go, so it must keep the file open by
	// itself.
	file.Unset();
	EXPECT_TRUE(copy.IsWritable());
	ASSERT_EQ(copy.Write("abc", 3), 3);
	EXPECT_EQ(ReadFile("f"), "abc");

	BFile assigned;
	assigned = copy;
	EXPECT_TRUE(assigned.IsReadable());
	char buffer[3];
	EXPECT_EQ(assigned.ReadAt(0, buffer, 3), 3);
}


TEST_F(FileTest, WriteFaultStopsAtTheLimit)
{
	BFile file(Path("f").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
	// The limit is 10 bytes in all. The first write uses 7, so the next one gets 3 of its 9 bytes
	// in, leaving 0123456789.
	BPrivate::storage_fail_writes_after(10, B_DEVICE_FULL);
	EXPECT_EQ(file.Write("0123456", 7), 7);
	// Crossing the limit writes what fits and still fails.
	EXPECT_EQ(file.Write("789abcdef", 9), B_DEVICE_FULL);
	// Bytes written are what counts, not the size of the file: even overwriting the first byte is
	// refused.
	EXPECT_EQ(file.WriteAt(0, "x", 1), B_DEVICE_FULL);
	EXPECT_EQ(ReadFile("f"), "0123456789");
	BPrivate::storage_clear_faults();
	EXPECT_EQ(file.WriteAt(0, "x", 1), 1);
}


TEST_F(FileTest, FileSizeLimitIsAnErrorNotACrash)
{
	const std::string path = Path("big");
	// Buffered output is written out first, so the child does not start with a copy of it.
	fflush(NULL);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// Only the child is limited. The kit, not this test, keeps SIGXFSZ
		// from killing it.
		struct rlimit limit = {1000, 1000};
		// An assertion in the child would not reach the parent, so each step has an exit code of
		// its own. _exit also skips the fixture's cleanup, which belongs to the parent.
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(10);
		BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
		if (file.InitCheck() != B_OK)
			_exit(11);
		// Two blocks of 600 make 1200 bytes, so only 400 of the second fit under the limit of
		// 1000.
		std::string block(600, 'x');
		if (file.Write(block.data(), block.size()) != 600)
			_exit(12);
		// This one crosses the limit: part of it lands, the call fails.
		if (file.Write(block.data(), block.size()) >= 0)
			_exit(13);
		if (file.WriteAt(2000, "y", 1) >= 0)
			_exit(14);
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	// A child killed by SIGXFSZ did not exit normally, and the message then names the signal.
	ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
	EXPECT_EQ(WEXITSTATUS(status), 0);
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_LE(st.st_size, 1000);
}


// Run as another user, since the tests may run as root, who may read
// anything. A file only BNode may open for its attributes is no file to read.
TEST_F(FileTest, UnreadableFileIsNotOpenedForReading)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	// The other user needs to pass through this directory, or the files would be out of reach
	// whatever their own modes say.
	ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
	WriteFile("secret", kOld);
	WriteFile("locked", kOld);
	// The child becomes the owner of both files, so the owner bits decide: 0200 allows just
	// writing, 0400 just reading.
	ASSERT_EQ(chown(Path("secret").c_str(), 65534, 65534), 0);
	ASSERT_EQ(chown(Path("locked").c_str(), 65534, 65534), 0);
	ASSERT_EQ(chmod(Path("secret").c_str(), 0200), 0);
	ASSERT_EQ(chmod(Path("locked").c_str(), 0400), 0);

	struct {
		const char* name;
		uint32 mode;
		status_t status;
	} cases[] = {
		{"secret", B_READ_ONLY, B_PERMISSION_DENIED},
		{"secret", B_READ_WRITE, B_PERMISSION_DENIED},
		{"secret", B_WRITE_ONLY, B_OK},
		{"locked", B_WRITE_ONLY, B_PERMISSION_DENIED},
		{"locked", B_READ_ONLY, B_OK},
	};
	const int count = sizeof(cases) / sizeof(cases[0]);
	std::vector<std::string> paths;
	for (const auto& c : cases)
		paths.push_back(Path(c.name));
	fflush(NULL);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// The group has to change first, because after setuid the process may no longer change it.
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(100);
		for (int i = 0; i < count; i++) {
			BFile file(paths[i].c_str(), cases[i].mode);
			// Row i exits with i + 1, keeping 0 for success. The five rows thus use 1 to 5, well
			// apart from 50 and 100.
			if (file.InitCheck() != cases[i].status)
				_exit(1 + i);
		}
		// BNode still reaches the unreadable file's attributes.
		BNode node(paths[0].c_str());
		if (node.InitCheck() != B_OK)
			_exit(50);
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	int failed = WEXITSTATUS(status);
	ASSERT_NE(failed, 100) << "cannot become another user";
	EXPECT_NE(failed, 50) << "BNode refused the unreadable file";
	// Takes the code apart again: exit code 2 means row 1, secret opened with B_READ_WRITE.
	if (failed >= 1 && failed <= count) {
		ADD_FAILURE() << "case " << failed - 1 << ": " << cases[failed - 1].name
			<< " mode " << cases[failed - 1].mode;
	} else
		EXPECT_EQ(failed, 0);
}


TEST_F(FileTest, ReplacingContentsWritesExactlyTheBytesGiven)
{
	struct {
		const char* what;
		const char* old;	// NULL: no file
		std::string data;
		const char* type;
	} cases[] = {
		{"new file, no type", NULL, "new", NULL},
		{"new file, typed", NULL, "new", "text/plain"},
		{"longer file", kOld, "new", NULL},
		{"emptied", kOld, "", "text/plain"},
		{"bytes with NULs", kOld, std::string("a\0b\0", 4), NULL},
	};
	int index = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		std::string name = "file" + std::to_string(index++);
		if (c.old != NULL)
			WriteFile(name, c.old);
		ASSERT_EQ(replace_file_contents(Path(name).c_str(), c.data.data(),
			c.data.size(), c.type), B_OK);
		EXPECT_EQ(ReadFile(name), c.data);
		// getxattr does not end the value with a NUL, so the buffer is zeroed and its last byte
		// held back.
		char type[64] = {};
		ssize_t typeSize = getxattr(Path(name).c_str(), "user.mime_type", type,
			sizeof(type) - 1);
		// A typed row without the attribute is let through, as not every file system stores user
		// attributes.
		if (c.type != NULL && typeSize >= 0) {
			EXPECT_STREQ(type, c.type);
		}
		if (c.type == NULL) {
			EXPECT_LT(typeSize, 0) << "a type was set";
		}
	}
	// Nothing else is left in the directory.
	int entries = 0;
	for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
		// A regular file counts 1 and anything else 100, so the sum matches the number of rows
		// only if exactly their files are there. A temporary file left behind would make it 6
		// instead of 5.
		entries += entry.is_regular_file() ? 1 : 100;
	}
	EXPECT_EQ(entries, index);
}


TEST_F(FileTest, ReplacingContentsRefusesWhatIsNoFile)
{
	MakeDirectory("folder");
	MakeLink("target", "link");
	WriteFile("target", kOld);
	// Opening a FIFO for writing normally waits for a reader, and there is none here. Returning at
	// all is part of the check.
	ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
	struct {
		const char* what;
		const char* path;
		status_t status;
	} cases[] = {
		{"a directory", "folder", B_IS_A_DIRECTORY},
		{"a symbolic link", "link", B_NOT_ALLOWED},
		{"a FIFO, without blocking", "fifo", B_NOT_ALLOWED},
		{"a missing directory", "missing/file", B_ENTRY_NOT_FOUND},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(replace_file_contents(Path(c.path).c_str(), "x", 1, NULL),
			c.status);
	}
	EXPECT_EQ(ReadFile("target"), kOld);
	struct stat st;
	// lstat looks at the link itself, which must not have been replaced by a regular file.
	ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_EQ(replace_file_contents(NULL, "x", 1, NULL), B_BAD_VALUE);
}
