/*
 * Checks which directory find_directory picks as environment variables change, when it creates
 * that directory, and which requests it refuses. Each test sets the variables it depends on, and
 * the fixture restores the previous environment, because the variables belong to the whole process
 * and would otherwise leak into later tests.
 */
#include <pwd.h>

#include <map>
#include <optional>

#include <FindDirectory.h>
#include <Path.h>

#include "StorageTestSupport.h"

namespace {

const char* const kVariables[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "HOME"};

// Saves the variables find_directory reads and puts them back afterwards.
class FindDirectoryTest : public StorageTest {
protected:
	void SetUp() override
	{
		StorageTest::SetUp();
		for (const char* name : kVariables) {
			const char* value = getenv(name);
			// The value is copied because later setenv calls may invalidate the pointer from
			// getenv. Unset is kept apart from empty, so that TearDown can unset the variable
			// again.
			fSaved[name] = value != NULL
				? std::optional<std::string>(value) : std::nullopt;
		}
	}

	void TearDown() override
	{
		for (const auto& [name, value] : fSaved) {
			if (value)
				setenv(name.c_str(), value->c_str(), 1);
			else
				unsetenv(name.c_str());
		}
		StorageTest::TearDown();
	}

	void Set(const char* name, const char* value)
	{
		if (value != NULL)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}

	std::map<std::string, std::optional<std::string>> fSaved;
};


// Looks up the home directory in the password database, the expected fallback when HOME is of no
// use.
std::string
password_home()
{
	struct passwd* entry = getpwuid(getuid());
	return entry != NULL ? entry->pw_dir : "";
}

}	// namespace


TEST_F(FindDirectoryTest, UserSettingsDirectory)
{
	// XDG_CONFIG_HOME counts only as an absolute path. Unset, empty or relative, it gives way to
	// .config under HOME, and an unset or empty HOME gives way to the password entry.
	struct {
		const char* configHome;
		const char* home;
		std::string expected;
	} cases[] = {
		{"/xdg/config", "/home/musician", "/xdg/config"},
		{NULL, "/home/musician", "/home/musician/.config"},
		{"", "/home/musician", "/home/musician/.config"},
		{"relative/config", "/home/musician", "/home/musician/.config"},
		{NULL, NULL, password_home() + "/.config"},
		{NULL, "", password_home() + "/.config"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string("XDG_CONFIG_HOME=")
			+ (c.configHome ? c.configHome : "(unset)") + " HOME="
			+ (c.home ? c.home : "(unset)"));
		Set("XDG_CONFIG_HOME", c.configHome);
		Set("HOME", c.home);
		BPath path;
		ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
		EXPECT_EQ(std::string(path.Path()), c.expected);
	}
}


TEST_F(FindDirectoryTest, CommonSettingsDirectory)
{
	// The first absolute item of the colon-separated list wins. In ":/second" the empty first item
	// is skipped, and a list with no items gives /etc/xdg.
	struct {
		const char* configDirs;
		const char* expected;
	} cases[] = {
		{"/etc/vorla:/usr/share/xdg", "/etc/vorla"},
		{"/only", "/only"},
		{NULL, "/etc/xdg"},
		{"", "/etc/xdg"},
		{":/second", "/second"},
		{"relative:/absolute", "/absolute"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.configDirs ? c.configDirs : "(unset)");
		Set("XDG_CONFIG_DIRS", c.configDirs);
		BPath path;
		ASSERT_EQ(find_directory(B_COMMON_SETTINGS_DIRECTORY, &path), B_OK);
		EXPECT_STREQ(path.Path(), c.expected);
	}
}


TEST_F(FindDirectoryTest, CreateMakesTheMissingDirectory)
{
	// None of the three levels exists, so creating the directory means creating its parents too.
	std::string config = Path("home/deeper/config");
	Set("XDG_CONFIG_HOME", config.c_str());

	BPath path;
	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path), B_OK);
	EXPECT_EQ(std::string(path.Path()), config);
	// Without the create flag, the path is worked out and nothing is made on disk.
	EXPECT_FALSE(Exists("home"));

	ASSERT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);
	EXPECT_EQ(std::string(path.Path()), config);
	struct stat st;
	ASSERT_EQ(stat(config.c_str(), &st), 0);
	EXPECT_TRUE(S_ISDIR(st.st_mode));
	// The settings directory is made for its owner alone.
	EXPECT_EQ(st.st_mode & 0777, 0700u);
	// Already there is fine.
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true), B_OK);

	std::string common = Path("etc/xdg");
	Set("XDG_CONFIG_DIRS", common.c_str());
	ASSERT_EQ(find_directory(B_COMMON_SETTINGS_DIRECTORY, &path, true), B_OK);
	EXPECT_TRUE(std::filesystem::is_directory(common));
}


TEST_F(FindDirectoryTest, CreateFailsWhereAFileIsInTheWay)
{
	// A regular file stands where a parent directory would have to be, so creation cannot succeed.
	WriteFile("blocker", "");
	Set("XDG_CONFIG_HOME", Path("blocker/config").c_str());
	// The old value shows that a failure clears the path, so a caller cannot go on with a stale
	// one.
	BPath path("/stale");
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, &path, true),
		B_NOT_A_DIRECTORY);
	EXPECT_EQ(path.Path(), nullptr);
}


TEST_F(FindDirectoryTest, OtherDirectoriesAreRefused)
{
	BPath path;
	EXPECT_EQ(find_directory(B_DESKTOP_DIRECTORY, &path), B_BAD_VALUE);
	EXPECT_EQ(find_directory(B_COMMON_FONTS_DIRECTORY, &path), B_BAD_VALUE);
	EXPECT_EQ(path.Path(), nullptr);
	// A null result is refused even for a directory that is supported.
	EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, NULL), B_BAD_VALUE);

	Set("HOME", "/home/musician");
	ASSERT_EQ(find_directory(B_USER_DIRECTORY, &path), B_OK);
	EXPECT_STREQ(path.Path(), "/home/musician");
}
