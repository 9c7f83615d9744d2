// The width a user gives an editor window is recorded on its job file beside
// its position, and the file opens at that width again, laid out as at any
// other width; a file without one (as every file was before) opens at the
// width of the window's layout.

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <Entry.h>
#include <Screen.h>

#include <harness/JobWindowFixture.h>
#include <harness/ParamLabel.h>

#include "VoCVJob.h"
#include "VoLPJob.h"
#include "VoSynthJob.h"

using namespace harness;

namespace {

const char* const kWidthXattr = "user.VoWindowWidth";

struct Kind {
	const char*	label;
	std::function<VorlaAbstractJob*()> newJob;
	const char*	firstFile;		// the first file-name field
	bool		options;		// with the "Options" box
};

const Kind kKinds[] = {
	{ "Synthesis", [] { return new VorlaSynthesisJob(false); }, "orch",
		true },
	{ "CV", [] {
			return new VorlaCVAnalysisJob(false,
				VorlaCVAnalysisJob::kFilenameCount,
				VorlaCVAnalysisJob::kNumberCount);
		}, "sinp", false },
	{ "LP", [] {
			return new VorlaLPAnalysisJob(false,
				VorlaLPAnalysisJob::kFilenameCount,
				VorlaLPAnalysisJob::kNumberCount);
		}, "sinp", true },
};


class EditorWidthTest : public JobWindowTest,
	public testing::WithParamInterface<Kind> {
protected:
	// A job file of the kind, saved as a program would save it, without a
	// window's width.
	std::string SavedJob()
	{
		std::string path = Directory() + "/a.job";
		std::unique_ptr<VorlaAbstractJob> job(GetParam().newJob());
		BEntry entry(path.c_str());
		entry_ref ref;
		EXPECT_EQ(entry.GetRef(&ref), B_OK);
		EXPECT_EQ(job->Save(&ref), B_OK);
		return path;
	}

	// The width the file records; 0 for none.
	static float RecordedWidth(const std::string& path)
	{
		char raw[8];
		if (getxattr(path.c_str(), kWidthXattr, raw, sizeof(raw))
				!= (ssize_t)sizeof(raw))
			return 0;
		EXPECT_EQ(std::string(raw, 4), "FLOT");
		float width;
		memcpy(&width, raw + 4, sizeof(width));
		return width;
	}

	static void Record(const std::string& path, float width)
	{
		std::string raw = "FLOT" + std::string((const char*)&width, 4);
		ASSERT_EQ(setxattr(path.c_str(), kWidthXattr, raw.data(), raw.size(),
			0), 0);
	}

	// What must hold at any width: the first file's row ends at its chooser,
	// 10 short of its field, the field 2m inside the window's edges, and
	// "Options" m from the right edge.
	void ExpectTheRowsReachTheRightEdge() const
	{
		const float m = JobWindowMargin();
		const BRect background = Geometry(Background());
		ExpectRowEnd(GetParam().firstFile, true);
		EXPECT_EQ(Frame(GetParam().firstFile).right,
			background.Width() - 2 * m);
		if (GetParam().options) {
			EXPECT_EQ(Frame("shop").right, background.Width() - m);
		}
	}

	bool XattrsSupported()
	{
		std::string probe = Directory() + "/probe";
		FILE* file = fopen(probe.c_str(), "w");
		if (file != NULL)
			fclose(file);
		bool supported
			= setxattr(probe.c_str(), "user.probe", "x", 1, 0) == 0;
		unlink(probe.c_str());
		return supported;
	}
};


void
PrintTo(const Kind& kind, std::ostream* out)
{
	*out << kind.label;
}

}	// namespace


TEST_P(EditorWidthTest, AWidthTheUserGivesIsRecordedAndOpensAgain)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const std::string path = SavedJob();
	OpenFile(path);
	const float least = WindowFrame(fRef).Width();
	const float field = Frame(GetParam().firstFile).Width();
	EXPECT_EQ(RecordedWidth(path), 0);

	Widen(230);
	EXPECT_EQ(WindowFrame(fRef).Width(), least + 230);
	EXPECT_EQ(RecordedWidth(path), least + 230);
	Close();
	ASSERT_TRUE(WaitUntilIdle());

	OpenFile(path);
	EXPECT_EQ(WindowFrame(fRef).Width(), least + 230);
	EXPECT_EQ(Frame(GetParam().firstFile).Width(), field + 230);
	ExpectTheRowsReachTheRightEdge();

	// Made as narrow as it can be again, the window records no width.
	Widen(-400);
	EXPECT_EQ(WindowFrame(fRef).Width(), least);
	EXPECT_EQ(RecordedWidth(path), 0);
	ExpectTheRowsReachTheRightEdge();
}


TEST_P(EditorWidthTest, AnUntitledWindowWidenedRecordsItsWidthWhenSaved)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	std::unique_ptr<VorlaAbstractJob> job(GetParam().newJob());
	Open(*job);
	const float least = WindowFrame(fRef).Width();
	Widen(150);
	const std::string path = Directory() + "/b.job";
	SaveAs(path);
	EXPECT_EQ(RecordedWidth(path), least + 150);
}


// What a file records is a wish: the window is never narrower than its
// layout, nor wider than the screen it opens on.
TEST_P(EditorWidthTest, ARecordedWidthOpensWithinTheLayoutAndTheScreen)
{
	if (!XattrsSupported())
		GTEST_SKIP() << "no extended attributes here";
	const std::string path = SavedJob();
	OpenFile(path);
	const float least = WindowFrame(fRef).Width();
	Close();
	ASSERT_TRUE(WaitUntilIdle());

	const float screen = BScreen(B_MAIN_SCREEN_ID).Frame().Width();
	ASSERT_GT(screen, least + 40);
	const struct {
		float	recorded;
		float	opened;
	} kCases[] = {
		{ 10, least },
		{ least - 1, least },
		{ least + 40, least + 40 },
		{ 50000, screen },
	};
	for (const auto& c : kCases) {
		Record(path, c.recorded);
		OpenFile(path);
		EXPECT_EQ(WindowFrame(fRef).Width(), c.opened) << c.recorded;
		ExpectTheRowsReachTheRightEdge();
		Close();
		ASSERT_TRUE(WaitUntilIdle());
	}
}


INSTANTIATE_TEST_SUITE_P(Editors, EditorWidthTest, testing::ValuesIn(kKinds),
	LabelName<Kind>);
