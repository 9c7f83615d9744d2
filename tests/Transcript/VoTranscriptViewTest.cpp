// The transcript view on its own: its buffer, its reader thread and what a
// pulse moves into the text. The view is driven directly, as its window's
// thread would (attach, pulse, detach, destruction), on a pipe it reads.

#include "VoTranscriptView.h"

#include <Font.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>

namespace {

typedef VorlaTranscriptView::Buffer Buffer;

// A view reading the read end of a pipe that the test writes into.
class Feed {
public:
	Feed()
	{
		int ends[2];
		EXPECT_EQ(0, pipe2(ends, O_CLOEXEC));
		fWriteEnd = ends[1];
		fStream = fdopen(ends[0], "r");
		fView = std::make_unique<VorlaTranscriptView>(BRect(0, 0, 399, 299),
			"transcript", fStream, B_FOLLOW_ALL_SIDES, 0);
	}

	~Feed()
	{
		CloseWriteEnd();
		fView.reset();
		fclose(fStream);
	}

	VorlaTranscriptView& View() { return *fView; }
	void DestroyView() { fView.reset(); }

	void Write(const std::string& text)
	{
		ASSERT_EQ((ssize_t)text.size(), write(fWriteEnd, text.data(), text.size()));
	}

	void CloseWriteEnd()
	{
		if (fWriteEnd >= 0)
			close(fWriteEnd);
		fWriteEnd = -1;
	}

	// Pulses until the view holds `length` characters; what it holds then.
	std::string PulseUntilLength(size_t length)
	{
		for (int i = 0; i < 5000 && (size_t)fView->TextLength() < length; i++) {
			fView->Pulse();
			if ((size_t)fView->TextLength() < length)
				usleep(2000);
		}
		return fView->Text();
	}

	// Pulses until the reader has stopped by itself.
	bool PulseUntilStopped()
	{
		for (int i = 0; i < 5000; i++) {
			fView->Pulse();
			if (fView->State() == VorlaTranscriptView::kReaderStopped)
				return true;
			usleep(2000);
		}
		return false;
	}

private:
	int fWriteEnd = -1;
	FILE* fStream = nullptr;
	std::unique_ptr<VorlaTranscriptView> fView;
};

}	// namespace


TEST(TranscriptBufferTest, GrowsToAtLeastDoubleWithRoomToSpare)
{
	const struct {
		std::vector<int32> appends;
		int32 length;
		int32 free;
	} cases[] = {
		{{}, 0, 1024},
		{{1000}, 1000, 24},
		{{1024}, 1024, 0},
		// Grown: the text held, the new text and 1024 more (the larger).
		{{1000, 100}, 1100, 1024},
		{{1025}, 1025, 1024},
		{{5000}, 5000, 1024},
		// Grown: double the capacity (the larger).
		{{1000, 100, 1000, 100}, 2200, 2048},
		{{1024, 1}, 1025, 1024},
	};
	for (const auto& entry : cases) {
		std::string trace;
		for (int32 n : entry.appends)
			trace += std::to_string(n) + " ";
		SCOPED_TRACE(trace);
		Buffer buffer;
		std::string expected;
		for (int32 n : entry.appends) {
			std::string text((size_t)n, (char)('a' + expected.size() % 26));
			buffer += text.c_str();
			expected += text;
		}
		EXPECT_EQ(entry.length, buffer.Length());
		EXPECT_EQ(entry.free, buffer.Free());
		EXPECT_EQ(expected, std::string(buffer.Data(), (size_t)buffer.Length()));
	}
}


TEST(TranscriptBufferTest, FloodOfShortLinesMovesItsStorageRarely)
{
	Buffer buffer;
	std::string line(80, 'x');
	line += '\n';
	int32 moves = 0;
	for (int i = 0; i < 100000; i++) {
		const char* before = buffer.Data();
		buffer += line.c_str();
		if (buffer.Data() != before)
			moves++;
	}
	EXPECT_EQ(8100000, buffer.Length());
	// 1024 doubled 13 times holds 8.1 MB; growing by 1024 at a time would
	// move it thousands of times.
	EXPECT_LE(moves, 14);
}


TEST(TranscriptBufferTest, ClearKeepsTheStorageAndSwapTradesIt)
{
	Buffer buffer;
	buffer += std::string(3000, 'a').c_str();
	int32 capacity = buffer.Length() + buffer.Free();
	const char* storage = buffer.Data();
	buffer.Clear();
	EXPECT_EQ(0, buffer.Length());
	EXPECT_EQ(capacity, buffer.Free());
	buffer += "text\0hidden";
	EXPECT_EQ(storage, buffer.Data());
	EXPECT_EQ("text", std::string(buffer.Data(), (size_t)buffer.Length()));

	Buffer other;
	other.Swap(buffer);
	EXPECT_EQ(storage, other.Data());
	EXPECT_EQ(4, other.Length());
	EXPECT_EQ(0, buffer.Length());
	EXPECT_EQ(1024, buffer.Free());
}


TEST(TranscriptViewTest, WithoutAStreamNothingRuns)
{
	VorlaTranscriptView view(BRect(0, 0, 99, 99), "empty", nullptr,
		B_FOLLOW_ALL_SIDES, 0);
	EXPECT_EQ(VorlaTranscriptView::kReaderStopped, view.State());
	view.AttachedToWindow();
	EXPECT_EQ(VorlaTranscriptView::kReaderStopped, view.State());
	view.Pulse();
	EXPECT_EQ(0, view.TextLength());
	view.DetachedFromWindow();
	EXPECT_EQ(VorlaTranscriptView::kReaderStopped, view.State());
}


TEST(TranscriptViewTest, ReaderWaitsForTheAttachAndTextWaitsForThePulse)
{
	Feed feed;
	EXPECT_EQ(VorlaTranscriptView::kReaderSuspended, feed.View().State());
	feed.Write("first\n");
	usleep(20000);
	feed.View().Pulse();
	EXPECT_EQ(0, feed.View().TextLength()) << "read before the view was attached";

	feed.View().AttachedToWindow();
	EXPECT_EQ(VorlaTranscriptView::kReaderRunning, feed.View().State());
	EXPECT_EQ("first\n", feed.PulseUntilLength(6));
	feed.Write("second\nthird");
	EXPECT_EQ("first\nsecond\nthird", feed.PulseUntilLength(18))
		<< "a last piece without a newline is shown as it is";
	feed.Write("\n");
	EXPECT_EQ("first\nsecond\nthird\n", feed.PulseUntilLength(19));
}


TEST(TranscriptViewTest, NulIsNotShownAndCutsNothingAroundIt)
{
	std::string digits;
	for (int i = 0; i < 3000; i++)
		digits += (char)('0' + i % 10);
	std::string nulAt10 = digits.substr(0, 1500);
	nulAt10[10] = '\0';
	std::string nulAt1030 = digits.substr(0, 1500);
	nulAt1030[1030] = '\0';
	const struct {
		const char* name;
		std::string written;
		std::string shown;
	} cases[] = {
		{"long line whole", digits + "\n", digits + "\n"},
		{"NUL in a line keeps the rest and the newline",
			std::string("before NUL\0after NUL\nnext\n", 26),
			"before NULafter NUL\nnext\n"},
		{"NUL early in a long line", nulAt10 + "\n",
			digits.substr(0, 10) + digits.substr(11, 1489) + "\n"},
		{"NUL past the first 1023 characters", nulAt1030 + "\n" + "next\n",
			digits.substr(0, 1030) + digits.substr(1031, 469) + "\nnext\n"},
		{"NUL at the 1023rd character", std::string(1022, 'a') + std::string(1, '\0')
			+ "bc\n", std::string(1022, 'a') + "bc\n"},
	};
	for (const auto& entry : cases) {
		// The same bytes in one write and one byte at a time: where the reads
		// split them does not change what is shown.
		for (bool byByte : {false, true}) {
			SCOPED_TRACE(std::string(entry.name) + (byByte ? ", byte by byte" : ""));
			Feed feed;
			feed.View().AttachedToWindow();
			if (byByte) {
				for (char c : entry.written)
					feed.Write(std::string(1, c));
			} else
				feed.Write(entry.written);
			feed.CloseWriteEnd();
			ASSERT_TRUE(feed.PulseUntilStopped());
			feed.View().Pulse();
			EXPECT_TRUE(entry.shown == std::string(feed.View().Text()));
			EXPECT_EQ(entry.shown.size(), (size_t)feed.View().TextLength());
		}
	}
}


TEST(TranscriptViewTest, ShowsTheTerminalsTextAndRewritesOnlyTheLastLine)
{
	Feed feed;
	feed.View().AttachedToWindow();
	auto expectShown = [&feed](const std::string& expected) {
		EXPECT_EQ(expected, feed.PulseUntilLength(expected.size()));
	};
	feed.Write("\x1b[31mred\x1b[0m plain\nab\bc\x1b]0;title\x07\n"
		"progress 10%\rprogress 100%\n");
	expectShown("red plain\nac\nprogress 100%\n");
	feed.Write("par");
	expectShown("red plain\nac\nprogress 100%\npar");
	feed.Write("tial\r\nnext 1/3");
	expectShown("red plain\nac\nprogress 100%\npartial\nnext 1/3");
	// A shorter state of the last line, after a pulse showed the longer one.
	const std::string shorter = "red plain\nac\nprogress 100%\npartial\nok";
	feed.Write("\r\x1b[Kok");
	std::string shown;
	for (int i = 0; i < 5000 && shown != shorter; i++) {
		feed.View().Pulse();
		shown = feed.View().Text();
		if (shown != shorter)
			usleep(2000);
	}
	EXPECT_EQ(shorter, shown);
	feed.Write("\n\x1b[1mdone\x1b[m\n");
	expectShown(shorter + "\ndone\n");
}


// The engine's colours reach the view's runs: made readable on the
// palette's background, the view's own colour where the engine set none,
// and a rewritten last line takes the colours of its new state.
TEST(TranscriptViewTest, TheEnginesColoursBecomeTheTextsRuns)
{
	Feed feed;
	VorlaTranscriptView& view = feed.View();
	view.AttachedToWindow();
	const rgb_color own = view.HighColor();
	const rgb_color background = ui_color(B_DOCUMENT_BACKGROUND_COLOR);
	feed.Write("\x1b[38;2;200;0;0mred\x1b[0m plain \x1b[1mbold\x1b[m\n"
		"\x1b[38;2;250;250;250mpale\x1b[m\n\x1b[32mgoing\r\x1b[K\x1b[34mdone");
	const std::string expected = "red plain bold\npale\ndone";
	ASSERT_EQ(expected, feed.PulseUntilLength(expected.size()));

	auto colourAt = [&](const char* word) {
		BFont font;
		rgb_color color;
		view.GetFontAndColor((int32)expected.find(word), &font, &color);
		return std::make_pair(font, color);
	};
	auto same = [](rgb_color a, rgb_color b) {
		return a.red == b.red && a.green == b.green && a.blue == b.blue;
	};
	auto luminance = [](rgb_color c) {
		return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
	};

	EXPECT_TRUE(same({200, 0, 0, 255}, colourAt("red").second)
		|| luminance(background) < 128);
	EXPECT_TRUE(same(own, colourAt("plain").second));
	EXPECT_TRUE(same(own, colourAt("bold").second));
	EXPECT_NE(0, colourAt("bold").first.Face() & B_BOLD_FACE);
	EXPECT_EQ(0, colourAt("plain").first.Face() & B_BOLD_FACE);
	// Near-white on the light document background would not read.
	const rgb_color pale = colourAt("pale").second;
	EXPECT_GT(std::abs(luminance(pale) - luminance(background)), 60.0);
	// The progress line shows its last state's colour, blue, not green.
	const rgb_color done = colourAt("done").second;
	EXPECT_GT(done.blue, done.green);
}


TEST(TranscriptViewTest, EndOfTheStreamStopsTheReaderAndNothingWaitsAfter)
{
	Feed feed;
	feed.View().AttachedToWindow();
	feed.Write("last words\n");
	feed.CloseWriteEnd();
	ASSERT_TRUE(feed.PulseUntilStopped());
	EXPECT_EQ("last words\n", std::string(feed.View().Text()));
	feed.View().DetachedFromWindow();
	EXPECT_EQ(VorlaTranscriptView::kReaderStopped, feed.View().State());
	feed.View().StartMonitor();
	EXPECT_EQ(VorlaTranscriptView::kReaderStopped, feed.View().State());
	feed.DestroyView();
}


TEST(TranscriptViewTest, EndOfTheStreamAsTheWindowParksOrStopsTheReader)
{
	// The reader meets the end of the stream at about the moment the window
	// parks it or stops it; whichever comes first, the window's thread must
	// come back.
	for (int i = 0; i < 300; i++) {
		SCOPED_TRACE(i);
		Feed feed;
		feed.View().AttachedToWindow();
		feed.Write("x\n");
		if (i % 3 != 2)
			feed.CloseWriteEnd();
		if (i % 2 == 0) {
			feed.View().DetachedFromWindow();
			int32 state = feed.View().State();
			EXPECT_TRUE(state == VorlaTranscriptView::kReaderSuspended
				|| state == VorlaTranscriptView::kReaderStopped) << state;
		}
		if (i % 3 == 2)
			feed.CloseWriteEnd();
		feed.DestroyView();
	}
}


TEST(TranscriptViewTest, ParkedReaderLosesNothingAndStopsWhenDestroyed)
{
	Feed feed;
	feed.View().AttachedToWindow();
	feed.Write("before\n");
	EXPECT_EQ("before\n", feed.PulseUntilLength(7));
	// Parked while blocked in its read with nothing arriving.
	feed.View().DetachedFromWindow();
	EXPECT_EQ(VorlaTranscriptView::kReaderSuspended, feed.View().State());
	feed.Write("while parked\n");
	usleep(20000);
	feed.View().Pulse();
	EXPECT_EQ("before\n", std::string(feed.View().Text()));
	feed.View().AttachedToWindow();
	EXPECT_EQ("before\nwhile parked\n", feed.PulseUntilLength(20));

	feed.View().DetachedFromWindow();
	feed.DestroyView();
}


TEST(TranscriptViewTest, ReaderBlockedInItsReadIsStoppedByTheDestructor)
{
	for (int i = 0; i < 50; i++) {
		Feed feed;
		feed.View().AttachedToWindow();
		if (i % 2 == 0)
			usleep(1000);
		feed.DestroyView();
	}
}


TEST(TranscriptViewTest, NewSizeReachesTheTextAtTheNextPulse)
{
	VorlaTranscriptView view(BRect(10, 20, 409, 319), "sized", nullptr,
		B_FOLLOW_ALL_SIDES, 0);
	EXPECT_EQ(BRect(0, 0, 399, 299), view.TextRect());
	view.FrameResized(600, 200);
	EXPECT_EQ(BRect(0, 0, 399, 299), view.TextRect());
	view.Pulse();
	EXPECT_EQ(BRect(0, 0, 599, 199), view.TextRect());
	view.Pulse();
	EXPECT_EQ(BRect(0, 0, 599, 199), view.TextRect());
}
