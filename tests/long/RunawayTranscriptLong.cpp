// A runaway engine: 2.5 GB of lines through the real pseudo-terminal into a
// transcript whose bound (2304 MiB) lies past 2^31 bytes, while another
// window holds an edit nobody saved. The shell stays alive and answers, its
// resident memory grows by at most a quarter of the text beyond the first
// 64 MB, the transcript passes 2 GiB, then keeps its start and its latest
// half with a line saying what went, and the edit is as it was typed.
//
// It takes minutes: `scripts/build long` runs it (CTest labels soak and long,
// which the standard run leaves out). It prints its figures.

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <TextView.h>
#include <Window.h>

#include "RunTestSupport.h"

using namespace runtest;
using ChildProcesses::TemporaryDirectory;

namespace {

const long long kLines = 31000000;
const long long kWidth = 80;
const int64 kBound = (int64)2304 << 20;
const char* const kTitle = "Runaway";



// The view's length and the bytes at [offset, offset + length), read in
// its window's lock.
bool
read_view(BWindow* window, int64 offset, int64 length, int64* total,
	std::string* bytes)
{
	if (window == NULL || !window->Lock())
		return false;
	BTextView* view = dynamic_cast<BTextView*>(window->FindView(kTitle));
	if (view != NULL) {
		*total = view->TextLength64();
		if (bytes != NULL) {
			bytes->assign((size_t)length + 1, '\0');
			view->GetText(offset, length, &(*bytes)[0]);
			bytes->resize(strlen(bytes->c_str()));
		}
	}
	window->Unlock();
	return view != NULL;
}


// Where `part` first stands in the window's text, read in pieces; -1 if
// nowhere.
int64
find_in_view(BWindow* window, const std::string& part)
{
	const int64 kPiece = 1 << 20;
	int64 total = 0;
	std::string bytes;
	for (int64 at = 0; read_view(window, at, kPiece + (int64)part.size(),
			&total, &bytes) && at < total; at += kPiece) {
		size_t found = bytes.find(part);
		if (found != std::string::npos)
			return at + (int64)found;
	}
	return -1;
}


class EditorWindow : public BWindow {
public:
	EditorWindow()
		:
		BWindow(BRect(400, 40, 699, 239), "Unsaved", B_TITLED_WINDOW, 0)
	{
		AddChild(new BTextView(Bounds(), "edit", Bounds().OffsetToCopy(B_ORIGIN),
			B_FOLLOW_ALL_SIDES, 0));
	}

	std::string Edited()
	{
		std::string text;
		if (Lock()) {
			text = static_cast<BTextView*>(FindView("edit"))->Text();
			Unlock();
		}
		return text;
	}
};

}	// namespace


TEST(RunawayTranscriptTest, GigabytesLeaveTheShellAliveWithinItsBoundAndAnEditUntouched)
{
	TemporaryDirectory directory;
	const std::string settings = directory.Path() + "/config";
	mkdir(settings.c_str(), 0700);
	mkdir((settings + "/vorla-shell").c_str(), 0700);
	std::ofstream(settings + "/vorla-shell/settings.ini")
		<< "[Transcript]\nSizeLimit=" << (kBound >> 20) << "M\n";
	setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
	harness::Start();

	EditorWindow* editor = new EditorWindow;
	editor->Show();
	harness::ViewRef edit = harness::FindView(harness::FindWindow("Unsaved"), "edit");
	ASSERT_TRUE(edit);
	std::string typed = "unsaved edit";
	harness::TypeInto(edit, typed);
	ASSERT_TRUE(harness::WaitFor([&] { return editor->Edited() == typed; }));

	OwnerWindow* owner = new OwnerWindow("Owner");
	owner->Show();
	VorlaSynthesisJob job = SynthesisJob(directory, ";dry-run lines "
		+ std::to_string(kLines) + " " + std::to_string(kWidth)
		+ "\n;dry-run print END\n");
	std::ofstream("/proc/self/clear_refs") << "5";
	const long before = ChildProcesses::StatusKilobytes("VmRSS:");
	owner->StartRun(RunOf(job, Environment("", "", ""), kTitle));
	BWindow* run = owner->last;
	ASSERT_TRUE(run != NULL);

	int64 longest = 0;
	int64 length = 0;
	int typedDuring = 0;
	while (owner->finished == 0) {
		snooze(2000000);
		ASSERT_TRUE(read_view(run, 0, 0, &length, NULL))
			<< "the transcript's window does not answer";
		longest = std::max(longest, length);
		// The other window takes what is typed, the display shows it.
		std::string more = " " + std::to_string(++typedDuring);
		harness::TypeInto(edit, more);
		typed += more;
		ASSERT_TRUE(harness::WaitFor([&] {
			return harness::Text(edit) == typed && editor->Edited() == typed;
		})) << "the edit is lost or stuck: " << harness::Text(edit);
		printf("%6.0f MB in the transcript, %6.1f MB resident\n",
			length / 1048576.0, ChildProcesses::StatusKilobytes("VmRSS:") / 1024.0);
		fflush(stdout);
	}
	// Read from the end only: the whole text would be gigabytes of the
	// test's own memory.
	ASSERT_TRUE(harness::WaitFor([&] {
		std::string end;
		return read_view(run, std::max(length - 512, (int64)0), 512, &length,
			&end) && end.find("\nstatus 0 after ") != std::string::npos;
	}, 600000000LL)) << "no outcome";
	harness::WaitUntilIdle(600000000LL);

	const double written = (double)kLines * (kWidth + 1);
	const double grown = (ChildProcesses::StatusKilobytes("VmHWM:") - before) * 1024.0;
	printf("written %.0f MB; the transcript passed %.0f MB; peak resident "
		"memory grew %.1f MB: %.3f MB per MB beyond the first 64 MB\n",
		written / 1048576.0, longest / 1048576.0, grown / 1048576.0,
		grown / (written - 64.0 * 1048576.0));
	EXPECT_LE(grown, 0.25 * (written - 64.0 * 1048576.0));
	EXPECT_GT(longest, (int64)INT32_MAX) << "the text never passed 2 GiB";

	std::string head;
	std::string tail;
	ASSERT_TRUE(read_view(run, 0, 4096, &length, &head));
	EXPECT_LE(length, kBound);
	EXPECT_GT(length, kBound / 2);
	EXPECT_EQ(0u, head.find("$ "));
	EXPECT_NE(std::string::npos, head.find("\nline 1 of " + std::to_string(kLines)));
	ASSERT_TRUE(read_view(run, length - 4096, 4096, &length, &tail));
	EXPECT_NE(std::string::npos, tail.find("\nline " + std::to_string(kLines)
		+ " of " + std::to_string(kLines) + "...")) << tail;
	EXPECT_NE(std::string::npos, tail.find("\nEND\n"));
	int64 marker = find_in_view(run, " lines (");
	ASSERT_GT(marker, 0) << "no line says what was dropped";
	std::string said;
	read_view(run, marker - 16, 80, &length, &said);
	printf("%s\n", said.c_str());
	EXPECT_NE(std::string::npos, said.find(") dropped \u2026\n"));
	EXPECT_LT(marker, kBound / 4 + (1 << 20)) << "the start is not kept";

	EXPECT_EQ(typed, editor->Edited());
	EXPECT_EQ(typed, harness::Text(edit));

	harness::CloseWindowAsUser(harness::FindWindow(kTitle));
	if (owner->Lock())
		owner->Quit();
	if (editor->Lock())
		editor->Quit();
	harness::WaitUntilIdle();
	unlink((settings + "/vorla-shell/settings.ini").c_str());
	rmdir((settings + "/vorla-shell").c_str());
	rmdir(settings.c_str());
}
