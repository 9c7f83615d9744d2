#ifndef VORLA_TESTS_STORAGE_TEST_SUPPORT_H
#define VORLA_TESTS_STORAGE_TEST_SUPPORT_H

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <StorageFaults.h>

// Each test gets a directory of its own (its real path, so that results
// that resolve links compare equal), removed afterwards, and starts and
// ends with no storage fault armed.
class StorageTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string pattern = std::filesystem::temp_directory_path().string()
			+ "/vorla-storage-XXXXXX";
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		char* real = realpath(pattern.c_str(), nullptr);
		ASSERT_NE(real, nullptr);
		fRoot = real;
		free(real);
		BPrivate::storage_clear_faults();
	}

	void TearDown() override
	{
		BPrivate::storage_clear_faults();
		std::error_code error;
		std::filesystem::remove_all(fRoot, error);
	}

	std::string Path(const std::string& relative) const
	{
		return relative.empty() ? fRoot : fRoot + "/" + relative;
	}

	void WriteFile(const std::string& relative, const std::string& content)
	{
		std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
		out << content;
		ASSERT_TRUE(out.good()) << relative;
	}

	std::string ReadFile(const std::string& relative) const
	{
		std::ifstream in(Path(relative), std::ios::binary);
		std::stringstream content;
		content << in.rdbuf();
		return content.str();
	}

	bool Exists(const std::string& relative) const
	{
		struct stat st;
		return lstat(Path(relative).c_str(), &st) == 0;
	}

	void MakeDirectory(const std::string& relative)
	{
		ASSERT_EQ(mkdir(Path(relative).c_str(), 0755), 0) << relative;
	}

	void MakeLink(const std::string& target, const std::string& relative)
	{
		ASSERT_EQ(symlink(target.c_str(), Path(relative).c_str()), 0)
			<< relative;
	}

	// The extended attribute as stored, or "<none>".
	std::string RawXattr(const std::string& relative, const std::string& name)
	{
		char buffer[65536];
		ssize_t size = lgetxattr(Path(relative).c_str(), name.c_str(), buffer,
			sizeof(buffer));
		if (size < 0)
			return "<none>";
		return std::string(buffer, size);
	}

	void SetRawXattr(const std::string& relative, const std::string& name,
		const std::string& value)
	{
		ASSERT_EQ(lsetxattr(Path(relative).c_str(), name.c_str(), value.data(),
			value.size(), 0), 0) << name;
	}

	std::string fRoot;
};


// Runs the test body from inside a directory, restoring the old working
// directory afterwards.
class WorkingDirectory {
public:
	explicit WorkingDirectory(const std::string& path)
		:
		fOld(std::filesystem::current_path())
	{
		std::filesystem::current_path(path);
	}

	~WorkingDirectory()
	{
		std::filesystem::current_path(fOld);
	}

private:
	std::filesystem::path fOld;
};

#endif	// VORLA_TESTS_STORAGE_TEST_SUPPORT_H
