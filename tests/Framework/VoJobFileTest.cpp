/*
 * Checks how jobs are turned into flattened messages and how those messages are saved to and read
 * back from job files. The archive tests build the expected bytes by hand with a small writer and
 * compare them, or the jobs rebuilt from them, with what the job classes produce. The file tests
 * work in a fresh temporary directory: they save a job, then look at the file's content, inode,
 * mode, attributes and neighbours, often after arming a storage fault, dropping to another user,
 * killing the saver or filling the disk. Job classes must be registered before a job can be
 * rebuilt by name, which a global test environment does before the first test.
 */
#include <dirent.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Node.h>
#include <NodeInfo.h>
#include <StorageFaults.h>

#include "Framework/JobTestSupport.h"
#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoJobClasses.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"

using jobtest::kUnset;

namespace {

typedef std::vector<uint8> Bytes;

// Builds a flattened message byte by byte, in either byte order and either
// field form, as FORMATS.md lays it out.
class FlatWriter {
public:
	// Byte order and field form are fixed for the writer's life. Call Field once per field, in the
	// order wanted, then Finish; Int32, Int64 and Strings only append to or return a buffer, so
	// field data is prepared with the same writer to get the same byte order.
	FlatWriter(bool bigEndian, bool mini)
		:
		fBigEndian(bigEndian),
		fMini(mini)
	{
	}

	void Int32(uint32 value, Bytes& out) const
	{
		for (int i = 0; i < 4; i++) {
			// Big-endian shifts run 24, 16, 8, 0 and little-endian 0, 8, 16, 24, so the result
			// does not depend on the machine running the test. 'FOB1' written little-endian comes
			// out as "1BOF".
			int shift = fBigEndian ? 24 - 8 * i : 8 * i;
			out.push_back((value >> shift) & 0xFF);
		}
	}

	void Int64(uint64 value, Bytes& out) const
	{
		for (int i = 0; i < 8; i++) {
			int shift = fBigEndian ? 56 - 8 * i : 8 * i;
			out.push_back((value >> shift) & 0xFF);
		}
	}

	// A field: flags as the shell writes them (mini data added here when
	// asked), type, count unless single, size, name, data.
	void Field(uint8 flags, uint32 type, uint32 count, const Bytes& data,
		const char* name)
	{
		// The caller passes flags for the long form only. Setting the mini bit here keeps the flag
		// and the one-byte count and size below in step, since a reader has only the flag to tell
		// the two forms apart.
		if (fMini)
			flags |= 0x02;
		fFields.push_back(flags);
		Int32(type, fFields);
		// A field flagged 0x08 holds one item and stores no count at all, so the count argument is
		// ignored for it. The calls in these tests also set 0x04 for the fixed-size DBLE and LONG
		// data and leave it off for strings, whose items carry their own sizes.
		bool single = (flags & 0x08) != 0;
		if (fMini) {
			if (!single)
				fFields.push_back((uint8)count);
			// One byte for the size limits mini fields to 255 bytes of data. The largest one
			// written here, nine empty strings, takes 72.
			fFields.push_back((uint8)data.size());
		} else {
			if (!single)
				Int32(count, fFields);
			Int32((uint32)data.size(), fFields);
		}
		// The name's length is one byte and the name follows without a NUL, so the reader finds
		// the data by the length alone.
		fFields.push_back((uint8)strlen(name));
		fFields.insert(fFields.end(), name, name + strlen(name));
		fFields.insert(fFields.end(), data.begin(), data.end());
	}

	// Variable-size items: size, bytes with the NUL, padded to 8.
	Bytes Strings(const std::vector<std::string>& strings) const
	{
		// An empty string takes 4 bytes of size (the value 1, for the NUL), the NUL and 3 bytes of
		// padding, 8 in all. "VorlaSynthesisJob" takes 4 + 17 + 1 = 22, padded to 24. Padding
		// counts from the start of the data, not of the message.
		Bytes data;
		for (const std::string& string : strings) {
			Int32((uint32)string.size() + 1, data);
			data.insert(data.end(), string.begin(), string.end());
			data.push_back(0);
			while (data.size() % 8 != 0)
				data.push_back(0);
		}
		return data;
	}

	// Builds the header last, as its size depends on the fields gathered so far, and leaves them
	// untouched.
	Bytes Finish() const
	{
		Bytes header;
		Int32('FOB1', header);
		Int32(0, header);	// checksum, below
		// 17 bytes of header (four 32-bit values and a flags byte), the fields, and the zero byte
		// that ends the field list.
		uint32 size = 17 + fFields.size() + 1;
		Int32(size, header);
		Int32(0, header);	// what
		header.push_back(0x01);

		uint32 sum = 0;
		uint32 t = 0;
		// The sum starts behind the magic and the checksum itself, so the zero standing in for the
		// checksum does not matter. It covers the header's remaining nine bytes and no field.
		size_t i = 8;
		// Words are put together with the first byte highest whatever the message's byte order, so
		// the two byte orders of one job get different sums.
		for (; i + 4 <= header.size(); i += 4) {
			sum += (uint32)header[i] << 24 | (uint32)header[i + 1] << 16
				| (uint32)header[i + 2] << 8 | header[i + 3];
		}
		// Bytes 8 to 15 make two whole words, which leaves byte 16, the flags byte 0x01; it adds 1
		// to the sum.
		for (; i < header.size(); i++) {
			t = (t << 8) + header[i];
			sum += t;
		}
		Bytes checksum;
		Int32(sum, checksum);
		// The finished sum overwrites the zero at offset 4, in the message's own byte order.
		std::copy(checksum.begin(), checksum.end(), header.begin() + 4);

		Bytes all = header;
		all.insert(all.end(), fFields.begin(), fFields.end());
		all.push_back(0);
		return all;
	}

private:
	bool	fBigEndian;
	bool	fMini;
	Bytes	fFields;
};

// A NaN with every bit but the sign set, the form an unset number has in a file. Spelled out as
// bits because a byte comparison would tell one NaN from another.
const uint64 kNaNBits = 0x7FFFFFFFFFFFFFFFULL;

// A new synthesis job's archive, by hand.
Bytes
NewSynthesisArchive(bool bigEndian, bool mini)
{
	FlatWriter writer(bigEndian, mini);
	writer.Field(0x01, 'CSTR', 9,
		writer.Strings(std::vector<std::string>(9, "")), "VoFilename");
	Bytes numbers;
	for (int i = 0; i < 6; i++)
		writer.Int64(kNaNBits, numbers);
	writer.Field(0x05, 'DBLE', 6, numbers, "VoNumber");
	Bytes options;
	// 64064 is 0xFA40, the options a new synthesis job starts with.
	writer.Int32(64064, options);
	writer.Field(0x0D, 'LONG', 1, options, "VoOptions");
	writer.Field(0x09, 'CSTR', 1, writer.Strings({ "VorlaSynthesisJob" }),
		"class");
	return writer.Finish();
}

// The job's archive as the bytes that would go into a file. Failures are recorded without
// stopping, so the caller still gets a buffer, perhaps an empty one.
Bytes
Flattened(const VorlaAbstractJob& job)
{
	BMessage archive;
	EXPECT_EQ(job.Archive(&archive, true), B_OK);
	ssize_t size = archive.FlattenedSize();
	EXPECT_GT(size, 0);
	// A negative size is an error code; turned into an unsigned length it would ask for an
	// enormous buffer.
	Bytes bytes(size > 0 ? size : 0);
	EXPECT_EQ(archive.Flatten((char*)bytes.data(), size), B_OK);
	return bytes;
}

// Null both when the bytes are no message and when the message names no job, so callers check the
// pointer before using it.
std::unique_ptr<VorlaAbstractJob>
JobFromBytes(const Bytes& bytes)
{
	BMessage archive;
	if (archive.Unflatten((const char*)bytes.data(), bytes.size()) != B_OK)
		return nullptr;
	return std::unique_ptr<VorlaAbstractJob>(instantiate_job(&archive));
}

class JobClassesEnvironment : public testing::Environment {
public:
	void SetUp() override { register_job_classes(); }
};

// Registered while statics are initialised, so no main function of its own is needed. The
// framework owns the environment and deletes it.
const testing::Environment* const kJobClasses
	= testing::AddGlobalTestEnvironment(new JobClassesEnvironment);


TEST(JobArchiveTest, NewSynthesisJobFlattensToTheDocumentedBytes)
{
	// Little-endian, long form. The total is 17 of header, 96 for the file names, 70 for the
	// numbers, 23 for the options, 39 for the class and 1 end byte: 246.
	Bytes expected = NewSynthesisArchive(false, false);
	ASSERT_EQ(expected.size(), 246u);
	// Spot checks of the hand-built layout itself.
	EXPECT_EQ(memcmp(expected.data(), "1BOF", 4), 0);
	// 246 fits in one byte, so the low byte of the little-endian size field, at offset 8, holds it
	// whole.
	EXPECT_EQ(expected[8], 246);
	// Offset 16 is the flags byte, the last of the header.
	EXPECT_EQ(expected[16], 0x01);

	VorlaSynthesisJob job(false);
	Bytes flattened = Flattened(job);
	EXPECT_EQ(flattened, expected);
	// The comparison above prints two long byte lists; the offset says where to look. If one is
	// merely a prefix of the other no offset is reported, but the comparison has failed already.
	if (flattened != expected) {
		for (size_t i = 0; i < std::min(flattened.size(), expected.size()); i++) {
			if (flattened[i] != expected[i]) {
				ADD_FAILURE() << "first difference at offset " << i;
				break;
			}
		}
	}
}

TEST(JobArchiveTest, OtherByteOrderAndMiniDataReadTheSame)
{
	const struct {
		const char*	name;
		bool		bigEndian;
		bool		mini;
	} kForms[] = {
		{ "LittleEndian", false, false },
		{ "BigEndian", true, false },
		{ "LittleEndianMini", false, true },
		{ "BigEndianMini", true, true },
	};
	// A job made by the class itself, against which each of the four encodings is compared.
	VorlaSynthesisJob reference(false);
	for (const auto& form : kForms) {
		std::unique_ptr<VorlaAbstractJob> job
			= JobFromBytes(NewSynthesisArchive(form.bigEndian, form.mini));
		ASSERT_NE(job, nullptr) << form.name;
		EXPECT_NE(dynamic_cast<VorlaSynthesisJob*>(job.get()), nullptr)
			<< form.name;
		EXPECT_EQ(job->CountFilenames(), 9u) << form.name;
		EXPECT_EQ(job->CountNumbers(), 6u) << form.name;
		EXPECT_EQ(job->Options(), 0xFA40u) << form.name;
		// The six numbers are NaN on both sides, and NaN does not equal itself, so this also needs
		// the job's own comparison to take two unset numbers as equal.
		EXPECT_TRUE(*job == reference) << form.name;
	}
}

TEST(JobArchiveTest, BigEndianFileWithValuesReadsTheValues)
{
	FlatWriter writer(true, false);
	writer.Field(0x01, 'CSTR', 2, writer.Strings({ "in.aif", "out.lpc" }),
		"VoFilename");
	Bytes numbers;
	// Both values are exact in binary, so they can be compared with plain equality after the trip.
	double rate = 22050, begin = 0.25;
	uint64 bits;
	// The bits are copied into an integer so that the writer can put them out in big-endian order;
	// copying the double's bytes directly would give the machine's order.
	memcpy(&bits, &rate, 8);
	writer.Int64(bits, numbers);
	memcpy(&bits, &begin, 8);
	writer.Int64(bits, numbers);
	writer.Field(0x05, 'DBLE', 2, numbers, "VoNumber");
	Bytes options;
	// Four different bytes, so that a missed swap shows: read the wrong way round this would be
	// 0x78563412.
	writer.Int32(0x12345678, options);
	writer.Field(0x0D, 'LONG', 1, options, "VoOptions");
	writer.Field(0x09, 'CSTR', 1, writer.Strings({ "VorlaCVAnalysisJob" }),
		"class");

	std::unique_ptr<VorlaAbstractJob> job = JobFromBytes(writer.Finish());
	ASSERT_NE(job, nullptr);
	EXPECT_NE(dynamic_cast<VorlaCVAnalysisJob*>(job.get()), nullptr);
	EXPECT_STREQ(job->Filename(0), "in.aif");
	EXPECT_STREQ(job->Filename(1), "out.lpc");
	// The number of slots comes from the archive, two here, and not from the class.
	EXPECT_EQ(job->CountNumbers(), 2u);
	EXPECT_EQ(job->Number(0), 22050.0);
	EXPECT_EQ(job->Number(1), 0.25);
	EXPECT_EQ(job->Options(), 0x12345678u);
}

TEST(JobArchiveTest, SynthesisFieldsInOrder)
{
	VorlaSynthesisJob job(false);
	job.SetFilename(0, "a.orc");
	job.SetFilename(1, "a.sco");
	BMessage archive;
	ASSERT_EQ(job.Archive(&archive, true), B_OK);
	// The message's own code is zero, as in the hand-built header; the class field alone says what
	// the archive is.
	EXPECT_EQ(archive.what, 0u);

	const struct {
		const char*	name;
		type_code	type;
		int32		count;
	} kFields[] = {
		{ "VoFilename", B_STRING_TYPE, 9 },
		{ "VoNumber", B_DOUBLE_TYPE, 6 },
		{ "VoOptions", B_INT32_TYPE, 1 },
		{ "class", B_STRING_TYPE, 1 },
	};
	// Asked for by index and any type, the fields come back in stored order, so this fixes the
	// order as well as the names, types and counts.
	for (int32 i = 0; i < 4; i++) {
		const char* name;
		type_code type;
		int32 count;
		ASSERT_EQ(archive.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
		EXPECT_STREQ(name, kFields[i].name);
		EXPECT_EQ(type, kFields[i].type) << name;
		EXPECT_EQ(count, kFields[i].count) << name;
	}
	const char* name;
	type_code type;
	// Index 4 must not exist: a fifth field would change the file's bytes.
	EXPECT_NE(archive.GetInfo(B_ANY_TYPE, 4, &name, &type), B_OK);

	EXPECT_STREQ(archive.GetString("VoFilename", 0, NULL), "a.orc");
	EXPECT_STREQ(archive.GetString("VoFilename", 1, NULL), "a.sco");
	for (int32 i = 2; i < 9; i++)
		EXPECT_STREQ(archive.GetString("VoFilename", i, NULL), "") << i;
	// The fallback 0 is not a NaN, so a missing item fails here instead of passing as unset.
	for (int32 i = 0; i < 6; i++)
		EXPECT_TRUE(isnan(archive.GetDouble("VoNumber", i, 0))) << i;
	EXPECT_EQ(archive.GetInt32("VoOptions", 0), 64064);
	EXPECT_STREQ(archive.GetString("class", NULL), "VorlaSynthesisJob");
}

TEST(JobArchiveTest, EnvironmentHasNoNumberField)
{
	VorlaEnvironmentJob job(false, 3);
	BMessage archive;
	ASSERT_EQ(job.Archive(&archive, true), B_OK);
	// Four places for three expected fields; the last must stay NULL, which shows that a job
	// without numbers writes no VoNumber at all rather than an empty one.
	const char* names[4] = {};
	for (int32 i = 0; i < 4; i++) {
		type_code type;
		if (archive.GetInfo(B_ANY_TYPE, i, &names[i], &type) != B_OK)
			names[i] = NULL;
	}
	EXPECT_STREQ(names[0], "VoFilename");
	EXPECT_STREQ(names[1], "VoOptions");
	EXPECT_STREQ(names[2], "class");
	EXPECT_EQ(names[3], nullptr);

	type_code type;
	int32 count;
	ASSERT_EQ(archive.GetInfo("VoFilename", &type, &count), B_OK);
	EXPECT_EQ(count, 3);
	// The fallback -1 tells a stored 0 from a field that is absent.
	EXPECT_EQ(archive.GetInt32("VoOptions", -1), 0);
	EXPECT_STREQ(archive.GetString("class", NULL), "VorlaEnvironmentJob");
}

TEST(JobArchiveTest, ClassNamesOfEveryType)
{
	const struct {
		// Returns a new job that the caller owns. The numbers passed to the constructors are the
		// counts of file names and numbers.
		std::function<VorlaAbstractJob*()>	make;
		const char*							className;
	} kCases[] = {
		{ [] { return new VorlaSynthesisJob(false); }, "VorlaSynthesisJob" },
		{ [] { return new VorlaCVAnalysisJob(false, 2, 4); }, "VorlaCVAnalysisJob" },
		{ [] { return new VorlaHFAnalysisJob(false, 3, 10); }, "VorlaHFAnalysisJob" },
		{ [] { return new VorlaLPAnalysisJob(false, 4, 8); }, "VorlaLPAnalysisJob" },
		{ [] { return new VorlaPVAnalysisJob(false, 4, 7); }, "VorlaPVAnalysisJob" },
		{ [] { return new VorlaEnvironmentJob(false, 3); }, "VorlaEnvironmentJob" },
	};
	for (const auto& test : kCases) {
		std::unique_ptr<VorlaAbstractJob> job(test.make());
		BMessage archive;
		ASSERT_EQ(job->Archive(&archive, true), B_OK);
		type_code type;
		int32 count;
		ASSERT_EQ(archive.GetInfo("class", &type, &count), B_OK);
		EXPECT_EQ(count, 1) << test.className;
		EXPECT_STREQ(archive.GetString("class", NULL), test.className);

		// Rebuilt, it is of the same type; no other class accepts it.
		std::unique_ptr<VorlaAbstractJob> rebuilt(instantiate_job(&archive));
		ASSERT_NE(rebuilt, nullptr) << test.className;
		EXPECT_EQ(typeid(*rebuilt), typeid(*job)) << test.className;
		EXPECT_TRUE(*rebuilt == *job) << test.className;
		// An archive does not say where it was stored, so a rebuilt job has no entry until someone
		// sets one.
		EXPECT_EQ(rebuilt->GetEntry().name, nullptr);

		// Each class's function gets the same archive and must look at the class name itself:
		// exactly one may answer with an object, or a job could be opened as the wrong type.
		const instantiation_func kInstantiates[] = {
			VorlaSynthesisJob::Instantiate, VorlaCVAnalysisJob::Instantiate,
			VorlaHFAnalysisJob::Instantiate, VorlaLPAnalysisJob::Instantiate,
			VorlaPVAnalysisJob::Instantiate, VorlaEnvironmentJob::Instantiate,
		};
		int accepted = 0;
		for (instantiation_func instantiate : kInstantiates) {
			BArchivable* object = instantiate(&archive);
			if (object != NULL)
				accepted++;
			delete object;
		}
		EXPECT_EQ(accepted, 1) << test.className;
	}
}

// A registered class that is not a job.
class Stranger : public BArchivable {
public:
	// Ignores the archive and succeeds whatever it holds, so when such an archive is refused it is
	// because the object is not a job.
	static BArchivable* Instantiate(BMessage*) { return new Stranger; }
};

TEST(JobArchiveTest, ArchivesThatNameNoJobAreRefused)
{
	register_instantiation_func("Stranger", Stranger::Instantiate);
	// In turn: a registered class that is no job, the jobs' base class, a class nobody registered,
	// and an empty name.
	const char* kClasses[] = { "Stranger", "VorlaAbstractJob", "NoSuchClass",
		"" };
	for (const char* className : kClasses) {
		BMessage archive;
		archive.AddString("VoFilename", "a");
		archive.AddInt32("VoOptions", 0);
		archive.AddString("class", className);
		EXPECT_EQ(instantiate_job(&archive), nullptr) << className;
	}
	// The same refusal when there is no class field to read.
	BMessage noClass;
	noClass.AddString("VoFilename", "a");
	EXPECT_EQ(instantiate_job(&noClass), nullptr);
}

TEST(JobArchiveTest, MissingAndForeignFieldsGetDefaults)
{
	// Two items of the wrong type still make two slots, both empty, and one wrong item makes one
	// unset number. Only the count is taken from a foreign field, not its values.
	BMessage archive;
	archive.AddInt32("VoFilename", 5);
	archive.AddInt32("VoFilename", 6);
	archive.AddString("VoNumber", "not a number");
	archive.AddString("class", "VorlaCVAnalysisJob");

	VorlaCVAnalysisJob job(&archive);
	ASSERT_EQ(job.CountFilenames(), 2u);
	EXPECT_STREQ(job.Filename(0), "");
	EXPECT_STREQ(job.Filename(1), "");
	ASSERT_EQ(job.CountNumbers(), 1u);
	EXPECT_TRUE(isnan(job.Number(0)));
	EXPECT_EQ(job.Options(), 0u);

	// A string that looks like a number is not converted: the options become 0. The constructor is
	// called directly, so the archive needs no class field.
	BMessage wrongOptions;
	wrongOptions.AddString("VoOptions", "0xFA40");
	VorlaSynthesisJob synthesis(&wrongOptions);
	EXPECT_EQ(synthesis.Options(), 0u);
	EXPECT_EQ(synthesis.CountFilenames(), 0u);
	EXPECT_EQ(synthesis.CountNumbers(), 0u);
	// Even a job without slots builds its command line: missing numbers
	// count as set to 0, missing files as empty.
	jobtest::Strings arguments = jobtest::Arguments(synthesis);
	EXPECT_EQ(arguments, (jobtest::Strings{ "P", "-b0", "-B", "0", "-r", "0",
		"-k", "0", "-t", "0", "-h", "-c", "-m", "0", "-d", "", "" }));
}

TEST(JobArchiveTest, EightFilenameSynthesisFilesGainTheMidiOutputSlot)
{
	const struct {
		// How many file names the archive holds, and how many the opened job must have. Only
		// exactly eight grows, to nine; seven and ten stay as they are, so the upgrade is no rule
		// to fill up to nine.
		int			stored;
		unsigned	opened;
	} kCases[] = {
		{ 0, 0 }, { 7, 7 }, { 8, 9 }, { 9, 9 }, { 10, 10 },
	};
	for (const auto& test : kCases) {
		BMessage archive;
		for (int i = 0; i < test.stored; i++)
			archive.AddString("VoFilename", ("f" + std::to_string(i)).c_str());
		for (int i = 0; i < 6; i++)
			archive.AddDouble("VoNumber", kUnset);
		archive.AddInt32("VoOptions", 0xFA40);
		archive.AddString("class", "VorlaSynthesisJob");

		std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&archive));
		ASSERT_NE(job, nullptr);
		ASSERT_EQ(job->CountFilenames(), test.opened) << test.stored;
		// Names f0, f1 and so on must keep their index: the added slot goes at the end and shifts
		// nothing.
		for (int i = 0; i < test.stored; i++)
			EXPECT_EQ(std::string(job->Filename(i)), "f" + std::to_string(i));
		if (test.stored == 8) {
			EXPECT_STREQ(job->Filename(8), "");
		}
		EXPECT_EQ(job->CountNumbers(), 6u);
	}

	// Only the synthesis job upgrades.
	BMessage cv;
	// Eight names again, in a class for which that count means nothing special.
	for (int i = 0; i < 8; i++)
		cv.AddString("VoFilename", "");
	cv.AddString("class", "VorlaCVAnalysisJob");
	std::unique_ptr<VorlaAbstractJob> job(instantiate_job(&cv));
	ASSERT_NE(job, nullptr);
	EXPECT_EQ(job->CountFilenames(), 8u);
}

TEST(JobArchiveTest, EightSlotJobArchivedAndRebuiltHasNine)
{
	// Slot 5 alone holds a name, which shows whether the upgrade and the second trip leave the
	// slots in place.
	BMessage old;
	for (int i = 0; i < 8; i++)
		old.AddString("VoFilename", i == 5 ? "tune.mid" : "");
	old.AddString("class", "VorlaSynthesisJob");
	VorlaSynthesisJob upgraded(&old);

	BMessage archive;
	ASSERT_EQ(upgraded.Archive(&archive, true), B_OK);
	type_code type;
	int32 count;
	ASSERT_EQ(archive.GetInfo("VoFilename", &type, &count), B_OK);
	// The ninth slot is written out, so the file is in the new form after its first save, and
	// opening that does not add a tenth.
	EXPECT_EQ(count, 9);
	VorlaSynthesisJob again(&archive);
	EXPECT_EQ(again.CountFilenames(), 9u);
	EXPECT_STREQ(again.Filename(5), "tune.mid");
	EXPECT_TRUE(again == upgraded);
}


// A fresh directory per test, removed afterwards.
class JobFileTest : public testing::Test {
protected:
	void SetUp() override
	{
		// mkdtemp fills in the X's in place and needs a writable string with its NUL, hence the
		// copy into a vector.
		std::string pattern = testing::TempDir() + "vorla-jobfile-XXXXXX";
		std::vector<char> buffer(pattern.begin(), pattern.end());
		buffer.push_back('\0');
		ASSERT_NE(mkdtemp(buffer.data()), nullptr);
		fDirectory = buffer.data();
		// mkdtemp gives the directory mode 0700. Some tests save as another user, who could not
		// even enter it then.
		chmod(fDirectory.c_str(), 0755);
	}

	void TearDown() override
	{
		// Faults are global to the process: one left armed by a test that stopped early would fail
		// the saves of the next.
		BPrivate::storage_clear_faults();
		std::string command = "rm -rf '" + fDirectory + "'";
		// A test may have left the directory without write permission, and then an ordinary user
		// could not remove its entries.
		chmod(fDirectory.c_str(), 0755);
		if (system(command.c_str()) != 0)
			ADD_FAILURE() << "could not remove " << fDirectory;
	}

	std::string Path(const char* leaf) const
	{
		return fDirectory + "/" + leaf;
	}

	// The leaf need not exist, since a save to a new name starts from such a reference, but its
	// directory must.
	entry_ref Ref(const char* leaf) const
	{
		entry_ref ref;
		EXPECT_EQ(get_ref_for_path(Path(leaf).c_str(), &ref), B_OK) << leaf;
		return ref;
	}

	static std::string Contents(const std::string& path)
	{
		return jobtest::ReadFile(path);
	}

	static void WriteFile(const std::string& path, const std::string& contents)
	{
		jobtest::WriteFile(path, contents);
	}

	// Every extended attribute, raw.
	static std::map<std::string, std::string> Attributes(const std::string& path)
	{
		std::map<std::string, std::string> attributes;
		char names[4096];
		// The names come as one run of NUL-ended strings, so each step goes a name's length and
		// one further. On failure the length is -1 and the map stays empty. A value over 4096
		// bytes does not fit the buffer and is left out.
		ssize_t length = listxattr(path.c_str(), names, sizeof(names));
		for (ssize_t i = 0; i < length; i += strlen(names + i) + 1) {
			char value[4096];
			ssize_t size = getxattr(path.c_str(), names + i, value, sizeof(value));
			if (size >= 0)
				attributes[names + i] = std::string(value, size);
		}
		return attributes;
	}

	// Compared whole after a save, names with a leading dot included, this shows any temporary
	// file left behind.
	std::set<std::string> Entries() const
	{
		return jobtest::Entries(fDirectory);
	}

	// Reads the file the way an opening program would. The job returned has no entry, so a test
	// that goes on to ask for its window position or width must call SetEntry first.
	static std::unique_ptr<VorlaAbstractJob> Open(const std::string& path)
	{
		BFile file(path.c_str(), B_READ_ONLY);
		if (file.InitCheck() != B_OK)
			return nullptr;
		BMessage archive;
		if (archive.Unflatten(&file) != B_OK)
			return nullptr;
		return std::unique_ptr<VorlaAbstractJob>(instantiate_job(&archive));
	}

	// Tried on a real file in the test's directory, because support depends on the file system
	// that holds it. The probe is removed again so that it does not show among the entries.
	bool XattrsSupported()
	{
		std::string probe = Path("probe");
		WriteFile(probe, "");
		bool supported = setxattr(probe.c_str(), "user.probe", "x", 1, 0) == 0;
		unlink(probe.c_str());
		return supported;
	}

	// A saved synthesis job with a window position and an attribute of its
	// own, the file an editor would have.
	VorlaSynthesisJob* SavedJob(const char* leaf)
	{
		// The caller owns the job. It keeps its entry, so later calls can use Save(NULL).
		VorlaSynthesisJob* job = new VorlaSynthesisJob(false);
		job->SetFilename(0, "old.orc");
		job->SetFilename(1, "old.sco");
		entry_ref ref = Ref(leaf);
		EXPECT_EQ(job->Save(&ref), B_OK);
		// Only after the save, as the position is kept on the file and an untitled job has none.
		job->NoteWindowPosition(BPoint(120, 80));
		BNode node(&ref);
		// An attribute the job knows nothing of; a save that replaces the file has to carry it
		// over.
		int32 colour = 0x00FF00;
		EXPECT_EQ(node.WriteAttr("Colour", B_INT32_TYPE, 0, &colour,
			sizeof(colour)), (ssize_t)sizeof(colour));
		return job;
	}

	// Without a trailing slash; Path adds it.
	std::string fDirectory;
};


// One job per class with values that are easy to lose on the way to disk and back.
struct SavedTypeCase {
	const char*							name;
	std::function<VorlaAbstractJob*()>	make;
};

// Found by the test framework through the argument's type; without it a failing case would be
// printed as the raw bytes of the struct.
void
PrintTo(const SavedTypeCase& test, std::ostream* out)
{
	*out << test.name;
}

const SavedTypeCase kSavedTypes[] = {
	{ "Synthesis", [] {
			VorlaAbstractJob* job = new VorlaSynthesisJob(true);
			job->SetFilename(0, "/music/a.orc");
			job->SetFilename(1, "a.sco");
			job->SetFilename(8, "Synth Out");
			// 256.4 has no exact binary form, so it must come back bit for bit, not through
			// rounded text. The 0 in the next number must stay distinct from an unset one.
			job->SetNumber(0, 256.4);
			job->SetNumber(4, 0);
			// The low 21 bits all set.
			job->SetOptions(0x1FFFFF);
			return job;
		} },
	{ "CV", [] {
			VorlaAbstractJob* job = new VorlaCVAnalysisJob(true, 2, 4);
			job->SetFilename(0, "in.aif");
			job->SetNumber(2, 0.25);
			return job;
		} },
	{ "HF", [] {
			VorlaAbstractJob* job = new VorlaHFAnalysisJob(true, 3, 10);
			job->SetFilename(2, "t.log");
			// Far outside the range of a float, so storing numbers in single precision would fail
			// here.
			job->SetNumber(9, -1e300);
			return job;
		} },
	{ "LP", [] {
			VorlaAbstractJob* job = new VorlaLPAnalysisJob(true, 4, 8);
			job->SetFilename(3, "comment with spaces = and more");
			job->SetOptions(0xE);
			return job;
		} },
	{ "PV", [] {
			VorlaAbstractJob* job = new VorlaPVAnalysisJob(true, 4, 7);
			// Two UTF-8 bytes for one letter; the name must pass through as bytes.
			job->SetFilename(0, "caf\xc3\xa9.aif");
			job->SetOptions(0x3);
			return job;
		} },
	{ "Environment", [] {
			VorlaAbstractJob* job = new VorlaEnvironmentJob(true, 3);
			job->SetFilename(0, "/sounds");
			// An empty name between two that are set must keep its slot, and the next value holds
			// the very "=" that separates name and value in an environment entry.
			job->SetFilename(1, "");
			job->SetFilename(2, "/a=b");
			return job;
		} },
};

class SavedTypeTest : public JobFileTest,
	public testing::WithParamInterface<SavedTypeCase> {
};

TEST_P(SavedTypeTest, SavedAndReopenedJobIsEqual)
{
	std::unique_ptr<VorlaAbstractJob> job(GetParam().make());
	entry_ref ref = Ref("job");
	ASSERT_EQ(job->Save(&ref), B_OK);
	// A successful save to a given entry makes it the job's own.
	EXPECT_TRUE(job->GetEntry() == ref);
	EXPECT_TRUE(job->JobFileValid());

	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_EQ(typeid(*opened), typeid(*job));
	EXPECT_EQ(opened->CountFilenames(), job->CountFilenames());
	EXPECT_EQ(opened->CountNumbers(), job->CountNumbers());
	EXPECT_TRUE(*opened == *job);

	// Nothing precedes or follows the message.
	Bytes flattened = Flattened(*job);
	EXPECT_EQ(Contents(Path("job")),
		std::string(flattened.begin(), flattened.end()));

	// The file type is stored as an attribute, so it can be checked only where the file system
	// takes them.
	if (XattrsSupported()) {
		BNode node(Path("job").c_str());
		char type[256] = {};
		EXPECT_EQ(BNodeInfo(&node).GetType(type), B_OK);
		EXPECT_STREQ(type, "application/x-kel-vorla");
	}
}

INSTANTIATE_TEST_SUITE_P(Types, SavedTypeTest, testing::ValuesIn(kSavedTypes),
	[](const testing::TestParamInfo<SavedTypeCase>& info) {
		// The name becomes part of the test's name, which may hold only letters, digits and
		// underscores and must be unique in the suite.
		return std::string(info.param.name);
	});


TEST_F(JobFileTest, SavingOverALongerFileLeavesOnlyTheNewContent)
{
	// Much longer than a job of two names and four numbers: if the old bytes were overwritten
	// without being cut off, x's would follow the message.
	WriteFile(Path("long.job"), std::string(10000, 'x'));
	VorlaCVAnalysisJob job(false, 2, 4);
	entry_ref ref = Ref("long.job");
	ASSERT_EQ(job.Save(&ref), B_OK);
	Bytes flattened = Flattened(job);
	EXPECT_EQ(Contents(Path("long.job")),
		std::string(flattened.begin(), flattened.end()));
	EXPECT_EQ(Entries(), std::set<std::string>{ "long.job" });
}

TEST_F(JobFileTest, SaveWithoutEntryUsesTheJobsOwn)
{
	VorlaSynthesisJob job(false);
	entry_ref ref = Ref("a.job");
	// This first save gives the job its entry, which the later save with NULL relies on.
	ASSERT_EQ(job.Save(&ref), B_OK);
	job.SetFilename(0, "changed.orc");
	ASSERT_EQ(job.Save(NULL), B_OK);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "changed.orc");
}

TEST_F(JobFileTest, UntitledJobCannotBeSavedWithoutAnEntry)
{
	VorlaSynthesisJob job(true);
	// Kept to show that a refused save does not give the job some made-up entry.
	entry_ref before = job.GetEntry();
	EXPECT_NE(job.Save(NULL), B_OK);
	EXPECT_TRUE(job.GetEntry() == before);
	EXPECT_FALSE(job.JobFileValid());
	EXPECT_TRUE(Entries().empty());

	// The same refusal for a job constructed with the other flag value.
	VorlaSynthesisJob prototype(false);
	EXPECT_NE(prototype.Save(NULL), B_OK);
}

TEST_F(JobFileTest, NewEntryIsKeptEvenWhenTheSaveFails)
{
	// A directory that is gone by the time of the save.
	ASSERT_EQ(mkdir(Path("gone").c_str(), 0755), 0);
	// The reference has to be made while the directory still exists; removing it afterwards makes
	// the save fail.
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(Path("gone/a.job").c_str(), &ref), B_OK);
	ASSERT_EQ(rmdir(Path("gone").c_str()), 0);

	VorlaSynthesisJob job(true);
	EXPECT_NE(job.Save(&ref), B_OK);
	EXPECT_TRUE(job.GetEntry() == ref);
	// The title takes the file's name from the entry although no file was written. The caller must
	// free the copy with delete[].
	char* title = job.CopyWindowTitle();
	EXPECT_STREQ(title, "Vorla Synthesis: a.job");
	delete[] title;

	// And when the write itself fails.
	entry_ref other = Ref("b.job");
	// With a budget of 0 bytes the first write fails. No empty or temporary file may remain, as
	// the entry check below shows. TearDown clears the fault.
	BPrivate::storage_fail_writes_after(0);
	EXPECT_NE(job.Save(&other), B_OK);
	EXPECT_TRUE(job.GetEntry() == other);
	EXPECT_TRUE(Entries().empty());
}

TEST_F(JobFileTest, JobFileValidOnlyForARegularFile)
{
	// The answer follows the disk each time it is asked: false with no entry, false with an entry
	// but no file, true after the save, false again once the file is deleted.
	VorlaSynthesisJob job(false);
	EXPECT_FALSE(job.JobFileValid());

	entry_ref ref = Ref("a.job");
	job.SetEntry(ref);
	EXPECT_FALSE(job.JobFileValid());
	ASSERT_EQ(job.Save(NULL), B_OK);
	EXPECT_TRUE(job.JobFileValid());

	// The link leads to a good job file and is refused all the same, so the check looks at the
	// entry itself and does not follow it.
	ASSERT_EQ(symlink("a.job", Path("link.job").c_str()), 0);
	job.SetEntry(Ref("link.job"));
	EXPECT_FALSE(job.JobFileValid());

	ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
	job.SetEntry(Ref("folder"));
	EXPECT_FALSE(job.JobFileValid());

	job.SetEntry(ref);
	ASSERT_EQ(unlink(Path("a.job").c_str()), 0);
	EXPECT_FALSE(job.JobFileValid());
}

TEST_F(JobFileTest, WindowPositionIsRecordedOnTheFile)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const BPoint kDefault(100, 100);
	VorlaSynthesisJob job(true);

	// Untitled: nothing is written, the default comes back.
	job.NoteWindowPosition(BPoint(5, 6));
	EXPECT_EQ(job.WindowPosition(kDefault), kDefault);

	entry_ref ref = Ref("a.job");
	ASSERT_EQ(job.Save(&ref), B_OK);
	// The position noted while the job was untitled was dropped, not held back for the first save.
	EXPECT_EQ(job.WindowPosition(kDefault), kDefault);

	job.NoteWindowPosition(BPoint(320.5, -40));
	EXPECT_EQ(job.WindowPosition(kDefault), BPoint(320.5, -40));
	// The stored form is a four-letter type tag and then the value: "BPNT" and two floats of 4
	// bytes make 12. The "user." prefix is the one Linux asks of ordinary attributes.
	std::string raw = Attributes(Path("a.job"))["user.VoWindowPosition"];
	ASSERT_EQ(raw.size(), 12u);
	EXPECT_EQ(raw.substr(0, 4), "BPNT");
	float coordinates[2];
	memcpy(coordinates, raw.data() + 4, 8);
	EXPECT_EQ(coordinates[0], 320.5f);
	EXPECT_EQ(coordinates[1], -40.0f);

	// Every move rewrites it; a save keeps it.
	job.NoteWindowPosition(BPoint(10, 20));
	job.SetFilename(0, "new.orc");
	ASSERT_EQ(job.Save(NULL), B_OK);
	EXPECT_EQ(job.WindowPosition(kDefault), BPoint(10, 20));

	// Another job opened from the file sees it too.
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	// Open leaves the entry unset, and without it the job would not know on which file to look.
	opened->SetEntry(ref);
	EXPECT_EQ(opened->WindowPosition(kDefault), BPoint(10, 20));
}

TEST_F(JobFileTest, WindowPositionOfTheWrongSizeGivesTheDefault)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const BPoint kDefault(100, 100);
	VorlaSynthesisJob job(false);
	entry_ref ref = Ref("a.job");
	ASSERT_EQ(job.Save(&ref), B_OK);

	// Sizes of the value behind the tag, all short of the 8 bytes a point needs.
	const size_t kSizes[] = { 0, 4, 7 };
	for (size_t size : kSizes) {
		std::string raw = "BPNT" + std::string(size, '\x01');
		ASSERT_EQ(setxattr(Path("a.job").c_str(), "user.VoWindowPosition",
			raw.data(), raw.size(), 0), 0);
		EXPECT_EQ(job.WindowPosition(kDefault), kDefault) << size;
	}

	// Longer than eight bytes: the first eight are the point.
	float coordinates[3] = { 1, 2, 3 };
	std::string raw = "BPNT" + std::string((const char*)coordinates, 12);
	ASSERT_EQ(setxattr(Path("a.job").c_str(), "user.VoWindowPosition",
		raw.data(), raw.size(), 0), 0);
	EXPECT_EQ(job.WindowPosition(kDefault), BPoint(1, 2));
}

TEST_F(JobFileTest, WindowWidthIsRecordedBesideThePositionAndCanGo)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const float kDefault = 0;
	VorlaSynthesisJob job(true);
	// Like the position, a width noted before there is a file is dropped.
	job.NoteWindowWidth(700);
	EXPECT_EQ(job.WindowWidth(kDefault), kDefault);

	entry_ref ref = Ref("a.job");
	ASSERT_EQ(job.Save(&ref), B_OK);
	job.NoteWindowPosition(BPoint(10, 20));
	// A file from before widths were recorded: the default.
	EXPECT_EQ(job.WindowWidth(kDefault), kDefault);

	job.NoteWindowWidth(640.5);
	EXPECT_EQ(job.WindowWidth(kDefault), 640.5);
	// "FLOT" and one 4-byte float. 640.5 is exact in single precision, so the comparisons can be
	// exact too.
	std::string raw = Attributes(Path("a.job"))["user.VoWindowWidth"];
	ASSERT_EQ(raw.size(), 8u);
	EXPECT_EQ(raw.substr(0, 4), "FLOT");
	float width;
	memcpy(&width, raw.data() + 4, 4);
	EXPECT_EQ(width, 640.5f);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	opened->SetEntry(ref);
	EXPECT_EQ(opened->WindowWidth(kDefault), 640.5);

	// No width given any more: the attribute goes, the position stays.
	job.NoteWindowWidth(0);
	EXPECT_EQ(Attributes(Path("a.job")).count("user.VoWindowWidth"), 0u);
	EXPECT_EQ(job.WindowWidth(kDefault), kDefault);
	EXPECT_EQ(job.WindowPosition(BPoint()), BPoint(10, 20));
}

TEST_F(JobFileTest, AWindowWidthThatIsNoWidthGivesTheDefault)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const float kDefault = 0;
	VorlaSynthesisJob job(false);
	entry_ref ref = Ref("a.job");
	ASSERT_EQ(job.Save(&ref), B_OK);

	// Named so that their raw bytes can be copied behind the tag. The last three cases have the
	// right size, so only a check of the value itself can turn them down.
	const float kNan = NAN;
	const float kNegative = -300;
	const float kZero = 0;
	const struct {
		const char*	label;
		std::string	raw;
	} kCases[] = {
		{ "too short", "FLOT" + std::string(2, '\x01') },
		{ "not a number", "FLOT" + std::string((const char*)&kNan, 4) },
		{ "negative", "FLOT" + std::string((const char*)&kNegative, 4) },
		{ "zero", "FLOT" + std::string((const char*)&kZero, 4) },
	};
	for (const auto& c : kCases) {
		ASSERT_EQ(setxattr(Path("a.job").c_str(), "user.VoWindowWidth",
			c.raw.data(), c.raw.size(), 0), 0);
		EXPECT_EQ(job.WindowWidth(kDefault), kDefault) << c.label;
	}
}

TEST_F(JobFileTest, SaveKeepsPermissionsAndEveryAttribute)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	// Neither what a usual umask gives a new file nor a private 0600, so a mode that was not
	// carried over shows.
	ASSERT_EQ(chmod(Path("a.job").c_str(), 0640), 0);
	// An attribute that is not in the kit's typed form.
	ASSERT_EQ(setxattr(Path("a.job").c_str(), "user.desktop.comment",
		"my song", 7, 0), 0);
	std::map<std::string, std::string> before = Attributes(Path("a.job"));
	// The inode number tells how the save worked. The old file still exists while its replacement
	// is written, so the two cannot share a number: a different one means replaced, the same one
	// written in place.
	struct stat oldStat;
	ASSERT_EQ(stat(Path("a.job").c_str(), &oldStat), 0);

	job->SetFilename(0, "new.orc");
	ASSERT_EQ(job->Save(NULL), B_OK);

	EXPECT_EQ(Attributes(Path("a.job")), before);
	struct stat newStat;
	ASSERT_EQ(stat(Path("a.job").c_str(), &newStat), 0);
	EXPECT_EQ(newStat.st_mode & 07777, 0640u);
	// Replaced, not rewritten.
	EXPECT_NE(newStat.st_ino, oldStat.st_ino);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "new.orc");
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
}

TEST_F(JobFileTest, NewFileGetsTheUmasksPermissions)
{
	const mode_t kMasks[] = { 022, 077, 0 };
	for (mode_t mask : kMasks) {
		// The mask belongs to the whole process. It is put back straight after the save, before
		// any assertion can leave the test.
		mode_t previous = umask(mask);
		VorlaSynthesisJob job(false);
		// The mask appears in decimal: 022 gives "new18.job" and 077 "new63.job".
		std::string leaf = "new" + std::to_string(mask) + ".job";
		entry_ref ref = Ref(leaf.c_str());
		status_t status = job.Save(&ref);
		umask(previous);
		ASSERT_EQ(status, B_OK);
		struct stat st;
		ASSERT_EQ(stat(Path(leaf.c_str()).c_str(), &st), 0);
		// 0666 without the mask's bits: 022 gives 0644, 077 gives 0600 and 0 gives 0666. A
		// temporary file's private mode must not stay on a new job file.
		EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
	}
}

TEST_F(JobFileTest, SaveKeepsTheOwnerWhenRootSavesAnotherUsersFile)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "only root can give a file away";
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	// The replacement is a new file and would belong to root, who creates it, unless the save
	// gives it back to the old owner.
	ASSERT_EQ(chown(Path("a.job").c_str(), 65534, 65534), 0);
	job->SetFilename(0, "new.orc");
	ASSERT_EQ(job->Save(NULL), B_OK);
	struct stat st;
	ASSERT_EQ(stat(Path("a.job").c_str(), &st), 0);
	EXPECT_EQ(st.st_uid, 65534u);
	EXPECT_EQ(st.st_gid, 65534u);
}


// Each way a save can fail after the temporary file exists; the old file
// must stay byte for byte, with its attributes, and nothing may be left.
struct FaultCase {
	const char*	name;
	// Called just before the save under test. A plain function pointer, so the lambdas in the
	// table can capture nothing.
	void		(*arm)();
	// What Save itself must return: the cause is passed on, not a general error.
	status_t	expected;
};

void
PrintTo(const FaultCase& test, std::ostream* out)
{
	*out << test.name;
}

// The job saved here takes 262 bytes (the 246 of a new one, and 8 more for each of its two names),
// so a budget of 100 stops in the middle of the content. The later cases fail once the content is
// written or while attributes are.
const FaultCase kFaultCases[] = {
	{ "DiskFullAtOnce", [] { BPrivate::storage_fail_writes_after(0); },
		B_DEVICE_FULL },
	{ "DiskFullHalfway", [] { BPrivate::storage_fail_writes_after(100); },
		B_DEVICE_FULL },
	{ "SyncFails", [] { BPrivate::storage_fail_syncs(B_IO_ERROR); },
		B_IO_ERROR },
	{ "RenameFails", [] { BPrivate::storage_fail_renames(B_IO_ERROR); },
		B_IO_ERROR },
	{ "AttributeWritesFail",
		[] { BPrivate::storage_fail_attr_writes(B_DEVICE_FULL); },
		B_DEVICE_FULL },
};

class SaveFaultTest : public JobFileTest,
	public testing::WithParamInterface<FaultCase> {
};

TEST_P(SaveFaultTest, OldFileSurvivesIntact)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	std::string contents = Contents(Path("a.job"));
	std::map<std::string, std::string> attributes = Attributes(Path("a.job"));
	struct stat before;
	ASSERT_EQ(stat(Path("a.job").c_str(), &before), 0);

	job->SetFilename(0, "new.orc");
	// Armed only now, because SavedJob has to save and write attributes itself.
	GetParam().arm();
	EXPECT_EQ(job->Save(NULL), GetParam().expected);
	BPrivate::storage_clear_faults();

	EXPECT_EQ(Contents(Path("a.job")), contents);
	EXPECT_EQ(Attributes(Path("a.job")), attributes);
	struct stat after;
	ASSERT_EQ(stat(Path("a.job").c_str(), &after), 0);
	// The same inode: the old file was not replaced and then restored, it stayed where it was.
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
	EXPECT_EQ(job->WindowPosition(BPoint(0, 0)), BPoint(120, 80));

	// And the next save goes through.
	ASSERT_EQ(job->Save(NULL), B_OK);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "new.orc");
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, testing::ValuesIn(kFaultCases),
	[](const testing::TestParamInfo<FaultCase>& info) {
		return std::string(info.param.name);
	});

TEST_F(JobFileTest, FileSizeLimitLeavesTheOldFileIntact)
{
	// RLIMIT_FSIZE binds root as well; set in a child so that the test
	// process keeps its own limits.
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	// The save does not need the old file to be a job. 5000 known bytes make any change plain to
	// see.
	WriteFile(Path("a.job"), std::string(5000, 'o'));
	std::string contents = Contents(Path("a.job"));

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// Passing the limit raises SIGXFSZ, which would end the child; ignored, the write fails
		// with an error the save can handle. 64 bytes are less than any synthesis job with its
		// slots takes.
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = { 64, 64 };
		if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
			_exit(3);
		job->SetFilename(0, "new.orc");
		// _exit keeps the child from running the parent's clean-up and test reporting. 0 means the
		// save failed as it should, 1 that it went through, 3 that no limit could be set.
		_exit(job->Save(NULL) != B_OK ? 0 : 1);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status)) << status;
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail";

	EXPECT_EQ(Contents(Path("a.job")), contents);
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
}

TEST_F(JobFileTest, SavingThroughASymbolicLinkReplacesItsTarget)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	std::unique_ptr<VorlaSynthesisJob> target(SavedJob("target.job"));
	ASSERT_EQ(chmod(Path("target.job").c_str(), 0600), 0);
	std::map<std::string, std::string> attributes
		= Attributes(Path("target.job"));
	ASSERT_EQ(symlink("target.job", Path("link.job").c_str()), 0);

	VorlaSynthesisJob job(false);
	job.SetFilename(0, "through the link");
	entry_ref link = Ref("link.job");
	ASSERT_EQ(job.Save(&link), B_OK);
	// The job stays with the link's name, though the content goes to the target.
	EXPECT_TRUE(job.GetEntry() == link);

	struct stat st;
	ASSERT_EQ(lstat(Path("link.job").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	char linked[256] = {};
	// readlink adds no NUL; the zeroed buffer and the byte held back supply it.
	ASSERT_GT(readlink(Path("link.job").c_str(), linked, sizeof(linked) - 1), 0);
	EXPECT_STREQ(linked, "target.job");

	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("target.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "through the link");
	// Attributes and mode are those the target had before, not the link's or a new file's.
	EXPECT_EQ(Attributes(Path("target.job")), attributes);
	ASSERT_EQ(stat(Path("target.job").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0600u);
	EXPECT_EQ(Entries(), (std::set<std::string>{ "link.job", "target.job" }));
}

TEST_F(JobFileTest, SavingThroughADanglingLinkCreatesItsTarget)
{
	// The target does not exist yet, so there is no old file to take mode or attributes from. The
	// link must survive and the file appear under the name it points to.
	ASSERT_EQ(symlink("missing.job", Path("link.job").c_str()), 0);
	VorlaPVAnalysisJob job(false, 4, 7);
	entry_ref link = Ref("link.job");
	ASSERT_EQ(job.Save(&link), B_OK);
	struct stat st;
	ASSERT_EQ(lstat(Path("link.job").c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	EXPECT_NE(Open(Path("missing.job")), nullptr);
}

// Replaced like any other file, as the desktop's own save routines do: the
// name saved to gets the new job, its other names keep the old one.
TEST_F(JobFileTest, FileWithOtherHardLinksIsReplacedUnderTheNameSaved)
{
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	ASSERT_EQ(link(Path("a.job").c_str(), Path("b.job").c_str()), 0);
	// The second name leads to the same inode until the save; read through it, the old content
	// shows whether that inode was written to.
	std::string old = Contents(Path("b.job"));
	struct stat before;
	ASSERT_EQ(stat(Path("a.job").c_str(), &before), 0);

	job->SetFilename(0, "shared.orc");
	ASSERT_EQ(job->Save(NULL), B_OK);

	struct stat a, b;
	ASSERT_EQ(stat(Path("a.job").c_str(), &a), 0);
	ASSERT_EQ(stat(Path("b.job").c_str(), &b), 0);
	EXPECT_NE(a.st_ino, before.st_ino);
	EXPECT_EQ(b.st_ino, before.st_ino);
	// One link only: the new file is known by the saved name alone, while b.job keeps the old
	// inode.
	EXPECT_EQ(a.st_nlink, 1u);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "shared.orc");
	EXPECT_EQ(Contents(Path("b.job")), old);
	if (XattrsSupported()) {
		// The old inode still has its attributes, so they can be compared directly with the ones
		// copied to the new file.
		EXPECT_EQ(Attributes(Path("a.job")), Attributes(Path("b.job")));
	}
	EXPECT_EQ(Entries(), (std::set<std::string>{ "a.job", "b.job" }));
}

TEST_F(JobFileTest, DirectoryThatTakesNoNewFileIsWrittenInPlace)
{
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	struct stat before;
	ASSERT_EQ(stat(Path("a.job").c_str(), &before), 0);

	// Root ignores permissions, so the save runs in a child that drops to
	// an ordinary user owning the file but unable to write the directory.
	const bool root = geteuid() == 0;
	const uid_t kNobody = 65534;
	if (root) {
		ASSERT_EQ(chown(Path("a.job").c_str(), kNobody, kNobody), 0);
		ASSERT_EQ(chown(fDirectory.c_str(), kNobody, kNobody), 0);
	}
	ASSERT_EQ(chmod(Path("a.job").c_str(), 0644), 0);
	ASSERT_EQ(chmod(fDirectory.c_str(), 0555), 0);

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// The group goes first: once the user is no longer root, changing the group is not
		// allowed.
		if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
			_exit(3);
		// The directory really refuses a new file now.
		std::string probe = fDirectory + "/probe";
		// The permission may not bind everywhere, so it is tried. Exit 4 makes the parent skip the
		// test instead of passing it for the wrong reason.
		int fd = open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
		if (fd >= 0)
			_exit(4);
		job->SetFilename(0, "in place.orc");
		_exit(job->Save(NULL) == B_OK ? 0 : 1);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	// Before the assertions, so that the directory is usable again even if one of them ends the
	// test.
	chmod(fDirectory.c_str(), 0755);
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 3 || WEXITSTATUS(status) == 4)
		GTEST_SKIP() << "cannot make a directory refuse new files here";
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";

	struct stat after;
	ASSERT_EQ(stat(Path("a.job").c_str(), &after), 0);
	// With no new file possible beside it, the old inode itself must hold the new job.
	EXPECT_EQ(after.st_ino, before.st_ino);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "in place.orc");
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
}

// Where replacing the file would lose something, an ordinary user's save
// writes it in place. Set up as root, saved as nobody.
struct InPlaceCase {
	const char*	name;
	// The directory belongs to nobody in each case, so its mode alone decides whether the saver
	// can create a file in it.
	uid_t		fileOwner;
	gid_t		fileGroup;
	mode_t		fileMode;
	mode_t		directoryMode;
};

void
PrintTo(const InPlaceCase& test, std::ostream* out)
{
	*out << test.name;
}

// The usual number for the user and the group "nobody", used for both. setgid takes it as well as
// setuid.
const uid_t kNobody = 65534;

// In the second case the file is writable through its group, but a replacement made by nobody
// could not belong to root. In the third the saver may write but not read, so it could not copy
// the attributes to a new file.
const InPlaceCase kInPlaceCases[] = {
	{ "DirectoryTakesNoNewFile", kNobody, kNobody, 0644, 0555 },
	{ "FileOfAnotherOwner", 0, kNobody, 0664, 0755 },
	{ "FileNotReadable", kNobody, kNobody, 0200, 0755 },
};

class InPlaceTest : public JobFileTest,
	public testing::WithParamInterface<InPlaceCase> {
};

TEST_P(InPlaceTest, SavesWithoutReplacingTheFile)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to set up another user's files";
	const InPlaceCase& test = GetParam();
	// Made and saved as root before ownership and modes are changed, since the setup itself needs
	// full access.
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	ASSERT_EQ(chown(Path("a.job").c_str(), test.fileOwner, test.fileGroup), 0);
	ASSERT_EQ(chmod(Path("a.job").c_str(), test.fileMode), 0);
	ASSERT_EQ(chown(fDirectory.c_str(), kNobody, kNobody), 0);
	ASSERT_EQ(chmod(fDirectory.c_str(), test.directoryMode), 0);
	struct stat before;
	ASSERT_EQ(stat(Path("a.job").c_str(), &before), 0);

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
			_exit(3);
		job->SetFilename(0, "in place.orc");
		_exit(job->Save(NULL) == B_OK ? 0 : 1);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	chmod(fDirectory.c_str(), 0755);
	ASSERT_TRUE(WIFEXITED(status));
	if (WEXITSTATUS(status) == 3)
		GTEST_SKIP() << "cannot become another user here";
	EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed";

	struct stat after;
	ASSERT_EQ(stat(Path("a.job").c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	// Owner and mode are exactly those set up, which a replacement made by nobody would have lost.
	EXPECT_EQ(after.st_uid, test.fileOwner);
	EXPECT_EQ(after.st_mode & 07777, test.fileMode);
	// Read back as root, who can read even the file of mode 0200.
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "in place.orc");
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlaceTest, testing::ValuesIn(kInPlaceCases),
	[](const testing::TestParamInfo<InPlaceCase>& info) {
		return std::string(info.param.name);
	});

TEST_F(JobFileTest, SaveRefusesWhatIsNotARegularFile)
{
	ASSERT_EQ(mkdir(Path("folder.job").c_str(), 0755), 0);
	// Opening a FIFO to write waits for a reader, so a save that did not check the type first
	// could hang here; one that renamed over it would leave a regular file, which the check below
	// rules out.
	ASSERT_EQ(mkfifo(Path("fifo.job").c_str(), 0644), 0);
	VorlaSynthesisJob job(false);
	entry_ref folder = Ref("folder.job");
	EXPECT_NE(job.Save(&folder), B_OK);
	entry_ref fifo = Ref("fifo.job");
	EXPECT_NE(job.Save(&fifo), B_OK);
	struct stat st;
	ASSERT_EQ(lstat(Path("fifo.job").c_str(), &st), 0);
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	EXPECT_EQ(Entries(), (std::set<std::string>{ "fifo.job", "folder.job" }));
}

// The POSIX access list granting `user` read access to a file of mode 0640,
// in the kernel's xattr form (version 2, entries sorted by tag).
std::string
access_list_granting(uint32 user)
{
	// The permissions are the usual bits, 4 to read and 2 to write. The list must agree with mode
	// 0640: 6 for the owner, 4 for the mask, which shows as the group's bits, and 0 for others.
	struct Entry {
		uint16 tag;
		uint16 permissions;
		uint32 id;
	};
	// The id of an entry that names no particular user or group.
	const uint32 kUndefined = 0xFFFFFFFF;
	const Entry kEntries[] = {
		{ 0x01, 6, kUndefined },	// owner
		{ 0x02, 4, user },
		{ 0x04, 4, kUndefined },	// owning group
		{ 0x10, 4, kUndefined },	// mask
		{ 0x20, 0, kUndefined },	// others
	};
	// Appended member by member, so no padding of the struct can slip in: 4 bytes of version and
	// five entries of 8, 44 in all.
	std::string bytes;
	uint32 version = 2;
	bytes.append((const char*)&version, 4);
	for (const Entry& entry : kEntries) {
		bytes.append((const char*)&entry.tag, 2);
		bytes.append((const char*)&entry.permissions, 2);
		bytes.append((const char*)&entry.id, 4);
	}
	return bytes;
}

// Runs `work` in a child as nobody; its exit status, or -1 if it could not
// become nobody.
int
as_nobody(const std::function<int()>& work)
{
	// The result of `work` must be from 0 to 254, as 255 marks the failed change of user. -2 means
	// that the fork or the wait failed or that the child was killed. The child works on a copy of
	// memory: only what it does to files reaches the test.
	pid_t child = fork();
	if (child < 0)
		return -2;
	if (child == 0) {
		if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
			_exit(255);
		_exit(work());
	}
	int status;
	if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
		return -2;
	return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(JobFileTest, SaveKeepsTheAccessListAndForeignAttributesByteForByte)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	const std::string path = Path("a.job");
	ASSERT_EQ(chmod(path.c_str(), 0640), 0);

	// Other programs' attributes, none of them in the kit's typed form.
	const std::pair<const char*, std::string> kForeign[] = {
		{ "user.short", "ab" },
		{ "user.empty", "" },
		{ "user.binary", std::string("\0\xff\x01", 3) },
		{ "user.xdg.comment", "my song" },
	};
	for (const auto& attribute : kForeign) {
		ASSERT_EQ(setxattr(path.c_str(), attribute.first,
			attribute.second.data(), attribute.second.size(), 0), 0)
			<< attribute.first;
	}
	const std::string acl = access_list_granting(kNobody);
	// Some file systems take no access lists; the test then goes on with the other attributes.
	const bool haveAcl = setxattr(path.c_str(), "system.posix_acl_access",
		acl.data(), acl.size(), 0) == 0;
	// Taken after everything is set, so the access list, where there is one, is compared byte for
	// byte with the rest.
	std::map<std::string, std::string> before = Attributes(path);
	struct stat oldStat;
	ASSERT_EQ(stat(path.c_str(), &oldStat), 0);

	job->SetFilename(0, "new.orc");
	ASSERT_EQ(job->Save(NULL), B_OK);

	EXPECT_EQ(Attributes(path), before);
	struct stat newStat;
	ASSERT_EQ(stat(path.c_str(), &newStat), 0);
	EXPECT_NE(newStat.st_ino, oldStat.st_ino) << "not replaced";
	EXPECT_EQ(newStat.st_mode & 07777, 0640u);
	std::unique_ptr<VorlaAbstractJob> opened = Open(path);
	ASSERT_NE(opened, nullptr);
	EXPECT_STREQ(opened->Filename(0), "new.orc");

	if (!haveAcl || geteuid() != 0)
		return;
	// The user the list grants access can still read the file.
	int read = as_nobody([&] {
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
		return fd >= 0 ? 0 : 1;
	});
	if (read != -1) {
		EXPECT_EQ(read, 0) << "the access list was lost";
	}
}

// Written in place, a write that fails after the old bytes began to change
// puts them back from the copy beside the file, and the copy goes.
TEST_F(JobFileTest, FailedWriteInPlacePutsTheOldContentBack)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to set up another user's file";
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	// Owned by root and writable through the group: the combination that makes nobody's save write
	// in place.
	ASSERT_EQ(chown(Path("a.job").c_str(), 0, kNobody), 0);
	ASSERT_EQ(chmod(Path("a.job").c_str(), 0664), 0);
	ASSERT_EQ(chown(fDirectory.c_str(), kNobody, kNobody), 0);
	const std::string contents = Contents(Path("a.job"));
	const std::map<std::string, std::string> attributes
		= Attributes(Path("a.job"));

	job->SetFilename(0, "in place.orc");
	// The fault is armed inside the child and ends with it, so the parent's storage calls stay
	// unaffected. For an old file of 262 bytes the budget is 362.
	int result = as_nobody([&] {
		// The copy takes the old file's size; the file itself fails after
		// 100 bytes of the new content.
		BPrivate::storage_fail_writes_after(contents.size() + 100, B_IO_ERROR);
		return job->Save(NULL) == B_IO_ERROR ? 0 : 1;
	});
	if (result == -1)
		GTEST_SKIP() << "cannot become another user here";
	EXPECT_EQ(result, 0) << "the save did not fail as armed";

	EXPECT_TRUE(Contents(Path("a.job")) == contents) << "the old job is lost";
	EXPECT_EQ(Attributes(Path("a.job")), attributes);
	EXPECT_EQ(Entries(), std::set<std::string>{ "a.job" });
}

TEST_F(JobFileTest, NextSaveRemovesStaleTemporariesOfItsOwnFileOnly)
{
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	// A temporary's name is a dot, the file's name, ".vo-" and twelve lowercase hexadecimal
	// digits. These two fit and nobody holds them.
	const char* const kStale[] = { ".a.job.vo-0123456789ab",
		".a.job.vo-ffffffffffff" };
	// After the locked one, each name breaks the pattern in one way: too few digits, capital
	// letters, another file's name, no leading dot.
	const char* const kKept[] = {
		".a.job.vo-00000000beef",	// held by a save under way
		".a.job.vo-0123",
		".a.job.vo-0123456789AB",
		".b.job.vo-0123456789ab",
		"a.job.vo-0123456789ab",
	};
	for (const char* name : kStale)
		WriteFile(Path(name), "left by a killed save");
	for (const char* name : kKept)
		WriteFile(Path(name), "not ours to remove");
	// The lock belongs to this open descriptor and conflicts with one taken through another, even
	// in the same process. It must stay open until the save is done.
	int busy = open(Path(kKept[0]).c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(busy, 0);
	ASSERT_EQ(flock(busy, LOCK_EX), 0);
	// Names that fit the pattern but belong to a directory and a symbolic link: the clean-up may
	// remove regular files only.
	ASSERT_EQ(mkdir(Path(".a.job.vo-aaaaaaaaaaaa").c_str(), 0755), 0);
	ASSERT_EQ(symlink("a.job", Path(".a.job.vo-bbbbbbbbbbbb").c_str()), 0);

	job->SetFilename(0, "new.orc");
	ASSERT_EQ(job->Save(NULL), B_OK);
	close(busy);

	std::set<std::string> expected = { "a.job", ".a.job.vo-aaaaaaaaaaaa",
		".a.job.vo-bbbbbbbbbbbb" };
	expected.insert(std::begin(kKept), std::end(kKept));
	EXPECT_EQ(Entries(), expected);
	EXPECT_EQ(Contents(Path(kKept[1])), "not ours to remove");
}


// A save killed at random moments never leaves a torn file: the file reads
// as the old job or the new one, or (written in place) a synced copy of the
// old one lies beside it.
struct KillCase {
	const char*	name;
	// Whether the saver is another user who must write in place; this decides if a torn file is
	// acceptable with a whole copy beside it.
	bool		inPlace;
};

void
PrintTo(const KillCase& test, std::ostream* out)
{
	*out << test.name;
}

const KillCase kKillCases[] = {
	{ "HardLinkedFileReplaced", false },
	{ "FileOfAnotherOwnerInPlace", true },
};

class KilledSaveTest : public JobFileTest,
	public testing::WithParamInterface<KillCase> {
protected:
	// 50 MB in one slot make a save last long enough for a kill to fall in the middle of it.
	static const size_t kBigSlot = 50 * 1024 * 1024;

	// Only sets the entry and writes nothing; the caller saves and owns the job. The fill letter
	// differs between the two versions, the length does not.
	static VorlaSynthesisJob* BigJob(const char* first, char fill,
		const entry_ref& ref)
	{
		VorlaSynthesisJob* job = new VorlaSynthesisJob(false);
		job->SetEntry(ref);
		job->SetFilename(0, first);
		job->SetFilename(1, std::string(kBigSlot, fill).c_str());
		return job;
	}

	// Either version, whole.
	static bool IsAVersion(const std::string& path)
	{
		// A file cut short fails to open or has a second name of the wrong length. The first name
		// then says which version it is, and either will do.
		std::unique_ptr<VorlaAbstractJob> opened = Open(path);
		if (opened == nullptr || strlen(opened->Filename(1)) != kBigSlot)
			return false;
		return strcmp(opened->Filename(0), "old.orc") == 0
			|| strcmp(opened->Filename(0), "new.orc") == 0;
	}

	bool CopyBesideIsAVersion() const
	{
		for (const std::string& name : Entries()) {
			// The ten characters that begin the name of each copy or temporary of a.job. One whole
			// version among them is enough.
			if (name.compare(0, 10, ".a.job.vo-") == 0
				&& IsAVersion(Path(name.c_str())))
				return true;
		}
		return false;
	}

	// A child that saves the two versions in turn until it is killed.
	pid_t StartSaving(VorlaAbstractJob& one, VorlaAbstractJob& other,
		bool asNobody)
	{
		// Both ends close on exec. The child sends one byte when it is ready to save, so the delay
		// before the kill is not spent on the fork or the change of user.
		int ready[2];
		if (pipe2(ready, O_CLOEXEC) != 0)
			return -1;
		pid_t child = fork();
		if (child == 0) {
			close(ready[0]);
			if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
				_exit(3);
			char byte = 'r';
			if (write(ready[1], &byte, 1) != 1)
				_exit(4);
			// Has no end of its own; the caller must kill and reap the child. Alternating the
			// versions means that the content differs from the file's at each save.
			for (;;) {
				one.Save(NULL);
				other.Save(NULL);
			}
		}
		// The parent gives up its write end first. If the child dies before sending the byte, the
		// read then ends at once instead of waiting for good.
		close(ready[1]);
		char byte = 0;
		ssize_t got = child > 0 ? read(ready[0], &byte, 1) : -1;
		close(ready[0]);
		// Either the fork failed or the child did not get as far as saving. A child that exists is
		// killed and reaped here, so -1 leaves nothing running.
		if (got != 1) {
			if (child > 0) {
				kill(child, SIGKILL);
				waitpid(child, NULL, 0);
			}
			return -1;
		}
		return child;
	}
};

TEST_P(KilledSaveTest, NeverLeavesOnlyATornFile)
{
	const bool inPlace = GetParam().inPlace;
	if (inPlace && geteuid() != 0)
		GTEST_SKIP() << "needs root to set up another user's file";
	entry_ref ref = Ref("a.job");
	std::unique_ptr<VorlaSynthesisJob> oldJob(BigJob("old.orc", 'o', ref));
	std::unique_ptr<VorlaSynthesisJob> newJob(BigJob("new.orc", 'n', ref));

	// How long one save takes sets the span the kills fall in; nothing is
	// asserted about it.
	auto start = std::chrono::steady_clock::now();
	ASSERT_EQ(oldJob->Save(NULL), B_OK);
	auto span = std::chrono::duration_cast<std::chrono::microseconds>(
		std::chrono::steady_clock::now() - start).count();
	// The second name keeps hold of the first inode. When the file is replaced, nothing may write
	// to that inode again.
	ASSERT_EQ(link(Path("a.job").c_str(), Path("b.job").c_str()), 0);
	const std::string other = Contents(Path("b.job"));
	struct stat otherBefore;
	ASSERT_EQ(stat(Path("b.job").c_str(), &otherBefore), 0);
	if (inPlace) {
		ASSERT_EQ(chown(Path("a.job").c_str(), 0, kNobody), 0);
		ASSERT_EQ(chmod(Path("a.job").c_str(), 0664), 0);
		ASSERT_EQ(chown(fDirectory.c_str(), kNobody, kNobody), 0);
	}

	std::random_device device;
	// Drawn anew for each run and printed on failure, so that the same delays can be tried again.
	const unsigned seed = device();
	std::mt19937 random(seed);
	// From 0 to one and a half saves and a millisecond: for a save of 200000 microseconds, up to
	// 301000. Kills thus fall in the first save or in the one after it.
	std::uniform_int_distribution<long> moment(0, 3 * span / 2 + 1000);
	// The directory is not tidied between rounds, so each save also meets what the last kill left.
	for (int kill_number = 0; kill_number < 50; kill_number++) {
		pid_t child = StartSaving(*newJob, *oldJob, inPlace);
		ASSERT_GT(child, 0);
		usleep(moment(random));
		ASSERT_EQ(kill(child, SIGKILL), 0);
		int status;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
			GTEST_SKIP() << "cannot become another user here";
		// The child must have died by the signal; an exit of its own would mean that it was not
		// saving when killed.
		ASSERT_TRUE(WIFSIGNALED(status)) << status;

		bool whole = IsAVersion(Path("a.job"));
		// Written in place the file itself may be torn, but then the synced copy must be whole. A
		// replaced file has no such excuse.
		if (!whole && inPlace)
			whole = CopyBesideIsAVersion();
		ASSERT_TRUE(whole) << "torn by kill " << kill_number << ", seed "
			<< seed;
		struct stat otherAfter;
		ASSERT_EQ(stat(Path("b.job").c_str(), &otherAfter), 0);
		if (!inPlace) {
			// The time of the last write is cheap to check in each round; the 50 MB of content are
			// compared once, after the loop.
			ASSERT_EQ(otherAfter.st_mtim.tv_nsec, otherBefore.st_mtim.tv_nsec)
				<< "the other name was written, kill " << kill_number;
			ASSERT_EQ(otherAfter.st_mtim.tv_sec, otherBefore.st_mtim.tv_sec);
		}
	}
	if (!inPlace) {
		EXPECT_TRUE(Contents(Path("b.job")) == other) << "the other name changed";
	}

	// What the kills left behind goes with the next save.
	ASSERT_EQ(oldJob->Save(NULL), B_OK);
	EXPECT_TRUE(IsAVersion(Path("a.job")));
	EXPECT_EQ(Entries(), (std::set<std::string>{ "a.job", "b.job" }));
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledSaveTest, testing::ValuesIn(kKillCases),
	[](const testing::TestParamInfo<KillCase>& info) {
		return std::string(info.param.name);
	});


// A save onto a full file system (a small tmpfs mounted over the test's
// directory) fails and leaves the old file and its attributes byte for byte,
// whichever way it writes.
struct FullDiskCase {
	const char*	name;
	// Gives the file a second name, which the saved name must be separable from even when there is
	// no room.
	bool		hardLinked;
	// Saved by nobody, the file owned by root: written in place.
	bool		anotherOwner;
	// And the directory takes no new file: no copy beside it either.
	bool		closedDirectory;
};

void
PrintTo(const FullDiskCase& test, std::ostream* out)
{
	*out << test.name;
}

const FullDiskCase kFullDiskCases[] = {
	{ "Replaced", false, false, false },
	{ "HardLinked", true, false, false },
	{ "InPlaceWithACopy", false, true, false },
	{ "InPlaceWithoutACopy", false, true, true },
};

class FullDiskTest : public JobFileTest,
	public testing::WithParamInterface<FullDiskCase> {
protected:
	void SetUp() override
	{
		// The base makes the directory that the tmpfs is then mounted over.
		JobFileTest::SetUp();
		fMounted = mount("tmpfs", fDirectory.c_str(), "tmpfs", 0,
			"size=1m,mode=0755") == 0;
		// Read at once, before another call can change it. It means something only when the mount
		// failed, and then goes into the skip message.
		fMountError = errno;
	}

	void TearDown() override
	{
		// Unmounted before the base removes the directory, which could not be deleted as a mount
		// point. The detaching form works even if something still has it in use.
		if (fMounted)
			umount2(fDirectory.c_str(), MNT_DETACH);
		JobFileTest::TearDown();
	}

	// Fills the file system; false if it never filled.
	bool Fill()
	{
		int fd = open(Path("filler").c_str(),
			O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (fd < 0)
			return false;
		std::vector<char> chunk(4096, 'f');
		// At most 4096 chunks of 4096 bytes, 16 MB, against a tmpfs of 1 MB, so a file system that
		// does not fill ends the loop instead of running on.
		for (int i = 0; i < 4096; i++) {
			if (write(fd, chunk.data(), chunk.size()) < 0) {
				// Taken before close, which may change errno. Any error other than a full disk
				// counts as not filled.
				bool full = errno == ENOSPC;
				close(fd);
				return full;
			}
		}
		close(fd);
		return false;
	}

	bool fMounted = false;
	int fMountError = 0;
};

TEST_P(FullDiskTest, OldFileAndAttributesStayByteForByte)
{
	const FullDiskCase& test = GetParam();
	if (!fMounted)
		GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(fMountError);
	if (test.anotherOwner && geteuid() != 0)
		GTEST_SKIP() << "needs root to set up another user's file";
	if (!XattrsSupported())
		GTEST_SKIP() << "this tmpfs has no extended attributes";

	// A 6 KB job file with a window position and another program's
	// attribute.
	std::unique_ptr<VorlaSynthesisJob> job(SavedJob("a.job"));
	job->SetFilename(3, std::string(6000, 'o').c_str());
	ASSERT_EQ(job->Save(NULL), B_OK);
	ASSERT_EQ(setxattr(Path("a.job").c_str(), "user.short", "ab", 2, 0), 0);
	if (test.hardLinked) {
		ASSERT_EQ(link(Path("a.job").c_str(), Path("b.job").c_str()), 0);
	}
	if (test.anotherOwner) {
		ASSERT_EQ(chown(Path("a.job").c_str(), 0, kNobody), 0);
		ASSERT_EQ(chmod(Path("a.job").c_str(), 0664), 0);
		ASSERT_EQ(chown(fDirectory.c_str(), kNobody, kNobody), 0);
		if (test.closedDirectory) {
			ASSERT_EQ(chmod(fDirectory.c_str(), 0555), 0);
		}
	}
	// Before the snapshots, so that the filler is among the entries expected afterwards, and after
	// all setup, which needs room itself.
	ASSERT_TRUE(Fill()) << "the tmpfs did not fill";
	const std::string contents = Contents(Path("a.job"));
	const std::map<std::string, std::string> attributes
		= Attributes(Path("a.job"));
	const std::set<std::string> entries = Entries();

	// Far larger than the old 6 KB, so writing over the old file cannot fit in the blocks it
	// already has.
	job->SetFilename(3, std::string(200000, 'n').c_str());
	status_t status;
	if (test.anotherOwner) {
		// The child inherits the changed job and saves it as nobody. The parent's own copy keeps
		// the change too, so the last save below writes the same content.
		int result = as_nobody([&] { return job->Save(NULL) == B_OK ? 0 : 1; });
		if (result == -1)
			GTEST_SKIP() << "cannot become another user here";
		status = result == 0 ? B_OK : B_ERROR;
	} else
		status = job->Save(NULL);
	EXPECT_NE(status, B_OK);

	// Opened again before the checks and the later removal of the filler.
	chmod(fDirectory.c_str(), 0755);
	// Compared whole, not printed: 6 KB of the old job.
	EXPECT_TRUE(Contents(Path("a.job")) == contents) << "the old file changed";
	EXPECT_EQ(Attributes(Path("a.job")), attributes);
	EXPECT_EQ(Entries(), entries);

	// With room again the save goes through.
	ASSERT_EQ(unlink(Path("filler").c_str()), 0);
	// The failed attempt must not have spoiled the job object: it still knows its entry and its
	// long name, and 200000 bytes fit once the filler is gone.
	ASSERT_EQ(job->Save(NULL), B_OK);
	std::unique_ptr<VorlaAbstractJob> opened = Open(Path("a.job"));
	ASSERT_NE(opened, nullptr);
	EXPECT_EQ(strlen(opened->Filename(3)), 200000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest, testing::ValuesIn(kFullDiskCases),
	[](const testing::TestParamInfo<FullDiskCase>& info) {
		return std::string(info.param.name);
	});

}	// namespace
