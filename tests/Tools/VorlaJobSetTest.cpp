// vorla-job set: edits by control code, keeps everything else, and leaves
// the file untouched on any error.

#include <math.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <memory>

#include <File.h>
#include <Message.h>

#include "ToolProcess.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoJobClasses.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

using namespace tool_process;

namespace {

// Reads a job back through the job classes in this process, so the checks don't lean on what the
// tool prints. Gives null when the file can't be opened or holds no flattened message. The caller
// owns the job.
std::unique_ptr<VorlaAbstractJob>
LoadJob(const std::string& path)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BMessage archive;
	if (file.InitCheck() != B_OK || archive.Unflatten(&file) != B_OK)
		return NULL;
	return std::unique_ptr<VorlaAbstractJob>(instantiate_job(&archive));
}

class VorlaJobSetTest : public testing::Test {
protected:
	static void SetUpTestSuite() { register_job_classes(); }

	// Runs `vorla-job set` as a child process with an empty list of environment variables, so
	// `set` has to do its work without any from the test's own environment.
	Result Set(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> all = { "set" };
		all.insert(all.end(), arguments.begin(), arguments.end());
		return RunProgram(BinDirectory() + "/vorla-job", all, {});
	}

	// A job of `type` saved as `leaf` with something in every kind of
	// slot, so that a change to the wrong one shows.
	std::string SaveFilled(const char* type, const char* leaf)
	{
		// The result of the type lookup is used unchecked, so `type` must be one of the names the
		// job class table knows.
		std::unique_ptr<VorlaAbstractJob> job(
			find_job_type(type)->newJob(false));
		// Each slot gets a value that tells its index: filename 2 is "file2" and number 4 is 14. A
		// value written to a neighbouring slot therefore can't pass for the right one.
		for (unsigned long i = 0; i < job->CountFilenames(); i++)
			job->SetFilename(i, ("file" + std::to_string(i)).c_str());
		for (unsigned long i = 0; i < job->CountNumbers(); i++)
			job->SetNumber(i, 10.0 + i);
		// The top bit belongs to none of the bits the cases below clear or set, so it shows
		// whether an edit keeps options it was not asked about.
		job->SetOptions(job->Options() | 0x80000000);
		std::string path = fDirectory.Path(leaf);
		SaveJob(*job, path);
		return path;
	}

	ScratchDirectory fDirectory;
};


TEST_F(VorlaJobSetTest, EachKindOfControlChangesOnlyItsSlotOrBits)
{
	// Numbers are expected as the control rounds them, not as typed: 440.6 for tmpo is saved as
	// 441, and 1.23456 for btim as 1.235. A switch touches its own bits, while a choice such as
	// ulaw first clears its whole group, 0x380, and then sets 0x180.
	const struct {
		const char*	type;
		const char*	assignment;
		int			filename;	// slot that changes, or -1
		const char*	text;
		int			number;		// slot that changes, or -1
		double		value;		// NAN: unset
		unsigned long	clear;	// bits cleared, then
		unsigned long	set;	// bits set
	} cases[] = {
		{ "synthesis", "orch=a.orc", 0, "a.orc", -1, 0, 0, 0 },
		{ "synthesis", "mido=Out 1", 8, "Out 1", -1, 0, 0, 0 },
		{ "synthesis", "tscr=", 7, "", -1, 0, 0, 0 },
		{ "synthesis", "tmpo=120", -1, NULL, 4, 120, 0, 0 },
		{ "synthesis", "tmpo=440.6", -1, NULL, 4, 441, 0, 0 },
		{ "synthesis", "tmpo=3e2", -1, NULL, 4, 300, 0, 0 },
		{ "synthesis", "tmpo=", -1, NULL, 4, NAN, 0, 0 },
		{ "synthesis", "vbxl=on", -1, NULL, -1, 0, 0, 0x400 },
		{ "synthesis", "ppsc=on", -1, NULL, -1, 0, 0, 0x1 },
		{ "synthesis", "warn=off", -1, NULL, -1, 0, 0x2000, 0 },
		{ "synthesis", "rtmi=on", -1, NULL, -1, 0, 0, 0x4 },
		{ "synthesis", "wave", -1, NULL, -1, 0, 0x60, 0x60 },
		{ "synthesis", "nhdr", -1, NULL, -1, 0, 0x60, 0 },
		{ "synthesis", "ulaw", -1, NULL, -1, 0, 0x380, 0x180 },
		{ "synthesis", "gdpy", -1, NULL, -1, 0, 0xc000, 0xc000 },
		{ "cv", "btim=1.23456", -1, NULL, 2, 1.235, 0, 0 },
		{ "cv", "sinp=in.aif", 0, "in.aif", -1, 0, 0, 0 },
		{ "hf", "lfrq=5000", -1, NULL, 9, 5000, 0, 0 },
		{ "lp", "cmnt=a comment", 3, "a comment", -1, 0, 0, 0 },
		{ "lp", "hpsz=256", -1, NULL, 5, 256, 0, 0 },
		{ "lp", "dbug", -1, NULL, -1, 0, 0x3, 0x2 },
		{ "lp", "disp=on", -1, NULL, -1, 0, 0, 0x8 },
		{ "pv", "hpsz=128", -1, NULL, 6, 128, 0, 0 },
		{ "pv", "disp=on", -1, NULL, -1, 0, 0, 0x2 },
		{ "pv", "trce=v.txt", 3, "v.txt", -1, 0, 0, 0 },
		{ "environment", "ssdir=/samples", 1, "/samples", -1, 0, 0, 0 }
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.type) + " " + test.assignment);
		std::string path = SaveFilled(test.type, "job");
		// The expected job starts from the saved file and not from the job in memory, so both
		// sides of the comparison have been through the same save and load.
		std::unique_ptr<VorlaAbstractJob> expected = LoadJob(path);
		ASSERT_NE(expected, nullptr);
		if (test.filename >= 0)
			expected->SetFilename(test.filename, test.text);
		if (test.number >= 0)
			expected->SetNumber(test.number, test.value);
		// Clearing comes first, or a choice whose set bits lie within its clear bits would end up
		// as zero. For wave, clearing 0x60 and then setting 0x60 leaves both bits on; for nhdr the
		// same clearing with nothing to set leaves both off. With two zeros the options stay as
		// they are.
		expected->SetOptions((expected->Options() & ~test.clear) | test.set);

		Result result = Set({ path, test.assignment });
		EXPECT_EQ(result.status, 0) << result.err;
		EXPECT_EQ(result.err, "");
		std::unique_ptr<VorlaAbstractJob> saved = LoadJob(path);
		ASSERT_NE(saved, nullptr);
		// Comparing whole jobs is what catches a change to any other slot or bit. The checks after
		// it look at the one edited slot directly, so they don't depend on how the jobs' own
		// comparison works.
		EXPECT_TRUE(*saved == *expected);
		// NAN compares unequal even to itself, so an unset number has to be tested with isnan and
		// kept away from the equality check.
		if (test.number >= 0 && isnan(test.value)) {
			EXPECT_TRUE(isnan(saved->Number(test.number)));
		} else if (test.number >= 0) {
			EXPECT_DOUBLE_EQ(saved->Number(test.number), test.value);
		}
		if (test.filename >= 0) {
			EXPECT_STREQ(saved->Filename(test.filename), test.text);
		}
	}
}


TEST_F(VorlaJobSetTest, AssignmentsApplyInOrderInOneSave)
{
	std::string path = SaveFilled("synthesis", "job");
	// Three controls are assigned twice or against each other here: the later orch has to win,
	// aiff has to displace wave, and the second vbxl has to undo the first.
	Result result = Set({ path, "orch=first.orc", "wave", "aiff",
		"orch=second.orc", "vbxl=on", "vbxl=off", "tmpo=90" });
	ASSERT_EQ(result.status, 0) << result.err;
	std::unique_ptr<VorlaAbstractJob> saved = LoadJob(path);
	ASSERT_NE(saved, nullptr);
	EXPECT_STREQ(saved->Filename(0), "second.orc");
	// wave turns on both bits of 0x60 and aiff leaves just 0x40. If aiff only added its bit
	// without clearing the group, the result would still be 0x60.
	EXPECT_EQ(saved->Options() & 0x60, 0x40u);
	EXPECT_EQ(saved->Options() & 0x400, 0u);
	EXPECT_EQ(saved->Number(4), 90);
}


TEST_F(VorlaJobSetTest, KeepsWindowPositionAttributesModeAndType)
{
	std::string path = SaveFilled("synthesis", "job");
	std::unique_ptr<VorlaAbstractJob> job = LoadJob(path);
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	// A job made from an archive is told its file here, before the position is noted, because the
	// position is kept as an attribute of that file.
	job->SetEntry(ref);
	job->NoteWindowPosition(BPoint(321, 123.5));
	const char note[] = "a note of the user's";
	// The size includes the terminating zero, which lets the value be compared as a C string
	// later. A file system that refuses user attributes can't show whether they are kept, so the
	// test is skipped there.
	if (setxattr(path.c_str(), "user.comment", note, sizeof(note), 0) != 0)
		GTEST_SKIP() << "no extended attributes here";
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);
	char position[64];
	// The raw bytes are recorded before the edit, so the attribute can be compared without knowing
	// its layout.
	ssize_t positionSize = getxattr(path.c_str(), "user.VoWindowPosition",
		position, sizeof(position));
	ASSERT_GT(positionSize, 0);

	ASSERT_EQ(Set({ path, "scor=b.sco" }).status, 0);

	char after[64];
	// The sizes must be equal before memcmp runs over `positionSize` bytes; otherwise it could
	// read beyond what getxattr filled in.
	ASSERT_EQ(getxattr(path.c_str(), "user.VoWindowPosition", after,
		sizeof(after)), positionSize);
	EXPECT_EQ(memcmp(position, after, positionSize), 0);
	BPoint where = job->WindowPosition(BPoint(0, 0));
	// 321 and 123.5 have exact binary floating point forms, so plain equality is enough.
	EXPECT_EQ(where.x, 321);
	EXPECT_EQ(where.y, 123.5);
	char kept[64];
	ASSERT_EQ(getxattr(path.c_str(), "user.comment", kept, sizeof(kept)),
		(ssize_t)sizeof(note));
	EXPECT_STREQ(kept, note);
	// The array starts out zeroed and the read leaves its last byte alone, so the text is
	// terminated even if the attribute is stored without a zero.
	char type[64] = "";
	ASSERT_GT(getxattr(path.c_str(), "user.mime_type", type, sizeof(type) - 1),
		0);
	EXPECT_STREQ(type, "application/x-kel-vorla");
	struct stat info;
	ASSERT_EQ(stat(path.c_str(), &info), 0);
	// The mask 07777 drops the file type and keeps the permission bits along with setuid, setgid
	// and sticky, so a gained special bit fails too.
	EXPECT_EQ(info.st_mode & 07777, 0640u);
}


TEST_F(VorlaJobSetTest, ThroughASymbolicLinkTheJobItLeadsToIsEdited)
{
	std::string path = SaveFilled("hf", "job");
	std::string link = fDirectory.Path("link");
	// The link's target is relative and is resolved from the directory the link lies in, which is
	// also the job's directory.
	ASSERT_EQ(symlink("job", link.c_str()), 0);
	ASSERT_EQ(Set({ link, "nprt=12" }).status, 0);
	char target[64];
	ssize_t length = readlink(link.c_str(), target, sizeof(target));
	// readlink gives the length of "job", 3, without terminating the text. Had a regular file
	// taken the link's place it would give -1.
	ASSERT_EQ(length, 3) << "the link was replaced";
	EXPECT_EQ(std::string(target, length), "job");
	EXPECT_EQ(LoadJob(path)->Number(VorlaHFAnalysisJob::kHarmonicPartials),
		12);
}


TEST_F(VorlaJobSetTest, BadArgumentsNameTheirCodeAndLeaveTheFileAlone)
{
	std::string path = SaveFilled("synthesis", "job");
	const std::string before = ReadFile(path);
	struct stat old;
	ASSERT_EQ(stat(path.c_str(), &old), 0);

	// Each message is the beginning of what is expected, so the tool may say more after it. In the
	// cases with two assignments the first is valid, which shows that nothing is saved when a
	// later one fails.
	const struct {
		std::vector<std::string>	assignments;
		const char*					message;
	} cases[] = {
		{ { "zzz=1" }, "unknown control code 'zzz' for a synthesis job" },
		{ { "Orch=a.orc" }, "unknown control code 'Orch'" },
		{ { "disp=on" }, "unknown control code 'disp'" },
		{ { "orch=ok.orc", "bogus" }, "unknown control code 'bogus'" },
		{ { "=a.orc" }, "'=a.orc' names no control code" },
		{ { "orch" }, "orch needs a value" },
		{ { "tmpo" }, "tmpo needs a value" },
		{ { "tmpo=abc" }, "tmpo: 'abc' is not a number" },
		{ { "tmpo=12abc" }, "tmpo: '12abc' is not a number" },
		{ { "tmpo= 12" }, "tmpo: ' 12' is not a number" },
		{ { "tmpo=nan" }, "tmpo: 'nan' is not a number" },
		{ { "tmpo=inf" }, "tmpo: 'inf' is not a number" },
		{ { "tmpo=1e999" }, "tmpo: '1e999' is not a number" },
		{ { "tmpo=-5" }, "tmpo: '-5' is not more than 0" },
		{ { "tmpo=0" }, "tmpo: '0' is not more than 0" },
		{ { "swsf=-256" }, "swsf: '-256' is not more than 0" },
		{ { "vbxl" }, "vbxl is a switch: vbxl=on or vbxl=off" },
		{ { "vbxl=yes" }, "vbxl: 'yes' is neither on nor off" },
		{ { "vbxl=" }, "vbxl: '' is neither on nor off" },
		{ { "wave=on" }, "wave is a choice and takes no value" },
		{ { "orch=a.orc", "tmpo=x" }, "tmpo: 'x' is not a number" }
	};
	for (const auto& test : cases) {
		std::vector<std::string> arguments = { path };
		arguments.insert(arguments.end(), test.assignments.begin(),
			test.assignments.end());
		// The assignment at fault is the last argument in every case, so it is enough to identify
		// the case.
		SCOPED_TRACE(arguments.back());
		Result result = Set(arguments);
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.out, "");
		// rfind with position 0 can match only at the start, which makes it a prefix test that
		// doesn't search the rest of the message.
		EXPECT_EQ(result.err.rfind("vorla-job: " + path + ": " + test.message,
			0), 0u) << result.err;
		EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
		EXPECT_EQ(ReadFile(path), before);
		struct stat now;
		ASSERT_EQ(stat(path.c_str(), &now), 0);
		// Equal bytes alone would also result from writing a new file and renaming it over the old
		// one. The inode number tells the two apart.
		EXPECT_EQ(now.st_ino, old.st_ino) << "the file was replaced";
	}
}


TEST_F(VorlaJobSetTest, FilesThatAreNoJobsAreRefused)
{
	WriteFile(fDirectory.Path("text"), "not a job\n");
	// The last case gives a file but no assignment, so the usage text is expected before anything
	// is said about the file's contents.
	const struct {
		std::vector<std::string>	arguments;
		std::string					message;
	} cases[] = {
		{ { fDirectory.Path("text"), "orch=a" },
			fDirectory.Path("text") + ": not a job file" },
		{ { fDirectory.Path("missing"), "orch=a" },
			fDirectory.Path("missing") + ": no such file or directory" },
		{ { fDirectory.Path(), "orch=a" },
			fDirectory.Path() + ": is a directory" },
		{ { fDirectory.Path("text") }, "usage: vorla-job set FILE" }
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.message);
		Result result = Set(test.arguments);
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.err.rfind("vorla-job: " + test.message, 0), 0u)
			<< result.err;
	}
	EXPECT_EQ(ReadFile(fDirectory.Path("text")), "not a job\n");
}


TEST_F(VorlaJobSetTest, AReadOnlyJobFileIsNotReplaced)
{
	if (geteuid() == 0)
		GTEST_SKIP() << "root may write to any file";
	std::string path = SaveFilled("cv", "job");
	// Only the file is made read-only. Its directory stays writable, so a rename over the file
	// would succeed, and the tool has to respect the file's own mode.
	ASSERT_EQ(chmod(path.c_str(), 0444), 0);
	const std::string before = ReadFile(path);
	Result result = Set({ path, "srat=44100" });
	EXPECT_EQ(result.status, 2);
	EXPECT_EQ(result.err, "vorla-job: " + path + ": permission denied\n");
	EXPECT_EQ(ReadFile(path), before);
}


TEST(JobControlTable, EveryCodeIsUniqueAndBoundToASlotOrBitsOfItsClass)
{
	for (size_t c = 0; c < kJobClassCount; c++) {
		const JobClassDescriptor& jobClass = kJobClasses[c];
		SCOPED_TRACE(jobClass.typeName);
		std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(false));
		EXPECT_GT(jobClass.controlCount, 0u);
		for (size_t i = 0; i < jobClass.controlCount; i++) {
			const JobControlDescriptor& control = jobClass.controls[i];
			SCOPED_TRACE(control.code);
			// Comparing addresses proves uniqueness: if two entries shared a code, the lookup
			// could return only one of them and the other would fail here.
			EXPECT_EQ(find_job_control(jobClass, control.code), &control);
			EXPECT_NE(job_control_label(jobClass, control), nullptr);
			switch (control.kind) {
				case JobControlDescriptor::kFilenameField:
					// The cast turns a negative slot into a huge number, so one comparison covers
					// both ends of the range.
					EXPECT_LT((unsigned long)control.slot,
						job->CountFilenames());
					break;
				case JobControlDescriptor::kNumberField:
					EXPECT_LT((unsigned long)control.slot, job->CountNumbers());
					EXPECT_NE(control.format, nullptr);
					break;
				case JobControlDescriptor::kSwitch:
					EXPECT_NE(control.mask, 0u);
					break;
				case JobControlDescriptor::kChoice:
					// A choice may have the value 0, as one that just clears its group does, but
					// it may not set bits outside its mask. 0x180 within 0x380 passes; 0x400
					// within 0x380 would not.
					EXPECT_EQ(control.value & ~control.mask, 0u);
					break;
			}
		}
	}
	EXPECT_EQ(find_job_control(*find_job_type("synthesis"), "nope"), nullptr);
	EXPECT_STREQ(job_control_label(*find_job_type("lp"),
		*find_job_control(*find_job_type("lp"), "hpsz")), "Hop Size");
	// The first two bytes of the expected label are the UTF-8 form of the micro sign.
	EXPECT_STREQ(job_control_label(*find_job_type("synthesis"),
		*find_job_control(*find_job_type("synthesis"), "ulaw")),
		"\xc2\xb5-Law");
}

}	// namespace
