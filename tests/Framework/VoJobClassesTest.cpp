/*
 * Checks the table of job classes against the jobs it describes: lookup by either name, the
 * factory and rebuild functions of the rows, and the slot labels. The first two tests walk
 * kJobClasses row by row, and the third runs a list of expected labels through the lookup by type.
 * Rebuilding from an archive depends on registered classes, so the factory test calls
 * register_job_classes() before its loop.
 */
#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <Message.h>

#include "VoAbstractJob.h"
#include "VoJobClasses.h"
#include "VoSynthJob.h"

namespace {

TEST(VoJobClassesTest, EveryClassIsFoundByBothNamesInTheTableOrder)
{
	const char* const kTypes[] = { "synthesis", "cv", "hf", "lp", "pv",
		"environment" };
	// This has to stop the test on a mismatch, because the loop below indexes kTypes by the
	// table's count.
	ASSERT_EQ(kJobClassCount, std::size(kTypes));
	for (size_t i = 0; i < kJobClassCount; i++) {
		const JobClassDescriptor& jobClass = kJobClasses[i];
		SCOPED_TRACE(jobClass.className);
		EXPECT_STREQ(jobClass.typeName, kTypes[i]);
		// Comparing addresses proves that the lookup returns the table's own row, not merely one
		// with equal text.
		EXPECT_EQ(find_job_class(jobClass.className), &jobClass);
		EXPECT_EQ(find_job_type(jobClass.typeName), &jobClass);
	}
	// Near misses: both lookups must match exactly, including case and trailing space, must not
	// know the abstract class, and must accept NULL.
	for (const char* name : { (const char*)NULL, "", "Synthesis", "SYNTHESIS",
			"VorlaAbstractJob", "vorlasynthesisjob", "synthesis " }) {
		EXPECT_EQ(find_job_class(name), nullptr) << (name ? name : "NULL");
		EXPECT_EQ(find_job_type(name), nullptr) << (name ? name : "NULL");
	}
}

TEST(VoJobClassesTest, FactoriesMakeDefaultJobsThatArchiveUnderTheirClassName)
{
	register_job_classes();
	for (size_t i = 0; i < kJobClassCount; i++) {
		const JobClassDescriptor& jobClass = kJobClasses[i];
		SCOPED_TRACE(jobClass.className);

		std::unique_ptr<VorlaAbstractJob> job(jobClass.newJob(false));
		ASSERT_NE(job, nullptr);
		EXPECT_STREQ(job->JobClass(), jobClass.jobClass);
		EXPECT_EQ(job->CountFilenames(), jobClass.filenameSlotCount);
		EXPECT_EQ(job->CountNumbers(), jobClass.numberSlotCount);
		EXPECT_EQ(job->GetEntry().name, nullptr);
		// A default job equals the prototype's own New(), apart from its name.
		std::unique_ptr<VorlaAbstractJob> fresh(job->New());
		fresh->SetEntry(entry_ref());
		EXPECT_TRUE(*fresh == *job);

		BMessage archive;
		ASSERT_EQ(job->Archive(&archive), B_OK);
		const char* name = NULL;
		ASSERT_EQ(archive.FindString(VorlaAbstractJob::kClassNameLabel, &name),
			B_OK);
		EXPECT_STREQ(name, jobClass.className);
		// The row's own function is only checked for yielding a job; the comparison by value is
		// made on what instantiate_job() returns.
		std::unique_ptr<BArchivable> direct(jobClass.instantiate(&archive));
		std::unique_ptr<VorlaAbstractJob> rebuilt(instantiate_job(&archive));
		ASSERT_NE(rebuilt, nullptr);
		EXPECT_TRUE(*rebuilt == *job);
		EXPECT_NE(dynamic_cast<VorlaAbstractJob*>(direct.get()), nullptr);

		std::unique_ptr<VorlaAbstractJob> untitled(jobClass.newJob(true));
		ASSERT_NE(untitled->GetEntry().name, nullptr);
		// Nine characters cover the word and its space, so whatever follows the prefix is left
		// open.
		EXPECT_EQ(strncmp(untitled->GetEntry().name, "Untitled ", 9), 0)
			<< untitled->GetEntry().name;
	}
}

TEST(VoJobClassesTest, SlotNamesAreTheEditorWindowsLabels)
{
	const struct {
		const char*	type;
		bool		filename;
		size_t		slot;
		const char*	label;		// NULL: the slot has none
	} kCases[] = {
		{ "synthesis", true, VorlaSynthesisJob::kOrchestraFile, "Orchestra File" },
		{ "synthesis", true, VorlaSynthesisJob::kLineInput, "Line-Oriented Input" },
		{ "synthesis", true, VorlaSynthesisJob::kTranscriptFile, "Transcript" },
		{ "synthesis", true, VorlaSynthesisJob::kMidiOutput, "MIDI Output" },
		{ "synthesis", true, VorlaSynthesisJob::kFilenameCount, NULL },
		{ "synthesis", false, VorlaSynthesisJob::kTempo, "Tempo" },
		{ "synthesis", false, VorlaSynthesisJob::kUnusedNumber, NULL },
		{ "cv", true, 1, "Analysis Output File" },
		{ "cv", false, 3, "Duration" },
		{ "cv", false, 4, NULL },
		{ "hf", false, 9, "Low-Pass Filter Cutoff" },
		{ "hf", true, 3, NULL },
		{ "lp", true, 3, "File Comment" },
		{ "lp", false, 5, "Hop Size" },
		{ "pv", true, 3, "Verbose Output" },
		{ "pv", false, 5, "Window Overlap" },
		{ "pv", false, 6, "Hop Size" },
		{ "environment", true, 0, "SFDIR" },
		{ "environment", true, 2, "SADIR" },
		{ "environment", false, 0, NULL },
	};
	for (const auto& test : kCases) {
		SCOPED_TRACE(std::string(test.type) + (test.filename ? " filename "
			: " number ") + std::to_string(test.slot));
		const JobClassDescriptor* jobClass = find_job_type(test.type);
		ASSERT_NE(jobClass, nullptr);
		const char* label = test.filename
			? job_filename_slot_name(*jobClass, test.slot)
			: job_number_slot_name(*jobClass, test.slot);
		// The label is streamed only when the check fails, and then it is not null.
		if (test.label == NULL)
			EXPECT_EQ(label, nullptr) << label;
		else
			EXPECT_STREQ(label, test.label);
	}
}

}	// namespace
