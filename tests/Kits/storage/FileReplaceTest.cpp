#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <File.h>

#include "StorageTestSupport.h"

namespace {

const uid_t kNobody = 65534;
const std::string kOld(4096, 'o');
const std::string kNew(6000, 'n');


// A file saved in place: its directory takes no new file. Root ignores
// permissions, so there the save runs as nobody, who owns the file and the
// folders it may use; elsewhere the modes alone refuse.
class SaveInPlaceTest : public StorageTest {
protected:
	void SetUp() override
	{
		StorageTest::SetUp();
		fRoot_ = geteuid() == 0;
		ASSERT_EQ(chmod(fRoot.c_str(), 0755), 0);
		MakeDirectory("jobs");
		WriteFile("jobs/a.job", kOld);
		MakeDirectory("cache");
		MakeDirectory("tmp");
		MakeDirectory("closed");
		if (fRoot_) {
			for (const char* path : {"jobs", "jobs/a.job", "cache", "tmp"})
				ASSERT_EQ(chown(Path(path).c_str(), kNobody, kNobody), 0);
		}
		ASSERT_EQ(chmod(Path("closed").c_str(), 0555), 0);
	}

	void TearDown() override
	{
		chmod(Path("jobs").c_str(), 0755);
		chmod(Path("closed").c_str(), 0755);
		StorageTest::TearDown();
	}

	// Runs `save` in a child with the jobs directory closed to new files and
	// the given cache and temporary directories; its exit status, or -1
	// when the directory could not be made to refuse.
	int SaveInChild(const std::string& cache, const std::string& temporary,
		const std::function<int()>& save)
	{
		EXPECT_EQ(chmod(Path("jobs").c_str(), 0555), 0);
		std::string probe = Path("jobs/probe");
		fflush(NULL);
		pid_t child = fork();
		if (child == 0) {
			if (fRoot_ && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
				_exit(100);
			int fd = open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
			if (fd >= 0)
				_exit(100);
			setenv("XDG_CACHE_HOME", cache.c_str(), 1);
			setenv("TMPDIR", temporary.c_str(), 1);
			_exit(save());
		}
		int status = 0;
		EXPECT_EQ(waitpid(child, &status, 0), child);
		chmod(Path("jobs").c_str(), 0755);
		if (!WIFEXITED(status))
			return -2;
		return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
	}

	int Save(const std::string& cache, const std::string& temporary)
	{
		std::string path = Path("jobs/a.job");
		return SaveInChild(cache, temporary, [&] {
			status_t status = replace_file_contents(path.c_str(), kNew.data(),
				kNew.size(), NULL);
			return status == B_OK ? 0 : 1;
		});
	}

	std::vector<std::string> Entries(const std::string& relative) const
	{
		std::vector<std::string> names;
		DIR* dir = opendir(Path(relative).c_str());
		if (dir == NULL)
			return names;
		while (struct dirent* entry = readdir(dir)) {
			std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		closedir(dir);
		return names;
	}

	bool fRoot_ = false;
};

}	// namespace


// The new content breaks off after a few bytes (as a kill would leave it):
// the copy of the old one, made in the cache since the directory takes
// none, puts the old bytes back.
TEST_F(SaveInPlaceTest, AWriteThatBreaksOffLeavesTheOldContentFromTheCopy)
{
	BPrivate::storage_fail_writes_after(kOld.size() + 100, B_IO_ERROR);
	int status = Save(Path("cache"), Path("closed"));
	BPrivate::storage_clear_faults();
	if (status == -1)
		GTEST_SKIP() << "cannot make a directory refuse new files here";
	EXPECT_EQ(status, 1) << "the broken write was not reported";
	EXPECT_EQ(ReadFile("jobs/a.job"), kOld);
	EXPECT_EQ(Entries("jobs"), std::vector<std::string>{"a.job"});
}


// Saved whole: the new content is there, and the copy is gone from the
// program's own private folder in the cache.
TEST_F(SaveInPlaceTest, TheCopyLiesInAPrivateFolderOfTheCacheAndGoes)
{
	int status = Save(Path("cache"), Path("closed"));
	if (status == -1)
		GTEST_SKIP() << "cannot make a directory refuse new files here";
	EXPECT_EQ(status, 0);
	EXPECT_EQ(ReadFile("jobs/a.job"), kNew);
	std::vector<std::string> folders = Entries("cache");
	ASSERT_EQ(folders.size(), 1u);
	struct stat st;
	ASSERT_EQ(lstat(Path("cache/" + folders[0]).c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	EXPECT_EQ(st.st_uid, fRoot_ ? kNobody : geteuid());
	EXPECT_TRUE(Entries("cache/" + folders[0]).empty());
}


// A copy that can be made nowhere: the save fails and the file keeps its
// old bytes. The temporary directory is the last place tried.
TEST_F(SaveInPlaceTest, ASaveWithNoPlaceForItsCopyFailsUntouched)
{
	struct {
		const char* what;
		const char* cache;
		const char* temporary;
		int status;
		const char* content;
	} cases[] = {
		{"no cache, no temporary", "closed", "closed", 1, "old"},
		{"no cache, a temporary", "closed", "tmp", 0, "new"},
		{"a cache taken by a file", "jobs/a.job", "closed", 1, "old"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteFile("jobs/a.job", kOld);
		int status = Save(Path(c.cache), Path(c.temporary));
		if (status == -1)
			GTEST_SKIP() << "cannot make a directory refuse new files here";
		EXPECT_EQ(status, c.status);
		EXPECT_EQ(ReadFile("jobs/a.job"),
			std::string(c.content) == "old" ? kOld : kNew);
		EXPECT_EQ(Entries("jobs"), std::vector<std::string>{"a.job"});
	}
	EXPECT_TRUE(Entries("closed").empty());
}
