// The program under faults of its files: settings files that are no
// settings, a settings directory that takes nothing at quit, job files saved
// onto a full and onto a read-only file system. The file systems are real
// ones (tmpfs) mounted in a mount namespace of the test's own.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Window.h>

#include "VoApplication.h"
#include "VoEnvJob.h"
#include "VoJobClasses.h"
#include "VoJobWindows.h"
#include "VoSynthJob.h"
#include "ApplicationFixture.h"
#include "Framework/JobTestSupport.h"
#include "harness/Harness.h"
#include "harness/TestDesktop.h"

using namespace harness;
using jobtest::ReadJobFile;
using jobtest::SaveJobFile;

namespace {

const char* const kUntitled = "Vorla Synthesis: Untitled 1";


bool
write_file(const std::string& path, const std::string& bytes)
{
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	bool written = fwrite(bytes.data(), 1, bytes.size(), file)
		== bytes.size();
	return fclose(file) == 0 && written;
}


// Every extended attribute of the file, by name.
std::map<std::string, std::string>
attributes_of(const std::string& path)
{
	std::map<std::string, std::string> attributes;
	char names[4096];
	ssize_t length = llistxattr(path.c_str(), names, sizeof(names));
	for (ssize_t i = 0; i < length; i += strlen(names + i) + 1) {
		char value[4096];
		ssize_t size = lgetxattr(path.c_str(), names + i, value,
			sizeof(value));
		attributes[names + i] = std::string(value, size > 0 ? size : 0);
	}
	return attributes;
}


std::set<std::string>
names_in(const std::string& directory)
{
	std::set<std::string> names;
	if (DIR* dir = opendir(directory.c_str())) {
		while (struct dirent* entry = readdir(dir)) {
			std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.insert(name);
		}
		closedir(dir);
	}
	return names;
}


// Mounts of the test's own, seen by no other process and gone with it. It
// must happen before main(): a process that has threads can no longer leave
// its mount namespace. Without the right to mount, a user namespace of our
// own gives it. A directory without write permission would be no stand-in:
// root writes there all the same, and even for others the old file itself
// stays writable, which a save may use.
bool
enter_private_mounts()
{
	if (unshare(CLONE_NEWNS) != 0) {
		uid_t uid = getuid();
		gid_t gid = getgid();
		if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
			return false;
		std::string uidMap = std::to_string(uid) + " " + std::to_string(uid)
			+ " 1";
		std::string gidMap = std::to_string(gid) + " " + std::to_string(gid)
			+ " 1";
		if (!write_file("/proc/self/setgroups", "deny")
			|| !write_file("/proc/self/uid_map", uidMap)
			|| !write_file("/proc/self/gid_map", gidMap))
			return false;
	}
	return mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) == 0;
}

const bool kPrivateMounts = enter_private_mounts();


class FaultTest : public ApplicationFixture {
protected:
	virtual void TearDown() override
	{
		ApplicationFixture::TearDown();
		for (auto it = fMounts.rbegin(); it != fMounts.rend(); ++it)
			umount2(it->c_str(), MNT_DETACH);
	}

	// A fresh tmpfs of `kilobytes` at `path` (made if missing); false, with
	// the reason in the test's output, where mounting is impossible.
	bool MountSmallFileSystem(const std::string& path, int kilobytes)
	{
		mkdir(path.c_str(), 0700);
		std::string options = "size=" + std::to_string(kilobytes) + "k";
		if (!kPrivateMounts || mount("tmpfs", path.c_str(), "tmpfs", 0,
				options.c_str()) != 0) {
			fMountError = kPrivateMounts ? strerror(errno)
				: "no mount namespace of our own";
			return false;
		}
		fMounts.push_back(path);
		return true;
	}

	bool RemountReadOnly(const std::string& path)
	{
		return mount(NULL, path.c_str(), NULL,
			MS_REMOUNT | MS_BIND | MS_RDONLY, NULL) == 0;
	}

	// Binds `directory` read-only onto itself.
	bool BindReadOnly(const std::string& directory)
	{
		if (!kPrivateMounts || mount(directory.c_str(), directory.c_str(),
				NULL, MS_BIND, NULL) != 0) {
			fMountError = kPrivateMounts ? strerror(errno)
				: "no mount namespace of our own";
			return false;
		}
		fMounts.push_back(directory);
		return RemountReadOnly(directory);
	}

	// Writes into `directory` until its file system is full.
	bool Fill(const std::string& directory)
	{
		int fd = open((directory + "/filler").c_str(),
			O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
		if (fd < 0)
			return false;
		char block[4096] = {};
		while (write(fd, block, sizeof(block)) > 0)
			;
		bool full = errno == ENOSPC;
		close(fd);
		return full;
	}

	std::string EnvironmentText(const char* field)
	{
		return Text(FindView(FindWindow("Environment Variables", true),
			field));
	}

	std::vector<std::string> fMounts;
	std::string fMountError;
};


#define SKIP_WITHOUT_MOUNTS(mounted) \
	if (!(mounted)) \
		GTEST_SKIP() << "cannot mount a file system of the test's own (" \
			<< fMountError << "): needs root or user namespaces"


// #pragma mark - Settings files


struct SettingsCase {
	const char* name;
	// Puts what stands at the user settings path; false when it cannot.
	bool (*make)(const std::string& path, const std::string& documents);
	bool withCommon;
	const char* sfdir;				// what the environment then holds
	const char* window;				// the one editor window shown
};


std::string
environment_file_bytes(const char* sfdir)
{
	VorlaEnvironmentJob job(false, VorlaEnvironmentJob::kVariableCount);
	job.SetFilename(0, sfdir);
	BMessage archive;
	job.Archive(&archive, true);
	ssize_t size = archive.FlattenedSize();
	std::string bytes(size, '\0');
	archive.Flatten(bytes.data(), size);
	return bytes;
}


const SettingsCase kSettingsCases[] = {
	{"Empty", [](const std::string& path, const std::string&) {
			return write_file(path, ""); },
		true, "/common/sf", kUntitled},
	{"EmptyWithoutCommon", [](const std::string& path, const std::string&) {
			return write_file(path, ""); },
		false, "/process/sf", kUntitled},
	{"Truncated", [](const std::string& path, const std::string&) {
			std::string bytes = environment_file_bytes("/user/sf");
			return write_file(path, bytes.substr(0, bytes.size() / 2)); },
		true, "/common/sf", kUntitled},
	{"OnlyTheHeader", [](const std::string& path, const std::string&) {
			return write_file(path,
				environment_file_bytes("/user/sf").substr(0, 17)); },
		false, "/process/sf", kUntitled},
	{"NotAMessage", [](const std::string& path, const std::string&) {
			return write_file(path, "SFDIR=/user/sf\n"); },
		false, "/process/sf", kUntitled},
	{"AMessageThatIsNoJob", [](const std::string& path, const std::string&) {
			BMessage archive;
			archive.AddString("class", "VorlaSomethingElse");
			archive.AddString("VoFilename", "/user/sf");
			ssize_t size = archive.FlattenedSize();
			std::string bytes(size, '\0');
			archive.Flatten(bytes.data(), size);
			return write_file(path, bytes); },
		true, "/common/sf", kUntitled},
	// Opened as the document it is, which counts as an opened document: no
	// untitled window.
	{"AJobOfAnotherType", [](const std::string& path, const std::string&) {
			VorlaSynthesisJob job(false);
			job.SetFilename(0, "settings.orc");
			return SaveJobFile(job, path); },
		true, "/common/sf", "Vorla Synthesis: VorlaEnvironment"},
	{"ADirectory", [](const std::string& path, const std::string&) {
			return mkdir(path.c_str(), 0700) == 0; },
		true, "/common/sf", kUntitled},
	// Opening it would wait for a writer for ever.
	{"AFifo", [](const std::string& path, const std::string&) {
			return mkfifo(path.c_str(), 0600) == 0; },
		true, "/common/sf", kUntitled},
	{"Readable", [](const std::string& path, const std::string&) {
			return write_file(path, environment_file_bytes("/user/sf")); },
		true, "/user/sf", kUntitled},
};


void
PrintTo(const SettingsCase& c, std::ostream* out)
{
	*out << c.name;
}


class SettingsFileTest : public FaultTest,
	public testing::WithParamInterface<SettingsCase> {
};


TEST_P(SettingsFileTest, ABadSettingsFileGivesWayToTheNextCandidateSilently)
{
	const SettingsCase& c = GetParam();
	ASSERT_TRUE(c.make(Settings(), fDesktop.Documents()));
	if (c.withCommon) {
		ASSERT_TRUE(write_file(fDesktop.CommonSettings() + "/VorlaEnvironment",
			environment_file_bytes("/common/sf")));
	}
	Launch();
	EXPECT_EQ(0, CountAlerts());
	EXPECT_EQ(c.sfdir, EnvironmentText("sfdir"));
	EXPECT_EQ(std::vector<std::string>{c.window}, WindowTitles());
}


INSTANTIATE_TEST_SUITE_P(Rules, SettingsFileTest,
	testing::ValuesIn(kSettingsCases),
	[](const testing::TestParamInfo<SettingsCase>& info) {
		return std::string(info.param.name);
	});


// #pragma mark - Quit


struct UnwritableSettingsCase {
	const char* name;
	enum {
		kOldFileOnAReadOnlyMount,	// a settings file there already
		kOldFileOnAFullFileSystem,
		kMissingUnderAReadOnlyMount,
		kARegularFile				// the directory's path names a file
	} what;
};


void
PrintTo(const UnwritableSettingsCase& c, std::ostream* out)
{
	*out << c.name;
}


class UnwritableSettingsTest : public FaultTest,
	public testing::WithParamInterface<UnwritableSettingsCase> {
};


// The environment cannot be saved; the program still quits, and what the
// user saved on the way out is saved.
TEST_P(UnwritableSettingsTest, TheProgramStillQuitsAndNothingElseIsLost)
{
	const UnwritableSettingsCase& c = GetParam();
	std::string readOnly = fDesktop.Root() + "/readonly";
	ASSERT_EQ(0, mkdir(readOnly.c_str(), 0700));
	std::string settings = readOnly + "/config";
	switch (c.what) {
		case UnwritableSettingsCase::kOldFileOnAReadOnlyMount:
			ASSERT_EQ(0, mkdir(settings.c_str(), 0700));
			ASSERT_TRUE(write_file(settings + "/VorlaEnvironment",
				environment_file_bytes("/old/sf")));
			SKIP_WITHOUT_MOUNTS(BindReadOnly(readOnly));
			break;
		case UnwritableSettingsCase::kOldFileOnAFullFileSystem:
			SKIP_WITHOUT_MOUNTS(MountSmallFileSystem(settings, 64));
			ASSERT_TRUE(write_file(settings + "/VorlaEnvironment",
				environment_file_bytes("/old/sf")));
			ASSERT_TRUE(Fill(settings));
			break;
		case UnwritableSettingsCase::kMissingUnderAReadOnlyMount:
			SKIP_WITHOUT_MOUNTS(BindReadOnly(readOnly));
			break;
		case UnwritableSettingsCase::kARegularFile:
			settings = fDesktop.Root() + "/config-file";
			ASSERT_TRUE(write_file(settings, "not a directory"));
			break;
	}
	setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
	bool oldFile = c.what == UnwritableSettingsCase::kOldFileOnAReadOnlyMount
		|| c.what == UnwritableSettingsCase::kOldFileOnAFullFileSystem;
	std::string oldBytes = ReadFile(settings + "/VorlaEnvironment");
	std::string oldSettings = ReadFile(settings);
	std::set<std::string> oldNames = names_in(settings);

	VorlaSynthesisJob job(false);
	std::string document = fDesktop.Document("kept.job");
	ASSERT_TRUE(SaveJobFile(job, document));
	Launch({document});
	WindowRef window = FindWindow("Vorla Synthesis: kept.job");
	ASSERT_TRUE(window);
	EXPECT_EQ(oldFile ? "/old/sf" : "/process/sf", EnvironmentText("sfdir"));

	// A changed environment, and a changed document saved from the question
	// the quit asks.
	PressShortcut(window, 'E');
	WaitUntilIdle();
	WindowRef environment = FindWindow("Environment Variables");
	ASSERT_TRUE(environment);
	SelectAllAndType(FindView(environment, "sfdir"), "/new/sf");
	MoveFocusAway();
	TypeInto(FindView(window, "orch"), "kept.orc");
	MoveFocusAway();
	WaitUntilIdle();

	std::shared_ptr<AlertInfo> question = AnswerNextAlert(2);
	std::shared_ptr<AlertInfo> failure = AnswerNextAlert(1);
	PressShortcut(window, 'Q');
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	EXPECT_TRUE(question->shown);
	EXPECT_EQ("Changes to 'Vorla Synthesis: kept.job' have not been saved "
		"yet.", question->text);
	EXPECT_TRUE(failure->shown);
	EXPECT_EQ((std::vector<std::string>{"Retry", "Quit Anyway"}),
		failure->buttons);
	EXPECT_NE(std::string::npos,
		failure->text.find(settings + "/VorlaEnvironment")) << failure->text;
	EXPECT_EQ(0, CountAlerts());

	std::unique_ptr<VorlaAbstractJob> kept(ReadJobFile(document));
	ASSERT_NE(nullptr, kept);
	EXPECT_STREQ("kept.orc", kept->Filename(0));
	EXPECT_EQ(oldBytes, ReadFile(settings + "/VorlaEnvironment"));
	EXPECT_EQ(oldSettings, ReadFile(settings));
	EXPECT_EQ(oldNames, names_in(settings));
	EXPECT_EQ(oldFile || c.what == UnwritableSettingsCase::kARegularFile,
		Exists(settings));
}


const UnwritableSettingsCase kUnwritableSettingsCases[] = {
	{"AnOldFileOnAReadOnlyFileSystem",
		UnwritableSettingsCase::kOldFileOnAReadOnlyMount},
	{"AnOldFileOnAFullFileSystem",
		UnwritableSettingsCase::kOldFileOnAFullFileSystem},
	{"MissingUnderAReadOnlyParent",
		UnwritableSettingsCase::kMissingUnderAReadOnlyMount},
	{"ARegularFileInItsPlace", UnwritableSettingsCase::kARegularFile},
};


INSTANTIATE_TEST_SUITE_P(Settings, UnwritableSettingsTest,
	testing::ValuesIn(kUnwritableSettingsCases),
	[](const testing::TestParamInfo<UnwritableSettingsCase>& info) {
		return std::string(info.param.name);
	});


// #pragma mark - Saving


struct SaveFaultCase {
	const char* name;
	bool full;				// else read-only
	bool saveAs;			// to a new file beside the old one, else Save
};


void
PrintTo(const SaveFaultCase& c, std::ostream* out)
{
	*out << c.name;
}


class JobFileSaveTest : public FaultTest,
	public testing::WithParamInterface<SaveFaultCase> {
};


// The old file stays as it was, byte for byte and attribute for attribute;
// the user is told; the window keeps its changes unsaved.
TEST_P(JobFileSaveTest, TheOldFileStaysWholeAndTheWindowUnsaved)
{
	const SaveFaultCase& c = GetParam();
	std::string volume = fDesktop.Document("volume");
	SKIP_WITHOUT_MOUNTS(MountSmallFileSystem(volume, 64));
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "old.orc");
	std::string path = volume + "/tune.job";
	ASSERT_TRUE(SaveJobFile(job, path));
	job.NoteWindowPosition(BPoint(150, 120));

	Launch({path});
	const std::string title = "Vorla Synthesis: tune.job";
	WindowRef window = FindWindow(title);
	ASSERT_TRUE(window);
	SelectAllAndType(FindView(window, "orch"), "new.orc");
	MoveFocusAway();
	WaitUntilIdle();

	if (c.full)
		ASSERT_TRUE(Fill(volume));
	else
		ASSERT_TRUE(RemountReadOnly(volume)) << strerror(errno);
	std::string oldBytes = ReadFile(path);
	std::map<std::string, std::string> oldAttributes = attributes_of(path);
	ASSERT_EQ(1u, oldAttributes.count("user.VoWindowPosition"));
	ASSERT_EQ(1u, oldAttributes.count("user.BEOS:TYPE"));
	std::set<std::string> oldNames = names_in(volume);

	std::shared_ptr<AlertInfo> failure = AnswerNextAlert(0);
	if (c.saveAs) {
		AnswerNextFilePanel(volume + "/copy.job");
		ASSERT_TRUE(ChooseMenuItem(window, {"File", "Save As\xe2\x80\xa6"}));
	} else
		PressShortcut(window, 'S');
	WaitUntilIdle();
	EXPECT_TRUE(failure->shown);
	EXPECT_EQ("", failure->title);
	EXPECT_EQ("An error occurred while saving '" + title + "'.",
		failure->text);
	EXPECT_EQ(std::vector<std::string>{"OK"}, failure->buttons);

	EXPECT_EQ(oldBytes, ReadFile(path));
	EXPECT_EQ(oldAttributes, attributes_of(path));
	// Nothing half-written beside it.
	EXPECT_EQ(oldNames, names_in(volume));

	// Still unsaved: closing asks, every time. Cancelled, the window stays;
	// saved from the question, the save fails again and so does the close
	// (after Save As, the job names the file that could not be written, so
	// Save asks for a name again).
	for (int32 answer : {0, 2}) {
		bool saving = answer == 2;
		std::shared_ptr<AlertInfo> question = AnswerNextAlert(answer);
		std::shared_ptr<AlertInfo> again = saving && !c.saveAs
			? AnswerNextAlert(0) : NULL;
		std::shared_ptr<PanelInfo> panel = saving && c.saveAs
			? AnswerNextFilePanel("") : NULL;
		CloseWindowAsUser(window);
		WaitUntilIdle();
		EXPECT_TRUE(question->shown) << answer;
		EXPECT_EQ("Changes to '" + title + "' have not been saved yet.",
			question->text) << answer;
		if (again) {
			EXPECT_TRUE(again->shown);
			EXPECT_EQ(failure->text, again->text);
		}
		if (panel) {
			EXPECT_TRUE(panel->shown);
			EXPECT_TRUE(panel->save);
		}
		// Still there, its title marked unsaved.
		EXPECT_EQ(std::vector<std::string>{"*" + title}, WindowTitles())
			<< answer;
		EXPECT_EQ(oldBytes, ReadFile(path)) << answer;
	}
}


const SaveFaultCase kSaveFaultCases[] = {
	{"SaveOntoAFullFileSystem", true, false},
	{"SaveAsOntoAFullFileSystem", true, true},
	{"SaveOntoAReadOnlyFileSystem", false, false},
	{"SaveAsOntoAReadOnlyFileSystem", false, true},
};


INSTANTIATE_TEST_SUITE_P(FileSystems, JobFileSaveTest,
	testing::ValuesIn(kSaveFaultCases),
	[](const testing::TestParamInfo<SaveFaultCase>& info) {
		return std::string(info.param.name);
	});



// A job of another type where the settings belong was opened as the
// document it is; the quit saves the environment, but not over it.
TEST_F(FaultTest, TheQuitNeverSavesTheEnvironmentOverADocument)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "settings.orc");
	ASSERT_TRUE(SaveJobFile(job, Settings()));
	Launch();
	const std::string title = "Vorla Synthesis: VorlaEnvironment";
	WindowRef window = FindWindow(title);
	ASSERT_TRUE(window);
	SelectAllAndType(FindView(window, "orch"), "changed.orc");
	MoveFocusAway();
	WaitUntilIdle();

	std::shared_ptr<AlertInfo> question = AnswerNextAlert(2);
	PressShortcut(window, 'Q');
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	EXPECT_TRUE(question->shown);
	std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(Settings()));
	ASSERT_NE(nullptr, dynamic_cast<VorlaSynthesisJob*>(saved.get()));
	EXPECT_STREQ("changed.orc", saved->Filename(0));
}



// A settings file with fewer variables than the environment has (cut down
// by hand, or from another program): every variable can still be set, and
// the quit keeps what was typed.
TEST_F(FaultTest, ASettingsFileWithTooFewVariablesLeavesEveryVariableEditable)
{
	setenv("SFDIR", "/one/sf", 1);
	VorlaEnvironmentJob shorter(false, 1);
	ASSERT_EQ(1u, shorter.CountFilenames());
	ASSERT_TRUE(SaveJobFile(shorter, Settings()));
	setenv("SFDIR", "/process/sf", 1);
	Launch();
	EXPECT_EQ("/one/sf", EnvironmentText("sfdir"));
	EXPECT_EQ("", EnvironmentText("ssdir"));

	WindowRef window = FindWindow(kUntitled);
	PressShortcut(window, 'E');
	WaitUntilIdle();
	WindowRef environment = FindWindow("Environment Variables");
	ASSERT_TRUE(environment);
	TypeInto(FindView(environment, "ssdir"), "/typed/ss");
	TypeInto(FindView(environment, "sadir"), "/typed/sa");
	MoveFocusAway();
	WaitUntilIdle();
	EXPECT_EQ("/typed/ss", EnvironmentText("ssdir"));
	EXPECT_STREQ("/typed/ss", VorlaApplication::EnvironmentJob().Filename(1));

	PressShortcut(window, 'Q');
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(Settings()));
	ASSERT_NE(nullptr, dynamic_cast<VorlaEnvironmentJob*>(saved.get()));
	EXPECT_STREQ("/one/sf", saved->Filename(0));
	EXPECT_STREQ("/typed/ss", saved->Filename(1));
	EXPECT_STREQ("/typed/sa", saved->Filename(2));
}



// Nothing that is no job file opens a window or says a word, whether it
// comes as a launch argument or as a ref; and nothing of it waits.
// A regular file that is no job is named in an alert (DocumentWindowsTest);
// what is no regular file at all cannot be opened and is passed over.
TEST_F(FaultTest, WhatIsNoFileIsIgnoredSilently)
{
	std::string directory = fDesktop.Document("folder.job");
	ASSERT_EQ(0, mkdir(directory.c_str(), 0700));
	std::string fifo = fDesktop.Document("fifo.job");
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	std::string gone = fDesktop.Document("gone/a.job");
	std::vector<std::string> paths = {directory, fifo, gone,
		fDesktop.Document("missing.job"), ""};

	Launch(paths);
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());

	BMessage refs(B_REFS_RECEIVED);
	for (const std::string& path : paths) {
		if (path.empty())
			continue;
		entry_ref ref(1, 2, path.substr(path.rfind('/') + 1).c_str());
		ref.set_directory_path(path.substr(0, path.rfind('/')).c_str());
		refs.AddRef("refs", &ref);
	}
	be_app->PostMessage(&refs);
	ASSERT_TRUE(WaitUntilIdle());
	EXPECT_EQ(std::vector<std::string>{kUntitled}, WindowTitles());
	EXPECT_EQ(0, CountAlerts());
}

// #pragma mark - Links


// What a test and its parameters print as: the case's name.
template<typename Case>
	requires requires(const Case& c) { c.name; }
void
PrintTo(const Case& c, std::ostream* out)
{
	*out << c.name;
}


template<typename Case>
std::string
case_name(const testing::TestParamInfo<Case>& info)
{
	return info.param.name;
}


// A user id none of the test's files belongs to.
const uid_t kOtherUser = 4242;


bool
give_away(const std::string& path)
{
	return geteuid() == 0 && lchown(path.c_str(), kOtherUser, kOtherUser) == 0;
}


bool
is_link(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}


size_t
occurrences(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos;
			at = text.find(part, at + 1))
		count++;
	return count;
}


struct SettingsLinkCase {
	const char* name;
	enum { kOwn, kOthersLink, kOthersFile } owner;
};


class QuitTest : public FaultTest {
protected:
	// Types `sfdir` into the environment from the untitled window.
	void ChangeEnvironment(const char* sfdir)
	{
		WindowRef window = FindWindow(kUntitled);
		ASSERT_TRUE(window);
		PressShortcut(window, 'E');
		WaitUntilIdle();
		WindowRef environment = FindWindow("Environment Variables");
		ASSERT_TRUE(environment);
		SelectAllAndType(FindView(environment, "sfdir"), sfdir);
		MoveFocusAway();
		WaitUntilIdle();
	}

	void ChangeEnvironmentAndQuit(const char* sfdir)
	{
		ChangeEnvironment(sfdir);
		PressShortcut(FindWindow(kUntitled), 'Q');
		ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));
	}
};


class SettingsLinkTest : public QuitTest,
	public testing::WithParamInterface<SettingsLinkCase> {
};


// A link of the user's to the user's settings is read at start and written
// through at quit; a link, or a file behind it, of someone else's is
// neither, even by root, and the shell says so once.
TEST_P(SettingsLinkTest, OnlyTheUsersOwnLinkIsReadAndWrittenThrough)
{
	const SettingsLinkCase& c = GetParam();
	std::string target = fDesktop.Document("dotfiles-VorlaEnvironment");
	ASSERT_TRUE(write_file(target, environment_file_bytes("/linked/sf")));
	ASSERT_EQ(0, symlink(target.c_str(), Settings().c_str()));
	if (c.owner == SettingsLinkCase::kOthersLink && !give_away(Settings()))
		GTEST_SKIP() << "needs root to give the link to another user";
	if (c.owner == SettingsLinkCase::kOthersFile && !give_away(target))
		GTEST_SKIP() << "needs root to give the file to another user";
	std::string oldBytes = ReadFile(target);
	bool own = c.owner == SettingsLinkCase::kOwn;

	testing::internal::CaptureStderr();
	Launch();
	EXPECT_EQ(own ? "/linked/sf" : "/process/sf", EnvironmentText("sfdir"));
	ChangeEnvironmentAndQuit("/new/sf");
	std::string said = testing::internal::GetCapturedStderr();

	EXPECT_TRUE(is_link(Settings()));
	std::unique_ptr<VorlaAbstractJob> saved(ReadJobFile(target));
	ASSERT_NE(nullptr, saved);
	if (own)
		EXPECT_STREQ("/new/sf", saved->Filename(0));
	else
		EXPECT_EQ(oldBytes, ReadFile(target));
	EXPECT_EQ(own ? 0u : 1u, occurrences(said, Settings())) << said;
}


const SettingsLinkCase kSettingsLinkCases[] = {
	{"TheUsersOwn", SettingsLinkCase::kOwn},
	{"ALinkOfAnotherUser", SettingsLinkCase::kOthersLink},
	{"AFileOfAnotherUser", SettingsLinkCase::kOthersFile},
};


INSTANTIATE_TEST_SUITE_P(Settings, SettingsLinkTest,
	testing::ValuesIn(kSettingsLinkCases), case_name<SettingsLinkCase>);


// #pragma mark - Settings that could not be read


struct UnreadableSettingsCase {
	const char* name;
	bool (*make)(const std::string& path);
};


const UnreadableSettingsCase kUnreadableSettingsCases[] = {
	{"WriteOnly", [](const std::string& path) {
			if (!write_file(path, environment_file_bytes("/user/sf"))
				|| chmod(path.c_str(), 0200) != 0)
				return false;
			// Root reads it all the same.
			int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
			if (fd >= 0)
				close(fd);
			return fd < 0; }},
	{"Garbage", [](const std::string& path) {
			return write_file(path, std::string("\x01\x02garbage\xff", 11)); }},
	{"Truncated", [](const std::string& path) {
			std::string bytes = environment_file_bytes("/user/sf");
			return write_file(path, bytes.substr(0, bytes.size() / 2)); }},
};


class UnreadableSettingsTest : public QuitTest,
	public testing::WithParamInterface<UnreadableSettingsCase> {
};


TEST_P(UnreadableSettingsTest, TheQuitKeepsItAsItIsAndSaysSoOnce)
{
	const UnreadableSettingsCase& c = GetParam();
	if (!c.make(Settings()))
		GTEST_SKIP() << "cannot make the file unreadable (running as root)";
	std::string oldBytes = ReadFile(Settings());
	struct stat before;
	ASSERT_EQ(0, stat(Settings().c_str(), &before));

	testing::internal::CaptureStderr();
	Launch();
	ChangeEnvironmentAndQuit("/new/sf");
	std::string said = testing::internal::GetCapturedStderr();

	struct stat after;
	ASSERT_EQ(0, stat(Settings().c_str(), &after));
	EXPECT_EQ(before.st_ino, after.st_ino);
	EXPECT_EQ(before.st_mode, after.st_mode);
	chmod(Settings().c_str(), 0600);
	EXPECT_EQ(oldBytes, ReadFile(Settings()));
	EXPECT_EQ(1u, occurrences(said, Settings())) << said;
	EXPECT_EQ(0, CountAlerts());
}


INSTANTIATE_TEST_SUITE_P(Settings, UnreadableSettingsTest,
	testing::ValuesIn(kUnreadableSettingsCases),
	case_name<UnreadableSettingsCase>);


// Retry tries again: once the cause is gone, the environment is saved.
TEST_F(QuitTest, RetryAfterTheCauseIsMendedSavesTheEnvironment)
{
	std::string settings = fDesktop.Root() + "/config-file";
	ASSERT_TRUE(write_file(settings, "not a directory"));
	setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
	Launch();
	ChangeEnvironment("/new/sf");

	PressShortcut(FindWindow(kUntitled), 'Q');
	AlertInfo failure = WaitForAlert();
	ASSERT_TRUE(failure.shown);
	EXPECT_EQ((std::vector<std::string>{"Retry", "Quit Anyway"}),
		failure.buttons);
	EXPECT_NE(std::string::npos,
		failure.text.find(settings + "/VorlaEnvironment")) << failure.text;
	ASSERT_EQ(0, unlink(settings.c_str()));
	ASSERT_EQ(0, mkdir(settings.c_str(), 0700));
	ASSERT_TRUE(PressAlertButton(0));
	ASSERT_TRUE(WaitFor([] { return be_app == NULL; }, 20000000));

	std::unique_ptr<VorlaAbstractJob> saved(
		ReadJobFile(settings + "/VorlaEnvironment"));
	ASSERT_NE(nullptr, dynamic_cast<VorlaEnvironmentJob*>(saved.get()));
	EXPECT_STREQ("/new/sf", saved->Filename(0));
}


// #pragma mark - Jobs behind links


struct JobLinkCase {
	const char* name;
	enum { kArgument, kRefs, kPanel } how;
	bool others;
};


class JobLinkTest : public FaultTest,
	public testing::WithParamInterface<JobLinkCase> {
};


// However it comes, a link of the user's to a job opens the job it leads
// to; a link of someone else's opens nothing and is reported once.
TEST_P(JobLinkTest, AnOwnLinkOpensItsJob)
{
	const JobLinkCase& c = GetParam();
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "linked.orc");
	std::string real = fDesktop.Document("real.job");
	ASSERT_TRUE(SaveJobFile(job, real));
	std::string link = fDesktop.Document("link.job");
	ASSERT_EQ(0, symlink("real.job", link.c_str()));
	if (c.others && !give_away(link))
		GTEST_SKIP() << "needs root to give the link to another user";

	testing::internal::CaptureStderr();
	Launch(c.how == JobLinkCase::kArgument
		? std::vector<std::string>{link} : std::vector<std::string>{});
	if (c.how == JobLinkCase::kRefs) {
		BMessage refs(B_REFS_RECEIVED);
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path(link.c_str(), &ref));
		refs.AddRef("refs", &ref);
		be_app->PostMessage(&refs);
	} else if (c.how == JobLinkCase::kPanel) {
		std::shared_ptr<PanelInfo> panel = AnswerNextFilePanel(link);
		PressShortcut(FindWindow(kUntitled), 'O');
	}
	ASSERT_TRUE(WaitUntilIdle());
	std::string said = testing::internal::GetCapturedStderr();

	WindowRef window = FindWindow("Vorla Synthesis: real.job");
	EXPECT_EQ(!c.others, (bool)window);
	if (window) {
		EXPECT_EQ("linked.orc", Text(FindView(window, "orch")));
	}
	EXPECT_EQ(c.others ? 1u : 0u, occurrences(said, link)) << said;
	EXPECT_TRUE(is_link(link));
	EXPECT_EQ(0, CountAlerts());
}


const JobLinkCase kJobLinkCases[] = {
	{"AsAnArgument", JobLinkCase::kArgument, false},
	{"AsARef", JobLinkCase::kRefs, false},
	{"FromTheOpenPanel", JobLinkCase::kPanel, false},
	{"AsAnArgumentOfAnotherUser", JobLinkCase::kArgument, true},
	{"AsARefOfAnotherUser", JobLinkCase::kRefs, true},
	{"FromTheOpenPanelOfAnotherUser", JobLinkCase::kPanel, true},
};


INSTANTIATE_TEST_SUITE_P(Links, JobLinkTest, testing::ValuesIn(kJobLinkCases),
	case_name<JobLinkCase>);

}	// namespace

