// The build installed into a temporary prefix: every file in its place, the
// links in bin/ leading to programs that find their engine, and the desktop
// entry, MIME package and icons as the desktop's tools and GIO see them.

#include <dirent.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "../Tools/ToolProcess.h"
#include "VoCVJob.h"
#include "VoJobClasses.h"
#include "VoSynthJob.h"

using namespace tool_process;

namespace {

// Installs the build once for the whole suite into a scratch prefix, builds a MIME database there
// and turns this process's XDG variables to it, so that the tests share one tree and one outcome
// of the install. The list from ExpectedFiles, made from the two tables below, serves both the
// check of the tree and the check of the icons. The rest either start installed programs through
// bin/ or ask GIO about the prefix, with job files saved by the kits or put together byte by byte.
// As the prefix is shared, a test that adds a file to it has to take it away again.
const char* const kSizes[] = {
	"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"
};
const char* const kMimeIcons[] = {
	"application-x-kel-vorla", "text-x-vorla-orchestra", "text-x-vorla-score"
};

// Recurses and collects paths relative to `root`, so that sets from different prefixes compare
// equal. Directories themselves are not recorded, so an empty one leaves no trace.
void
ListFiles(const std::string& root, const std::string& relative,
	std::set<std::string>& files)
{
	DIR* directory = opendir((root + "/" + relative).c_str());
	// A directory that cannot be opened adds nothing and reports nothing; the caller sees only the
	// missing names.
	if (directory == NULL)
		return;
	while (struct dirent* entry = readdir(directory)) {
		std::string name = entry->d_name;
		if (name == "." || name == "..")
			continue;
		std::string path = relative.empty() ? name : relative + "/" + name;
		struct stat info;
		// lstat() does not follow links: a link in bin/ is recorded under its own name even if it
		// leads nowhere, and a link to a directory is not descended into.
		if (lstat((root + "/" + path).c_str(), &info) == 0
			&& S_ISDIR(info.st_mode))
			ListFiles(root, path, files);
		else
			files.insert(path);
	}
	closedir(directory);
}

// Seven fixed files, four PNGs for each of the eight sizes and three scalable MIME icons make 42
// paths, or 44 when the shell is built.
std::set<std::string>
ExpectedFiles()
{
	std::set<std::string> files = {
		"bin/vorla-job",
		"lib/vorla-shell/vorla-job",
		"lib/vorla-shell/vorla-dry-run",
		"lib/vorla-shell/vorla-run-keeper",
		"share/applications/vorla-shell.desktop",
		"share/mime/packages/vorla-shell.xml",
		"share/icons/hicolor/scalable/apps/vorla-shell.svg"
	};
#ifdef VORLA_HAVE_SHELL
	files.insert("bin/vorla-shell");
	files.insert("lib/vorla-shell/vorla-shell");
#endif
	for (const char* size : kSizes) {
		files.insert(std::string("share/icons/hicolor/") + size
			+ "/apps/vorla-shell.png");
		for (const char* icon : kMimeIcons) {
			files.insert(std::string("share/icons/hicolor/") + size
				+ "/mimetypes/" + icon + ".png");
		}
	}
	for (const char* icon : kMimeIcons) {
		files.insert(std::string("share/icons/hicolor/scalable/mimetypes/")
			+ icon + ".svg");
	}
	return files;
}

// Width and height from a PNG's header, or 0 by 0 when it is none.
std::pair<uint32_t, uint32_t>
PngSize(const std::string& path)
{
	std::string data = ReadFile(path);
	// 24 bytes are the least that hold both numbers: the 8 byte signature, the chunk's length and
	// its name "IHDR", then the width at 16 and the height at 20.
	if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0
		|| data.compare(12, 4, "IHDR") != 0)
		return { 0, 0 };
	auto word = [&](size_t at) {
		// Read as unsigned, since a plain char of 0x80 or more could be negative and spoil the
		// bits above it. The bytes 00 00 01 00 give 256.
		const unsigned char* bytes = (const unsigned char*)data.data() + at;
		return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16
			| (uint32_t)bytes[2] << 8 | bytes[3];
	};
	return { word(16), word(20) };
}

// A flattened message in the other byte order than the shell writes: a
// job file as a big-endian machine saved it.
class BigEndianMessage {
public:
	void AddString(const char* name, const std::string& text)
	{
		// The item is the text's length with its NUL, the text, the NUL, and zeros up to a
		// multiple of 8. "in.aif" takes 4 + 6 + 1 = 11 bytes and is padded to 16.
		std::string item;
		Word(item, (uint32_t)text.size() + 1);
		item += text;
		item += '\0';
		while (item.size() % 8 != 0)
			item += '\0';
		fFields += '\x09';
		Word(fFields, 'CSTR');
		// The field's size counts the padding, the length inside the item does not: 16 against 7
		// for "in.aif".
		Word(fFields, (uint32_t)item.size());
		Name(name);
		fFields += item;
	}

	void AddInt32(const char* name, uint32_t value)
	{
		fFields += '\x0d';
		Word(fFields, 'LONG');
		Word(fFields, 4);
		Name(name);
		Word(fFields, value);
	}

	std::string Flatten() const
	{
		// 17 bytes come before the fields: the magic, the checksum, the size and a zero word of 4
		// bytes each, and one single byte. The 1 added is the zero byte that ends the message.
		const uint32_t size = 17 + (uint32_t)fFields.size() + 1;
		std::string checked;
		Word(checked, size);
		Word(checked, 0);
		checked += '\x01';
		uint32_t sum = 0;
		// The sum covers the nine bytes of `checked` and not the fields: two whole words, then one
		// byte left for the tail loop. The message with the single field "name" below is 48 bytes
		// long, so its sum is 48 + 0 + 1 = 49.
		size_t whole = checked.size() / 4 * 4;
		for (size_t i = 0; i < whole; i += 4) {
			const unsigned char* b = (const unsigned char*)checked.data() + i;
			sum += (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16
				| (uint32_t)b[2] << 8 | b[3];
		}
		uint32_t tail = 0;
		for (size_t i = whole; i < checked.size(); i++) {
			tail = (tail << 8) + (unsigned char)checked[i];
			sum += tail;
		}
		std::string message = "FOB1";
		Word(message, sum);
		// The checksum goes in front of the bytes it was taken from, which is why those are
		// gathered in a string of their own first.
		message += checked + fFields;
		message += '\0';
		return message;
	}

private:
	static void Word(std::string& out, uint32_t value)
	{
		// The highest byte goes out first whatever the byte order of the machine running the test.
		// A four-character constant such as 'CSTR' comes out as its letters in reading order where
		// the compiler packs the first one highest, as GCC and Clang do.
		for (int shift = 24; shift >= 0; shift -= 8)
			out += (char)(value >> shift & 0xff);
	}

	void Name(const char* name)
	{
		// The length has a single byte, so a name can have at most 255 characters; no NUL follows
		// it.
		fFields += (char)strlen(name);
		fFields += name;
	}

	std::string fFields;
};

// The static members hold what is done once for the suite, while each test gets a fresh
// `fDirectory` for its own files. Set-up only records how its two programs ended; a test that
// needs them asserts the status first, which also shows their output in its failure.
class DesktopInstallTest : public testing::Test {
protected:
	static void SetUpTestSuite()
	{
		register_job_classes();
		sPrefix = new ScratchDirectory;
		sInstall = RunProgram(VORLA_CMAKE_COMMAND, { "--install",
			VORLA_BUILD_DIR, "--prefix", sPrefix->Path() },
			{ "PATH=/usr/bin:/bin" });
		const std::string data = sPrefix->Path() + "/share";
		// The database's own directory is made part of the search path, as update-mime-database
		// prints a note about one that is not, and a test expects its error output to be empty.
		sMimeUpdate = RunProgram(VORLA_UPDATE_MIME_DATABASE,
			{ data + "/mime" }, { "PATH=/usr/bin:/bin",
				"XDG_DATA_HOME=" + data, "XDG_DATA_DIRS=/usr/share" });
		// Read by GIO at its first question, which comes after this.
		setenv("XDG_DATA_HOME", data.c_str(), 1);
		// The system's types stay known behind those of the prefix, so a guess is made against
		// both.
		setenv("XDG_DATA_DIRS", "/usr/share", 1);
	}

	static void TearDownTestSuite()
	{
		delete sPrefix;
		sPrefix = NULL;
	}

	std::string Prefix(const std::string& path) const
		{ return sPrefix->Path() + "/" + path; }

	// The type GIO's shared-mime database gives a file of that name and
	// content, and whether it was sure.
	static std::string GuessType(const std::string& name,
		const std::string& content)
	{
		gboolean uncertain = FALSE;
		gchar* type = g_content_type_guess(name.c_str(),
			(const guchar*)content.data(), content.size(), &uncertain);
		// Copied before the string GIO allocated is freed; a std::string must not be built from
		// NULL.
		std::string result = type != NULL ? type : "";
		g_free(type);
		return result;
	}

	static ScratchDirectory* sPrefix;
	static Result sInstall;
	static Result sMimeUpdate;
	ScratchDirectory fDirectory;
};

ScratchDirectory* DesktopInstallTest::sPrefix = NULL;
Result DesktopInstallTest::sInstall;
Result DesktopInstallTest::sMimeUpdate;


TEST_F(DesktopInstallTest, EveryFileIsInItsPlaceAndNothingElse)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.out << sInstall.err;
	std::set<std::string> files;
	ListFiles(sPrefix->Path(), "", files);
	// The database update-mime-database built from the package.
	std::erase_if(files, [](const std::string& file) {
		// rfind() at position 0 asks whether the path starts so: "share/mime/globs2" is dropped,
		// "share/mime/packages/vorla-shell.xml" stays to be compared.
		return file.rfind("share/mime/", 0) == 0
			&& file.rfind("share/mime/packages/", 0) != 0;
	});
	EXPECT_EQ(files, ExpectedFiles());
	EXPECT_EQ(ReadFile(Prefix("share/mime/packages/vorla-shell.xml")),
		ReadFile(VORLA_SOURCE_DIR "/desktop/vorla-shell.xml"));

	struct stat info;
	for (const char* program :
			{ "vorla-job", "vorla-dry-run", "vorla-run-keeper", "vorla-shell" }) {
		std::string path = Prefix(std::string("lib/vorla-shell/") + program);
		// The shell may not be built. For the others a missing file has already failed the
		// comparison of the sets.
		if (stat(path.c_str(), &info) != 0)
			continue;
		// All three execute bits have to be set: 0755 passes, 0744 leaves only 0100 and fails.
		EXPECT_EQ(info.st_mode & 0111, 0111u) << path;
	}
	// The engine is the user's choice: nothing named vorla is installed.
	EXPECT_NE(lstat(Prefix("lib/vorla-shell/vorla").c_str(), &info), 0);
}


TEST_F(DesktopInstallTest, TheLinksInBinAreRelativeAndLeadToThePrograms)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	for (const char* program : { "vorla-job", "vorla-shell" }) {
		std::string link = Prefix(std::string("bin/") + program);
		char target[4096];
		// readlink() writes no NUL, so one byte of the buffer is kept for it.
		ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
		// Only the shell's link may be missing; for vorla-job the -1 fails the assertion below.
		if (length < 0 && std::string(program) == "vorla-shell")
			continue;
		ASSERT_GT(length, 0) << link << " is no link";
		target[length] = '\0';
		EXPECT_EQ(std::string(target),
			std::string("../lib/vorla-shell/") + program);
		char* resolved = realpath(link.c_str(), NULL);
		ASSERT_NE(resolved, nullptr) << link << " leads nowhere";
		// realpath() resolves every link on the way, so this also relies on the scratch prefix's
		// own path having none.
		EXPECT_EQ(std::string(resolved),
			Prefix(std::string("lib/vorla-shell/") + program));
		free(resolved);
	}
}


TEST_F(DesktopInstallTest, TheInstalledVorlaJobRunsTheEngineLinkedBesideIt)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	// The dry-run engine is told by this line to end with status 5, which can then be recognised
	// in the status of vorla-job.
	WriteFile(fDirectory.Path("a.orc"), ";dry-run exit 5\n");
	VorlaSynthesisJob job(false);
	job.SetFilename(VorlaSynthesisJob::kOrchestraFile,
		fDirectory.Path("a.orc").c_str());
	job.SetFilename(VorlaSynthesisJob::kScoreFile, "a.sco");
	SaveJob(job, fDirectory.Path("job"));
	const std::string engine = Prefix("lib/vorla-shell/vorla");
	// Neither path is created here, so no configuration of the user running the test can name
	// another engine.
	const std::vector<std::string> environment = {
		"XDG_CONFIG_HOME=" + fDirectory.Path("none"),
		"XDG_CONFIG_DIRS=" + fDirectory.Path("none")
	};

	// First without an engine. The program is started through bin/, yet the message must name the
	// place beside the real program in lib/vorla-shell.
	Result without = RunProgram(Prefix("bin/vorla-job"),
		{ "run", fDirectory.Path("job") }, environment);
	EXPECT_EQ(without.status, 2);
	EXPECT_NE(without.err.find(engine + ": no such file or directory"),
		std::string::npos) << without.err;

	ASSERT_EQ(symlink("vorla-dry-run", engine.c_str()), 0);
	Result with = RunProgram(Prefix("bin/vorla-job"),
		{ "run", fDirectory.Path("job") }, environment);
	// Removed before the checks, so that it goes even when they fail: the placement test accepts
	// neither an extra file nor anything named vorla in this shared prefix.
	unlink(engine.c_str());
	EXPECT_EQ(with.status, 5) << with.err;
	EXPECT_NE(with.out.find("argument 0: " + engine + "\n"), std::string::npos)
		<< with.out;
}


TEST_F(DesktopInstallTest, IconsHaveTheSizeOfTheirDirectory)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	for (const std::string& file : ExpectedFiles()) {
		if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0)
			continue;
		SCOPED_TRACE(file);
		size_t start = std::string("share/icons/hicolor/").size();
		// atoi() stops at the "x", so "48x48/apps/vorla-shell.png" gives 48.
		unsigned side = (unsigned)atoi(file.c_str() + start);
		// A missing or broken file gives 0 by 0, which matches no directory.
		std::pair<uint32_t, uint32_t> size = PngSize(Prefix(file));
		EXPECT_EQ(size.first, side);
		EXPECT_EQ(size.second, side);
	}
	for (const char* svg : { "apps/vorla-shell.svg",
			"mimetypes/application-x-kel-vorla.svg" }) {
		std::string text = ReadFile(Prefix(std::string(
			"share/icons/hicolor/scalable/") + svg));
		// The element has to be the very first thing in the file, with no XML declaration or
		// comment before it.
		EXPECT_EQ(text.rfind("<svg ", 0), 0u) << svg;
	}
}


TEST_F(DesktopInstallTest, TheDesktopEntryValidatesAndDeclaresTheShell)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	const std::string entry = Prefix("share/applications/vorla-shell.desktop");
	Result validated = RunProgram(VORLA_DESKTOP_FILE_VALIDATE, { entry }, {});
	EXPECT_EQ(validated.status, 0);
	// The validator can print warnings and still end with 0, so its silence is checked as well.
	EXPECT_EQ(validated.out + validated.err, "");

	GKeyFile* keys = g_key_file_new();
	ASSERT_TRUE(g_key_file_load_from_file(keys, entry.c_str(), G_KEY_FILE_NONE,
		NULL));
	const struct {
		const char*	key;
		const char*	value;
	} cases[] = {
		{ "Type", "Application" },
		{ "Name", "Vorla Shell" },
		{ "Exec", "vorla-shell %F" },
		{ "Icon", "vorla-shell" },
		{ "MimeType", "application/x-kel-vorla;text/x-vorla-orchestra;"
			"text/x-vorla-score;" },
		{ "X-Vorla-Signature", "application/x-kel-vorla" },
		{ "X-Vorla-Version", "1.5.0" },
		{ "X-Vorla-Short-Info", "Vorla Shell" }
	};
	for (const auto& test : cases) {
		gchar* value = g_key_file_get_string(keys, "Desktop Entry", test.key,
			NULL);
		// A missing key gives NULL, which fails here against the expected text.
		EXPECT_STREQ(value, test.value) << test.key;
		g_free(value);
	}
	gchar* longInfo = g_key_file_get_string(keys, "Desktop Entry",
		"X-Vorla-Long-Info", NULL);
	ASSERT_NE(longInfo, nullptr);
	// GKeyFile has turned the entry's \n escape into a real newline by now, so one newline means
	// two lines.
	EXPECT_EQ(std::count(longInfo, longInfo + strlen(longInfo), '\n'), 1)
		<< "a description and a credits line";
	g_free(longInfo);
	g_key_file_free(keys);
}


TEST_F(DesktopInstallTest, TheMimeDatabaseNamesJobOrchestraAndScoreFiles)
{
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	ASSERT_EQ(sMimeUpdate.status, 0) << sMimeUpdate.err;
	EXPECT_EQ(sMimeUpdate.err, "");

	VorlaSynthesisJob synthesis(false);
	SaveJob(synthesis, fDirectory.Path("saved"));
	VorlaCVAnalysisJob analysis(false, 2, 4);
	SaveJob(analysis, fDirectory.Path("analysis"));
	BigEndianMessage bigEndian;
	bigEndian.AddString("VoFilename", "in.aif");
	bigEndian.AddInt32("VoOptions", 0);
	bigEndian.AddString("class", "VorlaCVAnalysisJob");
	WriteFile(fDirectory.Path("big-endian"), bigEndian.Flatten());
	// The kits read it: it is a job file and not just the magic.
	Result shown = RunProgram(BinDirectory() + "/vorla-job",
		{ "show", fDirectory.Path("big-endian") }, {});
	ASSERT_EQ(shown.status, 0) << shown.err;
	EXPECT_NE(shown.out.find("class: VorlaCVAnalysisJob\n"
		"filename 0 (Sound Input File): in.aif\n"), std::string::npos);

	// A well-formed message with the same magic but no job class: it must not be taken for a job,
	// so a MIME rule that looked at the magic alone would fail.
	BigEndianMessage foreign;
	foreign.AddString("name", "not a job");

	// "Untitled 1" and the big-endian file have names without an extension, so their type has to
	// come from the content.
	const struct {
		const char*	name;
		std::string	content;
		const char*	type;
	} cases[] = {
		{ "Untitled 1", ReadFile(fDirectory.Path("saved")),
			"application/x-kel-vorla" },
		{ "piece.job", ReadFile(fDirectory.Path("analysis")),
			"application/x-kel-vorla" },
		{ "from a big-endian machine", ReadFile(fDirectory.Path("big-endian")),
			"application/x-kel-vorla" },
		{ "a.orc", "instr 1\nout oscil(10000, 440, 1)\nendin\n",
			"text/x-vorla-orchestra" },
		{ "a.sco", "f1 0 4096 10 1\ni1 0 1\ne\n", "text/x-vorla-score" },
		{ "another message", foreign.Flatten(), "application/octet-stream" }
	};
	for (const auto& test : cases) {
		EXPECT_EQ(GuessType(test.name, test.content), test.type) << test.name;
	}

	// SubRip subtitles keep *.srt where they are known; a score there is
	// still a score by its name alone in a database without them.
	std::string globs = ReadFile(Prefix("share/mime/globs2"));
	// Each line of globs2 is weight, type and pattern. 50 is the default weight and the higher one
	// wins, so at 40 the score type yields *.srt to a type that claims it normally.
	EXPECT_NE(globs.find("40:text/x-vorla-score:*.srt\n"), std::string::npos);
	EXPECT_NE(globs.find("50:text/x-vorla-score:*.sco\n"), std::string::npos);
	EXPECT_NE(globs.find("50:text/x-vorla-orchestra:*.orc\n"),
		std::string::npos);
}


#ifdef VORLA_HAVE_SHELL
// Waits, a bounded while, for `condition`.
bool
Eventually(const std::function<bool()>& condition)
{
	// 1000 sleeps of 10 ms bound the wait to about ten seconds, plus the time the condition itself
	// takes; it is asked once more after the last sleep.
	for (int i = 0; i < 1000; i++) {
		if (condition())
			return true;
		usleep(10000);
	}
	return condition();
}

bool
HasSocket(const std::string& directory)
{
	std::set<std::string> files;
	ListFiles(directory, "", files);
	for (const std::string& file : files) {
		struct stat info;
		// A file that vanished since the listing fails stat() and is passed over.
		if (stat((directory + "/" + file).c_str(), &info) == 0
			&& S_ISSOCK(info.st_mode))
			return true;
	}
	return false;
}

// GIO calls this with the process it spawned; `data` is the GPid variable handed to the launch
// call.
void
NoteLaunchedPid(GDesktopAppInfo*, GPid pid, gpointer data)
{
	*static_cast<GPid*>(data) = pid;
}
#endif


// As a file manager does it: the installed desktop entry, launched by GIO
// with a job file while the shell runs, hands the file to that shell.
TEST_F(DesktopInstallTest, OpeningAJobFromTheDesktopGoesToTheRunningShell)
{
#ifndef VORLA_HAVE_SHELL
	GTEST_SKIP() << "vorla-shell is not built in this tree";
#else
	ASSERT_EQ(sInstall.status, 0) << sInstall.err;
	ScratchDirectory home;
	// "data" has to come before "data/applications", as mkdir() makes one level at a time.
	for (const char* directory : { "run", "config", "data",
			"data/applications" })
		ASSERT_EQ(mkdir(home.Path(directory).c_str(), 0700), 0);
	// Without a display server to launch, the first instance would sit in
	// its "Server Failure" alert and handle no launch until it is answered.
	WriteFile(home.Path("data/applications/server.desktop"),
		"[Desktop Entry]\nType=Application\nName=Stand-in display server\n"
		"Exec=/bin/true\nNoDisplay=true\n"
		"X-Vorla-Signature=application/x-kel-vorlaserver.1.0\n");
	// Both launches get this same list: with another runtime directory the second would not meet
	// the first one's socket.
	const std::vector<std::string> environment = {
		"HOME=" + home.Path(),
		"PATH=" + Prefix("bin") + ":/usr/bin:/bin",
		"XDG_RUNTIME_DIR=" + home.Path("run"),
		"XDG_CONFIG_HOME=" + home.Path("config"),
		"XDG_DATA_HOME=" + home.Path("data"),
		"QT_QPA_PLATFORM=offscreen"
	};
	Process first(Prefix("bin/vorla-shell"), {}, environment);
	// Launching before the first instance listens could let the second one start as a shell of its
	// own instead of handing the file over.
	ASSERT_TRUE(Eventually([&] { return HasSocket(home.Path("run")); }))
		<< "the first instance never listened";

	VorlaSynthesisJob job(false);
	const std::string file = home.Path("opened job");
	SaveJob(job, file);

	// GIO looks for TryExec and Exec in this process's PATH, and gives the
	// launched program this process's environment with the context's
	// changes.
	setenv("PATH", (Prefix("bin") + ":/usr/bin:/bin").c_str(), 1);
	GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(
		Prefix("share/applications/vorla-shell.desktop").c_str());
	ASSERT_NE(info, nullptr) << "TryExec did not find vorla-shell";
	GAppLaunchContext* context = g_app_launch_context_new();
	for (const std::string& variable : environment) {
		// Split at the first "=" only, so a value may contain more of them.
		size_t equals = variable.find('=');
		g_app_launch_context_setenv(context,
			variable.substr(0, equals).c_str(),
			variable.substr(equals + 1).c_str());
	}
	// The space in "opened job" becomes %20 here, and it is this form that is looked for in the
	// recent documents below.
	gchar* uri = g_filename_to_uri(file.c_str(), NULL, NULL);
	GList* uris = g_list_append(NULL, uri);
	GPid launched = 0;
	GError* error = NULL;
	// Without G_SPAWN_DO_NOT_REAP_CHILD the program would not stay a child of this process, and
	// waitpid() below could not get its status.
	gboolean started = g_desktop_app_info_launch_uris_as_manager(info, uris,
		context, G_SPAWN_DO_NOT_REAP_CHILD, NULL, NULL, NoteLaunchedPid,
		&launched, &error);
	// Frees the list's cells only; `uri` is still needed and is freed at the end.
	g_list_free(uris);
	g_object_unref(context);
	g_object_unref(info);
	ASSERT_TRUE(started) << (error != NULL ? error->message : "");
	ASSERT_GT(launched, 0);

	int status = -1;
	ASSERT_EQ(waitpid(launched, &status, 0), launched);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		<< "the later launch did not hand over and end";
	// The running shell opened it, and so noted it among the recent
	// documents.
	const std::string recent = home.Path("data/recently-used.xbel");
	EXPECT_TRUE(Eventually([&] {
		return ReadFile(recent).find(uri) != std::string::npos;
	})) << ReadFile(recent);
	// With WNOHANG, 0 means the child exists and is still running; its pid would mean that it has
	// ended.
	EXPECT_EQ(waitpid(first.Pid(), &status, WNOHANG), 0)
		<< "the first instance ended";
	g_free(uri);
#endif
}

}	// namespace
