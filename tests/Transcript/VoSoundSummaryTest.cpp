// The summary of a rendered sound: each file written here by libsndfile
// and read back by it a second time, plainly, sample by sample, for the
// values the summary must find.

#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include <gtest/gtest.h>

#include "Transcript/SoundFiles.h"
#include "VoSoundSummary.h"

using namespace sound_files;

namespace {

std::string
DecibelText(double peak)
{
	char text[32];
	snprintf(text, sizeof(text), "%.1f", 20 * log10(peak));
	return text;
}

struct FormatCase {
	const char* name;
	int format;
	int channels;
	int rate;
	long frames;
	Signal signal;
	const char* formatText;		// as the line shows it
	bool clipped;
};

const FormatCase kFormatCases[] = {
	{ "wav16stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 1000,
		Sine(0.5), "WAV 16-bit", false },
	{ "aiff24mono", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 48000, 1000,
		Sine(0.25), "AIFF 24-bit", false },
	{ "aiff16quad", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 4, 22050, 999,
		Sine(0.9), "AIFF 16-bit", false },
	// Over full scale into integers: held at full scale, which is a clip.
	{ "wav16over", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 1000,
		Sine(1.4), "WAV 16-bit", true },
	// The highest positive 16-bit value once, else quiet.
	{ "wav16fullscale", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 100,
		[](long frame, int) { return frame == 50 ? 32767.0 / 32768 : 0.1; },
		"WAV 16-bit", true },
	// One step below it is no clip.
	{ "wav16belowfull", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 100,
		[](long frame, int) { return frame == 50 ? 32766.0 / 32768 : 0.1; },
		"WAV 16-bit", false },
	// The most negative value is full scale too.
	{ "aiff16negative", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, 100,
		[](long frame, int) { return frame == 3 ? -1.0 : 0.0; },
		"AIFF 16-bit", true },
	// A float file keeps what goes beyond full scale: above 0 dBFS.
	{ "wavfloatover", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 1000,
		Sine(1.3), "WAV 32-bit float", true },
	{ "wavfloatquiet", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 1000,
		Sine(0.999), "WAV 32-bit float", false },
	{ "aiff8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 8000, 1000,
		Sine(1.2), "AIFF 8-bit", true },
	// µ-law's loudest code is below the 16-bit full scale, and is a clip.
	{ "wavulawloud", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 1000,
		Sine(1.0), "WAV \u00b5-law", true },
	{ "wavulawsoft", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 1000,
		Sine(0.5), "WAV \u00b5-law", false },
	{ "aiff32", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 2, 96000, 1000,
		Sine(0.7), "AIFF 32-bit", false },
};

void
PrintTo(const FormatCase& c, std::ostream* stream)
{
	*stream << c.name;
}

class SoundSummaryFormatTest : public testing::TestWithParam<FormatCase> {
protected:
	SoundDirectory fDirectory;
};

TEST_P(SoundSummaryFormatTest, LineAndLevelsAreThoseOfTheSamples)
{
	const FormatCase& c = GetParam();
	const std::string path = fDirectory.Path(std::string(c.name) + ".snd");
	WriteSound(path, c.format, c.channels, c.rate, c.frames, c.signal);
	const Samples reference = ReadSamples(path);

	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(path.c_str()));
	EXPECT_EQ(reference.frames, summary.Frames());
	EXPECT_EQ(reference.channels, summary.Channels());
	EXPECT_EQ(reference.rate, summary.SampleRate());
	EXPECT_NEAR(reference.Peak(), summary.Peak(), 1e-7);
	EXPECT_EQ(c.clipped, summary.Clipped());

	char duration[32];
	snprintf(duration, sizeof(duration), "%.3f s",
		(double)reference.frames / reference.rate);
	std::string expected = "Sound " + path + ": " + duration + ", "
		+ std::to_string(reference.channels)
		+ (reference.channels == 1 ? " channel, " : " channels, ")
		+ std::to_string(reference.rate) + " Hz, " + c.formatText
		+ ", peak " + DecibelText(reference.Peak()) + " dBFS"
		+ (c.clipped ? ", clipped" : "");
	EXPECT_EQ(expected, summary.Line());
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundSummaryFormatTest,
	testing::ValuesIn(kFormatCases),
	[](const testing::TestParamInfo<FormatCase>& info) {
		return std::string(info.param.name);
	});


// Buckets that do not divide the frames evenly, a bucket per frame when
// there are fewer frames than buckets, and more channels than one.
struct EnvelopeCase {
	const char* name;
	int channels;
	long frames;
	int32 buckets;
	int32 expectedBuckets;
};

const EnvelopeCase kEnvelopeCases[] = {
	{ "uneven", 2, 1000, 7, 7 },
	{ "even", 1, 1024, 16, 16 },
	{ "fewerFramesThanBuckets", 3, 5, 64, 5 },
	{ "oneBucket", 2, 300, 1, 1 },
	// More frames than one block of the reader holds.
	{ "manyBlocks", 2, 300001, 13, 13 },
};

void
PrintTo(const EnvelopeCase& c, std::ostream* stream)
{
	*stream << c.name;
}

class SoundEnvelopeTest : public testing::TestWithParam<EnvelopeCase> {
protected:
	SoundDirectory fDirectory;
};

TEST_P(SoundEnvelopeTest, EachBucketHoldsTheExtremesOfItsFrames)
{
	const EnvelopeCase& c = GetParam();
	const std::string path = fDirectory.Path("envelope.wav");
	// Ramps, rising in one channel and falling in the next, so that a
	// bucket's extremes are its first and last frames: a frame given to the
	// wrong bucket shows.
	const long frames = c.frames;
	WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.channels, 44100,
		frames, [frames](long frame, int channel) {
			return (frame + 0.5) / frames * (channel % 2 == 0 ? 0.9 : -0.6)
				/ (1 + channel);
		});
	const Samples reference = ReadSamples(path);

	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(path.c_str(), c.buckets));
	ASSERT_EQ(c.expectedBuckets, summary.CountBuckets());
	const std::vector<float>& envelope = summary.Envelope();
	ASSERT_EQ((size_t)c.expectedBuckets * c.channels * 2, envelope.size());
	const long buckets = c.expectedBuckets;
	for (long b = 0; b < buckets; b++) {
		const long first = b * c.frames / buckets;
		const long end = (b + 1) * c.frames / buckets;
		for (int channel = 0; channel < c.channels; channel++) {
			float low = reference.At(first, channel);
			float high = low;
			for (long f = first; f < end; f++) {
				low = std::min(low, reference.At(f, channel));
				high = std::max(high, reference.At(f, channel));
			}
			const size_t at = ((size_t)b * c.channels + channel) * 2;
			EXPECT_EQ(low, envelope[at]) << "bucket " << b << " channel "
				<< channel;
			EXPECT_EQ(high, envelope[at + 1]) << "bucket " << b
				<< " channel " << channel;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Buckets, SoundEnvelopeTest,
	testing::ValuesIn(kEnvelopeCases),
	[](const testing::TestParamInfo<EnvelopeCase>& info) {
		return std::string(info.param.name);
	});


TEST(SoundSummaryTest, DurationReadsAsSecondsMinutesOrHours)
{
	// At 100 frames a second, and at 10000 where a rounding shows.
	const struct { long frames; int rate; const char* text; } kCases[] = {
		{ 250, 100, "2.500 s" },
		{ 5999, 100, "59.990 s" },
		{ 599996, 10000, "1 min 00.0 s" },
		{ 6112, 100, "1 min 01.1 s" },
		{ 1199960, 10000, "2 min 00.0 s" },
		{ 372300, 100, "1 h 02 min 03 s" },
	};
	SoundDirectory directory;
	for (const auto& c : kCases) {
		const std::string path = directory.Path("long.wav");
		WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.rate,
			c.frames, Sine(0.5));
		VorlaSoundSummary summary;
		ASSERT_EQ(B_OK, summary.Read(path.c_str(), 0));
		EXPECT_NE(std::string::npos,
			summary.Line().find(std::string(": ") + c.text + ", 1 channel, "
				+ std::to_string(c.rate) + " Hz"))
			<< summary.Line();
	}
}

TEST(SoundSummaryTest, SilenceHasNoLevel)
{
	SoundDirectory directory;
	const std::string path = directory.Path("silence.aiff");
	WriteSound(path, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 500,
		[](long, int) { return 0.0; });
	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(path.c_str()));
	EXPECT_EQ(0, summary.Peak());
	EXPECT_FALSE(summary.Clipped());
	EXPECT_NE(std::string::npos, summary.Line().find("peak -inf dBFS"))
		<< summary.Line();
}

TEST(SoundSummaryTest, MissingFileIsToldApartFromUnreadableOnes)
{
	SoundDirectory directory;
	VorlaSoundSummary summary;
	EXPECT_EQ(B_ENTRY_NOT_FOUND,
		summary.Read(directory.Path("none.wav").c_str()));

	std::ofstream(directory.Path("text.wav")) << "not a sound at all\n";
	mkdir(directory.Path("folder.wav").c_str(), 0755);
	// A header that promises more than the file holds still reads.
	WriteSound(directory.Path("cut.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
		1, 44100, 20, Sine(0.5));
	truncate(directory.Path("cut.wav").c_str(), 8);
	for (const char* leaf : { "text.wav", "folder.wav", "cut.wav" }) {
		const std::string path = directory.Path(leaf);
		EXPECT_NE(B_OK, summary.Read(path.c_str())) << leaf;
		const std::string line = summary.Line();
		EXPECT_EQ(0u, line.find("Sound " + path + ": cannot be read ("))
			<< line;
		EXPECT_EQ(')', line.back()) << line;
	}
}

TEST(SoundSummaryTest, ControlCharactersOfTheNameAreShownEscaped)
{
	SoundDirectory directory;
	const std::string path = directory.Path("a\x1b]0;owned\x07.wav");
	WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 10,
		Sine(0.5));
	VorlaSoundSummary summary;
	ASSERT_EQ(B_OK, summary.Read(path.c_str()));
	const std::string line = summary.Line();
	EXPECT_EQ(std::string::npos, line.find('\x1b'));
	EXPECT_EQ(std::string::npos, line.find('\x07'));
	EXPECT_NE(std::string::npos, line.find("a\\x1b]0;owned\\x07.wav: "))
		<< line;
}

TEST(SoundSummaryTest, CancelledReadStops)
{
	SoundDirectory directory;
	const std::string path = directory.Path("long.wav");
	WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 44100,
		Sine(0.5));
	std::atomic<bool> cancel(true);
	VorlaSoundSummary summary;
	EXPECT_EQ(B_CANCELED, summary.Read(path.c_str(), 64, &cancel));
	cancel = false;
	EXPECT_EQ(B_OK, summary.Read(path.c_str(), 64, &cancel));
	EXPECT_EQ(44100, summary.Frames());
}

}	// namespace
