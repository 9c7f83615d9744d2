// The summariser: a sound summed up in a thread of its own, the result
// posted to a messenger; nothing for a missing file, nothing once
// cancelled.

#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <Looper.h>
#include <Message.h>
#include <Messenger.h>

#include "Transcript/SoundFiles.h"
#include "VoSoundSummariser.h"
#include "VoSoundSummary.h"

using namespace sound_files;

namespace {

const uint32 kMsgMarker = 'mark';

// Keeps the summaries it is sent; a marker says all before it has come.
class Recorder : public BLooper {
public:
	Recorder() : BLooper("recorder") {}

	virtual void MessageReceived(BMessage* message)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (message->what == kMsgMarker)
			fMarked = true;
		else if (message->what == kMsgSoundSummary)
			fSummaries.push_back(*message);
		fChanged.notify_all();
	}

	// What came before a marker sent now.
	std::vector<BMessage> Summaries()
	{
		BMessenger(this).SendMessage(kMsgMarker);
		std::unique_lock<std::mutex> lock(fLock);
		fChanged.wait_for(lock, std::chrono::seconds(30),
			[this] { return fMarked; });
		fMarked = false;
		return fSummaries;
	}

private:
	std::mutex fLock;
	std::condition_variable fChanged;
	bool fMarked = false;
	std::vector<BMessage> fSummaries;
};

// A WAV header for an hour of 16-bit stereo and a file as long, all of it
// a hole: reading it is work, writing it is not.
void
WriteSparseHour(const std::string& path)
{
	const uint32_t data = 44100u * 3600 * 4;
	uint8_t header[44];
	auto put32 = [&header](int at, uint32_t value) {
		for (int i = 0; i < 4; i++)
			header[at + i] = (uint8_t)(value >> (8 * i));
	};
	auto put16 = [&header](int at, uint16_t value) {
		header[at] = (uint8_t)value;
		header[at + 1] = (uint8_t)(value >> 8);
	};
	memcpy(header, "RIFF", 4);
	put32(4, 36 + data);
	memcpy(header + 8, "WAVEfmt ", 8);
	put32(16, 16);
	put16(20, 1);
	put16(22, 2);
	put32(24, 44100);
	put32(28, 44100 * 4);
	put16(32, 4);
	put16(34, 16);
	memcpy(header + 36, "data", 4);
	put32(40, data);
	const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
		0644);
	ASSERT_GE(fd, 0);
	ASSERT_EQ((ssize_t)sizeof(header), write(fd, header, sizeof(header)));
	ASSERT_EQ(0, ftruncate(fd, sizeof(header) + (off_t)data));
	close(fd);
}

class SoundSummariserTest : public testing::Test {
protected:
	void SetUp() override
	{
		fRecorder = new Recorder;
		fRecorder->Run();
	}
	void TearDown() override
	{
		fRecorder->Lock();
		fRecorder->Quit();
	}

	SoundDirectory fDirectory;
	Recorder* fRecorder = NULL;
};

}	// namespace


TEST_F(SoundSummariserTest, PostsTheLineAndTheEnvelope)
{
	const std::string path = fDirectory.Path("take.wav");
	WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 20000,
		Sine(0.5));
	{
		VorlaSoundSummariser summariser(BMessenger(fRecorder), path);
		ASSERT_EQ(B_OK, summariser.Start());
		EXPECT_EQ(B_NOT_ALLOWED, summariser.Start());
		summariser.Wait();
	}
	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(path.c_str()));
	std::vector<BMessage> summaries = fRecorder->Summaries();
	ASSERT_EQ(1u, summaries.size());
	const BMessage& message = summaries[0];
	EXPECT_STREQ(summary.Line().c_str(),
		message.GetString(VorlaSoundSummariser::kLineField, ""));
	EXPECT_EQ(2, message.GetInt32(VorlaSoundSummariser::kChannelsField, 0));
	const void* data = NULL;
	ssize_t size = 0;
	ASSERT_EQ(B_OK, message.FindData(VorlaSoundSummariser::kEnvelopeField,
		B_RAW_TYPE, &data, &size));
	const std::vector<float>& envelope = summary.Envelope();
	ASSERT_EQ((ssize_t)(envelope.size() * sizeof(float)), size);
	EXPECT_EQ(0, memcmp(envelope.data(), data, (size_t)size));
}

TEST_F(SoundSummariserTest, AFileThatIsNoSoundGetsItsLineAlone)
{
	const std::string path = fDirectory.Path("notes.wav");
	std::ofstream(path) << "no sound\n";
	{
		VorlaSoundSummariser summariser(BMessenger(fRecorder), path);
		ASSERT_EQ(B_OK, summariser.Start());
		summariser.Wait();
	}
	std::vector<BMessage> summaries = fRecorder->Summaries();
	ASSERT_EQ(1u, summaries.size());
	EXPECT_NE(nullptr, strstr(summaries[0].GetString(
		VorlaSoundSummariser::kLineField, ""), ": cannot be read ("));
	EXPECT_FALSE(summaries[0].HasData(VorlaSoundSummariser::kEnvelopeField,
		B_RAW_TYPE));
}

TEST_F(SoundSummariserTest, NothingForAMissingFile)
{
	VorlaSoundSummariser missing(BMessenger(fRecorder),
		fDirectory.Path("gone.wav"));
	ASSERT_EQ(B_OK, missing.Start());
	missing.Wait();
	EXPECT_EQ(0u, fRecorder->Summaries().size());
}

TEST_F(SoundSummariserTest, NothingOnceCancelled)
{
	const std::string hour = fDirectory.Path("hour.wav");
	WriteSparseHour(hour);
	{
		// Gone at once, as when its window closes: an hour's reading is
		// stopped within one block.
		VorlaSoundSummariser cancelled(BMessenger(fRecorder), hour);
		ASSERT_EQ(B_OK, cancelled.Start());
	}
	EXPECT_EQ(0u, fRecorder->Summaries().size());
	// Not cancelled, the same file is summed up whole.
	VorlaSoundSummariser whole(BMessenger(fRecorder), hour);
	ASSERT_EQ(B_OK, whole.Start());
	whole.Wait();
	std::vector<BMessage> summaries = fRecorder->Summaries();
	ASSERT_EQ(1u, summaries.size());
	EXPECT_NE(nullptr, strstr(summaries[0].GetString(
		VorlaSoundSummariser::kLineField, ""), ": 1 h 00 min 00 s, 2 channels"));
}
